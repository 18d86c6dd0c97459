#pragma once

#include "host/core/Math.h"

namespace Engine::Entities {
class Entity;
}
namespace Engine::Manager {
class IEntityManager;
}

namespace Engine::Collision {

/// A collision rule: sees every contact reported from `entity`'s side (each contact between two
/// registered entities arrives twice, once from each side). Both entities are alive when it runs.
/// Called inside the physics stage of the fixed step.
class ICollisionListener {
public:
    virtual ~ICollisionListener() = default;
    virtual void OnCollisionEntered(Entities::Entity* entity, Entities::Entity* otherEntity, Host::Vector2 position,
                                    Manager::IEntityManager* manager) = 0;
    virtual void OnCollisionExited(Entities::Entity* entity, Entities::Entity* otherEntity,
                                   Manager::IEntityManager* manager) = 0;
};

}  // namespace Engine::Collision
