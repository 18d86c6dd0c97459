#pragma once

#include <vector>

#include "engine/components/FactionComponent.h"
#include "engine/strategy/shooter/IShooter.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Engine::Components {
class DamageDealer;
}
namespace Engine::Manager {
class IEntityManager;
}
namespace Engine::Strategy::Provider {
class IProvider;
}

namespace Engine::Strategy::Shooter {

// The shooters take their objects from a provider (not owned; the battle's preloaded factories
// outlive them), place them under the battle view, register them and leave the damage to the
// object's own dealer. The short waits run on the tween clock and are dropped with their object.

/// Arrows, axes, boulders and tower arrows on a ballistic arc: at the living target (0.5 above its
/// feet), else `Range` ahead of the muzzle, and 0.5 further.
class BezierShooter : public IShooter {
public:
    /// `dealer` is the shooting unit's (its Range is the default reach; held weakly).
    BezierShooter(Provider::IProvider* provider, bool towerPower, Components::DamageDealer* dealer);

    Entities::Entity* Shoot(Components::Shootable* shootable, bool isFake) override;
    Entities::Entity* Shoot(Components::Shootable* shootable, bool isFake, bool isViking);
    static void DestroyAfterMoveBezier(Entities::Entity* arrow);
    /// Where a shot from the muzzle `from` lands (the target or the default aim, 0.5 further).
    Host::Vector3 AimPoint(Components::Shootable* shootable, Host::Vector3 from) const;

private:
    Provider::IProvider* provider_;
    bool towerPower_;
    Host::Ref<Host::Object> dealer_;
};

/// The healer's effect: made at the wounded ally; 0.2 s later it plays its healing clip and heals by
/// the healer's damage roll.
class HealerShooter : public IShooter {
public:
    explicit HealerShooter(Provider::IProvider* provider) : provider_(provider) {}

    Entities::Entity* Shoot(Components::Shootable* shootable, bool isFake) override;
    static void Explose(Entities::Entity* item, Components::DamageDealer* shootDealer, Entities::Entity* enemy,
                        float damage);
    static void HealerGiveHealth(Components::DamageDealer* shootDealer, Entities::Entity* enemy, float damage);
    static void DestroyAfterExplosion(Entities::Entity* magic);

private:
    Provider::IProvider* provider_;
};

/// The mage's spell: made where the target stands; 0.2 s later it bursts there, hitting every
/// enemy within squared range 2 (none when the spell is fake: the other client deals that damage).
class MagicShooter : public IShooter {
public:
    explicit MagicShooter(Provider::IProvider* provider) : provider_(provider) {}

    Entities::Entity* Shoot(Components::Shootable* shootable, bool isFake) override;
    static void Explose(Entities::Entity* item, Components::DamageDealer* shootDealer, float damage,
                        Components::FactionType faction, Host::Vector3 destination);
    static void MagicTakeDamage(Manager::IEntityManager* entityManager, Components::DamageDealer* shootDealer,
                                float damage, Components::FactionType factionType, Host::Vector3 destination);
    static void DestroyAfterExplosion(Entities::Entity* magic);

private:
    Provider::IProvider* provider_;
};

}  // namespace Engine::Strategy::Shooter
