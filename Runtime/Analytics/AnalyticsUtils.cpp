/*
 * Turns analytics values and ad enums into text and collects the parameters of events. A
 * DynamicAnalyticsEvent goes through ParseParameter, which hands a fresh list to the event's
 * DeclareParameters and returns what was added. AdEvent builds its two parameters directly, and
 * its name gets the prefix that IsLibraryEvent tests for.
 */
#include "Runtime/Analytics/AnalyticsUtils.h"

#include <cmath>

#include <fmt/format.h>

#include "Runtime/Analytics/AnalyticsEvents.h"

namespace Plexo {

std::string ToText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // The empty alternative needs its own branch because it has no text form to format;
            // numbers fall through to fmt, so 42 gives "42".
            if constexpr (std::is_same_v<V, std::monostate>)
                return "null";
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string>)
                return v;
            else
                return fmt::format("{}", v);
        },
        value);
}

void AnalyticsParameterList::Add(const AnalyticsParameterAttribute& mark, std::string_view memberName,
                                 AnalyticsValue value) {
    // The mark's name wins when present: "level_id" on member Level is stored as "level_id", while
    // an unnamed mark on Empire is stored as "Empire".
    parameters_.Set(mark.Name ? *mark.Name : std::string(memberName), std::move(value));
}

AnalyticsParameters DynamicAnalyticsEvent::Parameters() const { return Internal::AnalyticsUtils::ParseParameter(*this); }

std::string AdEvent::EventName() const { return Internal::AnalyticsUtils::MakeLibraryEvent("ad"); }

// Reads the fields at call time, so set them before logging. An untouched AdEvent gives "null" and
// "failed".
AnalyticsParameters AdEvent::Parameters() const {
    AnalyticsParameters parameters;
    parameters.Set("format", Internal::AnalyticsUtils::ParseAdFormat(Format));
    parameters.Set("result", Internal::AnalyticsUtils::ParseAdResult(Result));
    return parameters;
}

namespace Internal {

std::string AnalyticsUtils::MakeLibraryEvent(std::string_view name) {
    return std::string(kLibraryPrefix) + std::string(name);
}

// The match is case-sensitive and includes the underscore: "plexo_ad" passes, "plexo" does not.
bool AnalyticsUtils::IsLibraryEvent(std::string_view name) { return name.starts_with(kLibraryPrefix); }

std::string AnalyticsUtils::ParseAdFormat(AdFormat value) {
    switch (value) {
        case AdFormat::AppOpen: return "app_open";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::Rewarded: return "rewarded";
        // AdFormat::Null lands here together with values outside the enum, so a format always has
        // a word.
        default: return "null";
    }
}

std::string AnalyticsUtils::ParseAdResult(AdResult value) {
    switch (value) {
        case AdResult::Failed: return "failed";
        case AdResult::Canceled: return "canceled";
        case AdResult::Completed: return "completed";
        case AdResult::NotInitialized: return "not_initialized";
        case AdResult::NotConfigured: return "not_configured";
        case AdResult::Capped: return "capped";
        case AdResult::NoInternet: return "no_internet";
        case AdResult::NotLoaded: return "not_loaded";
        default: return "null";
    }
}

// The list is local to each call, so repeated reads don't accumulate parameters.
AnalyticsParameters AnalyticsUtils::ParseParameter(const DynamicAnalyticsEvent& analyticsEvent) {
    AnalyticsParameterList list;
    analyticsEvent.DeclareParameters(list);
    return list.Parameters();
}

}  // namespace Internal
}  // namespace Plexo
