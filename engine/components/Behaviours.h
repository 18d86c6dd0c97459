#pragma once

#include <cstdint>

#include "engine/components/DamageDealer.h"
#include "engine/components/EntityComponent.h"
#include "engine/components/Soldiering.h"
#include "engine/components/Towering.h"

namespace Engine::Components {

// The behaviours that units' trees drive: the soldier's, the tower archer's and the miner's have
// headers of their own; the miner's states are declared here.

/// The miner's working state.
enum class MiningState : int32_t { Idle = 0, LookForMine = 1, Digging = 2, BringGoldBack = 3, Retreat = 4, Beaten = 5, Rage = 6 };
/// The miner's fighting state.
enum class FightingState : int32_t { Idle = 0, Prepair = 1, Fight = 2, Beaten = 3, Defense = 4, Attack = 5 };

}  // namespace Engine::Components
