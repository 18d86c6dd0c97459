#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Runtime/Services/IService.h"

namespace Plexo {

/// A default of the remote configuration: nothing (null), a flag, a 32- or 64-bit integer, a
/// double or a text (objects and arrays are kept as their JSON text).
using RemoteConfigValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string>;
using RemoteConfigDefaults = std::map<std::string, RemoteConfigValue>;

/// Typed values by key from the remote configuration, with defaults behind them.
class IRemoteConfigManager : public virtual IService {
public:
    static constexpr std::string_view ServiceName = "PlexoIRemoteConfigManager";

    /// The time of the last activated fetch (the epoch when there was none).
    virtual std::chrono::system_clock::time_point Timestamp() = 0;
    virtual bool GetBool(const std::string& key) = 0;
    virtual int64_t GetLong(const std::string& key) = 0;
    virtual double GetDouble(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
};

class FirebaseUtils {
public:
    /// Each member of the JSON object `text` becomes one default: objects and arrays as their
    /// JSON text, other values as they are. Throws Host::Json::ParseError, or std::invalid_argument
    /// when the text is not an object.
    static RemoteConfigDefaults ParseDefaults(std::string_view text);
};

namespace Internal {

/// A default read as the asked kind: numbers as any numeric kind (a double is truncated toward
/// zero for GetLong), flags only as flags, texts only as texts (null as the empty text). Throws
/// std::out_of_range for a key without a default and std::invalid_argument for another kind.
bool DefaultAsBool(const RemoteConfigDefaults& defaults, const std::string& key);
int64_t DefaultAsLong(const RemoteConfigDefaults& defaults, const std::string& key);
double DefaultAsDouble(const RemoteConfigDefaults& defaults, const std::string& key);
std::string DefaultAsString(const RemoteConfigDefaults& defaults, const std::string& key);

}  // namespace Internal

/// The offline twin: answers from its defaults alone.
class NullRemoteConfigManager : public IRemoteConfigManager {
public:
    explicit NullRemoteConfigManager(std::string_view defaultsJson)
        : _defaultValues(std::make_shared<RemoteConfigDefaults>(FirebaseUtils::ParseDefaults(defaultsJson))) {}
    explicit NullRemoteConfigManager(std::shared_ptr<const RemoteConfigDefaults> defaultValues)
        : _defaultValues(std::move(defaultValues)) {}

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}
    /// Now.
    std::chrono::system_clock::time_point Timestamp() override;
    bool GetBool(const std::string& key) override { return Internal::DefaultAsBool(*_defaultValues, key); }
    int64_t GetLong(const std::string& key) override { return Internal::DefaultAsLong(*_defaultValues, key); }
    double GetDouble(const std::string& key) override { return Internal::DefaultAsDouble(*_defaultValues, key); }
    std::string GetString(const std::string& key) override { return Internal::DefaultAsString(*_defaultValues, key); }

private:
    std::shared_ptr<const RemoteConfigDefaults> _defaultValues;
};

}  // namespace Plexo
