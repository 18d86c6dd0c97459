/*
 * Writes the collision rules between the four battle layers into a physics world and maps a side
 * to its layer numbers. Configure has to run on each world that is to follow these rules.
 */
#include "engine/utils/BattleLayers.h"

#include "host/physics/PhysicsWorld.h"

namespace Engine::Utils {

using Components::FactionType;

void BattleLayers::Configure(Host::Physics::PhysicsWorld& world) {
    const int units[] = {AllyUnits, EnemyUnits};
    const int shots[] = {AllyShots, EnemyShots};
    for (int a : units)
        for (int b : units) world.SetLayerCollision(a, b, false);
    for (int a : shots)
        for (int b : shots) world.SetLayerCollision(a, b, false);
    // Among the pairs set here, only shots against the opposing units stay on: 10 with 9, and 11
    // with 8.
    world.SetLayerCollision(AllyShots, AllyUnits, false);
    world.SetLayerCollision(EnemyShots, EnemyUnits, false);
    world.SetLayerCollision(AllyShots, EnemyUnits, true);
    world.SetLayerCollision(EnemyShots, AllyUnits, true);
}

int BattleLayers::UnitLayer(FactionType side) {
    if (side == FactionType::Ally) return AllyUnits;
    if (side == FactionType::Enemy) return EnemyUnits;
    // A side that is neither Ally nor Enemy, such as Unknown, gets layer 0, which Configure leaves
    // untouched.
    return 0;
}

int BattleLayers::ShotLayer(FactionType side) {
    if (side == FactionType::Ally) return AllyShots;
    if (side == FactionType::Enemy) return EnemyShots;
    return 0;
}

}  // namespace Engine::Utils
