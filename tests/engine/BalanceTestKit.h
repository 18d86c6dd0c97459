/*
 * Stands in for two engine services with plain public fields: a test fills the fields, and the
 * getters read them live on each call. The preload double hands out its own tables rather than
 * copies, so a later edit shows through references and pointers already given out. The text double
 * also counts lookups per key.
 */
#pragma once

// A preload service in memory for engine tests: every table empty until a test sets it.

#include <map>
#include <memory>
#include <string>

#include "engine/manager/IPreloadManager.h"
#include "engine/manager/IConfigTexts.h"

namespace BalanceTest {

struct FakePreload : Engine::Manager::IPreloadManager {
    Engine::Strategy::Skill::SkillConfigData skills;
    Engine::Strategy::Level::EnemyConfig config;
    Engine::Strategy::Booster::BoosterConfig boosters;
    // Starts as an empty map rather than a null pointer, so a test can insert at once. Assigning a
    // new pointer leaves earlier holders on the old map.
    std::shared_ptr<EntityProviders> player = std::make_shared<EntityProviders>();
    std::shared_ptr<EntityProviders> roman = std::make_shared<EntityProviders>();
    std::shared_ptr<EntityProviders> egypt = std::make_shared<EntityProviders>();
    std::shared_ptr<WeaponProviderMap> weapons = std::make_shared<WeaponProviderMap>();

    // The reference points into this object, so the double must outlive its users.
    const Engine::Strategy::Skill::SkillConfigData& SkillConfigData() const override { return skills; }
    const Engine::Strategy::Level::EnemyConfig& EnemyConfig() const override { return config; }
    const Engine::Strategy::Booster::BoosterConfig& BoosterConfig() const override { return boosters; }
    std::shared_ptr<const EntityProviders> PlayerEntityProviders() const override { return player; }
    std::shared_ptr<const EntityProviders> RomanEntityProviders() const override { return roman; }
    std::shared_ptr<const EntityProviders> EgyptEntityProviders() const override { return egypt; }
    std::shared_ptr<const WeaponProviderMap> WeaponProviders() const override { return weapons; }
};

/// Remote configuration of whole texts by key; a key it lacks reads as the empty text.
struct TextConfig : Engine::Manager::IConfigTexts {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, int, std::less<>> reads;

    std::string GetString(std::string_view key) override {
        // Counted before the lookup, so misses count too: two reads of an absent key leave 2 here
        // and add nothing to texts.
        ++reads[std::string(key)];
        auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
};

}  // namespace BalanceTest
