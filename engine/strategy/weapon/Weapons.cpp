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

float ProgressOf(const std::shared_ptr<Reloader::IReloader>& r) { return r ? r->Progress() : 0.0f; }
bool ReadyOf(const std::shared_ptr<Reloader::IReloader>& r) { return r && r->IsReady(); }

}  // namespace

// ---- MeleeWeapon ----

MeleeWeapon::MeleeWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                         Components::Shootable* shootable)
    : type_(type), reloader_(std::move(reloader)), shootable_(shootable) {}

bool MeleeWeapon::BeginShoot(Entities::Entity* enemyTarget) {
    if (shooting_) return false;
    shooting_ = true;
    if (auto* s = shootable_.Get()) s->SetEnemyTarget(enemyTarget);
    EventShootBegan.Invoke();
    return true;
}

bool MeleeWeapon::EndShoot() {
    if (!shooting_) return false;
    shooting_ = false;
    return true;
}

void MeleeWeapon::Update(float delta) {
    if (reloader_) {
        reloader_->Update(delta);
        if (shooting_ && reloader_->IsReady()) {
            reloader_->Reload();
            if (shootCallback_) shootCallback_({});
        }
    } else if (shooting_) {
        shooting_ = false;
        if (shootCallback_) shootCallback_({});
    }
}

// ---- ShootWeapon ----

ShootWeapon::ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                         std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable)
    : ShootWeapon(type, std::move(reloader), std::move(shooter), shootable, false) {}

ShootWeapon::ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                         std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable, bool isViking)
    : type_(type), reloader_(std::move(reloader)), shooter_(std::move(shooter)), shootable_(shootable), isViking_(isViking) {}

bool ShootWeapon::BeginShoot(Entities::Entity* enemyTarget) {
    if (shooting_) return false;
    shooting_ = true;
    if (auto* s = shootable_.Get()) s->SetEnemyTarget(enemyTarget);
    EventShootBegan.Invoke();
    return true;
}

bool ShootWeapon::EndShoot() {
    if (!shooting_) return false;
    shooting_ = false;
    return true;
}

float ShootWeapon::Progress() const { return ProgressOf(reloader_); }
bool ShootWeapon::IsReady() const { return ReadyOf(reloader_); }

void ShootWeapon::ScheduleShot() {
    std::shared_ptr<Shooter::IShooter> shooter = shooter_;
    Host::Ref<Components::Shootable> shootable = shootable_;
    bool fake = isFake_;
    // The throw clip leads the axe by half a second of real time; a dead thrower throws nothing.
    Host::Tweens::DelayedCall(isViking_ ? 0.5f : 0.0f, [shooter, shootable, fake] {
        if (auto* s = shootable.Get(); s && shooter) shooter->Shoot(s, fake);
    })
        .SetUpdate(true)
        .SetTarget(Host::Ref<Host::Object>(shootable_.Get()));
}

void ShootWeapon::Update(float delta) {
    if (reloader_) {
        reloader_->Update(delta);
        if (shooting_ && reloader_->IsReady()) {
            reloader_->Reload();
            if (shootCallback_) shootCallback_({});
            ScheduleShot();
        }
    } else if (shooting_) {
        shooting_ = false;
        if (shootCallback_) shootCallback_({});
        ScheduleShot();
    }
}

// ---- MagicWeapon ----

MagicWeapon::MagicWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> spawnReloader,
                         std::shared_ptr<Spawner::ISpawner> spawner, std::shared_ptr<Reloader::IReloader> shootReloader,
                         std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable)
    : type_(type),
      spawnReloader_(std::move(spawnReloader)),
      spawner_(std::move(spawner)),
      shootReloader_(std::move(shootReloader)),
      shooter_(std::move(shooter)),
      shootable_(shootable) {}

bool MagicWeapon::BeginShoot(Entities::Entity* enemyTarget) {
    if (shooting_) return false;
    shooting_ = true;
    if (auto* s = shootable_.Get()) s->SetEnemyTarget(enemyTarget);
    return true;
}

bool MagicWeapon::EndShoot() {
    if (!shooting_) return false;
    shooting_ = false;
    return true;
}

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
    if (spawnReloader_) {
        spawnReloader_->Update(delta);
        if (spawning_ && spawnReloader_->IsReady()) {
            spawnReloader_->Reload();
            // The action may run later (at a clip's event): it holds what it needs, not the weapon.
            auto spawner = spawner_;
            Host::Ref<Components::Shootable> shootable = shootable_;
            bool fake = isFake_;
            if (spawnCallback_)
                spawnCallback_([spawner, shootable, fake]() -> Entities::Entity* {
                    auto* s = shootable.Get();
                    return spawner && s ? spawner->Spawn(s, fake) : nullptr;
                });
        }
    }
    if (shootReloader_) {
        shootReloader_->Update(delta);
        if (shooting_ && shootReloader_->IsReady()) {
            shootReloader_->Reload();
            auto shooter = shooter_;
            Host::Ref<Components::Shootable> shootable = shootable_;
            bool fake = isFake_;
            if (shootCallback_)
                shootCallback_([shooter, shootable, fake] {
                    if (auto* s = shootable.Get(); s && shooter) shooter->Shoot(s, fake);
                });
        }
    }
}

// ---- HealerWeapon ----

HealerWeapon::HealerWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> shootReloader,
                           std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable)
    : type_(type), shootReloader_(std::move(shootReloader)), shooter_(std::move(shooter)), shootable_(shootable) {}

bool HealerWeapon::BeginShoot(Entities::Entity* enemyTarget) {
    if (shooting_) return false;
    shooting_ = true;
    if (auto* s = shootable_.Get()) s->SetEnemyTarget(enemyTarget);
    EventShootBegan.Invoke();
    return true;
}

bool HealerWeapon::EndShoot() {
    if (!shooting_) return false;
    shooting_ = false;
    return true;
}

Entities::Entity* HealerWeapon::Shoot() {
    auto* s = shootable_.Get();
    return shooter_ && s ? shooter_->Shoot(s, false) : nullptr;
}

float HealerWeapon::ShootProgress() const { return ProgressOf(shootReloader_); }
bool HealerWeapon::ShootIsReady() const { return ReadyOf(shootReloader_); }

void HealerWeapon::Update(float delta) {
    if (!shootReloader_) return;
    shootReloader_->Update(delta);
    if (shooting_ && shootReloader_->IsReady()) {
        shootReloader_->Reload();
        auto shooter = shooter_;
        Host::Ref<Components::Shootable> shootable = shootable_;
        if (shootCallback_)
            shootCallback_([shooter, shootable] {
                if (auto* s = shootable.Get(); s && shooter) shooter->Shoot(s, false);
            });
    }
}

// ---- RayWeapon ----

RayWeapon::RayWeapon(WeaponType type, std::shared_ptr<Caster::ICaster> caster, Components::Shootable* shootable)
    : type_(type), caster_(std::move(caster)), shootable_(shootable) {}

bool RayWeapon::BeginShoot(Entities::Entity*) {
    if (shooting_) return false;
    auto* s = shootable_.Get();
    soundLoopIndex_ =
        Manager::IBattleServices::Current().PlayLoopSound(Manager::Audio::Laser, s ? s->transform() : nullptr);
    shooting_ = true;
    if (caster_) caster_->Begin(s);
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
    if (!reloader_) return;
    reloader_->Update(delta);
    if (spawning_ && reloader_->IsReady()) {
        reloader_->Reload();
        if (spawnCallback_) spawnCallback_({});
    }
}

}  // namespace Engine::Strategy::Weapon
