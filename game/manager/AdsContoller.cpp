#include "game/manager/AdsContoller.h"

#include <utility>

namespace Ironvale::Manager {
namespace {

// No ads service yet: every reward is granted at once.
class GrantingAdsContoller final : public AdsContoller {
public:
    void ShowRewardedAd(Host::UI::Canvas*, const std::string&, Callback, Callback showRewardCallback,
                        Callback) override {
        if (showRewardCallback) showRewardCallback();
    }
};

std::shared_ptr<AdsContoller>& Installed() {
    static std::shared_ptr<AdsContoller> facade;
    return facade;
}

}  // namespace

AdsContoller& AdsContoller::GetInstance() {
    static GrantingAdsContoller granting;
    if (AdsContoller* facade = Installed().get()) return *facade;
    return granting;
}

std::shared_ptr<AdsContoller> AdsContoller::SetInstance(std::shared_ptr<AdsContoller> facade) {
    return std::exchange(Installed(), std::move(facade));
}

}  // namespace Ironvale::Manager
