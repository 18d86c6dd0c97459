#pragma once

#include <optional>

#include "engine/manager/ILevelManager.h"

namespace Engine::Components {
class PointComponent;
}
namespace Host {
class Transform;
}

namespace Engine::Manager {

class IEntityManager;
class IPreloadManager;

/// The battle's match state: sums points and population every step, works out the enemy-area and
/// formation flags, and forwards creation and end-of-level requests to the battle view. Holds the
/// hub (not owned; it must outlive this manager) and a copy of the enemy plans.
class DefaultLevelManager : public ILevelManager {
public:
    DefaultLevelManager(IEntityManager* entityManager, const IPreloadManager& preloadManager,
                        LevelCallback levelCallback, int32_t level);

    int32_t CurrentLevel() const override { return currentLevel_; }
    const Strategy::Level::EnemyStrategy& GetEnemyStrategy(int32_t level) const override;
    MatchPoint GetMatchPoint() const override { return matchPoint_; }
    void SetEnemyPopulation() override { currentEnemyPopulation_ = populationCount_.EnemyCount; }
    int32_t GetEnemyCurrentPopulation() const override { return currentEnemyPopulation_; }
    bool GetEnemyPosition() const override { return inEnemyArea_; }
    bool GetFormation() const override { return inFormation_; }
    void SetFormation(bool flag) override { inFormation_ = flag; }
    void SetEnemyPosition(bool flag) override { inEnemyArea_ = flag; }
    bool GetAttackState() const override { return startAttack_; }
    void SetAttackState(bool flag) override { startAttack_ = flag; }
    PopulationCount GetPopulationCount() const override { return populationCount_; }
    float GetStatuePercentHealth(Components::FactionType faction) const override;
    void UpdateProcess() override;
    bool IsFullOfSoldier() override;
    bool CreateNewEnemy(Entities::EntityType type) override;
    Entities::Entity* CreateInstantNewSoldier(Entities::EntityType type, Components::FactionType faction,
                                              const std::string& classResult, std::optional<Host::Vector3> position,
                                              bool limited) override;
    Entities::Entity* CreateInstantNewSoldier(Entities::EntityType type, Components::FactionType faction,
                                              const std::string& classResult, bool enemyLimit,
                                              std::optional<Host::Vector3> position, bool limited) override;
    void ShowReinforcementsDialog() override;
    void CreateReinforcement(Entities::EntityType type, float delay) override;
    void CreateEnemyDefenseMode(Entities::EntityType type, float delay) override;
    void RemoveEnemy(Entities::EntityType type) override;
    void EnemyRetreat() override;
    void EnemyDefense() override;
    void EnemyAttack() override;
    Entities::Entity* CreateBoss(Components::FactionType faction, const std::string& classResult) override;
    void GiveStatueHealth(Components::FactionType faction, float amount) override;
    void LevelCompleted(bool win) override;
    void BlinkBlood() override;

private:
    void CountEnemy(Entities::EntityType type);
    // One unit's share of the two passes; true once that pass has stopped.
    bool CountMatchPoint(Components::PointComponent* point, Components::FactionType side, Host::Transform* center,
                         std::optional<float>& centerX);
    bool CheckFormation(Components::PointComponent* point, Components::FactionType side);

    IEntityManager* entityManager_;
    // Match state of the last step.
    MatchPoint matchPoint_;
    PopulationCount populationCount_;
    LevelCallback levelCallback_;
    int32_t currentLevel_;
    bool startAttack_ = false;
    Strategy::Level::EnemyConfig enemyConfig_;
    int32_t currentEnemyPopulation_ = 0;
    bool inEnemyArea_ = false;
    bool inFormation_ = false;
    // One log line for a plan list that does not cover the level.
    mutable bool warned_ = false;
};

}  // namespace Engine::Manager
