/*
 * Maps animation requests to clip names through a table indexed by the request's number.
 */
#include "engine/components/ActionAnimation.h"

#include <array>

namespace Engine::Components {

namespace {

// The order must follow the enumeration: GoBack is 9, so "Go back" stands at index 9. Too many
// names fail to compile, but a missing one shifts those after it and silently leaves the last
// entry empty.
constexpr std::array<std::string_view, kLastActionAnimation + 1> kClips = {
    "",          "Die",           "Die1",          "Die2",          "Die3",         "Fall",
    "Idle",      "Idle2",         "Walk",          "Go back",       "Go out",       "Run",
    "Move_slowly", "Defense_idle1", "Defense_idle2", "Defense_run1", "Defense_run2", "Working",
    "Working1",  "Working2",      "Aim1",          "Aim2",          "Shot",         "Run_Shot",
    "Horse_Run", "Defend",        "Ready",         "Jump_slash",    "Push_up",      "Relax",
    "Slash",     "Slash1",        "Slash2",        "Stab",          "Stab2",        "Attack",
    "Attack1",   "Attack2",       "Attack3",       "Attack4",       "Charge_Attack", "Magic",
    "Magic2",    "Healing",       "Attack1_1",     "Attack1_2",     "Slash_combo",  "Stun",
    "Thrown",    "Thrown_darts",  "Throw",         "appear",        "appear",       "broken",
    "shot",
};

}  // namespace

std::string_view ClipName(ActionAnimation action) {
    // Both ends are tested before indexing, as a negative number would become a huge index.
    auto i = static_cast<int32_t>(action);
    return i >= 0 && i <= kLastActionAnimation ? kClips[static_cast<size_t>(i)] : std::string_view();
}

}  // namespace Engine::Components
