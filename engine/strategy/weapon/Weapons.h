#pragma once

#include <functional>
#include <memory>

#include "engine/strategy/weapon/IWeapon.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Engine::Components {
class Shootable;
}
namespace Engine::Strategy::Reloader {
class IReloader;
}
namespace Engine::Strategy::Shooter {
class IShooter;
}
namespace Engine::Strategy::Spawner {
class ISpawner;
}
namespace Engine::Strategy::Caster {
class ICaster;
}

namespace Engine::Strategy::Weapon {

// The weapons the units build. Each holds its unit's Shootable weakly (the Shootable owns the
// weapon) and owns its reloaders, shooter, spawner or caster. Callbacks are the unit's; they run
// inside Update, in the fixed step.

/// A close-combat weapon: each reload calls the unit's strike. Without a reloader it strikes once
/// per BeginShoot.
class MeleeWeapon : public IWeapon {
public:
    MeleeWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader, Components::Shootable* shootable);

    WeaponType Type() const override { return type_; }
    bool BeginShoot(Entities::Entity* enemyTarget) override;
    bool BeginSpawn() override { return false; }
    bool EndShoot() override;
    bool EndSpawn() override { return false; }
    void Update(float delta) override;
    /// The unit's strike; it is given no action.
    void SetOnShoot(std::function<void(std::function<void()>)> callback) { shootCallback_ = std::move(callback); }
    bool IsShooting() const { return shooting_; }

private:
    WeaponType type_;
    std::shared_ptr<Reloader::IReloader> reloader_;
    Host::Ref<Components::Shootable> shootable_;
    bool shooting_ = false;
    std::function<void(std::function<void()>)> shootCallback_;
};

/// A projectile weapon: each reload calls the unit's shot handler and then, on the tween clock and in
/// real time (also while the game is paused), the shooter: 0.5 s later for the viking axe, at the
/// next tween update otherwise. The deferred shot is dropped when the unit's Shootable is gone.
class ShootWeapon : public IWeapon {
public:
    ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable);
    ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable, bool isViking);

    WeaponType Type() const override { return type_; }
    bool BeginShoot(Entities::Entity* enemyTarget) override;
    bool BeginSpawn() override { return false; }
    bool EndShoot() override;
    bool EndSpawn() override { return false; }
    void Update(float delta) override;
    void SetOnShoot(std::function<void(std::function<void()>)> callback) { shootCallback_ = std::move(callback); }

    float Progress() const;
    bool IsReady() const;
    bool IsShooting() const { return shooting_; }
    Host::Vector3 Destination() const { return destination_; }
    void SetDestination(Host::Vector3 destination) { destination_ = destination; }
    bool isFake() const { return isFake_; }
    void SetIsFake(bool fake) { isFake_ = fake; }

private:
    void ScheduleShot();

    WeaponType type_;
    std::shared_ptr<Reloader::IReloader> reloader_;
    std::shared_ptr<Shooter::IShooter> shooter_;
    Host::Ref<Components::Shootable> shootable_;
    bool shooting_ = false;
    std::function<void(std::function<void()>)> shootCallback_;
    bool isViking_ = false;
    Host::Vector3 destination_;
    bool isFake_ = false;
};

/// The mage's weapon: a summoning timer (raising EventShootBegan when switched on) and a casting
/// timer, both running every step whether the weapon is on or not.
class MagicWeapon : public IWeapon {
public:
    MagicWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> spawnReloader,
                std::shared_ptr<Spawner::ISpawner> spawner, std::shared_ptr<Reloader::IReloader> shootReloader,
                std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable);

    WeaponType Type() const override { return type_; }
    bool BeginShoot(Entities::Entity* enemyTarget) override;
    bool BeginSpawn() override;
    bool EndShoot() override;
    bool EndSpawn() override;
    void Update(float delta) override;
    /// The unit's cast handler, given the shot action.
    void SetOnShoot(std::function<void(std::function<void()>)> callback) { shootCallback_ = std::move(callback); }
    /// The unit's summon handler, given the function that summons.
    void SetOnSpawn(std::function<void(std::function<Entities::Entity*()>)> callback) {
        spawnCallback_ = std::move(callback);
    }

    Entities::Entity* Spawn();
    Entities::Entity* Shoot();
    /// Summon or cast at once, without the timers (replays of the other client's mage).
    Entities::Entity* SpawnForce() { return Spawn(); }
    Entities::Entity* ShootForce() { return Shoot(); }
    float SpawnProgress() const;
    bool SpawnIsReady() const;
    float ShootProgress() const;
    bool ShootIsReady() const;
    bool IsShooting() const { return shooting_; }
    bool IsSpawning() const { return spawning_; }
    Host::Vector3 Destination() const { return destination_; }
    void SetDestination(Host::Vector3 destination) { destination_ = destination; }
    bool isFake() const { return isFake_; }
    void SetIsFake(bool fake) { isFake_ = fake; }

