#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Stats.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/EntityType.h"
#include "engine/strategy/skill/SkillElement.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Strategy::Skill {

class EntitySkill;

/// The skill effects of one battle, per side and target unit type. Main thread; applied inside the
/// battle view's unit creation.
class ISkillManager {
public:
    using SkillList = std::map<Entities::EntityType, std::vector<SkillElement>>;

    virtual ~ISkillManager() = default;

    virtual Stats& AllyStats() = 0;
    virtual Stats& EnemyStats() = 0;
    /// The player's effects by target unit type.
    virtual const SkillList& AllySkillList() const = 0;
    /// The skills of a unit type from the selected empire's table, else the mercenaries'; null
    /// when neither has it.
    virtual const EntitySkill* GetEntitySkill(Entities::EntityType type) const = 0;
    /// Applies the enemy's effects for the entity's type to it, once.
    virtual void ApplyEnemySkill(Entities::Entity* entity) = 0;
    /// Applies the player's effects for the entity's type to it, once.
    virtual void ApplyAllySkill(Entities::Entity* entity) = 0;
    /// The sum of the levels listed for the entity's type on that side (Ally: the player's list).
    virtual int32_t GetTotalSkill(Entities::Entity* entity, Components::FactionType factionType) const = 0;
};

}  // namespace Engine::Strategy::Skill
