/*
 * Runs the units' weapons from two things: an on/off switch and, for all but the ray, a reload
 * timer that Update advances. When the weapon is on and a reload is ready, the timer starts over
 * and the unit's callback runs. Magic and healer weapons hand that callback the shot or summon to
 * run, while ShootWeapon schedules its own shot on the tween clock. RayWeapon refreshes its caster
 * on each Update while it is on. Deferred actions share the shooter or spawner and look the
 * Shootable up again when they run, so they can outlive the weapon.
 */
#include "engine/strategy/weapon/Weapons.h"

#include "engine/components/Shootable.h"
#include "engine/manager/IBattleServices.h"
#include "engine/strategy/caster/ICaster.h"
#include "engine/strategy/reloader/IReloader.h"
#include "engine/strategy/shooter/IShooter.h"
#include "engine/strategy/spawner/ISpawner.h"
#include "host/core/GameObject.h"
#include "host/tween/Tweens.h"

namespace Engine::Strategy::Weapon {

namespace {

// Without a reloader these report 0 and not ready, yet a ShootWeapon built that way still fires
// once per switch-on through ShotDue.
float ProgressOf(const std::shared_ptr<Reloader::IReloader>& r) { return r ? r->Progress() : 0.0f; }
bool ReadyOf(const std::shared_ptr<Reloader::IReloader>& r) { return r && r->IsReady(); }

// Advances the reloader; true when the weapon is on and a reload came round (it then starts over).
bool Reloaded(Reloader::IReloader& reloader, float delta, bool on) {
    // Time is added even while the weapon is off. A reload that completes then is not restarted,
    // so if the reloader stays ready, the first Update after switch-on fires at once.
    reloader.Update(delta);
    if (!on || !reloader.IsReady()) return false;
    // At most one reload is taken per call: with a reload time of 1 s, a delta of 3 s still gives
    // one shot, not three.
    reloader.Reload();
    return true;
}

// The shot as an action that may run later (a clip's event, the tween clock): it holds the shooter
// and a weak handle to the unit, not the weapon, and does nothing once the unit is gone.
std::function<void()> ShotAction(std::shared_ptr<Shooter::IShooter> shooter, Host::Ref<Components::Shootable> shootable,
                                 bool fake) {
    // The fake flag is copied now, so a later SetIsFake does not change a shot already handed out.
    return [shooter = std::move(shooter), shootable, fake] {
        if (auto* s = shootable.Get(); s && shooter) shooter->Shoot(s, fake);
    };
}

}  // namespace

// ---- ShootingWeapon ----

bool ShootingWeapon::SwitchOn(Entities::Entity* enemyTarget) {
    // A repeated switch-on returns before the target is set, so giving the weapon a new target
    // takes an EndShoot first.
    if (shooting_) return false;
    shooting_ = true;
    if (auto* s = shootable_.Get()) s->SetEnemyTarget(enemyTarget);
    return true;
}

bool ShootingWeapon::BeginShoot(Entities::Entity* enemyTarget) {
    if (!SwitchOn(enemyTarget)) return false;
    // Raised last, so handlers already find IsShooting() true and the target set.
    EventShootBegan.Invoke();
    return true;
}

bool ShootingWeapon::EndShoot() {
    if (!shooting_) return false;
    shooting_ = false;
    return true;
}

bool ShootingWeapon::ShotDue(Reloader::IReloader* reloader, float delta) {
    if (reloader) return Reloaded(*reloader, delta, shooting_);
    if (!shooting_) return false;
    // Cleared before the caller runs its callback, so that callback can call BeginShoot again to
    // get another shot on the next Update.
    shooting_ = false;
    return true;
}

// ---- MeleeWeapon ----

MeleeWeapon::MeleeWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                         Components::Shootable* shootable)
    : ShootingWeapon(type, shootable), reloader_(std::move(reloader)) {}

void MeleeWeapon::Update(float delta) {
    // ShotDue comes first so that the timer keeps running with no callback set. The handler
    // receives an empty function here and must not call it.
    if (ShotDue(reloader_.get(), delta) && shootCallback_) shootCallback_({});
}

// ---- ShootWeapon ----

ShootWeapon::ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                         std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable)
    : ShootWeapon(type, std::move(reloader), std::move(shooter), shootable, false) {}

ShootWeapon::ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                         std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable, bool isViking)
    : ShootingWeapon(type, shootable), reloader_(std::move(reloader)), shooter_(std::move(shooter)), isViking_(isViking) {}

float ShootWeapon::Progress() const { return ProgressOf(reloader_); }
bool ShootWeapon::IsReady() const { return ReadyOf(reloader_); }

// EndShoot does not cancel a scheduled shot: a viking throw due at 2.0 s still releases its axe at
// 2.5 s if shooting ends at 2.2 s, provided the Shootable still exists.
void ShootWeapon::ScheduleShot() {
    // The throw clip leads the axe by half a second of real time; a dead thrower throws nothing.
    Host::Tweens::DelayedCall(isViking_ ? 0.5f : 0.0f, ShotAction(shooter_, shootable_, isFake_))
        .SetUpdate(true)
        .SetTarget(Host::Ref<Host::Object>(shootable_.Get()));
}

void ShootWeapon::Update(float delta) {
    if (!ShotDue(reloader_.get(), delta)) return;
    // The handler gets an empty action because the shot is scheduled below. The shot therefore
    // goes out even when no handler is set.
    if (shootCallback_) shootCallback_({});
    ScheduleShot();
}

// ---- MagicWeapon ----

