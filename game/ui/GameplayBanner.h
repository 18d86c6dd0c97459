#pragma once

#include <memory>

#include "host/core/Component.h"
#include "host/scene/Fields.h"

class GemShopFree;
namespace Ironvale::Services {
class AdsManager;
}

/// Keeps the bottom banner up during a battle: every frame while no banner shows, it asks the ads
/// facade for the bottom banner at the bottom centre of the screen, unless the remote switch
/// "banner_gameplay_on" of "ads_settings" was off when it was made, the battle is the tutorial, or
/// the battle's free-gems offer is up (it takes the banner's place). Disabled (a dialog covers the
/// battle) or destroyed, it hides the bottom banner.
class GameplayBanner : public Host::Component {
public:
    static void Reflect(Host::Fields<GameplayBanner>& f);

    /// "banner_gameplay_on" was 1 when the widget was made.
    bool IsOn() const { return isOn_; }

    bool isTutorial = false;
    Host::Ref<GemShopFree> m_GemShopFree;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool isOn_ = false;
    std::shared_ptr<Ironvale::Services::AdsManager> m_AdsManager;
};