private:
    WeaponType type_;
    std::shared_ptr<Reloader::IReloader> spawnReloader_;
    std::shared_ptr<Spawner::ISpawner> spawner_;
    std::shared_ptr<Reloader::IReloader> shootReloader_;
    std::shared_ptr<Shooter::IShooter> shooter_;
    Host::Ref<Components::Shootable> shootable_;
    bool shooting_ = false;
    std::function<void(std::function<void()>)> shootCallback_;
    bool spawning_ = false;
    std::function<void(std::function<Entities::Entity*()>)> spawnCallback_;
    Host::Vector3 destination_;
    bool isFake_ = false;
};

/// The healer's weapon: each reload hands the unit the shot, which it fires at the right moment of
/// its healing clip.
class HealerWeapon : public IWeapon {
public:
    HealerWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> shootReloader,
                 std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable);

    WeaponType Type() const override { return type_; }
    bool BeginShoot(Entities::Entity* enemyTarget) override;
    bool BeginSpawn() override { return false; }
    bool EndShoot() override;
    bool EndSpawn() override { return false; }
    void Update(float delta) override;
    void SetOnShoot(std::function<void(std::function<void()>)> callback) { shootCallback_ = std::move(callback); }

    Entities::Entity* Shoot();
    float ShootProgress() const;
    bool ShootIsReady() const;
    bool IsShooting() const { return shooting_; }
    Host::Vector3 Destination() const { return destination_; }
    void SetDestination(Host::Vector3 destination) { destination_ = destination; }

private:
    WeaponType type_;
    std::shared_ptr<Reloader::IReloader> shootReloader_;
    std::shared_ptr<Shooter::IShooter> shooter_;
    Host::Ref<Components::Shootable> shootable_;
    bool shooting_ = false;
    std::function<void(std::function<void()>)> shootCallback_;
    Host::Vector3 destination_;
};

/// The statue's laser: a looping sound and a cast ray while on.
class RayWeapon : public IWeapon {
public:
    RayWeapon(WeaponType type, std::shared_ptr<Caster::ICaster> caster, Components::Shootable* shootable);

    WeaponType Type() const override { return type_; }
    bool BeginShoot(Entities::Entity* enemyTarget) override;
    bool BeginSpawn() override { return false; }
    bool EndShoot() override;
    bool EndSpawn() override { return false; }
    void Update(float delta) override;
    int SoundLoopIndex() const { return soundLoopIndex_; }
    bool IsShooting() const { return shooting_; }

private:
    WeaponType type_;
    std::shared_ptr<Caster::ICaster> caster_;
    Host::Ref<Components::Shootable> shootable_;
    bool shooting_ = false;
    int soundLoopIndex_ = -1;
};

/// The statue's gold income: each reload calls the statue's spawn handler.
class GoldSpawner : public IWeapon {
public:
    GoldSpawner(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader);

    WeaponType Type() const override { return type_; }
    bool BeginShoot(Entities::Entity*) override { return false; }
    bool BeginSpawn() override;
    bool EndShoot() override { return false; }
    bool EndSpawn() override;
    void Update(float delta) override;
    void SetOnSpawn(std::function<void(std::function<void()>)> callback) { spawnCallback_ = std::move(callback); }
    bool IsSpawning() const { return spawning_; }

private:
    WeaponType type_;
    std::shared_ptr<Reloader::IReloader> reloader_;
    bool spawning_ = false;
    std::function<void(std::function<void()>)> spawnCallback_;
};

}  // namespace Engine::Strategy::Weapon
