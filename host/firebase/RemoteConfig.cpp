/*
 * Serves configuration texts from three layers: defaults, active values, and fetched values
 * waiting for activation. A fetch waits, reads the values file into the fetched layer and saves
 * the cache; ActivateAsync moves that layer over the active one and saves again. GetValue copies a
 * key's active and default texts into a ConfigValue, which parses them when asked. The instance,
 * its generation number and the keys already warned about share one slot, and the cache is loaded
 * when the instance is created.
 */
#include "host/firebase/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/firebase/Firebase.h"
#include "host/task/Scheduler.h"

namespace Host::Firebase {
namespace {

constexpr const char* kValuesFile = "remote_config.json";
constexpr const char* kCacheFile = "remote_config_cache.json";
// Fetch times are kept to 1970..2200, so that the clock's nanoseconds hold them and their distance
// from now without overflow.
constexpr int64_t kLatestFetchMs = 7'258'118'400'000;  // 2200-01-01 00:00:00 UTC

struct Instance {
    std::unique_ptr<RemoteConfig> config;
    uint64_t generation = 0;  // bumped by Reload, so a fetch in flight knows its instance is gone
    std::set<std::string> warnedKeys;
};

// The slot is never deleted, so it stays usable while other static objects are destroyed at exit.
Instance& Slot() {
    static Instance* slot = new Instance();
    return *slot;
}

// A string is taken without its JSON quotes. Null becomes the empty text, which ReadBool reads as
// false and the number readers reject.
std::string TextOf(const Json::OrderedJson& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return Json::Dump(value);
}

std::map<std::string, std::string> TextMap(const Json::OrderedJson& object) {
    std::map<std::string, std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out[it.key()] = TextOf(it.value());
    return out;
}

Json::OrderedJson JsonMap(const std::map<std::string, std::string>& values) {
    Json::OrderedJson out = Json::OrderedJson::object();
    for (const auto& [key, value] : values) out[key] = value;
    return out;
}

const char* StatusText(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success: return "success";
        case LastFetchStatus::Failure: return "failure";
        case LastFetchStatus::Pending: return "pending";
    }
    return "pending";
}

// An unknown text reads as Pending, which lets the next FetchAsync go ahead, since only Success
// can make it skip.
LastFetchStatus StatusFrom(const std::string& text) {
    if (text == "success") return LastFetchStatus::Success;
    if (text == "failure") return LastFetchStatus::Failure;
    return LastFetchStatus::Pending;
}

std::optional<bool> ReadBool(const std::string& text) {
    std::string lower(text);
    // The unsigned char parameter keeps bytes above 127 from reaching std::tolower as negative
    // values, which would be undefined behaviour.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* t : {"1", "true", "t", "yes", "y", "on"})
        if (lower == t) return true;
    for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
        if (lower == f) return false;
    return std::nullopt;
}

std::optional<double> ReadDouble(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, value);
    // Comparing last with end rejects trailing text such as "3px". from_chars also accepts "inf"
    // and "nan", so those are turned away by isfinite.
    if (ec != std::errc() || last != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int64_t> ReadLong(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc() && last == end) return value;
    // "3.7" stops the integer parse at the dot, so it is read again as a double and cut toward
    // zero to 3; "1e3" gives 1000 the same way.
    const auto d = ReadDouble(text);
    // The bounds lie just inside the int64_t range of about 9.223e18 either way, because casting a
    // double outside that range is undefined. An overflowing text such as "9300000000000000000"
    // ends here and is rejected.
    if (d && *d > -9.2e18 && *d < 9.2e18) return static_cast<int64_t>(*d);
    return std::nullopt;
}

void WarnOnce(const std::string& key, const std::string& remote, const char* kind) {
    // Only the key is remembered, not the kind: a key that failed as a flag does not warn again
    // when it fails as a number, until Reload clears the set.
    if (Slot().warnedKeys.insert(key).second)
        Log::Warningf("[firebase] remote value of '{}' ('{}') is not {}; using its default", Json::Excerpt(key),
                      Json::Excerpt(remote), kind);
}

// Remote "abc" with default "5" reads as 5 for LongValue, with a warning. An unreadable default
// gives T{} without one.
template <typename T>
T Read(const std::string& key, const std::optional<std::string>& remote, const std::optional<std::string>& fallback,
       std::optional<T> (*read)(const std::string&), const char* kind) {
    if (remote) {
        if (auto v = read(*remote)) return *v;
        WarnOnce(key, *remote, kind);
    }
    if (fallback)
        if (auto v = read(*fallback)) return *v;
    return T{};
}

// Writes a temporary file beside the target and renames it over the target, so a failed write
// leaves the previous file as it was. Failures are logged rather than thrown, and callers carry on
// with their state in memory.
void WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        // Buffered text may fail only when it is written out, so the flush has to come before the
        // stream is checked.
        out.flush();
        if (!out) {
            Log::Errorf("[firebase] cannot write {}", temp.string());
            return;
        }
    }
    // The stream was closed at the end of its scope; some systems refuse to rename a file that is
    // still open.
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) Log::Errorf("[firebase] cannot replace {}: {}", file.string(), ec.message());
}

}  // namespace

