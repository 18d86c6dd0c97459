#pragma once

#include <cstdint>

#include "engine/strategy/skill/IDSkill.h"

namespace Engine::Strategy::Skill {

/// One skill effect on a unit type: the effect, the skill's level L and the amount A per level.
struct SkillElement {
    IDSkill Id = IDSkill::Unknown;
    int32_t Value = 0;
    int32_t Amount = 0;

    bool operator==(const SkillElement&) const = default;
};

}  // namespace Engine::Strategy::Skill
