/*
 * Drives the units that shoot, cast, heal or are summoned, by tying a weapon's timing to animation
 * clips. SetupWeapon gives the weapon its reloader and a callback; PrepareToFight checks the
 * target, registers the match and starts the fight; the weapon then calls OnShoot, which plays a
 * clip. Where an effect must wait for the clip, as with a cast, a summon, a heal or a minion's
 * blow, it runs from the clip's hit callback, and the end callback closes the attack. Online, a
 * unit sends its attack and FightFromInformation replays it on the opponent's copy. Callbacks hold
 * weak handles, since a unit may be destroyed before its clip or timer ends.
 */
#include "engine/entities/RangedUnits.h"

#include <memory>

#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/components/Soldiering.h"
#include "engine/components/SpineAnimation.h"
#include "engine/entities/UnitCheck.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/manager/IFactionManager.h"
#include "engine/manager/IFightManager.h"
#include "engine/manager/IRecord.h"
#include "engine/strategy/reloader/AutoReloader.h"
#include "engine/strategy/shooter/Shooters.h"
#include "engine/strategy/spawner/MagicSpawner.h"
#include "engine/strategy/weapon/Weapons.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

namespace Engine::Entities {

using Components::ActionAnimation;
using Components::SoldierState;
using Strategy::Weapon::WeaponType;

namespace {

// A member call bound to the unit by its handle alone, small enough to live inside the function.
template <auto Method, typename T>
std::function<void()> Call(T* unit) {
    // The handle is checked when the call is made, so a clip that outlives its unit ends without
    // effect.
    Host::Ref<T> self(unit);
    return [self] {
        if (auto* u = self.Get()) (u->*Method)();
    };
}

std::shared_ptr<Strategy::Reloader::AutoReloader> Reloader(float seconds) {
    return std::make_shared<Strategy::Reloader::AutoReloader>(seconds);
}

// The projectile leaves 0.9 ahead of a mage or healer, on the side it faces.
Host::Vector3 AheadOf(const Soldier& unit) {
    auto* m = unit.Move();
    // A unit without a Move component counts as facing forward. At x = 3 the projectile starts at
    // 3.9 facing forward and at 2.1 facing back.
    bool forward = !m || m->IsFaceToForward();
    return unit.LocalPosition() + Host::Vector3{forward ? 0.9f : -0.9f, 0, 0};
}

template <typename T>
void SetShootPosition(T& unit) {
    // The weapon gets a function rather than a point, so each shot starts from where the unit
    // stands at that moment. Callers must have checked that the unit has a Shootable, because it
    // is used here without a test.
    Host::Ref<T> self(&unit);
    unit.shootable()->SetShootPosition([self] {
        auto* u = self.Get();
        return u ? u->ShootPosition() : Host::Vector3::Zero();
    });
}

}  // namespace

// ================================================================ Archer

void Archer::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    check.Clip(ActionAnimation::Run).Clip(ActionAnimation::Move_slowly).Clip(ActionAnimation::Aim2);
    check.Strike(ActionAnimation::Shot);
}

void Archer::SetupWeapon() {
    auto* s = shootable();
    if (!s) return;
    // The projectile is chosen once, when the weapon is built, while OnShoot reads IsViking again
    // at each shot for the clip. Changing the flag afterwards changes the clip but not the
    // projectile.
    bool viking = IsViking;
    auto* provider = WeaponProvider(viking ? WeaponPrefabType::VikingAxe : WeaponPrefabType::Arrow);
    auto weapon = std::make_shared<Strategy::Weapon::ShootWeapon>(
        WeaponType::Arrow, Reloader(s->Speed()),
        std::make_shared<Strategy::Shooter::BezierShooter>(provider, false, dealer()), s, viking);
    // The shot function the weapon hands over is dropped; the archer's OnShoot takes only the
    // moment of the shot from this call.
    weapon->SetOnShoot([self = Host::Ref<Archer>(this)](std::function<void()>) {
        if (auto* a = self.Get()) a->OnShoot();
    });
    // In an online battle the opponent's archer gets a weapon marked as fake; its shots are
    // replayed from messages in FightFromInformation.
    if (IsPvP() && !IsAlly()) weapon->SetIsFake(true);
    s->SetWeapon(std::move(weapon));
    SetShootPosition(*this);
}

