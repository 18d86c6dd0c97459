#pragma once

#include <cstdint>
#include <string_view>

namespace Engine::Components {

/// The clip requests of the battle's objects; SpineAnimation maps each to a clip name. The values
/// travel to the peer in online battles.
enum class ActionAnimation : int32_t {
    None = 0,
    Die = 1,
    Die1 = 2,
    Die2 = 3,
    Die3 = 4,
    Fall = 5,
    Idle = 6,
    Idle2 = 7,
    Walk = 8,
    GoBack = 9,
    GoOut = 10,
    Run = 11,
    Move_slowly = 12,
    Defense_idle1 = 13,
    Defense_idle2 = 14,
    Defense_run1 = 15,
    Defense_run2 = 16,
    Working = 17,
    Working1 = 18,
    Working2 = 19,
    Aim1 = 20,
    Aim2 = 21,
    Shot = 22,
    Run_Shot = 23,
    Horse_Run = 24,
    Defend = 25,
    Ready = 26,
    Jump_slash = 27,
    Push_up = 28,
    Relax = 29,
    Slash = 30,
    Slash1 = 31,
    Slash2 = 32,
    Stab = 33,
    Stab2 = 34,
    Attack = 35,
    Attack1 = 36,
    Attack2 = 37,
    Attack3 = 38,
    Attack4 = 39,
    Charge_Attack = 40,
    Magic = 41,
    Magic2 = 42,
    Healing = 43,
    Attack1_1 = 44,
    Attack1_2 = 45,
    SlashCombo = 46,
    Stun = 47,
    Thrown = 48,
    Thrown_darts = 49,
    Throw = 50,
    CatapultRun = 51,
    CatapultMoveSlowly = 52,
    CatapultBroken = 53,
    CatapultShot = 54,
};

/// The highest value.
inline constexpr int32_t kLastActionAnimation = 54;

/// The clip name of an action ("Go back" for GoBack, "appear" for the catapult's runs); empty for
/// None and for values outside the enumeration (a peer may send any number).
std::string_view ClipName(ActionAnimation action);

}  // namespace Engine::Components
