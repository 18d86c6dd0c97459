#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/manager/ServiceLocator.h"
#include "host/core/Math.h"
#include "host/core/SourceLocation.h"
#include "host/task/Task.h"

namespace Ironvale::Manager {

/// The shell's calls into neighbouring services, in one place: they forward to the service or facade
/// (and do nothing while the service is not registered, as in tests of one screen).
class PendingServices {
public:
    /// The registered service of type T, or null when none is registered (screens opened in tests
    /// or before start-up has registered the services).
    template <typename T>
    static std::shared_ptr<T> TryResolve() {
        try {
            return ServiceLocator::Resolve<T>();
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    /// AnalyticsController.TrackEventClick(category, button).
    static void TrackEventClick(const std::string& category, const std::string& button,
                                Host::SourceLocation where = Host::SourceLocation::current());
    /// AnalyticsController.TrackEventSoftCurrency(category, id, sinkType, sourceType, value, reason).
    static void TrackEventSoftCurrency(const std::string& category, const std::string& id, const std::string& sinkType,
                                       const std::string& sourceType, int64_t value, const std::string& reason);
    /// AnalyticsController.TrackEventBooster(category, boosterName, result, value).
    static void TrackEventBooster(const std::string& category, const std::string& boosterName, const std::string& result,
                                  int64_t value);
    /// AnalyticsController.TrackEventCoinBuyUpgrade(category, upgradeName, coinValue, upgradeValue).
    static void TrackEventCoinBuyUpgrade(const std::string& category, const std::string& upgradeName,
                                         int32_t coinValue, int32_t upgradeValue);
    /// AnalyticsController.TrackEventNotEnoughCoins(category, why) and TrackEventNotEnoughGems.
    static void TrackEventNotEnoughCoins(const std::string& category, const std::string& why);
    static void TrackEventNotEnoughGems(const std::string& category, const std::string& why);
    /// AnalyticsController.TrackEventPlay(result).
    static void TrackEventPlay(const std::string& result);
    /// Opens a link (store page, mail, fan page) with the desktop's handler.
    static void OpenURL(const std::string& url);

    /// ModuleLanguage.Value = code: the catalogue's locale and the stored "langue".
    static void SetLanguage(const std::string& code);
    /// The stored "langue" (default "en").
    static std::string StoredLanguage();

    /// Record.SelectedEmpire: the stored "SelectedEmpire" (default "base").
    static std::string SelectedEmpire();

    /// The wallet's IsHadRating and IsHadLike flags.
    static void SetHadRating(bool value);
    static bool HadLike();
    static void SetHadLike(bool value);

    /// AdsContoller.getBannerSizeInPixels(rectangle_banner): without a loaded banner the facade's
    /// fallback of 300 x 250 points at the device's density.
    static Host::Vector2 RectangleBannerSizeInPixels();
    /// AdsContoller.HasBannerAds(rectangle_banner).
    static bool HasRectangleBanner();
    /// Platform.TestConnection(host, timeOut) against the well-known host of the settings.
    static Host::Task<bool> TestConnection(float timeOutSeconds);
};

}  // namespace Ironvale::Manager