Host::Vector3 Archer::ShootPosition() const {
    // The side comes from the faction and not from the facing, unlike the mage and the healer: an
    // ally at x = 2 shoots from 2.5, an enemy from 1.5, both 1 above the ground.
    return LocalPosition() + Host::Vector3{IsAlly() ? 0.5f : -0.5f, 1, 0};
}

void Archer::PrepareToFight() {
    if (auto* s = soldiering()) s->SetState(SoldierState::Prepair);
    if (!EnemyAlive() || !IsAlive()) {
        FailTask();
        return;
    }
    if (!IsViking) AnimationMoveSlowly();
    // The task is held before the match is registered and the fight starts, so the behaviour stays
    // on it while the shots go on. The slow walk before it is skipped for a viking, which keeps
    // the clip it has.
    HoldTask();
    auto* hub = EntityManager();
    if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->AddNewMatch(ReceiverOf(Enemy()), dealer());
    StartToFight();
}

void Archer::OnShoot() {
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    FaceTowards(enemy);
    if (auto* m = Move()) m->StopMoving();
    Host::Ref<Archer> self(this);
    // Two clips run in a row: the shot, then an aim, or an idle for a viking. OnAfterShoot is
    // bound to the end of the second, so the attack is not closed until both are over.
    PlayOnce(ActionAnimation::Shot, {}, [self] {
        auto* a = self.Get();
        if (!a) return;
        a->PlayOnce(a->IsViking ? ActionAnimation::Idle : ActionAnimation::Aim2, {}, Call<&Archer::OnAfterShoot>(a));
    });
    // Aim2 is sent although the clip here is Shot; the receiving archer ignores the clip and uses
    // only the enemy.
    if (IsPvP()) SendFightInformation(EntityIdOf(enemy), ActionAnimation::Aim2);
}

void Archer::FightFromInformation(Entity* enemy, ActionAnimation) { ShotFromInformation(enemy); }

void Archer::AnimationMove() { PlayLooped(ActionAnimation::Run); }
void Archer::AnimationMoveSlowly() { PlayLooped(ActionAnimation::Move_slowly); }

// ================================================================ Wizard

void Wizard::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    check.Clip(ActionAnimation::Walk);
    for (auto clip : {ActionAnimation::Magic, ActionAnimation::Magic2, ActionAnimation::Thrown_darts}) check.Strike(clip);
}

void Wizard::Reflect(Host::Fields<Wizard>& f) {
    ReflectSoldier(f);
    f.Property<int32_t>("MaxMinion", [](const Wizard& w) { return w.maxMinion_; },
                        [](Wizard& w, int32_t v) { w.maxMinion_ = v; })
        .Property<int32_t>("DelayForMininon", [](const Wizard& w) { return w.delayForMininon_; },
                           [](Wizard& w, int32_t v) { w.delayForMininon_ = v; });
}

void Wizard::Init() {
    Soldier::Init();
    minionList_.clear();
    // isSpawning_ and isShooting_ each block the other action, so one left up from an earlier life
    // would stop the mage from casting or summoning. Lowering spawHadBegan_ lets the summoning
    // begin again.
    isSpawning_ = false;
    isShooting_ = false;
    spawHadBegan_ = false;
}

bool Wizard::IsJapaneseMage() const {
    const auto& record = Manager::IRecord::Current();
    return IsAlly() ? record.IsJapan() : record.IsEnemyJapan();
}

Host::Vector3 Wizard::ShootPosition() const { return AheadOf(*this); }

