#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/manager/IConfigTexts.h"
#include "game/manager/IService.h"
#include "host/core/Clock.h"

namespace Ironvale::Manager {

/// A remote-configuration read that cannot give an answer (raised only by the reads whose rule
/// says so: the text and integer-list member reads).
class ConfigReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Remote configuration with defaults: a text value per key, most of them JSON. Defaults are set
/// before Initialize; reads may change value once freshly fetched values are activated.
///
/// Member reads take member `key` of the JSON object stored under `keyConfig`; a member the
/// stored object lacks (or holds as null) comes from the default object of the same key.
/// Failure rules: GetIntFromKeyConfig and GetFloatFromKeyConfig give 0 on any failure (the stored
/// text is no JSON object, `keyConfig` has no default, the member is missing in both or does not
/// convert); GetStringFromKeyConfig and GetIntArrayFromKeyConfig raise ConfigReadError.
/// Main thread only.
class ConfigManager : public IService, public Engine::Manager::IConfigTexts {
public:
    static constexpr std::string_view ServiceName = "ConfigManager";

    /// UTC time of the last fetched configuration.
    virtual Host::WallClock::TimePoint Timestamp() = 0;

    virtual void SetDefaultInt(std::string_view key, int32_t value) = 0;
    virtual void SetDefaultFloat(std::string_view key, float value) = 0;
    virtual void SetDefaultString(std::string_view key, std::string_view value) = 0;
    virtual void SetDefaultBool(std::string_view key, bool value) = 0;

    virtual bool GetBool(std::string_view key) = 0;
    virtual int32_t GetInt(std::string_view key) = 0;
    virtual float GetFloat(std::string_view key) = 0;
    /// The whole text; empty when the key has no value at all.
    std::string GetString(std::string_view key) override = 0;

    /// The member converted to an integer: a fraction rounds to the nearest integer (halves to
    /// even), a text holding a whole number is parsed, a flag is 1 or 0; 0 on any failure.
    virtual int32_t GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) = 0;
    /// The member as a float (a text holding a number is parsed); 0 on any failure.
    virtual float GetFloatFromKeyConfig(std::string_view keyConfig, std::string_view key) = 0;
    /// The member's text (numbers and flags as their JSON text); nothing for a missing member.
    virtual std::optional<std::string> GetStringFromKeyConfig(std::string_view keyConfig, std::string_view key) = 0;
    /// Each element of the member, a JSON array, converted as by GetIntFromKeyConfig.
    virtual std::vector<int32_t> GetIntArrayFromKeyConfig(std::string_view keyConfig, std::string_view key) = 0;
};

}  // namespace Ironvale::Manager
