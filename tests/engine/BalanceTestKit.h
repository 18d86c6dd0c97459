#pragma once

// A preload service in memory for engine tests: every table empty until a test sets it.

#include <memory>

#include "engine/manager/IPreloadManager.h"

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

}  // namespace BalanceTest