void Wizard::SetupWeapon() {
    auto* s = shootable();
    if (!s) return;
    // Two separate questions: japanese asks about the mage's own side and picks the projectile,
    // fixedBeat asks about the player's side and picks the tempo. An enemy mage with a speed of 3
    // facing a japanese player still casts every 1.5.
    bool japanese = IsJapaneseMage();
    // An enemy mage against a japanese player casts on a fixed beat, whatever its own speed.
    bool fixedBeat = !IsAlly() && Manager::IRecord::Current().IsJapan();
    std::shared_ptr<Strategy::Shooter::IShooter> shooter;
    if (japanese)
        shooter = std::make_shared<Strategy::Shooter::BezierShooter>(WeaponProvider(WeaponPrefabType::WizardJapanArrow),
                                                                     false, dealer());
    else
        shooter = std::make_shared<Strategy::Shooter::MagicShooter>(WeaponProvider(WeaponPrefabType::WizardMagic));
    // Summoning and casting have a reloader each, so both can come due together. The flags tested
    // in OnSpawn and OnShoot keep them from playing over each other.
    auto weapon = std::make_shared<Strategy::Weapon::MagicWeapon>(
        WeaponType::Magic, Reloader(static_cast<float>(delayForMininon_)),
        std::make_shared<Strategy::Spawner::MagicSpawner>(), Reloader(fixedBeat ? 1.5f : s->Speed()), shooter, s);
    Host::Ref<Wizard> self(this);
    weapon->SetOnSpawn([self](std::function<Entity*()> summon) {
        if (auto* w = self.Get()) w->OnSpawn(std::move(summon));
    });
    weapon->SetOnShoot([self](std::function<void()> cast) {
        if (auto* w = self.Get()) w->OnShoot(std::move(cast));
    });
    if (IsPvP() && !IsAlly()) weapon->SetIsFake(true);
    s->SetWeapon(std::move(weapon));
    SetShootPosition(*this);
}

void Wizard::OnUpdate(float) {
    if (!CanUpdate()) return;
    // Walks backwards so that an erase never shifts an entry still to be visited, and lowers the
    // count once for each entry dropped. With A dead, B alive and C dead, C goes first and
    // restarts the summoning, B stays, and A goes without a second BeginSpawn because the flag is
    // already up.
    for (size_t i = minionList_.size(); i-- > 0;) {
        Entity* minion = minionList_[i].Get();
        if (minion && minion->IsAlive()) continue;
        minionList_.erase(minionList_.begin() + static_cast<std::ptrdiff_t>(i));
        --currentMinion_;
        if (!spawHadBegan_) {
            if (auto* s = shootable(); s && s->Weapon()) s->Weapon()->BeginSpawn();
            spawHadBegan_ = true;
        }
    }
}

void Wizard::StartToSpawn() {
    // The flag keeps repeated calls from beginning the summoning again; it comes down when OnSpawn
    // finds the mage full or when Init runs.
    if (spawHadBegan_) return;
    if (auto* s = shootable(); s && s->Weapon()) s->Weapon()->BeginSpawn();
    spawHadBegan_ = true;
}

void Wizard::OnSpawn(std::function<Entity*()> summon) {
    if (!CanUpdate() || isShooting_) return;
    auto* s = shootable();
    // At the limit the summoning is ended and spawHadBegan_ lowered. That lets OnUpdate begin it
    // again as soon as a minion is lost; with the flag still up, the place would stay empty.
    if (IsFullOfMinion()) {
        isSpawning_ = false;
        if (s && s->Weapon()) s->Weapon()->EndSpawn();
        spawHadBegan_ = false;
        return;
    }
    // Raised before the clip starts, so a cast that comes due in the meantime returns at once from
    // OnShoot.
    isSpawning_ = true;
    if (auto* m = Move()) m->StopMoving();
    Host::Ref<Wizard> self(this);
    bool started = PlayOnce(
        ActionAnimation::Magic2,
        [self, summon] {
            auto* w = self.Get();
            if (!w) return;
            // The flag drops at the hit event, so a cast may follow before the clip has ended. The
            // end callback lowers it again for a clip that ends without reaching the event.
            w->isSpawning_ = false;
            Entity* minion = summon ? summon() : nullptr;
            // A summon that gives nothing is not counted, so the count and the list grow together.
            if (minion) {
                ++w->currentMinion_;
                w->minionList_.emplace_back(minion);
            }
        },
        [self] {
            if (auto* w = self.Get()) {
                w->AnimationIdle();
                w->isSpawning_ = false;
            }
        });
    // A clip that does not start would leave the flag up for good and the mage would never cast.
    if (!started && !(spineAnimation() && spineAnimation()->IsShouldNotSuspend(ActionAnimation::Magic2)))
        isSpawning_ = false;
    if (IsPvP()) SendSpawnInformation();
}

