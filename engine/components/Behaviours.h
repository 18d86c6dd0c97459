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

/// A miner's behaviour.
class Mining : public EntityComponent {
public:
    MiningState State() const { return state_; }
    void SetState(MiningState state) { state_ = state; }
    FightingState FightState() const { return fightState_; }
    void SetFightState(FightingState state) { fightState_ = state; }

    virtual void SetBehindTheBase() {}
    virtual void ReachEnemyBase() {}
    virtual void ReachRearArea() {}
    virtual void RetreatByPassTheBase() {}
    /// Clears the side's rear-area flag.
    virtual void LeavingRearArea() {}
    /// Starts digging at the chosen mine.
    virtual void FoundMine() {}
    /// Delivers the bag's gold at a base.
    virtual void FoundBase() {}

    // Digging settings: from the mine record when the miner is made, raised by skills.
    int32_t BagGolds() const { return bagGolds_; }
    void SetBagGolds(int32_t value) { bagGolds_ = value; }
    int32_t GoldsEachDig() const { return goldsEachDig_; }
    void SetGoldsEachDig(int32_t value) { goldsEachDig_ = value; }
    float TimeForEachDig() const { return timeForEachDig_; }
    void SetTimeForEachDig(float value) { timeForEachDig_ = value; }
    /// Dig-speed factor of the skills.
    float SkillDig() const { return skillDig_; }
    void SetSkillDig(float value) { skillDig_ = value; }

protected:
    MiningState state_ = MiningState::Idle;
    FightingState fightState_ = FightingState::Idle;
    int32_t bagGolds_ = 0;
    int32_t goldsEachDig_ = 0;
    float timeForEachDig_ = 0;
    float skillDig_ = 1;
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
