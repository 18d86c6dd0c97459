/*
 * Defines what the Adjust plug-in is told and asked: a caller fills an AdjustConfig and passes it
 * to Initialize, whose implementation reads it through the getters. The other calls take single
 * values or return identifiers.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Runtime/Services/PluginManager.h"
#include "host/task/Task.h"

namespace Plexo {

// The numbers are sent to the native half, so renumbering an enumerator changes the message.
enum class AdjustEnvironment : int32_t { Sandbox = 0, Production = 1 };
enum class AdjustLogLevel : int32_t { Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Assert = 5, Suppress = 6 };

/// Settings of the attribution SDK, filled by chained setters:
/// `AdjustConfig().SetToken(token).SetEnvironment(AdjustEnvironment::Production)`.
class AdjustConfig {
public:
    // Like the other setters, returns the object itself. A chain on a temporary lives until the
    // end of the full expression, so copy the result rather than keep a reference.
    AdjustConfig& SetToken(std::string token) {
        _token = std::move(token);
        return *this;
    }
    AdjustConfig& SetEnvironment(AdjustEnvironment environment) {
        _environment = environment;
        return *this;
    }
    AdjustConfig& SetLogLevel(AdjustLogLevel logLevel) {
        _logLevel = logLevel;
        return *this;
    }
    AdjustConfig& SetEventBufferingEnabled(bool enabled) {
        _eventBufferingEnabled = enabled;
        return *this;
    }

    /// The app token; none until set.
    const std::optional<std::string>& Token() const { return _token; }
    AdjustEnvironment Environment() const { return _environment; }
    AdjustLogLevel LogLevel() const { return _logLevel; }
    bool EventBufferingEnabled() const { return _eventBufferingEnabled; }

private:
    // An empty optional differs from an empty text: the first is sent as null.
    std::optional<std::string> _token;
    AdjustEnvironment _environment = AdjustEnvironment::Sandbox;
    AdjustLogLevel _logLevel = AdjustLogLevel::Verbose;
    bool _eventBufferingEnabled = false;
};

/// The Adjust attribution plug-in.
class IAdjust : public IPlugin {
public:
    virtual void Initialize(const AdjustConfig& config) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual Host::Task<std::string> GetAdvertisingIdentifier() = 0;
    virtual std::string GetDeviceIdentifier() = 0;
    virtual void SetPushToken(const std::string& token) = 0;
    virtual void TrackEvent(const std::string& token) = 0;
};

}  // namespace Plexo
