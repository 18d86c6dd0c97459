#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Host::UI {
class Canvas;
}

namespace Ironvale::Manager {

/// The game's ads facade, as far as the screens ask it for rewarded ads. One facade serves the
/// process; until the ads service installs its own, GetInstance() gives one that grants every
/// reward at once. Main thread only.
class AdsContoller {
public:
    using Callback = std::function<void()>;

    virtual ~AdsContoller() = default;

    /// The installed facade, else the granting one.
    static AdsContoller& GetInstance();
    /// Installs `facade` (null brings the granting one back); gives the previous one.
    static std::shared_ptr<AdsContoller> SetInstance(std::shared_ptr<AdsContoller> facade);

    /// Shows a rewarded ad over `canvas` for the analytics `category`. Exactly one of the three
    /// callbacks runs, at once or on a later frame: `noVideoCallback` when no ad can be shown,
    /// `showRewardCallback` when the reward was earned, `closeRewardCallback` when the ad was
    /// closed before it. Callers check that what they act on still exists.
    virtual void ShowRewardedAd(Host::UI::Canvas* canvas, const std::string& category, Callback noVideoCallback,
                                Callback showRewardCallback, Callback closeRewardCallback) = 0;
};

}  // namespace Ironvale::Manager
