#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/json/Json.h"
#include "host/task/Task.h"

namespace Host::Firebase {

enum class LastFetchStatus { Success, Failure, Pending };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

/// A fetch that did not bring values (the service unreachable, its answer unusable).
class FetchFailedException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One value as the SDK serves it: a text with views as a flag, a 64-bit integer and a double.
/// A remote text that does not read as the asked kind falls back to the default's reading
/// (logged once per key), then to false / 0.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string key, std::optional<std::string> remote, std::optional<std::string> fallback)
        : key_(std::move(key)), remote_(std::move(remote)), default_(std::move(fallback)) {}

    /// True for "1", "true", "t", "yes", "y", "on"; false for "0", "false", "f", "no", "n", "off"
    /// and the empty text (letter case ignored).
    bool BooleanValue() const;
    int64_t LongValue() const;
    double DoubleValue() const;
    /// The remote text, else the default's, else "".
    const std::string& StringValue() const;
    ValueSource Source() const;

private:
    std::string key_;
    std::optional<std::string> remote_;
    std::optional<std::string> default_;
};

struct ConfigInfo {
    /// Time of the last successful fetch (the epoch when there was none).
    std::chrono::system_clock::time_point fetchTime;
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
};

/// Remote configuration read from <folder>/remote_config.json, a JSON object of key -> value
/// (texts as they are, other values as their JSON text). Like the SDK it keeps three layers:
/// defaults (set each run), the active values and the values fetched but not yet activated; the
/// last two and the fetch record persist in <folder>/remote_config_cache.json, so values fetched
/// late in one run are activated in the next. A fetch takes Settings::fetchSeconds of unscaled
/// time, then reads the file: a missing, empty or malformed file is a failed fetch
/// (FetchFailedException), which leaves the active values as they were. An unreadable cache is
/// logged and read as empty; a cached fetch time outside 1970..2200 is logged and read as no fetch.
/// Main thread only.
class RemoteConfig {
public:
    static bool IsPresent();
    /// The one instance; throws std::logic_error when the part is absent.
    static RemoteConfig& DefaultInstance();
    /// Drops the state held in memory (Configure calls it); the next use reads the cache file.
    static void Reload();

    /// Each default becomes its text as StringValue serves it (texts as they are, flags as
    /// "true"/"false", numbers in their shortest form, objects and arrays as JSON text, null as "").
    Host::Task<void> SetDefaultsAsync(const std::map<std::string, Json::OrderedJson>& defaults);
    /// Fetches unless a successful fetch is younger than `cacheExpiration` (zero always fetches).
    Host::Task<void> FetchAsync(std::chrono::seconds cacheExpiration);
    /// Makes the fetched values active; false when there were none waiting.
    Host::Task<bool> ActivateAsync();

    ConfigValue GetValue(const std::string& key) const;
    ConfigInfo Info() const;

private:
    RemoteConfig();
    void Load();
    void Save() const;
    static Host::Task<void> Fetch(RemoteConfig* self, uint64_t generation);

    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::chrono::system_clock::time_point fetchTime_{};
    LastFetchStatus status_ = LastFetchStatus::Pending;
};

}  // namespace Host::Firebase