void Wizard::SendSpawnInformation() {
    if (!IsPvP()) return;
    if (auto* pvp = EntityPvp()) pvp->SendSpawnInformation();
}

void Wizard::OnSpawnFromServer() {
    if (auto* m = Move()) m->StopMoving();
    Host::Ref<Wizard> self(this);
    // The replayed summon follows the clip here too: the minion is made at the hit event, not when
    // the message comes. It adds nothing to minionList_ itself and raises neither flag.
    PlayOnce(
        ActionAnimation::Magic2,
        [self] {
            auto* w = self.Get();
            auto* s = w ? w->shootable() : nullptr;
            if (!s || !s->Weapon()) return;
            s->Weapon()->BeginSpawn();
            // SpawnForce is called on the MagicWeapon type, hence the cast; another kind of weapon
            // only gets BeginSpawn.
            if (auto* magic = dynamic_cast<Strategy::Weapon::MagicWeapon*>(s->Weapon())) magic->SpawnForce();
        },
        [self] {
            if (auto* w = self.Get()) w->AnimationIdle();
        });
}

void Wizard::OnShoot(std::function<void()> cast) {
    if (!CanUpdate() || isSpawning_) return;
    Entity* enemy = Enemy();
    // A target that is gone or dead ends the shooting as well as the fight, so the weapon does not
    // go on calling for a cast with nobody to hit.
    if (!enemy || !enemy->IsAlive()) {
        isShooting_ = false;
        EndShoot();
        StopFightingImmediately();
        return;
    }
    FaceTowards(enemy);
    // While this is up, OnSpawn returns early and no summon can cut into the cast. It drops at the
    // hit event, when the projectile leaves, and again at the clip's end.
    isShooting_ = true;
    bool darts = Manager::IRecord::Current().IsJapan() && IsAlly();
    ActionAnimation clip = darts ? ActionAnimation::Thrown_darts : ActionAnimation::Magic;
    Host::Ref<Wizard> self(this);
    bool started = PlayOnce(
        clip,
        [self, cast] {
            auto* w = self.Get();
            if (!w) return;
            w->isShooting_ = false;
            if (cast) cast();
        },
        [self] {
            auto* w = self.Get();
            if (!w) return;
            w->isShooting_ = false;
            w->OnAfterShoot();
            w->AnimationIdle();
        });
    // The same rule as for the summon, with the other flag: left up after a clip that never
    // started, it would block later summons. It stays up when the animation reports that the clip
    // must not be suspended.
    if (!started && !(spineAnimation() && spineAnimation()->IsShouldNotSuspend(clip))) isShooting_ = false;
    if (IsPvP())
        SendFightInformation(EntityIdOf(enemy),
                             Manager::IRecord::Current().IsJapan() ? ActionAnimation::Thrown_darts : ActionAnimation::Magic);
}

