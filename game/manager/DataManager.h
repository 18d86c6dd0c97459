#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/manager/IService.h"

namespace Ironvale::Manager {

/// The game's typed key-value store over the player's preferences. Integers are 32-bit signed,
/// floats 32-bit; a get of an absent key gives `defaultValue`. Main thread only.
class DataManager : public IService {
public:
    static constexpr std::string_view ServiceName = "DataManager";

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
};

/// Where a DataManager keeps its values.
class IDataStorage {
public:
    virtual ~IDataStorage() = default;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
};

}  // namespace Ironvale::Manager
