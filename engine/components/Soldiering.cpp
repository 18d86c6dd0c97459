/*
 * Runs a soldier's walk to its defence slot, its retreat and its attack march as behaviour tasks,
 * and handles reaching or leaving the bases. The tasks and the state conditions share state_,
 * while Soldier and Move carry out the motion. The walk to the slot spans many ticks: its task
 * stays running until an arrival or a stop ends it through a stored handle, whereas Idle, Retreat
 * and Attack finish in the tick they start. Stopping a soldier can reset state_ to idle, so the
 * order of stopping and setting the state matters.
 */
#include "engine/components/Soldiering.h"

#include <string>

#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/Updater.h"
#include "engine/entities/RangedUnits.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IEntityManager.h"
#include "engine/utils/DistanceXY.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

namespace Engine::Components {

void Soldiering::BindTasks(Host::Behavior::Tasks<Soldiering>& tasks) {
    // The strings are the names the tasks are bound under, independent of the method names.
    // MoveToDefensePosition is bound to the Task variant, which calls the plain method of that
    // name.
    tasks.Bind("Idle", &Soldiering::Idle)
        .Bind("MoveToDefensePosition", &Soldiering::MoveToDefensePositionTask)
        .Bind("StopMovingToDefense", &Soldiering::StopMovingToDefense)
        .Bind("StopCurrentAction", &Soldiering::StopCurrentAction)
        .Bind("Retreat", &Soldiering::Retreat)
        .Bind("IsPassBorder", &Soldiering::IsPassBorder)
        .Bind("Attack", &Soldiering::Attack)
        .Bind("IsDefense", &Soldiering::IsDefense)
        .Bind("IsRetreat", &Soldiering::IsRetreat)
        .Bind("IsAttack", &Soldiering::IsAttack);
}

void Soldiering::Awake() {
    // Drawn per soldier, so that units created together do not all do push-ups at the same moment.
    pushUpInterval_ = static_cast<float>(Host::Random::Default().Range(5, 20));
    soldier_ = GetComponent<Entities::Soldier>();
    faction_ = GetComponent<FactionComponent>();
    if (auto* updater = GetComponent<Updater>()) {
        Host::Ref<Soldiering> self(this);
        // The second argument, this, is the key by which OnDestroy removes the callback.
        updater->OnUpdate(
            [self](float delta) {
                if (auto* s = self.Get()) s->RandomPushUp(delta);
            },
            this);
    }
}

void Soldiering::OnDestroy() {
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    // Cancels the delayed call from LeaveEnemyBase, which has this component as its target.
    Host::Tweens::Kill(Host::Ref<Host::Object>(this));
    EntityComponent::OnDestroy();
}

Entities::Soldier* Soldiering::Soldier() const {
    // Looks again while the reference is empty, so a sibling added after Awake is still found. The
    // const_cast lets a const getter fill the cache; Faction and MoveOf work the same way.
    if (!soldier_) const_cast<Soldiering*>(this)->soldier_ = GetComponent<Entities::Soldier>();
    return static_cast<Entities::Soldier*>(soldier_.Get());
}

FactionComponent* Soldiering::Faction() const {
    if (!faction_) const_cast<Soldiering*>(this)->faction_ = GetComponent<FactionComponent>();
    return static_cast<FactionComponent*>(faction_.Get());
}

Move* Soldiering::MoveOf() const {
    if (!move_) const_cast<Soldiering*>(this)->move_ = GetComponent<Components::Move>();
    return static_cast<Components::Move*>(move_.Get());
}

void Soldiering::DebugState(TaskContext& task) const {
    // The text is built just for an inspected task, which spares the string work on ordinary
    // ticks.
    if (task.IsInspected()) task.SetDebugText(std::string("State = ") + SoldierStateName(state_));
}

void Soldiering::DebugChange(TaskContext& task, SoldierState from) const {
    if (task.IsInspected())
        task.SetDebugText(std::string("State = ") + SoldierStateName(from) + " => " + SoldierStateName(state_));
}

// ---- Tasks ----

Host::Behavior::Status Soldiering::Idle(TaskContext& task) {
    DebugState(task);
    if (auto* s = Soldier()) s->AnimationIdle();
    return Status::Success;
}

Host::Behavior::Status Soldiering::MoveToDefensePositionTask(TaskContext& task) {
    if (task.IsFirstTick()) {
        // Kept so that StopForDefense, StopMovingToDefense and StopCurrentAction can finish this
        // task from outside its own tick.
        moveToDefenseTask_ = task.Handle();
        walkRequested_ = false;
        MoveToDefensePosition();
        return Status::Running;
    }
    auto* s = Soldier();
    if (!s) return Status::Failure;
    // A summoning mage only recorded the walk: it starts once the summon is over. A slot that
    // moved while walking sends the unit back to idle (Soldier::MoveToDefensePosition): walk again.
    if (!walkRequested_ || (state_ == SoldierState::Idle && !s->IsSpecial)) MoveToDefensePosition();
    return Status::Running;
}

void Soldiering::MoveToDefensePosition() {
    auto* s = Soldier();
    if (!s) return;
    // Leaves before walkRequested_ is set, and that is what makes the running task try again on
    // later ticks until the summon ends.
    if (auto* mage = dynamic_cast<Entities::Wizard*>(s); mage && mage->IsSpawning()) return;
    walkRequested_ = true;
    state_ = SoldierState::Defense;
    s->IsAttacking = false;
    if (auto* f = Faction()) f->SetInRearArea(false);
    WalkToDefense(*s);
}

void Soldiering::WalkToDefense(Entities::Soldier& s) {
    s.AnimationMoveDefense();
    // The arrival callback can fire after this component is gone, so it holds a Ref and checks it
    // first.
    Host::Ref<Soldiering> self(this);
    s.MoveToDestination(
        s.DefensePosition(),
        [self] {
            if (auto* me = self.Get()) me->StopForDefense();
        },
        1, s.IsRome);
}

void Soldiering::StopForDefense() {
    auto* s = Soldier();
    auto* m = MoveOf();
    if (!s) return;
    if (m) {
        m->StopMoving();
        m->FaceToEnemy();
    }
    s->AnimationIdle();
    // The distance is compared squared, so 0.04 means 0.2 units: a soldier 0.3 from its slot
    // (0.09) sets off again, one 0.1 away (0.01) does not. A special unit is not sent again.
    if (!s->IsSpecial && DistanceXY::DistancePower2(s->LocalPosition(), s->DefensePosition()) >= 0.04f) {
        WalkToDefense(*s);
    }
    // The task may have ended already, so the handle is tested first. Clearing it keeps a later
    // arrival from touching a finished task.
    if (moveToDefenseTask_.IsRunning()) moveToDefenseTask_.Succeed();
    moveToDefenseTask_ = {};
    if (s->IsRome && s->GetRomeUnit()) {
        s->IsInFormation = true;
        s->IsAttacking = false;
    }
}

Host::Behavior::Status Soldiering::StopMovingToDefense() {
    if (auto* m = MoveOf()) m->StopMoving();
    if (moveToDefenseTask_.IsRunning()) moveToDefenseTask_.Succeed();
    moveToDefenseTask_ = {};
    return Status::Success;
}

bool Soldiering::StopCurrentAction() {
    // A beaten soldier just turns idle; its other tasks and the stored handle are left alone on
    // this path. The result is true either way, so the caller cannot tell the two apart.
    if (state_ == SoldierState::Beaten) {
        state_ = SoldierState::Idle;
        return true;
    }
    if (auto* s = Soldier()) s->StopAllTask();
    if (moveToDefenseTask_.IsRunning()) moveToDefenseTask_.Succeed();
    moveToDefenseTask_ = {};
    return true;
}

Host::Behavior::Status Soldiering::Retreat(TaskContext& task) {
    SoldierState from = state_;
    auto* s = Soldier();
    auto* f = Faction();
    // A unit already in the rear area takes the state but does not march again. A missing faction
    // counts as being outside that area.
    bool walk = s && !(f && f->InRearArea());
    // Stopping the fight leaves the unit idle: the retreat is set after it, or it would not hold.
    if (walk) s->StopFightingImmediately();
    state_ = SoldierState::Retreat;
    DebugChange(task, from);
    if (walk) {
        s->AnimationMove();
        if (auto* m = MoveOf()) m->MoveBackHome();
    }
    if (s) s->IsAttacking = false;
    return Status::Success;
}

Host::Behavior::Status Soldiering::Attack(TaskContext& task) {
    SoldierState from = state_;
    state_ = SoldierState::Attack;
    DebugChange(task, from);
    if (auto* f = Faction()) f->SetInEnemyArea(false);
    auto* s = Soldier();
    auto* m = MoveOf();
    if (!s || !m) return Status::Failure;
    // Set by ReachEnemyBase and cleared a while after leaving. Until then an attack turns the unit
    // round and sends it home, and the task fails although state_ stays Attack.
    if (IsReachEnemyBase) {
        hadY_ = false;
        s->StopAllTask();
        state_ = SoldierState::Attack;  // stopping left it idle
        s->AnimationMove();
        m->FaceToHome();
        m->MoveBackHome();
        return Status::Failure;
    }
    s->AnimationMove();
    if (!s->IsPvP() && s->IsAttackRandomY() && !s->IsRome) {
        // The row is drawn once and kept while hadY_ holds. Without the flag, repeated ticks would
        // pick new heights between 0 and 4 and the unit would weave instead of marching.
        if (!hadY_) {
            attackY_ = Host::Random::Default().Range(0.0f, 4.0f);
            hadY_ = true;
        }
        m->MoveToEnemy(attackY_);
    } else if (!m->CheckIsMoving() || m->IsFaceBackHome()) {
        // Along its own row; a march already under way keeps its pace.
        m->MoveToEnemy();
    }
    return Status::Success;
}

bool Soldiering::IsDefense(TaskContext& task) {
    DebugState(task);
    // Forgets the attack row whatever the answer is, so the next random-row attack draws a new
    // one. IsRetreat does the same; IsAttack leaves the row alone.
    hadY_ = false;
    return state_ == SoldierState::Defense;
}

bool Soldiering::IsRetreat(TaskContext& task) {
    DebugState(task);
    hadY_ = false;
    return state_ == SoldierState::Retreat;
}

bool Soldiering::IsAttack(TaskContext& task) {
    DebugState(task);
    return state_ == SoldierState::Attack;
}

// ---- Events ----

void Soldiering::SetBehindTheBase() {
    auto* s = Soldier();
    auto* f = Faction();
    if (s && f) f->SetIsBehindTheBase(s->IsBehindBase());
}

void Soldiering::ReachEnemyBase() {
    IsReachEnemyBase = true;
    auto* s = Soldier();
    if (s) {
        s->StopAllTask();
        s->AnimationIdle();
    }
    if (auto* m = MoveOf()) {
        m->StopMoving();
        m->FaceToHome();
    }
}

void Soldiering::LeaveEnemyBase() {
    Host::Ref<Soldiering> self(this);
    // The flag outlasts the departure by 1.5 seconds, so an Attack within that time still turns
    // for home.
    Host::Tweens::DelayedCall(1.5f, [self] {
        if (auto* s = self.Get()) s->IsReachEnemyBase = false;
    })
        .SetUpdate(true)
        .SetTarget(Host::Ref<Host::Object>(this));
}

void Soldiering::ReachRearArea() {
    if (auto* m = MoveOf()) m->StopMoving();
    if (auto* s = Soldier()) s->StopAnimation();
}

void Soldiering::RetreatByPassTheBase() {
    auto* f = Faction();
    // Set before the level callback runs, so a handler already sees the unit in the rear area. It
    // also keeps a further Retreat from starting another march.
    if (f) f->SetInRearArea(true);
    auto* hub = EntityManager();
    if (hub && hub->LevelCallback().ByPassTheBaseWhenRetreat)
        hub->LevelCallback().ByPassTheBaseWhenRetreat(Entity(), f ? f->Faction() : FactionType::Unknown);
}

void Soldiering::LeavingRearArea() {
    if (auto* f = Faction()) f->SetInRearArea(false);
}

void Soldiering::ReachYourBase() {
    // Holds until LeaveYourBase clears it, so the two events have to come in pairs.
    if (auto* e = Entity()) e->IsInvunerable = true;
}

void Soldiering::LeaveYourBase() {
    if (auto* e = Entity()) e->IsInvunerable = false;
}

void Soldiering::RandomPushUp(float delta) {
    auto* s = Soldier();
    // Progress counts unbroken standing in defence. With an interval of 12, a soldier that stands
    // for 11 seconds and then takes a step has to stand for 12 more.
    if (state_ != SoldierState::Defense || !s || !s->IsStanding()) {
        pushUpProgress_ = 0;
        return;
    }
    pushUpProgress_ += delta;
    if (pushUpProgress_ < pushUpInterval_) return;
    pushUpProgress_ = 0;
    // Later pauses are drawn from a narrower range than the first one, so push-ups do not follow
    // each other as closely as 5 seconds.
    pushUpInterval_ = static_cast<float>(Host::Random::Default().Range(10, 20));
    s->AnimationPushUp();
}

HOST_REGISTER_COMPONENT(Soldiering, "Soldiering");
HOST_REGISTER_TASKS(Soldiering, "Soldiering");

}  // namespace Engine::Components
