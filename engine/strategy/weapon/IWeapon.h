#pragma once

#include <cstdint>

#include "host/core/Event.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Strategy::Weapon {

/// What a weapon does when its timer comes round.
enum class WeaponType : int32_t { Melee = 0, Arrow = 1, Magic = 2, Healer = 3, Spawn = 4, Ray = 5 };

/// Decides when a unit strikes, shoots, spawns or casts; the damage is its unit's and its
/// projectiles' business. Built by the unit's weapon set-up and owned by the unit's Shootable,
/// which advances it every fixed step. Main thread, inside the fixed step.
class IWeapon {
public:
    virtual ~IWeapon() = default;

    /// Raised when the weapon is switched on (BeginShoot, or BeginSpawn for spawning weapons).
    Host::Event<> EventShootBegan;

    virtual WeaponType Type() const = 0;
    /// Switches shooting on at `enemyTarget`; false when it already is.
    virtual bool BeginShoot(Entities::Entity* enemyTarget) = 0;
    virtual bool BeginSpawn() = 0;
    /// Switches shooting off (the timer keeps its progress); false when it was off.
    virtual bool EndShoot() = 0;
    virtual bool EndSpawn() = 0;
    /// Advances the weapon's timers by `delta` seconds.
    virtual void Update(float delta) = 0;
};

}  // namespace Engine::Strategy::Weapon
