#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Host::Firebase {

/// One event parameter: a 64-bit integer, a double or a text.
struct Parameter {
    Parameter(std::string name, int64_t value) : name(std::move(name)), value(value) {}
    Parameter(std::string name, double value) : name(std::move(name)), value(value) {}
    Parameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}

    std::string name;
    std::variant<int64_t, double, std::string> value;
};

/// Analytics events. Each logged event becomes one line of <folder>/analytics.jsonl:
///   {"time":"2026-01-02T03:04:05.678Z","name":"track_play","parameters":{"level":3}}
/// (time from WallClock, parameters in the order given, a later one of the same name winning).
/// Nothing is written while collection is disabled or when the part is absent. A file that cannot
/// be written is logged once and the event dropped. Thread-safe.
class Analytics {
public:
    /// The SDK's name of the screen parameter.
    static constexpr const char* kParameterScreenName = "screen_name";

    static bool IsPresent();
    /// On by default.
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetSessionTimeoutDuration(std::chrono::milliseconds duration);
    static std::chrono::milliseconds SessionTimeoutDuration();

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
};

/// Crash-report log lines, appended to <folder>/crashlytics.log as "<UTC time> <message>".
/// Nothing is written when the part is absent. Thread-safe.
class Crashlytics {
public:
    static bool IsPresent();
    static void Log(std::string_view message);
};

}  // namespace Host::Firebase
