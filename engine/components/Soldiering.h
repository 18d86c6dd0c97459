#pragma once

#include "engine/components/DamageDealer.h"
#include "engine/components/EntityComponent.h"
#include "host/behavior/TaskContext.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Host::Behavior {
template <typename T>
class Tasks;
}
namespace Engine::Entities {
class Soldier;
}

namespace Engine::Components {

class FactionComponent;
class Move;

/// A fighting unit's command-level behaviour: its SoldierState, the walk to its formation slot,
/// the march on the enemy with the bounce back from the enemy's base, the retreat, and the idle
/// push-ups of a defender. The unit's own fight tasks (finding, approaching, striking) are its
/// Soldier's. Needs an Updater on its object when it is created (the push-up count runs every
/// step); the Soldier and the sibling components are held weakly. The collision rules call the
/// area events from inside the physics report; the delayed release from the enemy's base is a
/// real-time tween bound to the unit.
class Soldiering : public EntityComponent {
public:
    using Status = Host::Behavior::Status;
    using TaskContext = Host::Behavior::TaskContext;

    static void BindTasks(Host::Behavior::Tasks<Soldiering>& tasks);

    SoldierState State() const { return state_; }
    void SetState(SoldierState state) { state_ = state; }

    // ---- Tree tasks and conditions ----
    Status Idle(TaskContext& task);
    /// Walks to the formation slot; running until arrival.
    Status MoveToDefensePositionTask(TaskContext& task);
    Status StopMovingToDefense();
    /// Leaves the current action; always true.
    bool StopCurrentAction();
    Status Retreat(TaskContext& task);
    bool IsPassBorder() const { return IsReachEnemyBase; }
    /// Marches on the enemy; fails after the unit reached the enemy's base (it walks home).
    Status Attack(TaskContext& task);
    bool IsDefense(TaskContext& task);
    bool IsRetreat(TaskContext& task);
    bool IsAttack(TaskContext& task);

    // ---- Events of the collision rules and the unit ----
    /// Re-evaluates whether the unit stands behind its own base.
    virtual void SetBehindTheBase();
    virtual void ReachEnemyBase();
    /// Releases the enemy-base bounce 1.5 s later (real time).
    virtual void LeaveEnemyBase();
    virtual void ReachRearArea();
    virtual void RetreatByPassTheBase();
    virtual void LeavingRearArea();
    void ReachYourBase();
    void LeaveYourBase();
    void StopAllTask() { StopCurrentAction(); }
    /// Forgets the attack row, so the next march draws a new one.
    void ResetHadY() { hadY_ = false; }
    /// Counts standing time in defence and does a push-up when the interval is reached.
    void RandomPushUp(float delta);
    /// Starts the walk to the unit's formation slot (the task's first tick).
    virtual void MoveToDefensePosition();

    bool IsReachEnemyBase = false;
    float PushUpInterval() const { return pushUpInterval_; }
    float PushUpProgress() const { return pushUpProgress_; }
    float AttackRow() const { return attackY_; }
    bool HadAttackRow() const { return hadY_; }
    /// Whether the walk to the slot is a running task.
    bool IsWalkingToDefense() const { return moveToDefenseTask_.IsRunning(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Entities::Soldier* Soldier() const;
    FactionComponent* Faction() const;
    Components::Move* MoveOf() const;
    /// Walks to the defence slot, stopping there on arrival.
    void WalkToDefense(Entities::Soldier& s);
    /// Arrival at the slot.
    void StopForDefense();
    void DebugState(TaskContext& task) const;
    void DebugChange(TaskContext& task, SoldierState from) const;

    SoldierState state_ = SoldierState::Idle;
    // Siblings.
    Host::Ref<Host::Object> soldier_, faction_, move_;
    // The walk to the slot.
    Host::Behavior::TaskHandle moveToDefenseTask_;
    bool walkRequested_ = false;
    // Push-ups.
    float pushUpInterval_ = 0;
    float pushUpProgress_ = 0;
    // The attack row.
    float attackY_ = 0;
    bool hadY_ = false;
};

}  // namespace Engine::Components