bool ConfigValue::BooleanValue() const { return Read<bool>(key_, remote_, default_, ReadBool, "a flag"); }
int64_t ConfigValue::LongValue() const { return Read<int64_t>(key_, remote_, default_, ReadLong, "a whole number"); }
double ConfigValue::DoubleValue() const { return Read<double>(key_, remote_, default_, ReadDouble, "a number"); }

// The reference points into this ConfigValue or to the static empty text, so it must not be kept
// after a temporary ConfigValue is gone. A remote text that is present but empty still wins over
// the default.
const std::string& ConfigValue::StringValue() const {
    static const std::string empty;
    return remote_ ? *remote_ : default_ ? *default_ : empty;
}

// Tells which layer holds the text, not which one a typed reading used: with remote "abc" and
// default "5", LongValue gives 5 while this returns RemoteValue.
ValueSource ConfigValue::Source() const {
    return remote_ ? ValueSource::RemoteValue : default_ ? ValueSource::DefaultValue : ValueSource::StaticValue;
}

bool RemoteConfig::IsPresent() { return CurrentSettings().app && CurrentSettings().remoteConfig; }

// The reference is valid until Reload, which destroys the instance, so ask for it again after
// Configure.
RemoteConfig& RemoteConfig::DefaultInstance() {
    if (!IsPresent()) throw std::logic_error("remote configuration is absent");
    Instance& slot = Slot();
    if (!slot.config) {
        slot.config.reset(new RemoteConfig());
        slot.config->Load();
    }
    return *slot.config;
}

void RemoteConfig::Reload() {
    Instance& slot = Slot();
    slot.config.reset();
    slot.warnedKeys.clear();
    // Makes a fetch still in its delay throw when it resumes, instead of writing to the destroyed
    // instance.
    ++slot.generation;
}

RemoteConfig::RemoteConfig() = default;

void RemoteConfig::Load() {
    const std::filesystem::path file = Folder() / kCacheFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto json = Json::TryParse(text.str(), &error);
    // Parse errors and a wrong top-level shape both end in the catch below, which resets every
    // loaded field, so a damaged cache leaves no half-loaded state.
    try {
        if (!json || !json->is_object()) throw std::runtime_error(json ? "not a JSON object" : error);
        if (auto it = json->find("active"); it != json->end() && it->is_object()) active_ = TextMap(*it);
        // Save writes null when nothing is waiting; null is not an object, so fetched_ then stays
        // without a value.
        if (auto it = json->find("fetched"); it != json->end() && it->is_object()) fetched_ = TextMap(*it);
        if (auto it = json->find("fetch_time_ms"); it != json->end() && it->is_number_integer()) {
            const int64_t ms = it->get<int64_t>();
            if (ms >= 0 && ms <= kLatestFetchMs)
                fetchTime_ = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
            else
                Log::Warningf("[firebase] {}: the fetch time {} ms is outside 1970..2200; read as no fetch",
                              file.string(), ms);
        }
        if (auto it = json->find("last_fetch_status"); it != json->end() && it->is_string())
            status_ = StatusFrom(it->get<std::string>());
    } catch (const std::exception& e) {
        Log::Errorf("[firebase] {} is unreadable ({}); starting with no fetched values", file.string(),
                    Json::Excerpt(e.what()));
        active_.clear();
        fetched_.reset();
        fetchTime_ = {};
        status_ = LastFetchStatus::Pending;
    }
}

