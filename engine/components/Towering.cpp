/*
 * Runs a tower archer from behaviour-tree tasks that share state_ and target_. FindNearestEnemy
 * stores the target, Fight registers the match and starts the bow, and the bow calls OnShoot,
 * which turns the archer, plays the clips and ends the fight once the target is gone. Offline both
 * sides work this way; online only the ally tower does and sends its actions out, while the
 * opposing one follows FightFromInformation and UpdateAnimation. Callbacks hold the tower weakly
 * and check that it still exists.
 */
#include "engine/components/Towering.h"

#include <memory>

#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/components/SpineAnimation.h"
#include "engine/entities/ArcherTower.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/manager/IFactionManager.h"
#include "engine/manager/IFightManager.h"
#include "engine/manager/IOnlineLevelView.h"
#include "engine/manager/IPreloadManager.h"
#include "engine/strategy/reloader/AutoReloader.h"
#include "engine/strategy/shooter/Shooters.h"
#include "engine/strategy/weapon/Weapons.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

using Host::Behavior::Status;

namespace {

// Resolves a weakly held sibling and stores a fresh lookup when the slot is empty. The cast is
// unchecked, so each slot must only be filled with its own T.
template <typename T>
T* Find(const Host::Component* self, const Host::Ref<Host::Object>& slot) {
    if (auto* t = static_cast<T*>(slot.Get())) return t;
    auto* found = self->GetComponent<T>();
    const_cast<Host::Ref<Host::Object>&>(slot) = found;
    return found;
}

DamageReceiver* ReceiverOf(Entities::Entity* e) {
    if (!e) return nullptr;
    // Once looked is set the stored receiver is final, even when null, and no component search
    // follows.
    if (e->Hub().looked) return static_cast<DamageReceiver*>(e->Hub().receiver.Get());
    return e->GetComponent<DamageReceiver>();
}

}  // namespace

void Towering::BindTasks(Host::Behavior::Tasks<Towering>& tasks) {
    tasks.Bind("IsWait", &Towering::IsWait)
        .Bind("IsRetreat", &Towering::IsRetreat)
        .Bind("IsDefense", &Towering::IsDefense)
        .Bind("IsFight", &Towering::IsFight)
        .Bind("StopCurrentAction", &Towering::StopCurrentAction)
        .Bind("Retreat", &Towering::Retreat)
        .Bind("MoveToDefensePosition", &Towering::MoveToDefensePosition)
        .Bind("FindNearestEnemy", &Towering::FindNearestEnemy)
        .Bind("Fight", &Towering::Fight);
}

void Towering::Awake() {
    tower_ = GetComponent<Entities::ArcherTower>();
    move_ = GetComponent<Components::Move>();
    animation_ = GetComponent<SpineAnimation>();
    faction_ = GetComponent<FactionComponent>();
    dealer_ = GetComponent<DamageDealer>();
    shootable_ = GetComponent<Components::Shootable>();
    Host::Ref<Towering> self(this);
    if (auto* d = Dealer())
        d->SetOnStopFight([self] {
            if (auto* t = self.Get()) t->StopFighting();
        });
    online_ = Manager::IOnlineLevelView::Find() != nullptr;
}

// The bow waits for Start because SetupWeapon reads online_, which Awake sets.
void Towering::Start() { SetupWeapon(); }

Entities::ArcherTower* Towering::Tower() const { return Find<Entities::ArcherTower>(this, tower_); }
Components::Move* Towering::MoveOf() const { return Find<Components::Move>(this, move_); }
SpineAnimation* Towering::Animation() const { return Find<SpineAnimation>(this, animation_); }
FactionComponent* Towering::Faction() const { return Find<FactionComponent>(this, faction_); }
DamageDealer* Towering::Dealer() const { return Find<DamageDealer>(this, dealer_); }
Components::Shootable* Towering::ShootableOf() const { return Find<Components::Shootable>(this, shootable_); }
Entities::Entity* Towering::Target() const { return static_cast<Entities::Entity*>(target_.Get()); }

// A tower without a faction component counts as the opposing side.
bool Towering::IsAlly() const {
    auto* f = Faction();
    return f && f->Faction() == FactionType::Ally;
}

bool Towering::PlaysLocally() const { return !online_ || IsAlly(); }

