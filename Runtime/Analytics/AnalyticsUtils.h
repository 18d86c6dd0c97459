#pragma once

#include <string>
#include <string_view>

#include "Runtime/Ads/AdTypes.h"
#include "Runtime/Analytics/AnalyticsEvent.h"

namespace Plexo {

class DynamicAnalyticsEvent;

namespace Internal {

/// Names of the framework's own ("library") events and the words its ad events use.
class AnalyticsUtils {
public:
    static constexpr std::string_view kLibraryPrefix = "plexo_";

    /// "plexo_" + name.
    static std::string MakeLibraryEvent(std::string_view name);
    static bool IsLibraryEvent(std::string_view name);
    /// "app_open", "interstitial", "rewarded_interstitial", "rewarded"; "null" for the rest.
    static std::string ParseAdFormat(AdFormat value);
    /// "failed", "canceled", "completed", "not_initialized", "not_configured", "capped",
    /// "no_internet", "not_loaded"; "null" for any other value.
    static std::string ParseAdResult(AdResult value);
    /// The parameters an event class declares (see DynamicAnalyticsEvent), in declaration order;
    /// a later one of the same name replaces the earlier value.
    static AnalyticsParameters ParseParameter(const DynamicAnalyticsEvent& analyticsEvent);
};

}  // namespace Internal
}  // namespace Plexo