// A fetched set that is empty is written as {} and thus differs from null: after a restart,
// activating it still returns true and clears the active values.
void RemoteConfig::Save() const {
    Json::OrderedJson json;
    json["active"] = JsonMap(active_);
    json["fetched"] = fetched_ ? JsonMap(*fetched_) : Json::OrderedJson(nullptr);
    json["fetch_time_ms"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(fetchTime_.time_since_epoch()).count();
    json["last_fetch_status"] = StatusText(status_);
    WriteAtomically(Folder() / kCacheFile, Json::Dump(json));
}

Host::Task<void> RemoteConfig::SetDefaultsAsync(const std::map<std::string, Json::OrderedJson>& defaults) {
    // Replaces the earlier defaults instead of merging with them. Save leaves them out of the
    // cache.
    defaults_.clear();
    for (const auto& [key, value] : defaults) defaults_[key] = TextOf(value);
    return CompletedTask();
}

Host::Task<void> RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
    // With an expiration of 3600 seconds, a success 20 minutes ago completes at once without
    // reading the file. After a failure the age does not matter and a new fetch starts.
    if (cacheExpiration.count() > 0 && status_ == LastFetchStatus::Success &&
        WallClock::Current().UtcNow() - fetchTime_ < cacheExpiration)
        return CompletedTask();
    return Fetch(this, Slot().generation);
}

Host::Task<void> RemoteConfig::Fetch(RemoteConfig* self, uint64_t generation) {
    co_await Host::Delay(CurrentSettings().fetchSeconds, true);
    // This check must come before any use of self, which may have been destroyed during the delay;
    // the generation lives in the slot and outlasts the instance.
    if (Slot().generation != generation) throw FetchFailedException("the remote configuration was reloaded");

    const std::filesystem::path file = Folder() / kValuesFile;
    std::string failure;
    std::optional<Json::OrderedJson> json;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        failure = file.string() + " does not exist";
    } else {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        std::string error;
        if (body.find_first_not_of(" \t\r\n") == std::string::npos)
            failure = file.string() + " is empty";
        else if (!(json = Json::TryParse(body, &error)))
            failure = file.string() + ": " + error;
        else if (!json->is_object())
            failure = file.string() + " does not hold a JSON object";
    }
    if (!failure.empty()) {
        // Only the status changes: fetched_ and fetchTime_ keep their values, so an earlier fetch
        // that is still waiting can be activated.
        self->status_ = LastFetchStatus::Failure;
        self->Save();
        throw FetchFailedException(failure);
    }
    // Replaces a set that is still waiting; the two are not merged.
    self->fetched_ = TextMap(*json);
    self->fetchTime_ = WallClock::Current().UtcNow();
    self->status_ = LastFetchStatus::Success;
    self->Save();
}

Host::Task<bool> RemoteConfig::ActivateAsync() {
    if (!fetched_) return Host::Task<bool>::FromResult(false);
    // The active set is replaced as a whole, so a key missing from the fetched values goes back to
    // its default.
    active_ = std::move(*fetched_);
    // A moved-from map would leave the optional engaged, and a second call would then return true
    // and overwrite the active values.
    fetched_.reset();
    Save();
    return Host::Task<bool>::FromResult(true);
}

// The texts are copied, so a ConfigValue keeps its reading after a later activation or Reload.
ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    std::optional<std::string> remote, fallback;
    if (auto it = active_.find(key); it != active_.end()) remote = it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) fallback = it->second;
    return ConfigValue(key, std::move(remote), std::move(fallback));
}

ConfigInfo RemoteConfig::Info() const { return ConfigInfo{fetchTime_, status_}; }

}  // namespace Host::Firebase
