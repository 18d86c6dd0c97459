#pragma once

#include "host/core/Math.h"

namespace Host::Physics {
class Collider2D;
}
namespace Engine::Entities {
class Entity;
}

namespace Engine::Utils {

/// Links between physics colliders and battle entities.
struct PhysicsUtils {
    /// The Entity on the rigid body the collider is attached to; null for a static collider or a
    /// body without an entity.
    static Entities::Entity* GetEntity(const Host::Physics::Collider2D* collider);
    /// The entity's own collider, else the first collider attached to its rigid body, else null.
    static Host::Physics::Collider2D* GetCollider(const Entities::Entity* entity);
    /// The launch velocity that carries a body from `from` to `to` in `time` seconds under the
    /// current world's gravity.
    static Host::Vector2 CalculateVelocity(Host::Vector2 from, Host::Vector2 to, float time);
};

}  // namespace Engine::Utils
