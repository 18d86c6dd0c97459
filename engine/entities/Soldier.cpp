/*
 * Runs a fighting unit from choosing a target to its death. The behaviour tree calls the bound
 * tasks: one picks an enemy, one walks up to it and stays running until the fight starts, one sets
 * the weapon going. Walk, collision, weapon and damage callbacks arrive between ticks and steer
 * the same fight through the stored enemy, the soldiering state and the handle of the waiting
 * task. Init must run before most sibling accessors return anything. In an online battle, own
 * units report what they do and the other client's copies replay it.
 */
#include "engine/entities/Soldier.h"

#include <algorithm>

#include "engine/components/BeatenComponent.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Health.h"
#include "engine/components/IBlockUI.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/components/Soldiering.h"
#include "engine/components/SpineAnimation.h"
#include "engine/components/Updater.h"
#include "engine/entities/Markers.h"
#include "engine/entities/Miner.h"
#include "engine/entities/Statue.h"
#include "engine/entities/UnitCheck.h"
#include "engine/components/CollisionDetector.h"
#include "engine/components/HasBehavior.h"
#include "host/behavior/BehaviorTree.h"
#include "host/physics/Rigidbody2D.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IBattleSettings.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/manager/IFactionManager.h"
#include "engine/manager/IFightManager.h"
#include "engine/manager/ILevelManager.h"
#include "engine/manager/IOnlineLevelView.h"
#include "engine/manager/IPreloadManager.h"
#include "engine/manager/IRecord.h"
#include "engine/strategy/weapon/IWeapon.h"
#include "engine/utils/DistanceXY.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/skeleton/SkeletonAnimation.h"
#include "host/tween/Tweens.h"

