/*
 * Runs banner, interstitial and rewarded ads over the Plexo framework and turns their outcomes
 * into the game's own result codes. Initialize creates the framework and starts Complete in the
 * background, which fills the banner map, sets spacesReady, hooks up click tracking and starts the
 * first loads. A full-screen show freezes time and pauses the music, awaits the ad, restores both,
 * reports through the callback and then loads the next ad. The background coroutines hold the
 * manager weakly, so they do not keep it alive.
 */
#include <cmath>

#include <fmt/format.h>

#include "Runtime/Ads/DefaultAdsManager.h"
#include "Runtime/Services/Utils.h"
#include "game/Module.h"
#include "game/dialog/DialogWaiting.h"
#include "game/manager/AudioManager.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "game/services/AdsManager.h"
#include "game/utils/IronvaleUI.h"
#include "game/utils/ScreenUtils.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/render/Screen.h"

namespace Ironvale::Services {
namespace {

const char* ResultName(Plexo::AdResult result) {
    switch (result) {
        case Plexo::AdResult::Failed: return "Failed";
        case Plexo::AdResult::Canceled: return "Canceled";
        case Plexo::AdResult::Completed: return "Completed";
        case Plexo::AdResult::NotInitialized: return "NotInitialized";
        case Plexo::AdResult::NotConfigured: return "NotConfigured";
        case Plexo::AdResult::Capped: return "Capped";
        case Plexo::AdResult::NoInternet: return "NoInternet";
        case Plexo::AdResult::NotLoaded: return "NotLoaded";
    }
    return "Unknown";
}

// What a show changes and puts back: the music and the time scale as they were before it, set back
// before the caller hears the outcome, so that a pause the caller makes then stays.
struct ShowState {
    float timeScale = 1;