MagicWeapon::MagicWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> spawnReloader,
                         std::shared_ptr<Spawner::ISpawner> spawner, std::shared_ptr<Reloader::IReloader> shootReloader,
                         std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable)
    : ShootingWeapon(type, shootable),
      spawnReloader_(std::move(spawnReloader)),
      spawner_(std::move(spawner)),
      shootReloader_(std::move(shootReloader)),
      shooter_(std::move(shooter)) {}

// Summoning has its own switch beside shooting_, so either can be on without the other.
bool MagicWeapon::BeginSpawn() {
    if (spawning_) return false;
    spawning_ = true;
    EventShootBegan.Invoke();
    return true;
}

bool MagicWeapon::EndSpawn() {
    if (!spawning_) return false;
    spawning_ = false;
    return true;
}

// Ignores the timer and the switch. Null when there is no spawner or the unit is gone.
Entities::Entity* MagicWeapon::Spawn() {
    auto* s = shootable_.Get();
    return spawner_ && s ? spawner_->Spawn(s, isFake_) : nullptr;
}

Entities::Entity* MagicWeapon::Shoot() {
    auto* s = shootable_.Get();
    return shooter_ && s ? shooter_->Shoot(s, isFake_) : nullptr;
}

float MagicWeapon::SpawnProgress() const { return ProgressOf(spawnReloader_); }
bool MagicWeapon::SpawnIsReady() const { return ReadyOf(spawnReloader_); }
float MagicWeapon::ShootProgress() const { return ProgressOf(shootReloader_); }
bool MagicWeapon::ShootIsReady() const { return ReadyOf(shootReloader_); }

void MagicWeapon::Update(float delta) {
    // The callback is tested last, so without one the timer still runs and a due summon is used
    // up. When a summon and a cast fall due in the same Update, the summon is handed over first.
    if (spawnReloader_ && Reloaded(*spawnReloader_, delta, spawning_) && spawnCallback_) {
        // Like the shot action, the summon holds what it needs, not the weapon.
        spawnCallback_([spawner = spawner_, shootable = shootable_, fake = isFake_]() -> Entities::Entity* {
            auto* s = shootable.Get();
            return spawner && s ? spawner->Spawn(s, fake) : nullptr;
        });
    }
    if (shootReloader_ && Reloaded(*shootReloader_, delta, shooting_) && shootCallback_)
        shootCallback_(ShotAction(shooter_, shootable_, isFake_));
}

// ---- HealerWeapon ----

HealerWeapon::HealerWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> shootReloader,
                           std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable)
    : ShootingWeapon(type, shootable), shootReloader_(std::move(shootReloader)), shooter_(std::move(shooter)) {}

// This weapon has no fake setting, so both this call and the action made in Update pass false.
Entities::Entity* HealerWeapon::Shoot() {
    auto* s = shootable_.Get();
    return shooter_ && s ? shooter_->Shoot(s, false) : nullptr;
}

float HealerWeapon::ShootProgress() const { return ProgressOf(shootReloader_); }
bool HealerWeapon::ShootIsReady() const { return ReadyOf(shootReloader_); }

void HealerWeapon::Update(float delta) {
    // The reload is already spent when the handler gets the shot, so a handler that drops the
    // action loses that heal until the next reload.
    if (shootReloader_ && Reloaded(*shootReloader_, delta, shooting_) && shootCallback_)
        shootCallback_(ShotAction(shooter_, shootable_, false));
}

// ---- RayWeapon ----

RayWeapon::RayWeapon(WeaponType type, std::shared_ptr<Caster::ICaster> caster, Components::Shootable* shootable)
    : type_(type), caster_(std::move(caster)), shootable_(shootable) {}

RayWeapon::~RayWeapon() {
    // The beam itself goes with its statue (it is a child of it); the sound channel would not.
    if (shooting_ && soundLoopIndex_ >= 0) Manager::IBattleServices::Current().StopLoopSound(soundLoopIndex_);
}

// The target is ignored; the caster is given only the Shootable, which may be null if the unit is
// gone.
bool RayWeapon::BeginShoot(Entities::Entity*) {
    if (shooting_) return false;
    auto* s = shootable_.Get();
    soundLoopIndex_ =
        Manager::IBattleServices::Current().PlayLoopSound(Manager::Audio::Laser, s ? s->transform() : nullptr);
    shooting_ = true;
    if (caster_) caster_->Begin(s);
    // Needs shooting_ already set and the caster begun, since Update does nothing while off. It
    // brings the beam up to date before the event's handlers run instead of a step later.
    Update(0);
    EventShootBegan.Invoke();
    return true;
}

void RayWeapon::Update(float) {
    if (shooting_ && caster_) caster_->Update(shootable_.Get());
}

bool RayWeapon::EndShoot() {
    if (!shooting_) return false;
    Manager::IBattleServices::Current().StopLoopSound(soundLoopIndex_);
    // Resetting the index and the switch keeps the destructor from stopping the same loop a second
    // time.
    soundLoopIndex_ = -1;
    shooting_ = false;
    if (caster_) caster_->End();
    return true;
}

// ---- GoldSpawner ----

GoldSpawner::GoldSpawner(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader)
    : type_(type), reloader_(std::move(reloader)) {}

bool GoldSpawner::BeginSpawn() {
    if (spawning_) return false;
    spawning_ = true;
    EventShootBegan.Invoke();
    return true;
}

bool GoldSpawner::EndSpawn() {
    // Clearing is all there is to it; the answer only tells whether it was on.
    bool was = spawning_;
    spawning_ = false;
    return was;
}

void GoldSpawner::Update(float delta) {
    // Without a reloader the handler is never called, unlike MeleeWeapon, which then strikes once
    // per switch-on.
    if (reloader_ && Reloaded(*reloader_, delta, spawning_) && spawnCallback_) spawnCallback_({});
}

}  // namespace Engine::Strategy::Weapon
