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

/// What the four shooting weapons share: the on/off switch, the unit's target and the shot handler.
class ShootingWeapon : public IWeapon {
public:
    WeaponType Type() const override { return type_; }
    /// Switches on at `enemyTarget` and raises EventShootBegan; false (target ignored) when on already.
    bool BeginShoot(Entities::Entity* enemyTarget) override;
    bool BeginSpawn() override { return false; }
    bool EndShoot() override;
    bool EndSpawn() override { return false; }
    /// The unit's shot handler, given the shot action (or none).
    void SetOnShoot(std::function<void(std::function<void()>)> callback) { shootCallback_ = std::move(callback); }
    bool IsShooting() const { return shooting_; }

protected:
    ShootingWeapon(WeaponType type, Components::Shootable* shootable) : type_(type), shootable_(shootable) {}
    /// BeginShoot without raising the event.
    bool SwitchOn(Entities::Entity* enemyTarget);
    /// Advances `reloader` and tells whether a shot is due: with a reloader, once per reload while on;
    /// without one, once per switch-on (which it switches off).
    bool ShotDue(Reloader::IReloader* reloader, float delta);

    WeaponType type_;
    Host::Ref<Components::Shootable> shootable_;
    bool shooting_ = false;
    std::function<void(std::function<void()>)> shootCallback_;
};

/// A close-combat weapon: each reload calls the unit's strike (given no action). Without a reloader
/// it strikes once per BeginShoot.
class MeleeWeapon : public ShootingWeapon {
public:
    MeleeWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader, Components::Shootable* shootable);

    void Update(float delta) override;

private:
    std::shared_ptr<Reloader::IReloader> reloader_;
};

/// A projectile weapon: each reload calls the unit's shot handler and then, on the tween clock and in
/// real time (also while the game is paused), the shooter: 0.5 s later for the viking axe, at the
/// next tween update otherwise. The deferred shot is dropped when the unit's Shootable is gone.
class ShootWeapon : public ShootingWeapon {
public:
    ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable);
    ShootWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> reloader,
                std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable, bool isViking);

    void Update(float delta) override;

    float Progress() const;
    bool IsReady() const;
    Host::Vector3 Destination() const { return destination_; }
    void SetDestination(Host::Vector3 destination) { destination_ = destination; }
    bool isFake() const { return isFake_; }
    void SetIsFake(bool fake) { isFake_ = fake; }

private:
    void ScheduleShot();

    std::shared_ptr<Reloader::IReloader> reloader_;
    std::shared_ptr<Shooter::IShooter> shooter_;
    bool isViking_ = false;
    Host::Vector3 destination_;
    bool isFake_ = false;
};

/// The mage's weapon: a summoning timer (raising EventShootBegan when switched on) and a casting
/// timer, both running every step whether the weapon is on or not.
class MagicWeapon : public ShootingWeapon {
public:
    MagicWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> spawnReloader,
                std::shared_ptr<Spawner::ISpawner> spawner, std::shared_ptr<Reloader::IReloader> shootReloader,
                std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable);

    /// Switches casting on without raising EventShootBegan (summoning raises it).
    bool BeginShoot(Entities::Entity* enemyTarget) override { return SwitchOn(enemyTarget); }
    bool BeginSpawn() override;
    bool EndSpawn() override;
    void Update(float delta) override;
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
    bool IsSpawning() const { return spawning_; }
    Host::Vector3 Destination() const { return destination_; }
    void SetDestination(Host::Vector3 destination) { destination_ = destination; }
    bool isFake() const { return isFake_; }
    void SetIsFake(bool fake) { isFake_ = fake; }

private:
    std::shared_ptr<Reloader::IReloader> spawnReloader_;
    std::shared_ptr<Spawner::ISpawner> spawner_;
    std::shared_ptr<Reloader::IReloader> shootReloader_;
    std::shared_ptr<Shooter::IShooter> shooter_;
    bool spawning_ = false;
    std::function<void(std::function<Entities::Entity*()>)> spawnCallback_;
    Host::Vector3 destination_;
    bool isFake_ = false;
};

/// The healer's weapon: each reload hands the unit the shot, which it fires at the right moment of
/// its healing clip.
class HealerWeapon : public ShootingWeapon {
public:
    HealerWeapon(WeaponType type, std::shared_ptr<Reloader::IReloader> shootReloader,
                 std::shared_ptr<Shooter::IShooter> shooter, Components::Shootable* shootable);

    void Update(float delta) override;

    Entities::Entity* Shoot();
    float ShootProgress() const;
    bool ShootIsReady() const;
    Host::Vector3 Destination() const { return destination_; }
    void SetDestination(Host::Vector3 destination) { destination_ = destination; }

private:
    std::shared_ptr<Reloader::IReloader> shootReloader_;
    std::shared_ptr<Shooter::IShooter> shooter_;
    Host::Vector3 destination_;
};

/// The statue's laser: a looping sound and a cast ray while on.
class RayWeapon : public IWeapon {
public:
    RayWeapon(WeaponType type, std::shared_ptr<Caster::ICaster> caster, Components::Shootable* shootable);
    /// Stops the loop sound of a beam still on (its statue went away mid-beam).
    ~RayWeapon() override;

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
