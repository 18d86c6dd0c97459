#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/manager/ServiceLocator.h"
#include "host/core/Math.h"
#include "host/task/Task.h"

namespace Ironvale::Manager {

/// Construction points of the shell: the calls the launcher and the dialogs make into services
/// whose classes are not built yet (the analytics facade, the framework's device queries, the
/// ads facade). Each forwards to its service once that exists; until then it only writes a
/// debug line, so the screens work without them.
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
    static void TrackEventClick(const std::string& category, const std::string& button);
    /// AnalyticsController.TrackEventSoftCurrency(category, id, sinkType, sourceType, value, reason).
    static void TrackEventSoftCurrency(const std::string& category, const std::string& id, const std::string& sinkType,
                                       const std::string& sourceType, int64_t value, const std::string& reason);
    /// Opens a link (store page, mail, fan page) with the desktop's handler.
    static void OpenURL(const std::string& url);

    /// ModuleLanguage.Value = code: the catalogue's locale and the stored "langue".
    static void SetLanguage(const std::string& code);
    /// The stored "langue" (default "en").
    static std::string StoredLanguage();

    /// Record.SelectedEmpire: the stored "SelectedEmpire" (default "base").
    static std::string SelectedEmpire();

    /// The wallet's launch counter Session; SetSessionForTests overrides it (0 lifts the override).
    static int Session();
    static void SetSessionForTests(int session);

    /// The wallet's IsHadRating and IsHadLike flags.
    static void SetHadRating(bool value);
    static bool HadLike();
    static void SetHadLike(bool value);

    /// AdsContoller.getBannerSizeInPixels(rectangle_banner): without a loaded banner the facade's
    /// fallback of 300 x 250 points at density 1.5.
    static Host::Vector2 RectangleBannerSizeInPixels();
    /// AdsContoller.HasBannerAds(rectangle_banner).
    static bool HasRectangleBanner();
    /// Platform.TestConnection(host, timeOut) against the well-known host of the settings.
    static Host::Task<bool> TestConnection(float timeOutSeconds);
};

}  // namespace Ironvale::Manager