void Wizard::FightFromInformation(Entity* enemy, ActionAnimation) {
    // The enemy is set first because EnemyAlive below judges the one just received. The clip in
    // the message is not used: the copy plays Magic whatever was sent.
    SetEnemy(enemy);
    auto* f = faction();
    if (!f || !f->IsEnemy() || !EnemyAlive() || !IsAlive()) return;
    if (auto* m = Move()) m->StopMoving();
    Host::Ref<Wizard> self(this);
    PlayOnce(ActionAnimation::Magic, {}, [self] {
        if (auto* w = self.Get()) w->AnimationIdle();
    });
    Host::Ref<Entity> target(enemy);
    // The projectile is timed by a delay of 1 second and not by the clip, which has no hit
    // callback here. Both handles are tested again when the delay ends, since the mage or its
    // target may have been destroyed meanwhile.
    Host::Tweens::Sequence()
        .AppendInterval(1)
        .AppendCallback([self, target] {
            auto* w = self.Get();
            auto* s = w ? w->shootable() : nullptr;
            if (!s || !s->Weapon() || !target) return;
            s->Weapon()->BeginShoot(target.Get());
            if (auto* magic = dynamic_cast<Strategy::Weapon::MagicWeapon*>(s->Weapon())) magic->ShootForce();
        })
        .SetTarget(Host::Ref<Host::Object>(this));
}

void Wizard::PrepareToFight() {
    // A mage in the middle of a summon refuses the fight, so the task fails and the summon can
    // finish. This is tested before the state changes.
    if (isSpawning_ || !EnemyAlive() || !IsAlive()) {
        FailTask();
        return;
    }
    if (auto* s = soldiering()) s->SetState(SoldierState::Prepair);
    HoldTask();
    auto* hub = EntityManager();
    if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->AddNewMatch(ReceiverOf(Enemy()), dealer());
    StartToFight();
}

void Wizard::AnimationMove() { PlayLooped(ActionAnimation::Walk, IsPvP() && CanUpdate()); }

// ================================================================ Healer

void Healer::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    check.Clip(ActionAnimation::Walk).Strike(ActionAnimation::Healing);
}

// The behaviour finds the task by this string, so renaming the method alone changes nothing for
// it, while changing the string breaks the link.
void Healer::BindTasks(Host::Behavior::Tasks<Healer>& tasks) { tasks.Bind("FindNearestAlly", &Healer::FindNearestAlly); }

void Healer::SetupWeapon() {
    auto* s = shootable();
    if (!s) return;
    auto weapon = std::make_shared<Strategy::Weapon::HealerWeapon>(
        WeaponType::Healer, Reloader(s->Speed()),
        std::make_shared<Strategy::Shooter::HealerShooter>(WeaponProvider(WeaponPrefabType::Healer)), s);
    Host::Ref<Healer> self(this);
    weapon->SetOnShoot([self](std::function<void()> heal) {
        if (auto* h = self.Get()) h->OnShoot(std::move(heal));
    });
    s->SetWeapon(std::move(weapon));
    SetShootPosition(*this);
}

Host::Vector3 Healer::ShootPosition() const { return AheadOf(*this); }

bool Healer::FindNearestAlly() {
    // Behind its base the healer looks for nobody, and the target it has is left as it was.
    if (IsBehindBase()) return false;
    auto* own = OwnSide();
    auto* d = dealer();
    Entity* found = own ? own->GetNearestInRange(LocalPosition(), d ? d->Range() : 0) : nullptr;
    // The ally to heal is stored as the Enemy, which lets the shared fight steps work for healing
    // unchanged. When nobody is in range this stores null and so clears the last target; without a
    // dealer the range is 0.
    SetEnemy(found);
    return found != nullptr;
}

void Healer::PrepareToFight() {
    if (!EnemyAlive() || !IsAlive()) {
        FailTask();
        return;
    }
    if (auto* s = soldiering()) s->SetState(SoldierState::Prepair);
    HoldTask();
    auto* hub = EntityManager();
    if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->AddNewMatch(ReceiverOf(Enemy()), dealer());
    StartToFight();
}

void Healer::OnShoot(std::function<void()> heal) {
    Entity* ally = Enemy();
    if (!ally || !ally->IsAlive()) {
        EndShoot();
        StopFightingImmediately();
        return;
    }
    FaceTowards(ally);
    Host::Ref<Healer> self(this);
    // The heal waits for the clip's hit event, so a clip cut short before it heals nobody.
    PlayOnce(
        ActionAnimation::Healing,
        [heal] {
            if (heal) heal();
        },
        [self] {
            // One heal per choice: it stops and looks for the next wounded unit.
            if (auto* h = self.Get()) {
                h->EndShoot();
                h->StopFightingImmediately();
            }
        });
}

