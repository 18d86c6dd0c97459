#pragma once

#include <map>
#include <memory>

#include "engine/entities/EntitiesPath.h"
#include "engine/entities/EntityType.h"
#include "engine/strategy/booster/BoosterConfig.h"
#include "engine/strategy/level/EnemyStrategy.h"
#include "engine/strategy/provider/EntityProvider.h"
#include "engine/strategy/provider/PoolableProvider.h"
#include "engine/strategy/skill/SkillConfigData.h"

namespace Engine::Manager {

/// The balance data that battles read, built once at start-up by the game's preload service and
/// read-only for the run: the skill tables, the enemy plans, the booster table, and the unit and
/// projectile factories. The player's factories are replaced when the empire changes; holders keep
/// the map they took alive, so a battle never sees them freed. Main thread only.
class IPreloadManager {
public:
    using EntityProviders = std::map<Entities::EntityType, std::shared_ptr<Strategy::Provider::EntityProvider>>;
    using WeaponProviderMap =
        std::map<Entities::WeaponPrefabType, std::shared_ptr<Strategy::Provider::PoolableProvider>>;

    virtual ~IPreloadManager() = default;

    virtual const Strategy::Skill::SkillConfigData& SkillConfigData() const = 0;
    /// The per-level enemy plans.
    virtual const Strategy::Level::EnemyConfig& EnemyConfig() const = 0;
    virtual const Strategy::Booster::BoosterConfig& BoosterConfig() const = 0;
    /// The unit factories of the player's empire (the trial empire during a trial).
    virtual std::shared_ptr<const EntityProviders> PlayerEntityProviders() const = 0;
    /// The factories of the two enemy armies.
    virtual std::shared_ptr<const EntityProviders> RomanEntityProviders() const = 0;
    virtual std::shared_ptr<const EntityProviders> EgyptEntityProviders() const = 0;
    /// One pooled factory per projectile and effect template.
    virtual std::shared_ptr<const WeaponProviderMap> WeaponProviders() const = 0;

    /// The service that start-up installed, for battle objects made in the engine; null before.
    /// Not owned.
    static const IPreloadManager* Current();
    /// Installs `preload` (null uninstalls); the caller keeps it alive while installed.
    static void SetCurrent(const IPreloadManager* preload);
};

}  // namespace Engine::Manager