void Towering::SetupWeapon() {
    auto* s = ShootableOf();
    // An existing bow is kept, so Shoot and FightFromInformation can call this before shooting.
    if (!s || s->Weapon()) return;
    const auto* preload = Manager::IPreloadManager::Current();
    auto providers = preload ? preload->WeaponProviders() : nullptr;
    Strategy::Provider::IProvider* arrows = nullptr;
    if (providers)
        if (auto it = providers->find(Entities::WeaponPrefabType::Arrow); it != providers->end()) arrows = it->second.get();
    auto weapon = std::make_shared<Strategy::Weapon::ShootWeapon>(
        Strategy::Weapon::WeaponType::Arrow, std::make_shared<Strategy::Reloader::AutoReloader>(s->Speed()),
        std::make_shared<Strategy::Shooter::BezierShooter>(arrows, true, Dealer()), s);
    Host::Ref<Towering> self(this);
    weapon->SetOnShoot([self](std::function<void()>) {
        if (auto* t = self.Get()) t->OnShoot();
    });
    if (online_ && !IsAlly()) weapon->SetIsFake(true);
    s->SetWeapon(weapon);
    s->SetShootPosition([self] {
        auto* t = self.Get();
        return t ? t->GetShootPosition() : Host::Vector3::Zero();
    });
}

Host::Vector3 Towering::GetShootPosition() const {
    Host::Vector3 p = transform()->localPosition();
    // An archer at (5, 2, 0) shoots from (5.9, 2.95, 0.2) as an ally and from (4.1, 2.95, 0.2)
    // otherwise.
    return p + Host::Vector3{IsAlly() ? 0.9f : -0.9f, 0.95f, 0.2f};
}

bool Towering::IsWait() const {
    auto* tower = Tower();
    return tower && tower->IsWait;
}

void Towering::AnimationIdle() {
    if (!PlaysLocally()) return;
    auto* a = Animation();
    // SetAnimation returns false while this loop is already current, so repeated calls do not send
    // the same action to the peer again.
    if (a && a->SetAnimation(ActionAnimation::Idle2, true, 1) && online_)
        if (auto* pvp = GetComponent<Manager::IEntityPvp>()) pvp->SendAnimation(ActionAnimation::Idle2);
}

void Towering::AnimationRun() {
    if (!PlaysLocally()) return;
    auto* a = Animation();
    if (a && a->SetAnimation(ActionAnimation::Run, true, 1) && online_)
        if (auto* pvp = GetComponent<Manager::IEntityPvp>()) pvp->SendAnimation(ActionAnimation::Run);
}

bool Towering::StopCurrentAction() {
    // A walk cut short still succeeds, so the tree is not left waiting for an arrival.
    if (moveToDefenseTask_.IsRunning()) moveToDefenseTask_.Succeed();
    moveToDefenseTask_ = {};
    if (auto* m = MoveOf()) m->StopMoving();
    AnimationIdle();
    return true;
}

// Succeeds as soon as the walk home begins, without waiting for arrival. The bow is stopped first
// so that the archer does not go on shooting on the way.
Status Towering::Retreat() {
    auto* hub = EntityManager();
    if (hub && hub->LevelCallback().DeactiveArcherTower)
        hub->LevelCallback().DeactiveArcherTower(Faction() ? Faction()->Faction() : FactionType::Unknown);
    if (auto* s = ShootableOf(); s && s->Weapon()) s->Weapon()->EndShoot();
    state_ = TowerState::Retreat;
    AnimationRun();
    if (auto* m = MoveOf()) m->MoveBackHome();
    return Status::Success;
}

Status Towering::MoveToDefensePosition(TaskContext& task) {
    // Only the first tick starts the walk; later ones report Running until Arrived or
    // StopCurrentAction completes the task through the stored handle.
    if (!task.IsFirstTick()) return Status::Running;
    auto* tower = Tower();
    auto* m = MoveOf();
    if (!tower || !m) return Status::Failure;
    state_ = TowerState::Defense;
    // Stored before the move starts, so the arrival callback finds the handle even if it comes
    // during MoveToDestination.
    moveToDefenseTask_ = task.Handle();
    AnimationRun();
    Host::Ref<Towering> self(this);
    m->MoveToDestination(
        tower->DefensePosition,
        [self] {
            if (auto* t = self.Get()) t->Arrived();
        },
        1, false);
    return Status::Running;
}

void Towering::Arrived() {
    AnimationIdle();
    if (auto* m = MoveOf()) {
        m->StopMoving();
        m->FaceToEnemy();
    }
    if (moveToDefenseTask_.IsRunning()) moveToDefenseTask_.Succeed();
    moveToDefenseTask_ = {};
}

bool Towering::FindNearestEnemy() {
    auto* hub = EntityManager();
    if (!hub) return false;
    Manager::IFactionManager* others = IsAlly() ? hub->EnemyManager() : hub->AllyManager();
    auto* d = Dealer();
    Entities::Entity* found =
        others ? others->GetNearestEnemyInRange(transform()->localPosition(), d ? d->Range() : 0) : nullptr;
    // A search that finds nobody clears the old target, which makes the next Fight fail. Without a
    // dealer the search range is 0.
    target_ = found;
    return found != nullptr;
}

