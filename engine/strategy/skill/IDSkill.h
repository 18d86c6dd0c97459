#pragma once

#include <cstdint>
#include <string_view>

namespace Engine::Strategy::Skill {

/// What a skill effect changes on a unit.
enum class IDSkill : int32_t {
    Unknown = 0,
    Health = 1,
    Gold = 2,
    Damage = 3,
    Defense = 4,
    Range = 5,
    Bag = 6,
    SpeedAttack = 7,
    SpeedMove = 8,
    SpeedBuy = 9,
    Minion = 10,
    CampSize = 11,
};

/// The effect of an "id" text ("health", "gold", ..., "camp_size", spelled exactly); Unknown for any
/// other text.
IDSkill ConvertToIDSkill(std::string_view id);

}  // namespace Engine::Strategy::Skill
