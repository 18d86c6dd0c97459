#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/manager/IPreloadManager.h"

namespace Ironvale::Manager {

class ConfigManager;

/// Builds the balance data from remote configuration. Every table is read through the shared JSON
/// reader and checked before it is used; a remote table that does not parse, bind or pass its
/// checks is logged (one line naming the key and the field) and the table shipped with the game
/// takes its place, so start-up and battles go on. Only a shipped table that does not read fails
/// the step (a fault of the build, caught by the tests).
class DefaultPreloadManager final : public IPreloadManager {
public:
    explicit DefaultPreloadManager(std::shared_ptr<ConfigManager> configManager);

    /// Subscribes to the empire and trial changes; completes with true.
    Host::Task<bool> Initialize() override;
    /// Drops both subscriptions.
    void Destroy() override;

    const Engine::Strategy::Skill::SkillConfigData& SkillConfigData() const override { return skillConfigData_; }
    const Engine::Strategy::Level::EnemyConfig& EnemyConfig() const override { return enemyConfig_; }
    const Engine::Strategy::Booster::BoosterConfig& BoosterConfig() const override { return boosterConfig_; }
    std::shared_ptr<const EntityProviders> PlayerEntityProviders() const override { return playerProviders_; }
    std::shared_ptr<const EntityProviders> RomanEntityProviders() const override { return romanProviders_; }
    std::shared_ptr<const EntityProviders> EgyptEntityProviders() const override { return egyptProviders_; }
    std::shared_ptr<const WeaponProviderMap> WeaponProviders() const override { return weaponProviders_; }
    std::shared_ptr<const UI::CreatorConfig> CreatorConfig() const override { return creatorConfig_; }
    const std::map<std::string, EmpireDefinition>& EmpireDefinitions() const override { return empireDefinitions_; }

    Host::Task<void> PreloadConfig() override;
    Host::Task<void> InitEmpire(std::string empire) override;

    /// The creator key of an empire id: "egypt" -> "entity_creator_egypt", "japan" ->
    /// "entity_creator_japan", "roman" -> "entity_creator_rome", "viking" -> "entity_creator_viking",
    /// "mongolia" -> "entity_creator_mongolia", any other -> "entity_creator_v3".
    static std::string_view CreatorKey(std::string_view empire);
    /// Merges `from` into `into`: members of the same name (letter case aside) merge when both are
    /// objects, arrays are appended, any other value of `from` replaces the old one; members only
    /// in `from` are added.
    static void MergeConfig(Host::Json::OrderedJson& into, const Host::Json::OrderedJson& from);
    /// The creator table of `empire` with "entity_creator_mercenary" merged in, each text read and
    /// checked on its own before the merge and the result checked for every unit type of the
    /// empire's template table.
    static std::shared_ptr<const UI::CreatorConfig> BuildCreatorConfig(ConfigManager& configManager,
                                                                       std::string_view empire);
    /// The empire descriptions of an "empire" text, parsed, bound and checked (no negative level or
    /// price). Throws Host::Json::ParseError or BindError naming the field.
    static std::map<std::string, EmpireDefinition> ReadEmpireDefinitions(std::string_view text);
    /// A new factory per entry of the empire's template table.
    static std::shared_ptr<const EntityProviders> BuildEntityProviders(std::string_view empire);
    /// A new pooled factory per projectile and effect template.
    static std::shared_ptr<const WeaponProviderMap> BuildWeaponProviders();

private:
    void RebuildPlayer(const std::string& empire);
    void OnEmpireChanged();
    void OnTrialChanged();

    std::shared_ptr<ConfigManager> _configManager;
    Engine::Strategy::Skill::SkillConfigData skillConfigData_;
    Engine::Strategy::Level::EnemyConfig enemyConfig_;
    Engine::Strategy::Booster::BoosterConfig boosterConfig_;
    std::map<std::string, EmpireDefinition> empireDefinitions_;
    std::shared_ptr<const UI::CreatorConfig> creatorConfig_;
    std::shared_ptr<const EntityProviders> playerProviders_, romanProviders_, egyptProviders_;
    std::shared_ptr<const WeaponProviderMap> weaponProviders_;
    int empireSubscription_ = -1;
    int trialSubscription_ = -1;
};

}  // namespace Ironvale::Manager
