/*
 * Carries ad requests from the screens to the ads service, adding the remote switches, the no-ads
 * flag, analytics and the player's ad counters on the way. A rewarded request travels from
 * ShowRewardedAd through WaitForVideo and StopWaiting to FinishRewarded as one shared object, held
 * by the lambdas between the steps. An interstitial passes an optional gate, then the common
 * checks, and its closing lambda records the outcome. Banner calls go almost straight to the
 * service. Services are looked up again at each use, so a missing one turns into a refusal or a
 * default value.
 */
#include "game/manager/AdsContoller.h"

#include <cmath>
#include <utility>

#include "Runtime/Services/Platform.h"
#include "game/Module.h"
#include "game/Record.h"
#include "game/dialog/DialogWaiting.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/services/AdsSettings.h"
#include "game/utils/IronvaleUI.h"
#include "game/utils/ScreenUtils.h"
#include "game/utils/TaskExtensions.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/render/Screen.h"
#include "host/task/Scheduler.h"

namespace Ironvale::Manager {
namespace {

using Services::AdSpaceId;
using Services::AdsManager;
using Services::AdsResult;

// The one slot for an installed facade; null means the game's own is in use. Returned by reference
// so that SetInstance can swap it in place.
std::shared_ptr<AdsContoller>& Installed() {
    static std::shared_ptr<AdsContoller> facade;
    return facade;
}

std::shared_ptr<AdsManager> Service() { return PendingServices::TryResolve<AdsManager>(); }

// Without a wallet the answer is false, so a store that is not there does not hold ads back.
bool NoAds() {
    auto wallet = PendingServices::TryResolve<StoreManager>();
    return wallet && wallet->NoAds();
}

// Without a config the gate counts as closed, as it does for any value but 1.
bool GateOpen(std::string_view member) {
    auto config = PendingServices::TryResolve<ConfigManager>();
    return config && config->GetIntFromKeyConfig(ConfigKey::AdsConfig, member) == 1;
}

}  // namespace

// One rewarded request: its callbacks, its waiting dialog and the time scale to go back to.
struct AdsContoller::RewardedRequest {
    std::string category;
    // FinishRewarded picks one of these three by the outcome; each may be empty.
    Callback noVideo;
    Callback reward;
    Callback close;
    // Null when no dialog could be made; StopWaiting then goes straight on to the ad.
    Host::Ref<Dialog::DialogWaiting> dialog;
    float timeScale = 1;
    // Grows by kWaitingStep a frame. It counts frames, not seconds, so a lower frame rate makes
    // the wait longer.
    float progress = 0;
    // Set before the dialog starts to hide and read once it has hidden.
    bool loaded = false;
};

AdsContoller& AdsContoller::GetInstance() {
    static AdsContoller game;
    if (AdsContoller* facade = Installed().get()) return *facade;
    return game;
}

std::shared_ptr<AdsContoller> AdsContoller::SetInstance(std::shared_ptr<AdsContoller> facade) {
    // The old owner is handed back so that a test can put it in again; dropping the result may
    // destroy that facade.
    return std::exchange(Installed(), std::move(facade));
}

bool& AdsContoller::UseCheatSkipAds() {
    static bool skip = false;
    return skip;
}

std::string AdsContoller::Convert(AdsResult result) {
    switch (result) {
        case AdsResult::NoInternet: return "ad_no_internet";
        case AdsResult::NotInitialized: return "ad_not_initialized";
        case AdsResult::NotLoaded: return "ad_not_loaded";
        case AdsResult::ShowSuccess: return "ad_done";
        case AdsResult::ShowCancel: return "ad_cancel";
        case AdsResult::ShowError: return "ad_error";
    }
    // Reached only by a value outside the cases above; its number is logged because it has no
    // word.
    Host::Log::Errorf("[AdsContoller] no outcome word for the ad result {}", static_cast<int32_t>(result));
    return {};
}

// ---- rewarded

void AdsContoller::ShowRewardedAd(Host::UI::Canvas* canvas, const std::string& category, Callback noVideoCallback,
                                  Callback showRewardCallback, Callback closeRewardCallback) {
    // The cheat grants the reward before anything is recorded: no analytics event, no counter, no
    // conversion.
    if (UseCheatSkipAds()) {
        if (showRewardCallback) showRewardCallback();
        return;
    }
    // The no-ads flag is not consulted on this path, so rewarded ads stay open to a player who
    // bought it.
    AnalyticsController::GetInstance().TrackAd(category, "rewarded", "ad_start");
    auto request = std::make_shared<RewardedRequest>();
    request->category = category;
    request->noVideo = std::move(noVideoCallback);
    request->reward = std::move(showRewardCallback);
    request->close = std::move(closeRewardCallback);
    // Must be read before the dialog is shown: the dialog pauses the game, and a later reading
    // would restore the paused scale.
    request->timeScale = Host::Time::TimeScale();
    if (!canvas) canvas = IronvaleUI::Canvas();
    Dialog::DialogWaiting* dialog = canvas ? Dialog::DialogWaiting::Create() : nullptr;
    if (!dialog) {
        WaitForVideo(request);
        return;
    }
    request->dialog = dialog;
    // The handler is attached before Show, so it is in place when the dialog reports itself shown.
    // Its copy of the pointer keeps the request alive after this method returns.
    dialog->OnDidShow([request] { WaitForVideo(request); })->Show(canvas, true);
}

namespace {

// Frame by frame until the video is loaded or the wait is over; the decision goes to `stop`.
Host::Task<void> WaitLoop(std::function<float&()> progress, std::function<void(bool)> stop) {
    while (true) {
        co_await Host::NextFrame();
        // Fetched anew after each frame. The request behind it stays alive because the coroutine
        // holds both functions by value, and they hold the request.
        float& counter = progress();
        counter += AdsContoller::kWaitingStep;
        // The limit is tested before the service, so a video that becomes ready on the very frame
        // the counter passes the limit is not used.
        if (counter > AdsContoller::kMaxWaitingTime) {
            stop(false);
            co_return;
        }
        auto service = Service();
        if (service && service->IsRewardedVideoAvailable()) {
            stop(true);
            co_return;
        }
    }
}

}  // namespace

void AdsContoller::WaitForVideo(std::shared_ptr<RewardedRequest> request) {
    request->progress = 0;
    // WaitLoop is a free function and cannot name the private RewardedRequest, so it gets the
    // counter and the decision as two functions.
    Host::Task<void> wait = WaitLoop([request]() -> float& { return request->progress; },
                                     [request](bool loaded) { StopWaiting(request, loaded); });
    Utils::TaskExtensions::Forget(wait);
}

void AdsContoller::StopWaiting(std::shared_ptr<RewardedRequest> request, bool loaded) {
    request->loaded = loaded;
    // The step after the wait. With a dialog it runs from the hide event, so the ad is not
    // requested while the dialog is still up.
    auto next = [request] {
        // A wait that ran out is reported as NotInitialized, which leads to the no-video callback
        // and the word "ad_not_initialized".
        if (!request->loaded) {
            FinishRewarded(request, AdsResult::NotInitialized);
            return;
        }
        auto service = Service();
        if (!service) {
            FinishRewarded(request, AdsResult::NotInitialized);
            return;
        }
        service->ShowRewardedAd([request](AdsResult result) { FinishRewarded(request, result); });
    };
    if (Dialog::DialogWaiting* dialog = request->dialog.Get()) {
        dialog->OnDidHide(next)->Hide(false);
    } else {
        next();
    }
}

// Ends a request in a fixed order: analytics, time scale, counters, callback. The callback
// therefore sees the updated record and the restored time scale.
void AdsContoller::FinishRewarded(std::shared_ptr<RewardedRequest> request, AdsResult result) {
    AnalyticsController::GetInstance().TrackAd(request->category, "rewarded", Convert(result));
    // The waiting dialog paused the game and was hidden without resuming: back as it was.
    Host::Time::SetTimeScale(request->timeScale);
    // ShowCancel and ShowError keep this choice.
    Callback* chosen = &request->close;
    switch (result) {
        case AdsResult::NoInternet:
        case AdsResult::NotInitialized:
        case AdsResult::NotLoaded:
            chosen = &request->noVideo;
            break;
        case AdsResult::ShowSuccess: {
            // The counter goes up before it is compared: the first reward takes it from 0 to 1 and
            // sends the first conversion, the second takes it to 2 and sends the other. From 3 on
            // only the two general calls are made.
            Record::SetCompleteRewarded(Record::CompleteRewarded() + 1);
            ModuleTracking& tracking = Module::Tracking();
            tracking.TrackConversionCompleteRewarded();
            tracking.TrackWatchAdsNumber();
            if (Record::CompleteRewarded() == 1) tracking.TrackConversionCompleteRewarded1();
            if (Record::CompleteRewarded() == 2) tracking.TrackConversionCompleteRewarded2();
            chosen = &request->reward;
            break;
        }
        default:
            break;
    }
    // Taken out of the request before the call, so this slot is empty if it is ever chosen again.
    Callback callback = std::exchange(*chosen, nullptr);
    if (callback) callback();
}

bool AdsContoller::IsRewardedVideoAvailableForShowWatchMore() {
    if (!Services::AdsSettings::IsOn(ConfigKey::OptionConfig, "show_watch_more_video")) return false;
    auto service = Service();
    return service && service->IsRewardedVideoAvailable();
}

// ---- interstitial

void AdsContoller::ShowInterstitial(const std::string& category, Callback callback) {
    if (UseCheatSkipAds()) {
        if (callback) callback();
        return;
    }
    // Refused before "ad_start" is sent, so an ad that is switched off or bought out leaves no
    // trace in analytics.
    if (!Services::AdsSettings::IsOn(ConfigKey::AdsConfig, "interstitial_on") || NoAds()) {
        if (callback) callback();
        return;
    }
    AnalyticsController::GetInstance().TrackAd(category, "interstitial", "ad_start");
    // Holds its own copy of the category, because the service may report after the caller's string
    // is gone.
    auto finish = [category, callback = std::move(callback)](AdsResult result) {
        AnalyticsController::GetInstance().TrackAd(category, "interstitial", Convert(result));
        if (result == AdsResult::ShowSuccess) {
            // As with rewarded ads, the count is raised first, so 1 and 2 below mean the first and
            // second interstitial shown.
            Record::SetCompleteInterstitial(Record::CompleteInterstitial() + 1);
            ModuleTracking& tracking = Module::Tracking();
            tracking.TrackConversionCompleteInterstitial();
            if (Record::CompleteInterstitial() == 2)
                tracking.TrackConversionCompleteInterstitial2();
            else if (Record::CompleteInterstitial() == 1)
                tracking.TrackConversionCompleteInterstitial1();
        }
        if (callback) callback();
    };
    auto service = Service();
    if (!service) {
        // Goes through finish and not directly to the callback, so the start already sent gets its
        // outcome event.
        finish(AdsResult::NotInitialized);
        return;
    }
    service->ShowInterstitial(std::move(finish));
}

void AdsContoller::ShowStartGameInterstitial(const std::string& category, Callback callback) {
    // An open gate is not enough for an ad: ShowInterstitial still checks its own switch and the
    // no-ads flag.
    if (GateOpen("interstitial_start_game"))
        ShowInterstitial(category, std::move(callback));
    else if (callback)
        callback();
}

void AdsContoller::ShowIntroGameInterstitial(const std::string& category, Callback callback) {
    if (GateOpen("interstitial_intro"))
        ShowInterstitial(category, std::move(callback));
    else if (callback)
        callback();
}

void AdsContoller::ShowEndGameInterstitial(int type, const std::string& category, Callback callback) {
    // Exactly one gate decides. A won battle looks only at the win gate, and the general one is
    // not consulted for types 0 to 2.
    const char* gate = type == 0   ? "interstitital_end_game_win"
                       : type == 1 ? "interstitital_end_game_lose"
                       : type == 2 ? "interstitital_end_game_quit"
                                   : "interstitital_end_game";
    if (GateOpen(gate))
        ShowInterstitial(category, std::move(callback));
    else if (callback)
        callback();
}

// ---- banners

bool AdsContoller::HasBannerAds(AdSpaceId spaceId) {
    if (!Services::AdsSettings::IsOn(ConfigKey::AdsConfig, "banner_on") || NoAds()) return false;
    auto service = Service();
    return service && service->HasBannerAd(spaceId);
}

void AdsContoller::HideBannerAd(AdSpaceId spaceId) {
    Host::Log::Info("[AdController] HideBannerAd");
    auto service = Service();
    if (service && service->HasBannerAd(spaceId)) service->HideBannerAd(spaceId);
}

void AdsContoller::ShowBannerAd(AdSpaceId spaceId) {
    // Both spaces are cleared before the no-ads test, so a banner still up from before the
    // purchase goes away too.
    HideBannerAd(AdSpaceId::bottom_banner);
    HideBannerAd(AdSpaceId::rectangle_banner);
    if (NoAds()) return;
    auto service = Service();
    if (service && service->HasBannerAd(spaceId)) service->ShowBannerAd(spaceId);
}

void AdsContoller::ShowBannerAd(AdSpaceId spaceId, float x, float y) {
    HideBannerAd(AdSpaceId::bottom_banner);
    HideBannerAd(AdSpaceId::rectangle_banner);
    if (NoAds()) return;
    auto service = Service();
    if (service && service->HasBannerAd(spaceId)) service->ShowBannerAd(spaceId, x, y);
}

void AdsContoller::ShowBannerAd(AdSpaceId spaceId, float x, float y, float anchorX, float anchorY) {
    HideBannerAd(AdSpaceId::bottom_banner);
    HideBannerAd(AdSpaceId::rectangle_banner);
    if (NoAds()) return;
    auto service = Service();
    if (service && service->HasBannerAd(spaceId)) {
        Host::Log::Infof("[AdsController] [{0}, {1}] [{2}, {3}]", x, y, anchorX, anchorY);
        service->ShowBannerAd(spaceId, x, y, anchorX, anchorY);
    }
}

// Unlike ShowBannerAd, this hides nothing first, so the other space stays as it is.
void AdsContoller::ReshowBannerAd(AdSpaceId spaceId) {
    if (NoAds()) return;
    auto service = Service();
    if (service && service->HasBannerAd(spaceId)) service->ReshowBannerAd(spaceId);
}

bool AdsContoller::CanShowBannerAd(AdSpaceId spaceId) {
    if (NoAds()) return false;
    auto service = Service();
    return service && service->HasBannerAd(spaceId);
}

bool AdsContoller::BannerShowed() {
    auto service = Service();
    return service && service->BannerShowed();
}

Host::Vector2 AdsContoller::getBannerSizeInPixels(AdSpaceId spaceId) {
    auto service = Service();
    if (service && service->HasBannerAd(spaceId)) return service->getBannerSizeInPixels(spaceId);
    if (spaceId != AdSpaceId::rectangle_banner) return {};
    float density = 0;
    try {
        density = Plexo::Platform::GetDensity();
    } catch (const std::exception&) {
        // The framework is not started (a screen opened on its own): no density reported.
    }
    // Covers both a reported density of 0 and the exception above. The rectangle then measures 300
    // * 1.5 = 450 by 250 * 1.5 = 375 pixels.
    if (std::fabs(density) < 1e-6f) density = 1.5f;
    return {300 * density, 250 * density};
}

std::pair<float, float> AdsContoller::GetBannerSize(AdSpaceId id) {
    auto service = Service();
    return service ? service->GetBannerSize(id) : std::pair<float, float>{0, 0};
}

float AdsContoller::GetBottomRemainSpaceForBannerStart(float dialogHeight) {
    const float screen = ScreenUtils::ConvertPixelsToUnit(Host::Render::Screen::height());
    const float banner = ScreenUtils::ConvertPixelsToUnit(getBannerSizeInPixels(AdSpaceId::bottom_banner).y);
    // Half of the screen height left over by the dialog is the gap under it when it is centred.
    // The result is how far the banner plus a 20-unit margin exceeds that gap: screen 1000, dialog
    // 900 and banner 100 give 120 - 50 = 70, while a dialog of 600 gives 120 - 200, hence 0.
    const float remain = banner + 20 - (screen - dialogHeight) * 0.5f;
    return remain > 0 ? remain : 0;
}

}  // namespace Ironvale::Manager