namespace Engine::Entities {

using Components::ActionAnimation;
using Components::DamageReceiver;
using Components::SoldierState;
using Host::Behavior::Status;
using Host::Behavior::TaskContext;

namespace {

// The cast is unchecked, so T must be the type the reference was filled with; Init and EntityPvp
// store each one from a GetComponent of that same type.
template <typename T>
T* As(const Host::Ref<Host::Object>& ref) {
    return static_cast<T*>(ref.Get());
}

bool IsMercenaryType(EntityType t) {
    return t == EntityType::Minotaur || t == EntityType::Troll || t == EntityType::Werewolf;
}

}  // namespace

// "PrepareToFight" and "Fight" lead to the Task wrappers, not to the methods of those names. The
// wrappers turn the methods' outcome into a tree status.
void Soldier::BindTasks(Host::Behavior::Tasks<Soldier>& tasks) {
    tasks.Bind("FindNearestEnemy", &Soldier::FindNearestEnemy)
        .Bind("PrepareToFight", &Soldier::PrepareToFightTask)
        .Bind("Fight", &Soldier::FightTask)
        .Bind("IsFight", &Soldier::IsFight)
        .Bind("IsPrepair", &Soldier::IsPrepair)
        .Bind("IsGuard", &Soldier::IsGuard)
        .Bind("IsBeaten", &Soldier::IsBeaten)
        .Bind("IsInEnemyArea", &Soldier::IsInEnemyArea);
}

// ---- Life ----

void Soldier::Awake() {
    preloadManager_ = const_cast<Manager::IPreloadManager*>(Manager::IPreloadManager::Current());
    if (auto* updater = GetComponent<Components::Updater>()) {
        // The callbacks hold a reference rather than this, so one that fires after the soldier is
        // gone finds null and does nothing.
        Host::Ref<Soldier> self(this);
        updater->OnBegin([self] {
            if (auto* s = self.Get()) s->Init();
        });
        // Only types that ask for it pay for a call per update. The trailing this is the key under
        // which OnDestroy removes the callback.
        if (UsesUpdate())
            updater->OnUpdate(
                [self](float delta) {
                    if (auto* s = self.Get()) s->OnUpdate(delta);
                },
                this);
    }
    // Decided here because Init, run by the updater's begin, reads it when it wires the damage
    // callbacks.
    isPvp_ = Manager::IOnlineLevelView::Find() != nullptr;
}

void Soldier::Start() {
    // Works even before Init, since faction() falls back to a component lookup.
    if (auto* f = faction()) f->SetIsBehindTheBase(IsBehindBase());
    if (auto* hub = EntityManager()) levelManager_ = hub->LevelManager();
    ReadSwitches();
}

void Soldier::OnDestroy() {
    if (auto* updater = GetComponent<Components::Updater>()) updater->RemoveUpdateCallBack(this);
    // Ends the timers targeted at this soldier: poison, the delayed death and the return to idle
    // after a replayed clip.
    Host::Tweens::Kill(Host::Ref<Host::Object>(this));
    Entity::OnDestroy();
}

// Called from both Start and Init, so the switches are ready whichever comes first. They are read
// once per soldier; a later change of the configuration is not picked up.
void Soldier::ReadSwitches() {
    if (switchesRead_) return;
    switchesRead_ = true;
    auto& settings = Manager::IBattleSettings::Current();
    auto on = [&settings](std::string_view key) { return settings.GetIntFromKeyConfig("behavior_config", key) == 1; };
    isCombo_ = on("swordman_combo");
    isBeatenThrown_ = on("beaten_thrown");
    isAttackRandomY_ = on("attack_random_y");
    isChangeTarget_ = on("change_target");
}

// The order matters: the siblings are stored first because the accessors below read them, and
// SetupWeapon runs before the subscription because that needs the weapon to exist.
void Soldier::Init() {
    soldiering_ = GetComponent<Components::Soldiering>();
    spine_ = GetComponent<Components::SpineAnimation>();
    shootable_ = GetComponent<Components::Shootable>();
    health_ = GetComponent<Components::Health>();
    move_ = GetComponent<Components::Move>();
    dealer_ = GetComponent<Components::DamageDealer>();
    faction_ = GetComponent<Components::FactionComponent>();
    receiver_ = GetComponent<DamageReceiver>();
    ReadSwitches();
    Host::Ref<Soldier> self(this);
    // The dealer reports contact. StartToFightByCollision ignores it unless the unit is walking
    // up, so a touch in another state starts nothing.
    if (auto* d = dealer()) {
        d->SetOnStartFight([self](Entity* enemy) {
            if (auto* s = self.Get()) s->StartToFightByCollision(enemy);
        });
        d->SetOnStopFight([self] {
            if (auto* s = self.Get()) s->StopAllTask();
        });
    }
    if (auto* r = receiver()) {
        // Online, an own unit loses health from hits through this path; the local callback below
        // only reports them.
        if (isPvp_)
            r->SetOnTakeDamageFromServer([self](float amount) {
                if (auto* s = self.Get()) s->TakeDamage(amount);
            });
        r->SetOnTakeDamage([self](Entity* from, float amount) {
            auto* s = self.Get();
            if (!s) return;
            // Stored before TakeDamage, which picks its damage rule by who dealt the blow.
            s->enemyDealer_ = from;
            // Online, each local hit is reported, but only a unit of the Enemy faction goes on to
            // lose health from it here. An own unit returns at this point.
            if (s->isPvp_) {
                if (auto* pvp = s->EntityPvp()) pvp->SendTakeDame(amount);
                auto* f = s->faction();
                if (!f || f->Faction() != Components::FactionType::Enemy) return;
            }
            s->TakeDamage(amount);
        });
        r->SetOnGiveHealth([self](Entity*, float amount) {
            if (auto* s = self.Get())
                if (auto* h = s->health()) h->GiveHealth(amount);
        });
    }
    if (auto* h = health())
        h->SetOnIncapacitated([self] {
            if (auto* s = self.Get()) s->OnDeath();
        });
    SetupWeapon();
    // Passes the weapon's shot event on as the soldier's own, so listeners need not know the
    // weapon.
    if (auto* s = shootable(); s && s->Weapon())
        s->Weapon()->EventShootBegan.Subscribe(self, [self] {
            if (auto* me = self.Get()) me->EventShootBegan.Invoke();
        });
}

// Lists what the methods here rely on. Idle is the one clip demanded, as StartToFight ends by
// playing it; Relax, Fall, Stun and Thrown are tested with HadAnimation before use.
void Soldier::CheckUnitParts(UnitCheck& check) const {
    check.Needs<Components::FactionComponent>("FactionComponent")
        .Needs<Components::Updater>("Updater")
        .Needs<Components::Soldiering>("Soldiering")
        .Needs<Components::SpineAnimation>("SpineAnimation")
        .Needs<Components::Shootable>("Shootable")
        .Needs<Components::Health>("Health")
        .Needs<Components::Move>("Move")
        .Needs<Components::DamageDealer>("DamageDealer")
        .Needs<DamageReceiver>("DamageReceiver")
        .Needs<Host::Physics::Rigidbody2D>("Rigidbody2D")
        .Needs<Components::CollisionDetector>("CollisionDetector")
        .Needs<Components::HasBehavior>("HasBehavior")
        .Needs<Host::Behavior::BehaviorTree>("BehaviorTree")
        .Clip(ActionAnimation::Idle);
}

// ---- Siblings ----

Components::FactionComponent* Soldier::faction() const {
    // The only stored sibling with a fallback lookup, because Start and the side tests may need it
    // before Init. The accessors below give null until then, which is why callers test them.
    if (auto* f = As<Components::FactionComponent>(faction_)) return f;
    return GetComponent<Components::FactionComponent>();
}
Components::Soldiering* Soldier::soldiering() const { return As<Components::Soldiering>(soldiering_); }
Components::SpineAnimation* Soldier::spineAnimation() const { return As<Components::SpineAnimation>(spine_); }
Components::Shootable* Soldier::shootable() const { return As<Components::Shootable>(shootable_); }
Components::Health* Soldier::health() const { return As<Components::Health>(health_); }
Components::Move* Soldier::Move() const { return As<Components::Move>(move_); }
Components::DamageDealer* Soldier::dealer() const { return As<Components::DamageDealer>(dealer_); }
Components::DamageReceiver* Soldier::receiver() const { return As<DamageReceiver>(receiver_); }

Manager::IEntityPvp* Soldier::EntityPvp() const {
    // The second flag remembers a failed search too, so a unit without the component is searched
    // once and not on every call.
    if (!entityPvp_ && !pvpLooked_) {
        pvpLooked_ = true;
        entityPvp_ = GetComponent<Manager::IEntityPvp>();
    }
    return As<Manager::IEntityPvp>(entityPvp_);
}

Manager::ILevelManager* Soldier::LevelManager() const {
    // Taken when the unit first becomes active; a tree that ticks before that still finds it.
    if (!levelManager_)
        if (auto* hub = EntityManager()) levelManager_ = hub->LevelManager();
    return levelManager_;
}

Entity* Soldier::Enemy() const { return enemy_.Get(); }
void Soldier::SetEnemy(Entity* enemy) { enemy_ = enemy; }
Entity* Soldier::EnemyDealer() const { return enemyDealer_.Get(); }

// Returns a pointer the preload service's table still owns; do not delete it. Null means there is
// no service, no table or no entry for the type.
Strategy::Provider::IProvider* Soldier::WeaponProvider(WeaponPrefabType type) {
    const auto* preload = Manager::IPreloadManager::Current();
    auto providers = preload ? preload->WeaponProviders() : nullptr;
    if (!providers) return nullptr;
    auto it = providers->find(type);
    return it == providers->end() ? nullptr : it->second.get();
}

bool Soldier::IsAlly() const {
    auto* f = faction();
    return f && f->Faction() == Components::FactionType::Ally;
}

// Offline every unit runs itself. Online only the player's side does, and the other client's
// copies wait for messages.
bool Soldier::CanUpdate() const { return !isPvp_ || IsAlly(); }

Host::Vector3 Soldier::LocalPosition() const {
    auto* t = transform();
    return t ? t->localPosition() : Host::Vector3::Zero();
}

bool Soldier::IsStanding() const {
    auto* m = Move();
    return !m || m->IsStanding();
}

// Standing exactly on the base point counts as behind it. With the left base at -20, an ally at
// -20 is behind and one at -19 is not; the other side is measured against the right base in the
// opposite direction.
bool Soldier::IsBehindBase() const {
    auto* hub = EntityManager();
    if (!hub || !hub->LeftBasePoint()) return false;
    float x = LocalPosition().x;
    if (IsAlly()) return x <= hub->LeftBasePoint()->localPosition().x;
    auto* right = hub->RightBasePoint();
    return right && x >= right->localPosition().x;
}

bool Soldier::EnemyAlive() const {
    auto* e = Enemy();
    return e && e->IsAlive();
}

void Soldier::FaceTowards(Entity* target) {
    auto* m = Move();
    if (!m || !target) return;
    // A target at the same x counts as ahead.
    if (target->transform()->localPosition().x >= LocalPosition().x)
        m->FaceToForward();
    else
        m->FaceToBackward();
}

// False when there is no animation component or the clip was refused. Swing relies on this to
// report only blows that really began.
bool Soldier::PlayOnce(ActionAnimation clip, std::function<void()> hit, std::function<void()> end) {
    auto* a = spineAnimation();
    return a && a->SetAnimation(clip, false, 1, std::move(hit), std::move(end));
}

bool Soldier::PlayLooped(ActionAnimation clip, bool send) {
    auto* a = spineAnimation();
    bool started = a && a->SetAnimation(clip, true, 1);
    // Sent only after the clip has started, so the other client does not show one that was refused
    // here.
    if (started && send) SendAnimation(clip);
    return started;
}

void Soldier::EndShoot() {
    if (auto* s = shootable(); s && s->Weapon()) s->Weapon()->EndShoot();
}

// Gives a living target or null. On null the weapon has been ended and the fight dropped already,
// so the caller only has to return.
Entity* Soldier::TargetOrStop() {
    Entity* enemy = Enemy();
    if (enemy && enemy->IsAlive()) return enemy;
    EndShoot();
    StopFightingImmediately();
    return nullptr;
}

// The enemy must not be null: its position is read without a test. TargetOrStop is a fitting
// source for it.
void Soldier::Swing(Entity* enemy, ActionAnimation clip, bool leap, std::function<void()> blow,
                    std::function<void()> end) {
    if (auto* m = Move()) {
        m->StopMoving();
        m->FaceToPoint(enemy->transform()->localPosition());
        // The hop of the leaping clip; a stop would end it, so it comes after.
        if (leap) m->JumpToSlash();
    }
    bool started = PlayOnce(clip, std::move(blow), std::move(end));
    if (started && IsPvP() && IsAlly()) SendFightInformation(EntityIdOf(enemy), clip);
}

void Soldier::WalkUpToLeap() {
    // The 2 is compared with the result of DistancePower2, so it is in that function's measure.
    // The same holds for each minDistance passed to MoveToEnemyForFight.
    if (EnemyAlive() && IsAlive())
        MoveToEnemyForFight(2);
    else
        FailTask();
}

void Soldier::BlowFromInformation(Entity* enemy, ActionAnimation animation) {
    // Set before the tests, since EnemyAlive looks at the target just stored.
    SetEnemy(enemy);
    auto* f = faction();
    if (!f || !f->IsEnemy() || !EnemyAlive()) return;
    if (animation == ActionAnimation::Jump_slash)
        if (auto* m = Move()) m->JumpToSlash();
    // Both callbacks are empty, so the copy shows the swing without dealing a blow.
    PlayOnce(animation, {}, {});
}

void Soldier::ShotFromInformation(Entity* enemy) {
    SetEnemy(enemy);
    auto* f = faction();
    if (!f || !f->IsEnemy() || !EnemyAlive() || !IsAlive()) return;
    if (auto* m = Move()) m->StopMoving();
    // The copy's weapon is started as well as its clip, unlike in BlowFromInformation, where only
    // the clip plays.
    if (auto* s = shootable(); s && s->Weapon()) s->Weapon()->BeginShoot(enemy);
    if (auto* a = spineAnimation()) {
        // Forced past whatever plays, then played again to carry the end callback.
        a->SetAnimationForce(ActionAnimation::Shot, false);
        Host::Ref<Soldier> self(this);
        a->SetAnimation(ActionAnimation::Shot, false, 1, [self] {
            if (auto* me = self.Get()) me->PlayOnce(ActionAnimation::Aim2, {}, {});
        });
    }
}

bool Soldier::StrikeEnemy() {
    auto* d = dealer();
    if (!d || !IsAlive()) return false;
    // The sound comes before the target test, so a swing whose target has just died is still
    // heard.
    Manager::IBattleServices::Current().PlaySound(Manager::Audio::Attack, Type(), transform());
    Entity* enemy = Enemy();
    if (!enemy || !enemy->IsAlive()) return false;
    auto* s = shootable();
    // Without a shootable the blow counts as struck but carries 0 damage.
    d->AddReceiver(ReceiverOf(enemy), s ? s->GetDamage() : 0);
    return true;
}

void Soldier::CountedBlow(bool& firstAttack, int32_t& combo) {
    // A blow that found no living target changes neither the first-attack flag nor the count.
    if (!StrikeEnemy()) return;
    firstAttack = false;
    // The count before this blow is tested, so the third in a row throws: entering with 0 or 1
    // leaves it to chance, entering with 2 throws without a draw. Nothing here resets the count;
    // that is left to the caller.
    int before = combo++;
    if (before == 2 || Host::Random::Default().Range(0, 4) == 1) ThrowEnemy();
}

Manager::IFactionManager* Soldier::OtherSide() const {
    auto* hub = EntityManager();
    if (!hub) return nullptr;
    // A unit without a faction is not an ally, so its other side is the ally manager.
    return IsAlly() ? hub->EnemyManager() : hub->AllyManager();
}

Manager::IFactionManager* Soldier::OwnSide() const {
    auto* hub = EntityManager();
    if (!hub) return nullptr;
    return IsAlly() ? hub->AllyManager() : hub->EnemyManager();
}

int32_t Soldier::EntityIdOf(Entity* entity) {
    auto* pvp = entity ? entity->GetComponent<Manager::IEntityPvp>() : nullptr;
    // -1 stands for a missing entity or one without an online part.
    return pvp ? pvp->EntityId() : -1;
}

DamageReceiver* Soldier::ReceiverOf(Entity* e) {
    // A registered entity's receiver comes from the hub's record, an unregistered one's from its object.
    if (!e) return nullptr;
    // Once the hub has looked, its answer is final: a recorded null is returned as null with no
    // second search.
    if (e->Hub().looked) return static_cast<DamageReceiver*>(e->Hub().receiver.Get());
    return e->GetComponent<DamageReceiver>();
}

// ---- Tree tasks ----

void Soldier::SucceedTask() {
    // The three helpers act only while PrepareToFightTask is on the stack. Called from a walk or
    // collision callback they do nothing, and the stored handle finishes the task instead.
    if (currentTask_) currentStatus_ = Status::Success;
}
void Soldier::FailTask() {
    if (currentTask_) currentStatus_ = Status::Failure;
}
void Soldier::HoldTask() {
    if (!currentTask_) return;
    currentStatus_ = Status::Running;
    // Keeps the handle so that StartToFight or OnAfterShoot can end the task between ticks.
    prepareFightTask_ = currentTask_->Handle();
}

bool Soldier::FindNearestEnemy() {
    auto* hub = EntityManager();
    auto* f = faction();
    if (!hub || !f) return false;
    bool behind = IsBehindBase();
    f->SetIsBehindTheBase(behind);
    // Behind its base a unit does not search, and its previous target stays stored.
    if (behind) return false;
    Manager::IFactionManager* others = OtherSide();
    if (!others) return false;
    Host::Vector3 p = LocalPosition();
    auto* d = dealer();
    float range = d ? d->Range() : 0;
    Entity* found = nullptr;
    // A japanese minion has its own search: on the ally side it uses the dealer's range with an
    // extra flag, on the other side a fixed 5.
    if (Type() == EntityType::Minion && IsJapan)
        found = IsAlly() ? others->GetNearestEnemyInRange(p, range, true) : others->GetNearestEnemyInRange(p, 5);
    else
        found = others->GetNearestEnemyInRange(p, range);
    // Stored even when null, which clears the old target. An invulnerable unit also keeps what it
    // found but still answers false, so its task fails.
    SetEnemy(found);
    if (!found || IsInvunerable) return false;
    if (auto* s = soldiering()) s->ResetHadY();
    return true;
}

Status Soldier::PrepareToFightTask(TaskContext& task) {
    // The outer task is put back at the end, so a nested call does not leave the helpers pointing
    // at the wrong one.
    TaskContext* outer = currentTask_;
    currentTask_ = &task;
    if (task.IsFirstTick()) {
        // Failure is the default: an override of PrepareToFight has to reach SucceedTask or
        // HoldTask, or the task fails on its first tick.
        currentStatus_ = Status::Failure;
        PrepareToFight();
    } else {
        currentStatus_ = Status::Running;
        // A walk that came to a stand without arriving (cut by an uninterruptible clip, which
        // leaves no pace) is started again; the task waits for the fight to start or be given up.
        auto* s = soldiering();
        auto* m = Move();
        auto* a = spineAnimation();
        // While such a clip still plays the walk is not restarted; a later tick tries again once
        // it is over.
        bool blocked = a && a->IsShouldNotSuspend(ActionAnimation::None);
        if (s && s->State() == SoldierState::Prepair && m && m->IsStanding() && !blocked && EnemyAlive() &&
            HoldsPrepareTask())
            MoveToEnemyForFight(walkUpDistance_);
    }
    Status answer = currentStatus_;
    currentTask_ = outer;
    return answer;
}

Status Soldier::FightTask(TaskContext&) { return Fight() ? Status::Success : Status::Failure; }

bool Soldier::IsFight(TaskContext& task) {
    auto* s = soldiering();
    if (s && task.IsInspected()) task.SetDebugText(std::string("State = ") + SoldierStateName(s->State()));
    return s && s->State() == SoldierState::Fight;
}

bool Soldier::IsPrepair() const {
    auto* s = soldiering();
    return s && s->State() == SoldierState::Prepair;
}

// These units always block an arrow that does not poison, while other roman sword and spear units
// leave it to chance (see TakeDamage).
bool Soldier::IsGuard() const { return IsRome && !IsAtFront && IsInFormation; }

bool Soldier::IsBeaten() const {
    auto* s = soldiering();
    return s && s->State() == SoldierState::Beaten;
}

bool Soldier::IsInEnemyArea() {
    auto* f = faction();
    auto* hub = EntityManager();
    if (!f) return false;
    // Four units on either side of the centre keep the last answer, so a unit on the line does not
    // flicker between areas. With the centre at 0, an ally at 5 is in the enemy area, still is at
    // 1, and leaves it at -4. Without a centre point the stored answer stands.
    if (hub && hub->CenterPoint()) {
        float c = hub->CenterPoint()->localPosition().x;
        float x = LocalPosition().x;
        if (x >= c + 4)
            f->SetInEnemyArea(IsAlly());
        else if (x <= c - 4)
            f->SetInEnemyArea(!IsAlly());
    }
    return f->InEnemyArea();
}

// ---- Walking up and fighting ----

void Soldier::PrepareToFight() {
    if (auto* s = soldiering()) s->SetState(SoldierState::Prepair);
    auto* e = Enemy();
    // An enemy that has withdrawn behind its base is not chased; the task fails and the tree
    // chooses again.
    if (e && e->IsAlive() && !e->isBehindBase() && IsAlive())
        MoveToEnemyForFight(2);
    else
        FailTask();
}

void Soldier::MoveToEnemyForFight(float minDistance) {
    auto* e = Enemy();
    auto* hub = EntityManager();
    auto* level = LevelManager();
    if (!e || !level || !hub) {
        FailTask();
        return;
    }
    // Kept for PrepareToFightTask, which may have to start the same walk again.
    walkUpDistance_ = minDistance;
    if (auto* s = soldiering()) s->SetState(SoldierState::Prepair);
    // A snapshot: the walk heads for where the enemy stands now and does not follow it.
    Host::Vector3 target = e->transform()->localPosition();
    float d = DistanceXY::DistancePower2(LocalPosition(), target);
    // Already in reach, so the fight starts within this call and no walk or waiting task is
    // needed.
    if (d <= minDistance) {
        if (IsRome && IsInFormation && level->GetAttackState()) AnimationMoveSlowly();
        StartToFight();
        SucceedTask();
        return;
    }
    AnimationMoveSlowly();
    Host::Ref<Soldier> self(this);
    MoveToDestination(
        target,
        [self] {
            if (auto* s = self.Get()) s->StartToFightByMoveToDestination();
        },
        1, true);
    // Notes the pair as walking up to each other. StartToFight, a collision or OnAfterShoot takes
    // it out again, so a new way of leaving the walk must do so too.
    if (auto* prepair = hub->PrepairManager()) prepair->AddNewMatch(ReceiverOf(e), dealer());
    HoldTask();
}

void Soldier::MoveToDestination(Host::Vector3 position, std::function<void()> callback, float speedFactor,
                                bool isRome) {
    if (auto* m = Move()) m->MoveToDestination(position, std::move(callback), speedFactor, isRome);
}

void Soldier::AddNewMatch(DamageReceiver* r, Components::DamageDealer* d) {
    auto* hub = EntityManager();
    if (auto* fights = hub ? hub->FightManager() : nullptr) fights->AddNewMatch(r, d);
}

void Soldier::StartToFightByMoveToDestination() {
    auto* s = soldiering();
    // The walk may end after the fight was given up or the unit was thrown; the state is then no
    // longer Prepair and the arrival is ignored.
    if (s && s->State() == SoldierState::Prepair) StartToFight();
}

void Soldier::StartToFightByCollision(Entity* enemy) {
    auto* s = soldiering();
    if (!s || s->State() != SoldierState::Prepair) return;
    // The walk was aimed at another target perhaps, so its pair is removed while Enemy() still
    // names it. After SetEnemy the old receiver could not be found.
    if (auto* old = Enemy()) {
        auto* hub = EntityManager();
        if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->RemoveMatch(ReceiverOf(old), dealer());
        IsAttacking = false;
    }
    SetEnemy(enemy);
    StartToFight();
}

void Soldier::StartToFight() {
    auto* e = Enemy();
    auto* s = soldiering();
    auto* m = Move();
    if (e && e->IsAlive() && !e->isBehindBase()) {
        IsAttacking = true;
        Host::Vector3 target = e->transform()->localPosition();
        // The dealer's distance is never set below 2: a measured 1.2 becomes 2, while 3.5 stays
        // 3.5.
        if (auto* d = dealer())
            d->SetDistanceFromDealer(std::max(2.0f, DistanceXY::DistancePower2(target, LocalPosition())));
        auto* hub = EntityManager();
        if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->RemoveMatch(ReceiverOf(e), dealer());
        if (s) s->SetState(SoldierState::Fight);
        if (m) m->FaceToPoint(target);
    } else {
        IsAttacking = false;
        if (s) s->SetState(SoldierState::Idle);
        AnimationIdle();
        if (m) m->FaceToEnemy();
    }
    // The waiting task succeeds even when the target was lost on the way. The loss shows in Fight,
    // which tests the target again and fails.
    if (prepareFightTask_.IsRunning()) {
        prepareFightTask_.Succeed();
        // Started within the walk-up task's own call: it ends now rather than at its next tick.
        if (currentTask_ && currentStatus_ == Status::Running) currentStatus_ = Status::Success;
    }
    // Dropped in either case, so that a later stop cannot fail a task that is already over.
    prepareFightTask_ = {};
    if (m) m->StopMoving();
    AnimationIdle();
}

// True means the weapon was told to begin, not that a blow has landed. The target is tested again,
// as it may have died or withdrawn since the walk-up.
bool Soldier::Fight() {
    auto* e = Enemy();
    auto* s = soldiering();
    if (e && e->IsAlive() && !e->isBehindBase() && IsAlive()) {
        if (s) s->SetState(SoldierState::Fight);
        AddNewMatch(ReceiverOf(e), dealer());
        Shoot();
        return true;
    }
    if (s) s->SetState(SoldierState::Idle);
    return false;
}

void Soldier::Shoot() {
    // Without a weapon nothing happens, yet Fight still answers true.
    auto* s = shootable();
    if (s && s->Weapon()) s->Weapon()->BeginShoot(Enemy());
}

// ---- Stopping ----

void Soldier::StopFighting() { willStopFighting_ = true; }

// Carries out a stop asked for earlier: StopFighting only raises a flag, so a shot under way can
// finish first. Without the flag the fight simply goes on.
void Soldier::OnAfterShoot() {
    // With this switch on, each shot offline ends the fight, so that the tree picks a target
    // afresh.
    if (!isPvp_ && isChangeTarget_) StopFighting();
    if (!willStopFighting_) return;
    willStopFighting_ = false;
    if (prepareFightTask_.IsRunning()) prepareFightTask_.Fail();
    prepareFightTask_ = {};
    if (auto* s = shootable(); s && s->Weapon()) s->Weapon()->EndShoot();
    if (EnemyAlive()) {
        auto* hub = EntityManager();
        // Done before the target is cleared, as the pair is found by the enemy's receiver.
        if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->RemoveMatch(ReceiverOf(Enemy()), dealer());
        SetEnemy(nullptr);
        IsAttacking = false;
    }
    auto* s = soldiering();
    // A beaten unit keeps its state, so ending the fight does not make it look free while it is
    // being thrown.
    if (s && s->State() != SoldierState::Beaten) s->SetState(SoldierState::Idle);
}

// Raises the flag and uses it up at once instead of waiting for the shot to end. Online, an own
// unit also tells the other client.
void Soldier::StopFightingImmediately() {
    StopFighting();
    OnAfterShoot();
    if (isPvp_ && IsAlly())
        if (auto* pvp = EntityPvp()) pvp->SendStopFighting();
}

void Soldier::StopAllTask() {
    StopFightingImmediately();
    if (prepareFightTask_.IsRunning()) prepareFightTask_.Fail();
    prepareFightTask_ = {};
}

void Soldier::MoveToDefensePosition(Host::Vector3 position) {
    // Only the position is stored and the unit set idle; no walk starts here. A unit in the Attack
    // state keeps it.
    defensePosition_ = position;
    auto* s = soldiering();
    if (s && s->State() != SoldierState::Attack) s->SetState(SoldierState::Idle);
}

// ---- Throws ----

void Soldier::ThrowEnemy() {
    // Throws happen only offline and with the beaten_thrown switch on. Miners can be thrown, and
    // so can soldiers that are neither roman nor japanese; any other target stays put.
    if (isPvp_ || !isBeatenThrown_ || !EnemyAlive()) return;
    Entity* e = Enemy();
    if (auto* miner = dynamic_cast<Miner*>(e)) {
        miner->ThrowMe();
    } else if (auto* soldier = dynamic_cast<Soldier*>(e); soldier && !soldier->IsRome && !soldier->IsJapan) {
        soldier->ThrowMe(LocalPosition());
    }
}

void Soldier::ThrowMe(Host::Vector3 fromWhom) {
    // Mercenaries cannot be thrown, whether known by their flag or by their type.
    if (IsMercenary || IsMercenaryType(Type())) return;
    auto* beaten = GetComponent<Components::BeatenComponent>();
    if (!beaten) return;
    Host::Vector3 p = LocalPosition();
    // Lands 4 units away from the attacker. A unit at 8 hit from 10 goes to 4; hit from 6, or from
    // its own x, it goes to 12.
    float x = fromWhom.x > p.x ? p.x - 4 : p.x + 4;
    beaten->Thrown({x, p.y, p.z}, {});
    if (auto* s = soldiering()) s->ResetHadY();
}

void Soldier::TryToShowBlockUI() {
    if (auto* block = GetComponent<Components::IBlockUI>()) block->OnBlock();
}

// ---- Damage and death ----

void Soldier::TakeDamage(float amount) {
    auto* h = health();
    if (!h) return;
    Entity* from = EnemyDealer();
    // Measured before the blow: with a maximum of 200, a unit at 50 or less counts as low.
    bool low = h->Value() <= h->MaxHealth() * 25 / 100;
    const auto& record = Manager::IRecord::Current();
    // Here the dealer is the arrow itself, not the archer, and arrows follow their own rules.
    if (from && dynamic_cast<Arrow*>(from)) {
        auto* f = faction();
        bool poisoned = f && f->Faction() == Components::FactionType::Enemy && record.IsMongolia();
        if (IsRome && (Type() == EntityType::Sword || Type() == EntityType::Spear)) {
            // Poison comes first: a poisoning arrow is never blocked, not even by a guard.
            if (poisoned) {
                StartPoison();
                h->TakeDamage(amount);
            } else if (IsGuard() || Host::Random::Default().Range(0, 2) == 0) {
                TryToShowBlockUI();
                // A block halves the damage, so an arrow of 10 takes 5.
                h->TakeDamage(amount * 0.5f);
            } else {
                h->TakeDamage(amount);
            }
        } else {
            if (poisoned) StartPoison();
            h->TakeDamage(amount);
        }
        // An arrow ends here, so it does not reach the rules for blows below or make a unit leave
        // a statue.
        return;
    }
    float dealt = amount;
    if (from && from->IsJapan && from->Type() == EntityType::Sword) {
        auto* theirs = from->GetComponent<Components::Health>();
        // Triples the blow, 10 becoming 30, against a low unit or when the japanese swordsman
        // strikes with no health left, as in the grace period OnDeath gives him.
        if (low || (theirs && theirs->Value() <= 0)) dealt = amount * 3;
    } else if (from && from->IsMongolia && from->Type() == EntityType::Giant) {
        // Dealing the full maximum finishes any low unit, however much it has left.
        if (low && Host::Random::Default().Range(0, 20) == 1) dealt = h->MaxHealth();
    }
    h->TakeDamage(dealt);
    // A unit struck while its target is a statue lets go of it, which frees the tree to choose
    // another enemy.
    if (dynamic_cast<Statue*>(Enemy())) StopFightingImmediately();
}

void Soldier::StartPoison() {
    // A unit already poisoned is not poisoned twice, so further arrows neither add ticks nor
    // restart the timer.
    if (IsPoison) return;
    IsPoison = true;
    Host::Ref<Soldier> self(this);
    // The first tick comes after 0.1 s, the later ones every second, until death.
    poison_ = Host::Tweens::DelayedCall(0.1f, [self] {
                  if (auto* s = self.Get()) {
                      s->GetPoisoned();
                      // The first tick may kill, and OnDeath then clears the flag. Without this
                      // test the endless loop would start on a dead unit.
                      if (s->IsPoison)
                          s->poison_ = Host::Tweens::Sequence()
                                           .AppendInterval(1)
                                           .AppendCallback([self] {
                                               if (auto* me = self.Get()) me->GetPoisoned();
                                           })
                                           .SetLoops(-1)
                                           .SetTarget(Host::Ref<Host::Object>(s));
                  }
              }).SetTarget(Host::Ref<Host::Object>(this));
}

// Stops the timer but leaves IsPoison set; on its own it would keep StartPoison from working
// again. OnDeath clears the flag first.
void Soldier::StopPoison() { poison_.Kill(); }

void Soldier::GetPoisoned() {
    if (!IsPoison) return;
    // Goes straight to the health component, so neither blocking nor the rules in TakeDamage apply
    // to poison.
    if (auto* h = health()) h->TakeDamage(static_cast<float>(poison_damage + 1));
}

void Soldier::OnDeath() {
    IsPoison = false;
    StopPoison();
    if (Type() == EntityType::Sword && IsJapan) {
        // Further fatal blows during the grace period are ignored, so one timer runs and the unit
        // dies once.
        if (isUndying) return;
        isUndying = true;
        Host::Ref<Soldier> self(this);
        // The japanese swordsman fights on for 4 seconds without health and dies at the end unless
        // healed above 0 by then.
        Host::Tweens::DelayedCall(4, [self] {
            auto* s = self.Get();
            if (!s) return;
            auto* h = s->health();
            if (!h || h->Value() <= 0) {
                s->KillMe();
                if (s->isPvp_)
                    if (auto* pvp = s->EntityPvp()) pvp->SendDie();
                return;
            }
            // Healed back in time: it lives on as an ordinary swordsman, so its next fatal blow
            // opens a new grace period instead of leaving it standing at no health for good.
            s->isUndying = false;
        })
            .SetUpdate(true)
            .SetTarget(Host::Ref<Host::Object>(this));
        return;
    }
    KillMe();
    if (isPvp_)
        if (auto* pvp = EntityPvp()) pvp->SendDie();
}

// ---- Standard clips ----

void Soldier::SendAnimation(ActionAnimation animation) {
    // Does not ask which side the unit is on; the callers decide that.
    if (!isPvp_) return;
    if (auto* pvp = EntityPvp()) pvp->SendAnimation(animation);
}

void Soldier::SendFightInformation(int32_t enemyId, ActionAnimation animation) {
    if (!isPvp_) return;
    if (auto* pvp = EntityPvp()) pvp->SendFightInformation(enemyId, animation);
}

void Soldier::AnimationIdle() { PlayLooped(ActionAnimation::Idle); }

void Soldier::AnimationRelax() {
    auto* a = spineAnimation();
    // The other client's copies do not start this clip themselves; theirs comes through
    // UpdateAnimation. Unlike Fall, Relax is not sent from here.
    if (!a || !a->HadAnimation(ActionAnimation::Relax) || !CanUpdate()) return;
    Host::Ref<Soldier> self(this);
    a->SetAnimation(ActionAnimation::Relax, false, 1, [self] {
        if (auto* s = self.Get()) s->AnimationIdle();
    });
}

void Soldier::AnimationPushUp() { AnimationRelax(); }

void Soldier::AnimationFall() {
    auto* a = spineAnimation();
    if (!a || !a->HadAnimation(ActionAnimation::Fall) || !CanUpdate()) return;
    Host::Ref<Soldier> self(this);
    if (a->SetAnimation(ActionAnimation::Fall, false, 1, [self] {
            if (auto* s = self.Get()) s->AnimationIdle();
        }))
        SendAnimation(ActionAnimation::Fall);
}

void Soldier::AnimationStun() {
    auto* a = spineAnimation();
    if (!a || !a->HadAnimation(ActionAnimation::Stun) || !CanUpdate()) return;
    // No end callback is given, here or in AnimationThrow, so going back to another clip is left
    // to the code that handles the stun or throw.
    if (a->SetAnimation(ActionAnimation::Stun, false, 1)) SendAnimation(ActionAnimation::Stun);
}

void Soldier::AnimationThrow() {
    auto* a = spineAnimation();
    if (!a || !a->HadAnimation(ActionAnimation::Thrown) || !CanUpdate()) return;
    if (a->SetAnimation(ActionAnimation::Thrown, false, 1)) SendAnimation(ActionAnimation::Thrown);
}

void Soldier::StopAnimation() {
    if (auto* a = spineAnimation()) a->StopAnimation();
}

void Soldier::UpdateAnimation(ActionAnimation animation) {
    auto* f = faction();
    // Only an enemy unit takes clips from the other client; the player's own units choose theirs
    // here.
    if (!f || f->Faction() != Components::FactionType::Enemy) return;
    // The value comes from the peer: one outside the clip table is dropped.
    if (ClipName(animation).empty()) return;
    auto* a = spineAnimation();
    if (!a) return;
    if (animation == ActionAnimation::Relax || animation == ActionAnimation::Fall) {
        a->SetAnimationForce(animation, false);
        // Forced clips carry no end callback here, so a timer as long as the clip brings Idle
        // back. If the skeleton lacks the clip the delay is 0.
        float length = 0;
        if (auto* player = a->SkeletonPlayer(); player && player->skeletonData())
            if (const auto* clip = player->skeletonData()->FindClip(ClipName(animation))) length = clip->duration;
        Host::Ref<Soldier> self(this);
        Host::Tweens::DelayedCall(length, [self] {
            if (auto* s = self.Get()) s->AnimationIdle();
        }).SetTarget(Host::Ref<Host::Object>(this));
        return;
    }
    // Any other clip loops until something replaces it, even one such as Stun that the sending
    // side plays once.
    a->SetAnimationForce(animation, true);
}

HOST_REGISTER_COMPONENT(Soldier, "Soldier");
HOST_REGISTER_TASKS(Soldier, "Soldier");

}  // namespace Engine::Entities
