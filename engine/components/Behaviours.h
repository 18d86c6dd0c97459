#pragma once

#include <cstdint>

#include "engine/components/DamageDealer.h"
#include "engine/components/EntityComponent.h"

namespace Engine::Components {

// The behaviours that units' trees drive. Only the state and the events the collision rules raise
// are declared here; the tasks and what each event does come with the behaviour rules, which
// override these.

/// The miner's working state.
enum class MiningState : int32_t { Idle = 0, LookForMine = 1, Digging = 2, BringGoldBack = 3, Retreat = 4, Beaten = 5, Rage = 6 };
/// The miner's fighting state.
enum class FightingState : int32_t { Idle = 0, Prepair = 1, Fight = 2, Beaten = 3, Defense = 4, Attack = 5 };
/// The tower archer's state.
enum class TowerState : int32_t { Idle = 0, Retreat = 1, Defense = 2, Fight = 3 };

/// A soldier's behaviour.
class Soldiering : public EntityComponent {
public:
    SoldierState State() const { return state_; }
    void SetState(SoldierState state) { state_ = state; }

    /// Re-evaluates whether the unit stands behind its own base.
    virtual void SetBehindTheBase() {}
    virtual void ReachEnemyBase() {}
    virtual void LeaveEnemyBase() {}
    virtual void ReachRearArea() {}
    virtual void RetreatByPassTheBase() {}

protected:
    SoldierState state_ = SoldierState::Idle;
};

/// The tower archer's behaviour.
class Towering : public EntityComponent {
public:
    TowerState State() const { return state_; }
    void SetState(TowerState state) { state_ = state; }
    virtual void ReachRearArea() {}

protected:
    TowerState state_ = TowerState::Retreat;
};

}  // namespace Engine::Components
