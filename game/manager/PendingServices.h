#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/manager/ServiceLocator.h"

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
};

}  // namespace Ironvale::Manager
