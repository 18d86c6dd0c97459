/*
 * Gives the screens one static entry point to analytics, the wallet flags, banners, language and
 * the connection test. Analytics and banner calls go to singletons, while the wallet flags look up
 * StoreManager on each call and cope with its absence. Language, selected empire and connectivity
 * go through the module, record, preferences and platform. The class holds no state, so there is
 * no order of calls among its own methods.
 */
#include "game/manager/PendingServices.h"

#include "Runtime/Services/Platform.h"
#include "game/Module.h"
#include "game/ModuleLanguage.h"
#include "game/Record.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/StoreManager.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {
namespace {

// The well-known public host of the connectivity test (a setting).
constexpr const char* kConnectivityHost = "www.example.com";

}  // namespace

// `where` defaults to the place of the call and must be handed on explicitly; if it were left out
// below, the event would carry this wrapper's position instead of the screen's.
void PendingServices::TrackEventClick(const std::string& category, const std::string& button,
                                      Host::SourceLocation where) {
    AnalyticsController::GetInstance().TrackEventClick(category, button, where);
}

void PendingServices::TrackEventSoftCurrency(const std::string& category, const std::string& id,
                                             const std::string& sinkType, const std::string& sourceType,
                                             int64_t value, const std::string& reason) {
    // The controller takes a 32-bit amount, so `value` has to lie between -2147483648 and
    // 2147483647 to arrive unchanged.
    AnalyticsController::GetInstance().TrackEventSoftCurrency(category, id, sinkType, sourceType,
                                                              static_cast<int32_t>(value), reason);
}

void PendingServices::TrackEventBooster(const std::string& category, const std::string& boosterName,
                                        const std::string& result, int64_t value) {
    AnalyticsController::GetInstance().TrackEventBooster(category, boosterName, result, static_cast<int32_t>(value));
}

void PendingServices::TrackEventCoinBuyUpgrade(const std::string& category, const std::string& upgradeName,
                                                int32_t coinValue, int32_t upgradeValue) {
    AnalyticsController::GetInstance().TrackEventCoinBuyUpgrade(category, upgradeName, coinValue, upgradeValue);
}

void PendingServices::TrackEventNotEnoughCoins(const std::string& category, const std::string& why) {
    AnalyticsController::GetInstance().TrackEventNotEnoughCoins(category, why);
}

void PendingServices::TrackEventNotEnoughGems(const std::string& category, const std::string& why) {
    AnalyticsController::GetInstance().TrackEventNotEnoughGems(category, why);
}

void PendingServices::TrackEventPlay(const std::string& result) { AnalyticsController::GetInstance().TrackEventPlay(result); }

void PendingServices::OpenURL(const std::string& url) { Host::Log::Info("[OpenURL] " + url); }

void PendingServices::SetLanguage(const std::string& code) { Module::Language().SetValue(code); }

// The read goes to the preferences directly and does not touch the language module; "en" is the
// answer until a language has been stored.
std::string PendingServices::StoredLanguage() { return Host::Preferences::GetString("langue", "en"); }

std::string PendingServices::SelectedEmpire() { return Record::SelectedEmpire(); }

void PendingServices::SetHadRating(bool value) {
    // The shared pointer keeps the store alive during the call. With no store registered the value
    // is dropped, not kept for later.
    if (auto store = TryResolve<StoreManager>()) store->SetIsHadRating(value);
}

bool PendingServices::HadLike() {
    auto store = TryResolve<StoreManager>();
    // A missing store reads as false, so callers cannot tell "not liked" from "no store yet".
    return store && store->IsHadLike();
}

void PendingServices::SetHadLike(bool value) {
    if (auto store = TryResolve<StoreManager>()) store->SetIsHadLike(value);
}

Host::Vector2 PendingServices::RectangleBannerSizeInPixels() {
    // Size and presence are asked for the same ad space, so the two answers describe the same
    // banner; keep the id equal in both methods.
    return AdsContoller::GetInstance().getBannerSizeInPixels(Services::AdSpaceId::rectangle_banner);
}

bool PendingServices::HasRectangleBanner() {
    return AdsContoller::GetInstance().HasBannerAds(Services::AdSpaceId::rectangle_banner);
}

Host::Task<bool> PendingServices::TestConnection(float timeOutSeconds) {
    // The platform's task is handed on without waiting, so the caller awaits the result.
    return Plexo::Platform::TestConnection(kConnectivityHost, timeOutSeconds);
}

}  // namespace Ironvale::Manager
