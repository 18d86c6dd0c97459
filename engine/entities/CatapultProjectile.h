#pragma once

#include "engine/entities/Entity.h"
#include "host/core/Math.h"

namespace Engine::Entities {

/// The catapult's boulder. Its explosion comes with the projectile entities; its move calls it on
/// landing.
class CatapultProjectile : public Entity {
    ENGINE_ENTITY(CatapultProjectile, Entity)

public:
    /// Bursts at the world position; nothing until the projectile's own rules arrive.
    virtual void OnExplosion(Host::Vector3 position) {}
};

}  // namespace Engine::Entities
