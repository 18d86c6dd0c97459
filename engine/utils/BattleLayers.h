#pragma once

#include <cstdint>

#include "engine/components/FactionComponent.h"

namespace Host::Physics {
class PhysicsWorld;
}

namespace Engine::Utils {

/// The physics layers of the battle. Each side's units and each side's projectiles stand on a layer
/// of their own, given with the side (FactionComponent's side layer), and the pairs no collision
/// rule acts on (unit with unit, a projectile with its own side or with another projectile) never
/// become contacts. Everything else (bases, rear areas, statues, mines) stays on the default
/// layer and meets everything.
struct BattleLayers {
    static constexpr int AllyUnits = 8;
    static constexpr int EnemyUnits = 9;
    static constexpr int AllyShots = 10;
    static constexpr int EnemyShots = 11;

    /// Sets the layer matrix of a battle's physics world.
    static void Configure(Host::Physics::PhysicsWorld& world);
    /// The layer of a unit or a projectile of `side`; the default layer for a side of neither kind.
    static int UnitLayer(Components::FactionType side);
    static int ShotLayer(Components::FactionType side);
};

}  // namespace Engine::Utils