void Healer::AnimationMove() { PlayLooped(ActionAnimation::Walk, false); }
void Healer::AnimationMoveSlowly() { PlayLooped(ActionAnimation::Walk, false); }

// ================================================================ Minion

void Minion::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    check.Clip(ActionAnimation::Run).Strike(ActionAnimation::Slash).Strike(ActionAnimation::Slash2);
}

void Minion::SetupWeapon() {
    auto* s = shootable();
    if (!s) return;
    // A melee weapon has no shooter and no projectile: the damage comes from TakeDamageMelee,
    // called by the clip's hit event.
    auto weapon = std::make_shared<Strategy::Weapon::MeleeWeapon>(WeaponType::Melee, Reloader(s->Speed()), s);
    weapon->SetOnShoot([self = Host::Ref<Minion>(this)](std::function<void()>) {
        if (auto* m = self.Get()) m->OnShoot();
    });
    s->SetWeapon(std::move(weapon));
}

void Minion::OnShoot() {
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    ActionAnimation clip = ActionAnimation::Slash;
    if (IsJapan) {
        // The first attack reveals a minion that was invisible, and nothing in this class hides it
        // again.
        IsInvisible = false;
        clip = ActionAnimation::Slash2;
    }
    PlayOnce(clip, Call<&Minion::TakeDamageMelee>(this), Call<&Minion::OnAfterShoot>(this));
    if (IsPvP() && IsAlly())
        SendFightInformation(EntityIdOf(enemy), IsJapan ? ActionAnimation::Slash1 : ActionAnimation::Slash);
}

void Minion::TakeDamageMelee() { StrikeEnemy(); }

void Minion::FightFromInformation(Entity* enemy, ActionAnimation animation) {
    // Only a living enemy on an enemy-faction minion is replayed. The clip runs without callbacks,
    // so this replay is for show and deals no blow itself.
    SetEnemy(enemy);
    auto* f = faction();
    if (!f || !f->IsEnemy() || !EnemyAlive()) return;
    if (auto* m = Move()) m->StopMoving();
    StopAnimation();
    PlayOnce(animation, {}, {});
}

void Minion::PlayLater(ActionAnimation clip) {
    Host::Ref<Minion> self(this);
    // A later call does not cancel an earlier one: a move at 0 and an idle at 0.1 seconds start
    // Run at 0.2 and Idle at 0.3. The online test is made when the delay ends, not when it is set.
    Host::Tweens::DelayedCall(0.2f, [self, clip] {
        if (auto* m = self.Get()) m->PlayLooped(clip, m->IsPvP() && m->IsAlly());
    }).SetTarget(Host::Ref<Host::Object>(this));
}

void Minion::AnimationMove() { PlayLater(ActionAnimation::Run); }
void Minion::AnimationIdle() { PlayLater(ActionAnimation::Idle); }
void Minion::AnimationMoveSlowly() { PlayLooped(ActionAnimation::Run, IsPvP() && IsAlly()); }

// ================================================================ Catapult

void Catapult::CheckTemplate(UnitCheck& check) const {
    CheckUnitParts(check);
    check.Clip(ActionAnimation::CatapultRun).Clip(ActionAnimation::CatapultShot).Field(ShotSpot() != nullptr, "m_ShotSpot");
}

void Catapult::Reflect(Host::Fields<Catapult>& f) {
    ReflectSoldier(f);
    f.Field("m_ShotSpot", &Catapult::m_ShotSpot);
}

// True for the opponent's catapult in an online battle. Such a copy has a fake weapon, ignores its
// own OnShoot and plays no movement clips on its own; it shoots through FightFromInformation.
bool Catapult::IsEnemyCopy() const { return IsPvP() && !IsAlly(); }

