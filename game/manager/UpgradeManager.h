#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/entities/EntityType.h"
#include "game/manager/IService.h"

namespace Ironvale::Manager {

/// Skill levels by unit type: four skills per type, a type without an entry at level 0 in all.
using SkillLevels = std::map<Engine::Entities::EntityType, std::vector<int32_t>>;

/// Skill levels of the units. Main thread only.
class UpgradeManager : public IService {
public:
    static constexpr std::string_view ServiceName = "UpgradeManager";

    /// The levels of the selected empire's units; change them through UpgradeSkill.
    virtual const SkillLevels& GetSkills() = 0;
    /// The mercenaries' levels.
    virtual const SkillLevels& GetMercenarySkills() = 0;
    /// Raises skill `index` (0 to 3) of `entityType` by one and saves; throws std::out_of_range
    /// for another index.
    virtual void UpgradeSkill(Engine::Entities::EntityType entityType, int32_t index) = 0;
    /// The sum of the type's four levels; 0 without an entry.
    virtual int32_t GetTotalSkill(Engine::Entities::EntityType entityType) = 0;
};

}  // namespace Ironvale::Manager
