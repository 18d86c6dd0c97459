#pragma once

#include "game/manager/DataManager.h"

namespace Ironvale::Manager {

/// Storage in the engine's preferences (Host::Preferences); each operation is the preferences'
/// operation of the same name, so every set is durable when it returns.
class LocalDataStorage final : public IDataStorage {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
};

}  // namespace Ironvale::Manager
