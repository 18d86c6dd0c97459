#include "game/manager/PendingServices.h"

#include "host/core/Log.h"

namespace Ironvale::Manager {

void PendingServices::TrackEventClick(const std::string& category, const std::string& button) {
    Host::Log::Info("[Analytics] track_click " + category + " " + button);
}

void PendingServices::TrackEventSoftCurrency(const std::string& category, const std::string& id,
                                             const std::string& sinkType, const std::string& sourceType,
                                             int64_t value, const std::string& reason) {
    Host::Log::Info("[Analytics] track_soft_currency " + category + " " + id + " " + sinkType + " " + sourceType +
                     " " + std::to_string(value) + " " + reason);
}

void PendingServices::OpenURL(const std::string& url) { Host::Log::Info("[OpenURL] " + url); }

}  // namespace Ironvale::Manager
