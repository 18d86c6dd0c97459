/*
 * Defines the two-way link between a battle's match state and the view that makes its units.
 * Battle code reads and changes the state through ILevelManager, whose calls for creating units,
 * giving commands and ending the level have counterparts in LevelCallback, a bundle of
 * std::function handlers with closely matching signatures. The view is thus reached without this
 * header including it. MatchPoint and PopulationCount return both sides' totals by value, so a
 * caller holds a snapshot that does not follow later changes.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/core/Math.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/EntityType.h"
#include "engine/strategy/level/EnemyStrategy.h"

namespace Engine::Entities {
// Only pointers to Entity appear below, so the forward declaration is enough and the full class
// need not be included.
class Entity;
}

namespace Engine::Manager {

/// Summed points of the living units of each side.
struct MatchPoint {
    // Both totals start at zero, so a side with no living units adds nothing and reads 0.
    float AllyPoints = 0;
    float EnemyPoints = 0;
};

/// Number of living units with points on each side.
struct PopulationCount {
    int32_t AllyCount = 0;
    int32_t EnemyCount = 0;
};

/// The battle view's handlers through which the level manager creates units and ends the level.
/// Each may be empty except IsFullOfSoldier.
struct LevelCallback {
    std::function<bool(Entities::EntityType)> CreateNewEnemy;
    // Calling an empty std::function throws std::bad_function_call, so this handler must be set
    // before it is asked, while the others need a test before each call.
    std::function<bool()> IsFullOfSoldier;
    // The signature has no limit flags, so `limited` and `enemyLimit` of the manager's calls
    // cannot reach the view here; a limit has to be settled before this handler runs.
    std::function<Entities::Entity*(Entities::EntityType, Components::FactionType, const std::string& classResult,
                                    std::optional<Host::Vector3> position)>
        CreateInstantNewSoldier;
    std::function<void()> ShowReinforcementsDialog;
    std::function<void(Entities::EntityType, float delay)> CreateReinforcements;
    std::function<void(Entities::EntityType, float delay)> CreateEnemyDefenseMode;
    std::function<void(Entities::EntityType)> RemoveSoldier;
    std::function<void()> Retreat;
    std::function<void()> Defense;
    std::function<void()> Attack;
    std::function<Entities::Entity*(Components::FactionType, const std::string& classResult)> CreateBoss;
    std::function<void(bool win)> LevelCompleted;
    std::function<void(Components::FactionType, float amount)> GiveStatueHealth;
    std::function<void()> BlinkBlood;
};

/// The battle's match state and its channel toward the battle view.
class ILevelManager {
public:
    virtual ~ILevelManager() = default;

    virtual int32_t CurrentLevel() const = 0;
    /// The enemy plan of `level` (0: the current level).
    virtual const Strategy::Level::EnemyStrategy& GetEnemyStrategy(int32_t level) const = 0;
    virtual MatchPoint GetMatchPoint() const = 0;
    // Takes no value, so the implementation must work out the population from what it already
    // holds.
    virtual void SetEnemyPopulation() = 0;
    virtual int32_t GetEnemyCurrentPopulation() const = 0;
    virtual bool GetEnemyPosition() const = 0;
    virtual bool GetFormation() const = 0;
    virtual void SetFormation(bool flag) = 0;
    virtual void SetEnemyPosition(bool flag) = 0;
    virtual bool GetAttackState() const = 0;
    virtual void SetAttackState(bool flag) = 0;
    virtual PopulationCount GetPopulationCount() const = 0;
    virtual float GetStatuePercentHealth(Components::FactionType faction) const = 0;
    /// The per-step bookkeeping, run before the physics step.
    virtual void UpdateProcess() = 0;
    virtual bool IsFullOfSoldier() = 0;
    virtual bool CreateNewEnemy(Entities::EntityType type) = 0;
    virtual Entities::Entity* CreateInstantNewSoldier(Entities::EntityType type, Components::FactionType faction,
                                                      const std::string& classResult,
                                                      std::optional<Host::Vector3> position, bool limited) = 0;
    // The argument count picks the overload: five for the form above, six here, with `enemyLimit`
    // placed before `position`.
    virtual Entities::Entity* CreateInstantNewSoldier(Entities::EntityType type, Components::FactionType faction,
                                                      const std::string& classResult, bool enemyLimit,
                                                      std::optional<Host::Vector3> position, bool limited) = 0;
    virtual void ShowReinforcementsDialog() = 0;
    virtual void CreateReinforcement(Entities::EntityType type, float delay) = 0;
    virtual void CreateEnemyDefenseMode(Entities::EntityType type, float delay) = 0;
    virtual void RemoveEnemy(Entities::EntityType type) = 0;
    virtual void EnemyRetreat() = 0;
    virtual void EnemyDefense() = 0;
    virtual void EnemyAttack() = 0;
    virtual Entities::Entity* CreateBoss(Components::FactionType faction, const std::string& classResult) = 0;
    virtual void GiveStatueHealth(Components::FactionType faction, float amount) = 0;
    virtual void LevelCompleted(bool win) = 0;
    virtual void BlinkBlood() = 0;
};

}  // namespace Engine::Manager
