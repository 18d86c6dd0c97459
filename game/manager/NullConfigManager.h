#pragma once

#include <map>
#include <string>

#include "game/manager/ConfigManager.h"
#include "host/json/Json.h"

namespace Ironvale::Manager {

/// Offline stand-by that answers from its defaults alone, kept as texts. A later default for a
/// key replaces the earlier one. Whole reads of a number or flag raise ConfigReadError for an
/// absent key or text that does not parse; GetString gives the empty text for an absent key. Its
/// member reads give 0 (numbers) or nothing (texts) on any failure; the integer-list read raises.
class NullConfigManager final : public ConfigManager {
public:
    /// Completes at once with true.
    Host::Task<bool> Initialize() override;
    /// The current time.
    Host::WallClock::TimePoint Timestamp() override;

    void SetDefaultInt(std::string_view key, int32_t value) override;
    void SetDefaultFloat(std::string_view key, float value) override;
    void SetDefaultString(std::string_view key, std::string_view value) override;
    void SetDefaultBool(std::string_view key, bool value) override;

    bool GetBool(std::string_view key) override;
    int32_t GetInt(std::string_view key) override;
    float GetFloat(std::string_view key) override;
    std::string GetString(std::string_view key) override;

    int32_t GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) override;
    float GetFloatFromKeyConfig(std::string_view keyConfig, std::string_view key) override;
    std::optional<std::string> GetStringFromKeyConfig(std::string_view keyConfig, std::string_view key) override;
    std::vector<int32_t> GetIntArrayFromKeyConfig(std::string_view keyConfig, std::string_view key) override;

private:
    const std::string& Text(std::string_view key) const;
    Host::Json::OrderedJson Member(std::string_view keyConfig, std::string_view key) const;

    std::map<std::string, std::string, std::less<>> defaultValues;
};

}  // namespace Ironvale::Manager
