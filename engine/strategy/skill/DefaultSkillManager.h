#pragma once

#include "engine/strategy/skill/ISkillManager.h"

namespace Engine::Manager {
class IEntityManager;
class IPreloadManager;
}  // namespace Engine::Manager

namespace Engine::Strategy::Skill {

class SkillConfig;

/// Turns the player's stored skill levels and the level plan's enemy skill points into effects per
/// target unit type, and applies them to units as they are made. The tables are those of the
/// player's selected empire (the trial empire during a trial) and the mercenaries'; the player's
/// levels come from the shell's battle services. Holds the preload service's tables, which outlive
/// every battle.
class DefaultSkillManager final : public ISkillManager {
public:
    /// For menus: the tables only; both effect lists stay empty.
    explicit DefaultSkillManager(const Manager::IPreloadManager& config);
    /// For a battle: the tables, then both lists for the level of the entity manager's level
    /// manager (without one the enemy list stays empty).
    DefaultSkillManager(Manager::IEntityManager* entityManager, const Manager::IPreloadManager& config);

    /// Rebuilds both lists.
    void SetupSkillListForCurrentLevel(Manager::IEntityManager* entityManager);

    Stats& AllyStats() override { return allyStats_; }
    Stats& EnemyStats() override { return enemyStats_; }
    const SkillList& AllySkillList() const override { return AllySkillList_; }
    const SkillList& EnemySkillList() const { return enemySkillList_; }
    const EntitySkill* GetEntitySkill(Entities::EntityType type) const override;
    void ApplyEnemySkill(Entities::Entity* entity) override;
    void ApplyAllySkill(Entities::Entity* entity) override;
    int32_t GetTotalSkill(Entities::Entity* entity, Components::FactionType factionType) const override;

    /// The unit type of an enemy skill slot (0 Miner, 1 Sword, 2 Archer, 3 Spear, 4 Wizard, 5 Giant
    /// or, against a roman player, Catapult, 6 Statue); Unknown past slot 6.
    static Entities::EntityType EnemySkillSlotType(size_t slot, bool playerIsRoman);
    /// Applies one effect to a unit; an effect whose component the unit lacks does nothing.
    static void ApplyEffect(Entities::Entity* entity, const SkillElement& element);

private:
    void SetupEnemySkillList(Manager::IEntityManager* entityManager);
    void SetupAllySkillList();
    static void Apply(Entities::Entity* entity, const SkillList& list);

    Stats allyStats_;
    Stats enemyStats_;
    SkillList enemySkillList_;
    SkillList AllySkillList_;
    const SkillConfig* _skillConfig;
    const SkillConfig* _mercenarySkillConfig;
};

}  // namespace Engine::Strategy::Skill