// Fails only without a target. A dead target or dealer gives Success with no shot; otherwise
// Success means that shooting was requested, not that anything was hit.
Status Towering::Fight() {
    Entities::Entity* target = Target();
    if (!target) return Status::Failure;
    auto* d = Dealer();
    if (target->IsAlive() && d && d->IsAlive()) {
        state_ = TowerState::Fight;
        auto* hub = EntityManager();
        if (auto* fights = hub ? hub->FightManager() : nullptr) fights->AddNewMatch(ReceiverOf(target), d);
        Shoot();
    }
    return Status::Success;
}

void Towering::Shoot() {
    if (!PlaysLocally()) return;
    SetupWeapon();
    auto* s = ShootableOf();
    if (s && s->Weapon()) s->Weapon()->BeginShoot(Target());
}

void Towering::OnShoot() {
    if (!PlaysLocally()) return;
    Entities::Entity* target = Target();
    // The target may have died since BeginShoot, so it is checked at each shot.
    if (!target || !target->IsAlive()) {
        if (auto* s = ShootableOf(); s && s->Weapon()) s->Weapon()->EndShoot();
        StopFighting();
        return;
    }
    if (auto* m = MoveOf()) {
        // With the archer at x = 3, a target at 7 or exactly 3 is faced forward and one at 1
        // backward.
        if (transform()->localPosition().x <= target->transform()->localPosition().x)
            m->FaceToForward();
        else
            m->FaceToBackward();
    }
    if (auto* a = Animation()) {
        Host::Ref<Towering> self(this);
        // Shot plays once and its end callback moves on to Aim2; the callback runs later, so tower
        // and animation are looked up anew.
        a->SetAnimation(ActionAnimation::Shot, false, 1, [self] {
            auto* t = self.Get();
            if (auto* anim = t ? t->Animation() : nullptr) anim->SetAnimation(ActionAnimation::Aim2, false, 1);
        });
    }
    if (online_)
        if (auto* pvp = GetComponent<Manager::IEntityPvp>()) {
            auto* theirs = target->GetComponent<Manager::IEntityPvp>();
            pvp->SendFightInformation(theirs ? theirs->EntityId() : -1, ActionAnimation::Aim2);
        }
}

void Towering::StopFighting() {
    if (auto* s = ShootableOf(); s && s->Weapon()) s->Weapon()->EndShoot();
    if (Entities::Entity* target = Target()) {
        auto* hub = EntityManager();
        if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->RemoveMatch(ReceiverOf(target), Dealer());
        target_.Reset();
    }
    // A fight that ends during the walk home must not turn Retreat into Idle, or IsRetreat would
    // stop holding.
    if (state_ != TowerState::Retreat) state_ = TowerState::Idle;
    if (online_ && IsAlly())
        if (auto* pvp = GetComponent<Manager::IEntityPvp>()) pvp->SendStopFighting();
}

void Towering::FightFromInformation(Entities::Entity* enemy, ActionAnimation) {
    // Set before the guards, so a null enemy clears the target even though nothing else happens.
    target_ = enemy;
    auto* d = Dealer();
    if (IsAlly() || !enemy || !enemy->IsAlive() || !d || !d->IsAlive()) return;
    if (auto* m = MoveOf()) m->StopMoving();
    SetupWeapon();
    if (auto* s = ShootableOf(); s && s->Weapon()) s->Weapon()->BeginShoot(enemy);
    if (auto* a = Animation()) {
        Host::Ref<Towering> self(this);
        // The forced call makes Shot current, so the next call skips the parking test and restarts
        // the clip with the end callback that the forced form ignores. Online, OnShoot returns
        // early for the opposing tower, so the clip has to be started here.
        a->SetAnimationForce(ActionAnimation::Shot, false);
        a->SetAnimation(ActionAnimation::Shot, false, 1, [self] {
            auto* t = self.Get();
            if (auto* anim = t ? t->Animation() : nullptr) anim->SetAnimation(ActionAnimation::Aim2, false, 1);
        });
    }
}

void Towering::UpdateAnimation(ActionAnimation actionAnimation) {
    // A value from the peer: one outside the clip table is dropped.
    if (ClipName(actionAnimation).empty()) return;
    // Forced, so the peer's action starts at once, whatever clip is playing.
    if (auto* a = Animation()) a->SetAnimationForce(actionAnimation, true);
}

// Halts the clip and the movement but leaves state_ and the walk task untouched.
void Towering::ReachRearArea() {
    if (auto* a = Animation()) a->StopAnimation();
    if (auto* m = MoveOf()) m->StopMoving();
}

HOST_REGISTER_COMPONENT(Towering, "Towering");
HOST_REGISTER_TASKS(Towering, "Towering");

}  // namespace Engine::Components
