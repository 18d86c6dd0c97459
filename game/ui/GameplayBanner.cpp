/*
 * Polls each frame for a missing banner and requests it, after the checks that rule it out.
 * Because Update asks again once the widget is enabled, OnDisable only has to hide the banner and
 * nothing needs to bring it back.
 */
#include "game/ui/GameplayBanner.h"

#include "game/manager/AdsContoller.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/PendingServices.h"
#include "game/services/AdsManager.h"
#include "game/services/AdsSettings.h"
#include "game/ui/ShopRows.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(GameplayBanner, "GameplayBanner");

using Ironvale::Manager::AdsContoller;
using Ironvale::Services::AdSpaceId;

void GameplayBanner::Reflect(Host::Fields<GameplayBanner>& f) {
    f.Field("isTutorial", &GameplayBanner::isTutorial).Field("m_GemShopFree", &GameplayBanner::m_GemShopFree);
}

void GameplayBanner::Awake() {
    // Read once: a switch that changes later has no effect on this widget.
    isOn_ = Ironvale::Services::AdsSettings::IsOn(Ironvale::Manager::ConfigKey::AdsConfig, "banner_gameplay_on");
    // Also resolved once. If the service is absent here, Update returns early for the widget's
    // whole life.
    m_AdsManager = Ironvale::Manager::PendingServices::TryResolve<Ironvale::Services::AdsManager>();
}

void GameplayBanner::Update() {
    if (!isOn_ || isTutorial || !m_AdsManager) return;
    if (GemShopFree* offer = m_GemShopFree.Get(); offer && offer->IsAvailable()) return;
    if (m_AdsManager->BannerShowed()) return;
    AdsContoller& facade = AdsContoller::GetInstance();
    // While the banner cannot show (not loaded yet, no-ads bought) a request would only hide what
    // is already hidden, and write its lines every frame.
    if (!facade.CanShowBannerAd(AdSpaceId::bottom_banner)) return;
    const int width = static_cast<int>(Host::Render::Screen::width());
    // The halving is on integers: a width of 1081 gives x 540.
    facade.ShowBannerAd(AdSpaceId::bottom_banner, static_cast<float>(width / 2), 0, 0.5f, 0);
}

void GameplayBanner::OnDisable() { AdsContoller::GetInstance().HideBannerAd(AdSpaceId::bottom_banner); }
