#pragma once

// A preload service in memory for engine tests: every table empty until a test sets it.

#include <map>
#include <memory>
#include <string>

#include "engine/manager/IPreloadManager.h"
#include "game/manager/ConfigManager.h"

namespace BalanceTest {

struct FakePreload : Engine::Manager::IPreloadManager {
    Engine::Strategy::Skill::SkillConfigData skills;
    Engine::Strategy::Level::EnemyConfig config;
    Engine::Strategy::Booster::BoosterConfig boosters;
    std::shared_ptr<EntityProviders> player = std::make_shared<EntityProviders>();
    std::shared_ptr<EntityProviders> roman = std::make_shared<EntityProviders>();
    std::shared_ptr<EntityProviders> egypt = std::make_shared<EntityProviders>();
    std::shared_ptr<WeaponProviderMap> weapons = std::make_shared<WeaponProviderMap>();

    const Engine::Strategy::Skill::SkillConfigData& SkillConfigData() const override { return skills; }
    const Engine::Strategy::Level::EnemyConfig& EnemyConfig() const override { return config; }
    const Engine::Strategy::Booster::BoosterConfig& BoosterConfig() const override { return boosters; }
    std::shared_ptr<const EntityProviders> PlayerEntityProviders() const override { return player; }
    std::shared_ptr<const EntityProviders> RomanEntityProviders() const override { return roman; }
    std::shared_ptr<const EntityProviders> EgyptEntityProviders() const override { return egypt; }
    std::shared_ptr<const WeaponProviderMap> WeaponProviders() const override { return weapons; }
};

/// Remote configuration of whole texts by key; a key it lacks reads as the empty text.
struct TextConfig : Ironvale::Manager::ConfigManager {
    std::map<std::string, std::string, std::less<>> texts;
    mutable std::map<std::string, int, std::less<>> reads;

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    Host::WallClock::TimePoint Timestamp() override { return {}; }
    void SetDefaultInt(std::string_view, int32_t) override {}
    void SetDefaultFloat(std::string_view, float) override {}
    void SetDefaultString(std::string_view key, std::string_view value) override { texts[std::string(key)] = value; }
    void SetDefaultBool(std::string_view, bool) override {}
    bool GetBool(std::string_view) override { return false; }
    int32_t GetInt(std::string_view) override { return 0; }
    float GetFloat(std::string_view) override { return 0; }
    std::string GetString(std::string_view key) override {
        ++reads[std::string(key)];
        auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
    int32_t GetIntFromKeyConfig(std::string_view, std::string_view) override { return 0; }
    float GetFloatFromKeyConfig(std::string_view, std::string_view) override { return 0; }
    std::optional<std::string> GetStringFromKeyConfig(std::string_view, std::string_view) override { return {}; }
    std::vector<int32_t> GetIntArrayFromKeyConfig(std::string_view, std::string_view) override { return {}; }
};

}  // namespace BalanceTest
