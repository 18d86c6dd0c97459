#pragma once

#include <memory>

#include "game/manager/DataManager.h"

namespace Ironvale::Manager {

/// DataManager that forwards every operation unchanged to its storage, which it shares.
class DefaultDataManager final : public DataManager {
public:
    explicit DefaultDataManager(std::shared_ptr<IDataStorage> storage);

    /// Nothing to prepare: a completed task of true.
    Host::Task<bool> Initialize() override;

    int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

private:
    std::shared_ptr<IDataStorage> storage;
};

}  // namespace Ironvale::Manager
