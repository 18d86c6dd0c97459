/*
 * Builds the tables and object factories a battle needs and replaces the player's share of them
 * when the empire or trial changes. PreloadConfig reads data that does not depend on the empire,
 * and InitEmpire builds the rest, with a frame between steps so that loading does not block
 * drawing. Both the start-up path and the change handlers go through BuildCreatorConfig, which
 * merges an empire's table with the mercenaries and falls back to shipped data. Results are
 * published by replacing members, so InitEmpire must finish before its tables are used.
 */
#include "game/manager/DefaultPreloadManager.h"

#include <fmt/format.h>

#include "engine/strategy/BalanceTable.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/Record.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "host/core/Log.h"
#include "host/task/Scheduler.h"

namespace Ironvale::Manager {

using Engine::Entities::EntityType;
using Engine::Strategy::LoadTable;
using Engine::Strategy::ParseObject;
using Engine::Strategy::Provider::EntityProvider;
using Engine::Strategy::Provider::PoolableProvider;
using Host::Json::OrderedJson;

namespace {

// These types are expected from the shared mercenary table, so an empire's own table is not
// required to list them.
bool IsMercenary(EntityType type) {
    return type == EntityType::Minotaur || type == EntityType::Troll || type == EntityType::Werewolf;
}

std::string ShippedResource(std::string_view key) { return "Configs/" + std::string(key); }

// A creator table read on its own: parsed and bound, with a record for each of `required`.
OrderedJson ReadCreatorTable(std::string_view text, const std::vector<EntityType>& required, bool isEmpire) {
    OrderedJson json = ParseObject(text);
    // The bound object serves just for the check and is dropped; the JSON is returned because
    // merging works on JSON.
    UI::CreatorConfig::Bind(json).Check(required, isEmpire);
    return json;
}

}  // namespace

// The shared tables start as empty objects, so the getters return a non-null pointer even before
// InitEmpire.
DefaultPreloadManager::DefaultPreloadManager(std::shared_ptr<ConfigManager> configManager)
    : _configManager(std::move(configManager)),
      creatorConfig_(std::make_shared<UI::CreatorConfig>()),
      playerProviders_(std::make_shared<EntityProviders>()),
      romanProviders_(std::make_shared<EntityProviders>()),
      egyptProviders_(std::make_shared<EntityProviders>()),
      weaponProviders_(std::make_shared<WeaponProviderMap>()) {}

Host::Task<bool> DefaultPreloadManager::Initialize() {
    // A negative id means not subscribed, so repeating Initialize adds no second handler. The
    // handlers capture this, so Destroy must run before the object goes away.
    if (empireSubscription_ < 0)
        empireSubscription_ = Module::Empire().EventChanged().Subscribe([this] { OnEmpireChanged(); });
    if (trialSubscription_ < 0) trialSubscription_ = Record::OnTrialChanged().Subscribe([this] { OnTrialChanged(); });
    return Host::Task<bool>::FromResult(true);
}

void DefaultPreloadManager::Destroy() {
    if (empireSubscription_ >= 0) Module::Empire().EventChanged().Unsubscribe(empireSubscription_);
    if (trialSubscription_ >= 0) Record::OnTrialChanged().Unsubscribe(trialSubscription_);
    // Resetting the ids makes a second Destroy do nothing and lets Initialize subscribe again.
    empireSubscription_ = trialSubscription_ = -1;
}

Host::Task<void> DefaultPreloadManager::PreloadConfig() {
    co_await Host::NextFrame();
    skillConfigData_ = Engine::Strategy::Skill::SkillConfigData(*_configManager);
    co_await Host::NextFrame();
    empireDefinitions_ = LoadTable(*_configManager, ConfigKey::Empire, "Configs/empire", ReadEmpireDefinitions);
    co_await Host::NextFrame();
    boosterConfig_ = LoadTable(*_configManager, ConfigKey::EntityBooster, "Configs/entity_booster_lang",
                               [](std::string_view text) { return Engine::Strategy::Booster::BoosterConfig::Read(text); });
}

// The empire id is taken by value because it is used again after the first wait. Roman and
// Egyptian factories are built whatever the player's empire is, and later empire changes do not
// rebuild them.
Host::Task<void> DefaultPreloadManager::InitEmpire(std::string empire) {
    co_await Host::NextFrame();
    creatorConfig_ = BuildCreatorConfig(*_configManager, empire);
    co_await Host::NextFrame();
    playerProviders_ = BuildEntityProviders(empire);
    co_await Host::NextFrame();
    romanProviders_ = BuildEntityProviders("roman");
    co_await Host::NextFrame();
    egyptProviders_ = BuildEntityProviders("egypt");
    co_await Host::NextFrame();
    enemyConfig_ = LoadTable(*_configManager, ConfigKey::EnemyStratergy, "Configs/enemy_strategy",
                             [](std::string_view text) { return Engine::Strategy::Level::EnemyConfig::Read(text); });
    co_await Host::NextFrame();
    weaponProviders_ = BuildWeaponProviders();
}

std::string_view DefaultPreloadManager::CreatorKey(std::string_view empire) {
    if (empire == "egypt") return ConfigKey::EntityCreatorEgypt;
    if (empire == "japan") return ConfigKey::EntityCreatorJapan;
    if (empire == "roman") return ConfigKey::EntityCreatorRome;
    if (empire == "viking") return ConfigKey::EntityCreatorViking;
    if (empire == "mongolia") return ConfigKey::EntityCreatorMongolia;
    return ConfigKey::EntityCreator;
}

void DefaultPreloadManager::MergeConfig(OrderedJson& into, const OrderedJson& from) {
    // If either side is not an object there are no members to match, so the whole value is
    // replaced.
    if (!into.is_object() || !from.is_object()) {
        into = from;
        return;
    }
    for (auto source = from.begin(); source != from.end(); ++source) {
        OrderedJson* target = nullptr;
        // Names match without regard to case, and the spelling already in the target stays.
        // Merging {"a":[3],"B":{"c":4},"d":5} into {"A":[1],"b":2} gives
        // {"A":[1,3],"b":{"c":4},"d":5}. If several target names match, the last one is used.
        for (auto it = into.begin(); it != into.end(); ++it)
            if (Host::Json::Internal::EqualsIgnoreCase(it.key(), source.key())) target = &it.value();
        if (!target) {
            into[source.key()] = source.value();
        } else if (target->is_object() && source->is_object()) {
            MergeConfig(*target, *source);
        } else if (target->is_array() && source->is_array()) {
            for (const auto& element : *source) target->push_back(element);
        } else {
            *target = *source;
        }
    }
}

std::shared_ptr<const UI::CreatorConfig> DefaultPreloadManager::BuildCreatorConfig(ConfigManager& configManager,
                                                                                   std::string_view empire) {
    const std::string_view key = CreatorKey(empire);
    // Two lists for two checks: own is what the empire's table must hold by itself, all is what
    // the merged table must hold, mercenaries included.
    std::vector<EntityType> own, all;
    for (const auto& [type, path] : EntityProvider::PathsOfEmpire(empire)) {
        all.push_back(type);
        if (!IsMercenary(type)) own.push_back(type);
    }
    auto readEmpire = [&own](std::string_view text) { return ReadCreatorTable(text, own, true); };
    // Nothing is required of the mercenary table alone; a missing mercenary shows up in the check
    // after the merge.
    auto readMercenary = [](std::string_view text) { return ReadCreatorTable(text, {}, false); };
    const OrderedJson table = LoadTable(configManager, key, ShippedResource(key), readEmpire);
    const OrderedJson mercenaries = LoadTable(configManager, ConfigKey::EntityCreatorMercenary,
                                              ShippedResource(ConfigKey::EntityCreatorMercenary), readMercenary);

    // Each table read on its own; what only the merge shows (a mercenary neither table holds) falls
    // back to the shipped mercenaries, then to both shipped tables.
    auto merged = [&](const OrderedJson& base, const OrderedJson& extra) {
        // Works on a copy, since MergeConfig changes its first argument and the tables read above
        // must stay as they were.
        OrderedJson result = base;
        MergeConfig(result, extra);
        auto config = std::make_shared<UI::CreatorConfig>(UI::CreatorConfig::Bind(result));
        config->Check(all, true);
        return config;
    };
    // Two tables can pass their own checks and still fail together, for instance when neither
    // holds the Troll that the empire's template table lists. In that case both are replaced, even
    // if one came from remote configuration.
    try {
        return merged(table, mercenaries);
    } catch (const std::exception& error) {
        Host::Log::Errorf("[Balance] \"{}\" merged into \"{}\": {}; using the tables shipped with the game",
                          ConfigKey::EntityCreatorMercenary, key, Engine::Strategy::Clip(error.what()));
    }
    auto shipped = [](std::string_view resourceKey) {
        const auto text = Host::Resources::LoadText(ShippedResource(resourceKey));
        if (!text) throw std::runtime_error(fmt::format("The text resource \"{}\" is missing", ShippedResource(resourceKey)));
        return ParseObject(*text);
    };
    // A failure here has no further fallback and leaves the function: RebuildPlayer catches it,
    // InitEmpire does not.
    return merged(shipped(key), shipped(ConfigKey::EntityCreatorMercenary));
}

std::map<std::string, EmpireDefinition> DefaultPreloadManager::ReadEmpireDefinitions(std::string_view text) {
    auto empires = Host::Json::Bind<std::map<std::string, EmpireDefinition>>(ParseObject(text));
    for (const auto& [id, empire] : empires) {
        // Zero is accepted for both values. One negative value rejects the whole text, with a
        // field name such as "viking.UnlockPrice" in the error.
        Engine::Strategy::Require(empire.RequiredLevel >= 0, id + ".RequiredLevel", "negative");
        Engine::Strategy::Require(empire.UnlockPrice >= 0, id + ".UnlockPrice", "negative");
    }
    return empires;
}

std::shared_ptr<const DefaultPreloadManager::EntityProviders> DefaultPreloadManager::BuildEntityProviders(
    std::string_view empire) {
    // A fresh map is built instead of changing the current one, so a holder of the earlier shared
    // pointer keeps the set it started with.
    auto providers = std::make_shared<EntityProviders>();
    for (const auto& [type, path] : EntityProvider::PathsOfEmpire(empire))
        (*providers)[type] = std::make_shared<EntityProvider>(type, path);
    return providers;
}

std::shared_ptr<const DefaultPreloadManager::WeaponProviderMap> DefaultPreloadManager::BuildWeaponProviders() {
    auto providers = std::make_shared<WeaponProviderMap>();
    for (const auto& [type, path] : Engine::Entities::EntitiesPath::Paths())
        (*providers)[type] = std::make_shared<PoolableProvider>(path);
    return providers;
}

void DefaultPreloadManager::RebuildPlayer(const std::string& empire) {
    // Outside data must not throw out of the empire setter: a table that cannot be read at all
    // leaves the previous one in place.
    try {
        // The member is assigned after the build returns, so a throw on this line leaves both the
        // old creator table and the old factories in use.
        creatorConfig_ = BuildCreatorConfig(*_configManager, empire);
        playerProviders_ = BuildEntityProviders(empire);
    } catch (const std::exception& error) {
        Host::Log::Errorf("[Balance] the tables of \"{}\" cannot be read: {}", Engine::Strategy::Clip(empire, 40),
                          Engine::Strategy::Clip(error.what()));
    }
}

void DefaultPreloadManager::OnEmpireChanged() { RebuildPlayer(Module::Empire().Value()); }

void DefaultPreloadManager::OnTrialChanged() {
    // Runs at both ends of a trial: the trial's empire is used while it lasts, and the selected
    // empire's tables are built again when it ends.
    RebuildPlayer(Record::IsTrial() ? Record::TrialEmpire() : Module::Empire().Value());
}

}  // namespace Ironvale::Manager
