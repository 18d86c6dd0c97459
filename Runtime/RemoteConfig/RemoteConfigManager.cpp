/*
 * Turns a JSON object into a table of typed defaults and reads single entries back under strict
 * kind rules. ParseDefaults fixes the kind of an entry once, from its JSON value; the DefaultAs
 * functions look the key up through Find, test the stored alternative and leave through WrongKind
 * when it does not fit. They keep no state, so the same table can serve the online and the offline
 * manager.
 */
#include "Runtime/RemoteConfig/RemoteConfigManager.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/core/Clock.h"
#include "host/json/Json.h"

namespace Plexo {

RemoteConfigDefaults FirebaseUtils::ParseDefaults(std::string_view text) {
    const Host::Json::OrderedJson json = Host::Json::Parse(text);
    if (!json.is_object()) throw std::invalid_argument("remote-configuration defaults must be a JSON object");
    RemoteConfigDefaults defaults;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const Host::Json::OrderedJson& v = it.value();
        RemoteConfigValue value;
        switch (Host::Json::KindOf(v)) {
            case Host::Json::Kind::Null: value = std::monostate{}; break;
            case Host::Json::Kind::Boolean: value = v.get<bool>(); break;
            case Host::Json::Kind::Int32: value = v.get<int32_t>(); break;
            case Host::Json::Kind::Int64: value = v.get<int64_t>(); break;
            case Host::Json::Kind::Double: value = v.get<double>(); break;
            case Host::Json::Kind::String: value = v.get<std::string>(); break;
            case Host::Json::Kind::Array:
            // Stored as text, a list or object can be read by DefaultAsString, while the flag and
            // number reads refuse it.
            case Host::Json::Kind::Object: value = Host::Json::Dump(v); break;
        }
        defaults[it.key()] = std::move(value);
    }
    return defaults;
}

namespace Internal {
namespace {

// The reference points into the map, so it holds only while that entry stays in place.
const RemoteConfigValue& Find(const RemoteConfigDefaults& defaults, const std::string& key) {
    auto it = defaults.find(key);
    if (it == defaults.end()) throw std::out_of_range("The remote configuration has no default for '" + key + "'");
    return it->second;
}

// Being [[noreturn]], it can close the readers below without a return statement after it.
[[noreturn]] void WrongKind(const std::string& key, const char* kind) {
    throw std::invalid_argument("The default of '" + key + "' is not " + kind);
}

}  // namespace

// Nothing is converted: a default of 1 or "true" throws instead of reading as true.
bool DefaultAsBool(const RemoteConfigDefaults& defaults, const std::string& key) {
    const RemoteConfigValue& v = Find(defaults, key);
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    WrongKind(key, "a flag");
}

double DefaultAsDouble(const RemoteConfigDefaults& defaults, const std::string& key) {
    const RemoteConfigValue& v = Find(defaults, key);
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    if (const auto* l = std::get_if<int64_t>(&v)) return static_cast<double>(*l);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    WrongKind(key, "a number");
}

int64_t DefaultAsLong(const RemoteConfigDefaults& defaults, const std::string& key) {
    const RemoteConfigValue& v = Find(defaults, key);
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    if (const auto* l = std::get_if<int64_t>(&v)) return *l;
    if (const auto* d = std::get_if<double>(&v)) {
        // Casting NaN, an infinity or a value outside the 64-bit range would be undefined
        // behaviour. The bound lies a little below 2^63, about 9.223e18, so a double of 9.21e18 is
        // refused although it would fit; -2.9 passes and gives -2.
        if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) WrongKind(key, "a 64-bit number");
        return static_cast<int64_t>(*d);
    }
    WrongKind(key, "a number");
}

std::string DefaultAsString(const RemoteConfigDefaults& defaults, const std::string& key) {
    const RemoteConfigValue& v = Find(defaults, key);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (std::holds_alternative<std::monostate>(v)) return {};
    WrongKind(key, "a text");
}

}  // namespace Internal

// With no fetch to report, the time is read anew at each call, so two calls can differ.
std::chrono::system_clock::time_point NullRemoteConfigManager::Timestamp() {
    return Host::WallClock::Current().UtcNow();
}

}  // namespace Plexo