    static ShowState Begin() {
        // The scale is read before it is set to 0, so a game running at 0.5 gets 0.5 back from
        // End, not 1.
        ShowState s{Host::Time::TimeScale()};
        if (auto audio = Manager::PendingServices::TryResolve<Manager::AudioManager>()) audio->PauseMusic();
        Host::Time::SetTimeScale(0);
        return s;
    }
    void End() const {
        Host::Time::SetTimeScale(timeScale);
        if (auto audio = Manager::PendingServices::TryResolve<Manager::AudioManager>()) audio->ResumeMusic();
    }
};

// A show that raises ends as a failed one.
Host::Task<Plexo::AdResult> SafeShow(std::shared_ptr<Plexo::IFullScreenAd> ad) {
    // The ad pointer is null while the framework has not been created. Answering here spares both
    // flows a null check of their own.
    if (!ad) co_return Plexo::AdResult::NotInitialized;
    Plexo::AdResult result = Plexo::AdResult::Failed;
    // Both flows restore the time scale after awaiting this coroutine. An exception passing
    // through would skip that step and leave the game frozen at scale 0, so it becomes a Failed
    // result instead.
    try {
        result = co_await ad->Show();
    } catch (const std::exception& e) {
        Host::Log::Error(std::string("[MultiAd] the show failed: ") + e.what());
        result = Plexo::AdResult::Failed;
    }
    co_return result;
}

// Coroutines take what they need by value: a lambda's captures would not outlive its first suspension.
Host::Task<void> LoadAd(std::shared_ptr<Plexo::IAd> ad) {
    if (ad) co_await ad->Load();
}

}  // namespace

MultiAdsManager::MultiAdsManager(std::shared_ptr<Manager::ConfigManager> configManager)
    : m_Config(std::move(configManager)) {}

AdsResult MultiAdsManager::Map(Plexo::AdResult result, std::string_view flow) {
    switch (result) {
        case Plexo::AdResult::Failed: return AdsResult::ShowError;
        case Plexo::AdResult::Canceled: return AdsResult::ShowCancel;
        case Plexo::AdResult::Completed: return AdsResult::ShowSuccess;
        case Plexo::AdResult::NoInternet: return AdsResult::NoInternet;
        case Plexo::AdResult::NotLoaded: return AdsResult::NotLoaded;
        // NotInitialized, NotConfigured and Capped all end up as NotInitialized for the caller;
        // the log line below is what still tells them apart.
        default: break;
    }
    Host::Log::Errorf("[MultiAd] {} {}", flow, ResultName(result));
    return AdsResult::NotInitialized;
}

Host::Task<bool> MultiAdsManager::Initialize() {
    // Set on the first call, the flag makes sure the framework is built once; later calls get the
    // stored task.
    if (started) return initializationTask;
    started = true;
    const std::string config = m_Config ? m_Config->GetString(Manager::ConfigKey::PlexoAdsConfig) : std::string();
    try {
        // The framework logs a refused text once and runs with every slot empty.
        m_Plexo = std::make_shared<Plexo::DefaultAdsManager>(config);
    } catch (const std::exception& e) {
        Host::Log::Error(std::string("[MultiAds] the ads configuration was refused; no ads this run: ") + e.what());
        // Even after a refused configuration m_Plexo has to be set, because Complete stops at once
        // without a framework.
        m_Plexo = std::make_shared<Plexo::DefaultAdsManager>("{}");
    }
    std::weak_ptr<MultiAdsManager> weak = weak_from_this();
    // The framework's own start is not awaited: the task returned below is already finished with
    // true, so ads do not hold up whoever awaits it. For the banner spaces, spacesReady tells when
    // they can be used.
    Plexo::Utils::NoAwait([weak] { return Complete(weak); });
    initializationTask = Host::Task<bool>::FromResult(true);
    return initializationTask;
}

// The first lock lasts just long enough to copy the framework pointer. The framework thus stays
// alive across the await, while the manager may be destroyed during it.
Host::Task<void> MultiAdsManager::Complete(std::weak_ptr<MultiAdsManager> weak) {
    std::shared_ptr<Plexo::DefaultAdsManager> framework;
    if (auto self = weak.lock()) framework = self->m_Plexo;
    if (!framework) co_return;
    const bool ok = co_await framework->Initialize();
    // The manager is locked again because it may have gone during the await. When it has, or when
    // the framework reports failure, spacesReady stays false and no ad is loaded from here.
    auto self = weak.lock();
    if (!ok || !self) co_return;
    self->_bannerAds[AdSpaceId::bottom_banner] = framework->BannerAd();
    self->_bannerAds[AdSpaceId::rectangle_banner] = framework->RectangleAd();
    // Set after both banners are in the map, since from now on Space hands out what it finds
    // there.
    self->spacesReady = true;
    Plexo::AdObserver interstitialClick;
    interstitialClick.OnClicked = [] {
        Host::Log::Info("Test Track Clicked Interstitial");
        Module::Tracking().TrackConversionClickInterstitial();
    };
    framework->InterstitialAd()->AddObserver(std::move(interstitialClick));
    Plexo::AdObserver rewardedClick;
    rewardedClick.OnClicked = [] {
        Host::Log::Info("Test Track Clicked Reward");
        Module::Tracking().TrackConversionClickRewarded();
    };
    framework->RewardedAd()->AddObserver(std::move(rewardedClick));
    for (auto& [space, banner] : self->_bannerAds) {
        // The copy converts the banner to the IAd pointer that LoadAd takes and gives the lambda
        // its own share of it, independent of the map.
        std::shared_ptr<Plexo::IAd> ad = banner;
        Plexo::Utils::NoAwait([ad] { return LoadAd(ad); });
    }
    self->LoadInterstital();
    self->LoadVideoReward();
}

std::shared_ptr<Plexo::IBannerAd> MultiAdsManager::Banner320x50() const { return m_Plexo ? m_Plexo->BannerAd() : nullptr; }
std::shared_ptr<Plexo::IBannerAd> MultiAdsManager::Banner300x250() const {
    return m_Plexo ? m_Plexo->RectangleAd() : nullptr;
}
std::shared_ptr<Plexo::IFullScreenAd> MultiAdsManager::Interstitial() const {
    return m_Plexo ? m_Plexo->InterstitialAd() : nullptr;
}
std::shared_ptr<Plexo::IFullScreenAd> MultiAdsManager::Rewarded() const { return m_Plexo ? m_Plexo->RewardedAd() : nullptr; }

bool MultiAdsManager::IsInterstitialReady() {
    auto ad = Interstitial();
    return ad && ad->IsLoaded();
}

bool MultiAdsManager::IsRewardedVideoAvailable() {
    auto ad = Rewarded();
    return ad && ad->IsLoaded();
}

void MultiAdsManager::LoadInterstital() {
    auto ad = Interstitial();
    if (ad) Plexo::Utils::NoAwait([ad] { return LoadAd(ad); });
}

void MultiAdsManager::LoadVideoReward() {
    auto ad = Rewarded();
    if (ad) Plexo::Utils::NoAwait([ad] { return LoadAd(ad); });
}

Host::Task<void> MultiAdsManager::InterstitialFlow(std::weak_ptr<MultiAdsManager> weak,
                                                   std::shared_ptr<Plexo::IFullScreenAd> ad,
                                                   Host::Ref<Dialog::DialogWaiting> dialog, float timeScale,
                                                   ResultCallback then) {
    // Time stands still and the music is paused during this await; SafeShow turns a raised
    // std::exception into a result, so finish is still reached.
    const Plexo::AdResult result = co_await SafeShow(ad);
    // Everything is captured by value because the dialog may call this after the coroutine has
    // ended. The callback runs even when the manager is gone; just the loading of the next ad
    // depends on it.
    auto finish = [weak, timeScale, then, result] {
        ShowState{timeScale}.End();
        if (then) then(Map(result, "ShowInterstitial"));
        if (auto self = weak.lock()) self->LoadInterstital();
    };
    // The dialog is looked up after the await, as it may have disappeared during the ad. In that
    // case the outcome is delivered directly, otherwise once the dialog has finished hiding.
    if (Dialog::DialogWaiting* d = dialog.Get()) {
        d->OnDidHide(finish)->Hide(true);
    } else {
        finish();
    }
}

Host::Task<void> MultiAdsManager::RewardedFlow(std::weak_ptr<MultiAdsManager> weak,
                                               std::shared_ptr<Plexo::IFullScreenAd> ad, float timeScale,
                                               ResultCallback callback) {
    const Plexo::AdResult result = co_await SafeShow(ad);
    ShowState{timeScale}.End();
    // Only Completed maps to ShowSuccess; an ad closed early arrives as ShowCancel, so the caller
    // can tell whether a reward was earned. The next ad is loaded after the callback has returned.
    if (callback) callback(Map(result, "ShowRewardedAd"));
    if (auto self = weak.lock()) self->LoadVideoReward();
}

void MultiAdsManager::ShowInterstitial(ResultCallback then) {
    // Time and music stop before the waiting dialog opens, so the game does not run on behind it.
    const ShowState state = ShowState::Begin();
    std::weak_ptr<MultiAdsManager> weak = weak_from_this();
    std::shared_ptr<Plexo::IFullScreenAd> ad = Interstitial();
    Dialog::DialogWaiting* waiting = nullptr;
    // Without a canvas there is nothing to put the dialog on; waiting stays null and the show
    // starts directly.
    Host::UI::Canvas* canvas = IronvaleUI::Canvas();
    if (canvas) waiting = Dialog::DialogWaiting::Create();
    Host::Ref<Dialog::DialogWaiting> dialog(waiting);
    // The show, then the outcome once the waiting dialog (when there is one) has gone.
    auto show = [weak, ad, dialog, timeScale = state.timeScale, then] {
        Plexo::Utils::NoAwait([=] { return InterstitialFlow(weak, ad, dialog, timeScale, then); });
    };
    if (waiting) {
        waiting->OnDidShow(show)->Show(canvas, true);
    } else {
        show();
    }
}

void MultiAdsManager::ShowRewardedAd(ResultCallback callback) {
    const ShowState state = ShowState::Begin();
    std::weak_ptr<MultiAdsManager> weak = weak_from_this();
    std::shared_ptr<Plexo::IFullScreenAd> ad = Rewarded();
    Plexo::Utils::NoAwait([=, timeScale = state.timeScale] { return RewardedFlow(weak, ad, timeScale, callback); });
}

Plexo::IBannerAd* MultiAdsManager::Space(AdSpaceId space) {
    // Before Complete has succeeded, the answer is null for each space. Callers treat null as "no
    // banner" and do nothing or return a zero size.
    if (!spacesReady) return nullptr;
    auto it = _bannerAds.find(space);
    return it == _bannerAds.end() ? nullptr : it->second.get();
}

void MultiAdsManager::HideVisibleSpaces() {
    // The show methods call this before making their own banner visible, so at most one space is
    // on screen after them.
    for (auto& [space, banner] : _bannerAds)
        if (banner && banner->IsVisible()) banner->SetVisible(false);
}

bool MultiAdsManager::HasBannerAd(AdSpaceId space) {
    Plexo::IBannerAd* banner = Space(space);
    return banner && banner->IsLoaded();
}

bool MultiAdsManager::BannerShowed() {
    if (!spacesReady) return false;
    for (auto& [space, banner] : _bannerAds)
        if (banner && banner->IsVisible()) return true;
    return false;
}

void MultiAdsManager::ShowBannerAd(AdSpaceId space) {
    Plexo::IBannerAd* banner = Space(space);
    if (!banner) return;
    HideVisibleSpaces();
    const Host::Vector2 size = banner->Size();
    // Centres the banner horizontally and sets it against the screen height, in whole pixels. On a
    // 1081 x 1920 screen a 320 x 50 banner gets x = 380 (from 380.5) and y = 1870.
    const float x = std::trunc((Host::Render::Screen::width() - size.x) * 0.5f);
    const float y = std::trunc(Host::Render::Screen::height() - size.y);
    banner->SetPosition({x, y});
    banner->SetVisible(true);
}

void MultiAdsManager::ShowBannerAd(AdSpaceId space, float x, float y) {
    Plexo::IBannerAd* banner = Space(space);
    if (!banner) return;
    HideVisibleSpaces();
    banner->SetVisible(true);
    banner->SetPosition({std::trunc(x), std::trunc(y)});
    banner->SetVisible(true);
}

void MultiAdsManager::ShowBannerAd(AdSpaceId space, float x, float y, float anchorX, float anchorY) {
    Plexo::IBannerAd* banner = Space(space);
    if (!banner) return;
    HideVisibleSpaces();
    Host::Log::Infof("[MultiAds] [{0}, {1}] [{2}, {3}]", x, y, anchorX, anchorY);
    // The banner was hidden just above if it was visible, so position and anchor are both in place
    // before it appears. Unlike in the other overloads, the coordinates are passed on without
    // truncation.
    banner->SetPosition({x, y});
    banner->SetAnchor({anchorX, anchorY});
    banner->SetVisible(true);
}

void MultiAdsManager::HideBannerAd(AdSpaceId space) {
    Host::Log::Info("[AdManager] HideBannerAd");
    if (Plexo::IBannerAd* banner = Space(space)) banner->SetVisible(false);
}

void MultiAdsManager::ReshowBannerAd(AdSpaceId space) {
    Plexo::IBannerAd* banner = Space(space);
    if (!banner) return;
    HideVisibleSpaces();
    // Neither position nor anchor is touched here, so the banner comes back with the placement it
    // last had.
    banner->SetVisible(true);
}

Host::Vector2 MultiAdsManager::getBannerSizeInPixels(AdSpaceId space) {
    Plexo::IBannerAd* banner = Space(space);
    return banner ? banner->Size() : Host::Vector2{};
}

std::pair<float, float> MultiAdsManager::GetBannerSize(AdSpaceId space) {
    Plexo::IBannerAd* banner = Space(space);
    if (!banner) return {0, 0};
    const Host::Vector2 size = banner->Size();
    // The framework gives the size in pixels; the result is in the game's units, for callers that
    // lay things out around the banner.
    return {ScreenUtils::ConvertPixelsToUnit(size.x), ScreenUtils::ConvertPixelsToUnit(size.y)};
}

}  // namespace Ironvale::Services