void Catapult::SetupWeapon() {
    auto* s = shootable();
    if (!s) return;
    auto weapon = std::make_shared<Strategy::Weapon::ShootWeapon>(
        WeaponType::Arrow, Reloader(s->Speed()),
        std::make_shared<Strategy::Shooter::BezierShooter>(WeaponProvider(WeaponPrefabType::Catapult), false, dealer()),
        s);
    weapon->SetOnShoot([self = Host::Ref<Catapult>(this)](std::function<void()>) {
        if (auto* c = self.Get()) c->OnShoot();
    });
    if (IsEnemyCopy()) weapon->SetIsFake(true);
    s->SetWeapon(std::move(weapon));
    SetShootPosition(*this);
}

Host::Vector3 Catapult::ShootPosition() const {
    Host::Transform* spot = ShotSpot();
    if (!spot) return LocalPosition();
    auto* hub = EntityManager();
    Host::GameObject* view = hub ? hub->View() : nullptr;
    // The spot is a child of the catapult, so its world position is turned into the local space of
    // the view. Without a view the world position is used as it is, and without a spot the shot
    // starts from the unit itself.
    Host::Vector3 world = spot->position();
    return view ? view->transform()->InverseTransformPoint(world) : world;
}

void Catapult::PrepareToFight() {
    if (auto* s = soldiering()) s->SetState(SoldierState::Prepair);
    Entity* enemy = Enemy();
    if (!enemy || !enemy->IsAlive() || !IsAlive()) {
        FailTask();
        return;
    }
    AnimationMoveSlowly();
    Host::Vector3 p = LocalPosition();
    // The catapult rolls a random 0.5 to 1 towards the enemy: from x = 4 with the enemy at 9, a
    // draw of 0.7 leads to 4.7. An enemy at the same x counts as being to the right.
    float step = Host::Random::Default().Range(0.5f, 1.0f);
    float x = enemy->transform()->localPosition().x >= p.x ? p.x + step : p.x - step;
    Host::Ref<Catapult> self(this);
    MoveToDestination(
        {x, p.y, p.z},
        [self] {
            if (auto* c = self.Get()) c->StartToFight();
        },
        0.6f, IsRome);
    HoldTask();
    auto* hub = EntityManager();
    if (auto* prepair = hub ? hub->PrepairManager() : nullptr) prepair->AddNewMatch(ReceiverOf(enemy), dealer());
    StartToFight();
}

void Catapult::OnShoot() {
    auto* d = dealer();
    Host::Log::Debug(fmt::format("[Catapult] OnShoot - {}", d ? d->Range() : 0.0f));
    // The opponent's copy stops here, before TargetOrStop, so its own timer can neither fire a
    // shot nor end its fight.
    if (IsEnemyCopy()) return;
    Entity* enemy = TargetOrStop();
    if (!enemy) return;
    FaceTowards(enemy);
    if (auto* m = Move()) m->StopMoving();
    // No hit callback is given, and unlike the archer no second clip follows: OnAfterShoot runs as
    // soon as the shot clip ends.
    PlayOnce(ActionAnimation::CatapultShot, {}, Call<&Catapult::OnAfterShoot>(this));
    if (IsPvP()) SendFightInformation(EntityIdOf(enemy), ActionAnimation::Aim2);
}

void Catapult::FightFromInformation(Entity* enemy, ActionAnimation) { ShotFromInformation(enemy); }

void Catapult::AnimationMove() {
    if (!IsEnemyCopy()) PlayLooped(ActionAnimation::CatapultRun);
}

void Catapult::AnimationMoveSlowly() {
    if (!IsEnemyCopy()) PlayLooped(ActionAnimation::CatapultMoveSlowly);
}

HOST_REGISTER_COMPONENT(Archer, "Archer");
HOST_REGISTER_COMPONENT(Wizard, "Wizard");
HOST_REGISTER_COMPONENT(Healer, "Healer");
HOST_REGISTER_TASKS(Healer, "Healer");
HOST_REGISTER_COMPONENT(Minion, "Minion");
HOST_REGISTER_COMPONENT(Catapult, "Catapult");

}  // namespace Engine::Entities
