/*
 * Finds the entity behind a collider and the collider of an entity, both by way of the rigid body,
 * and computes launch velocities for thrown bodies.
 */
#include "engine/utils/PhysicsUtils.h"

#include <array>
#include <cmath>

#include "engine/entities/Entity.h"
#include "host/core/GameObject.h"
#include "host/physics/Collider2D.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody2D.h"

namespace Engine::Utils {

Entities::Entity* PhysicsUtils::GetEntity(const Host::Physics::Collider2D* collider) {
    if (!collider) return nullptr;
    // Going through the body means that a collider on a child object still leads to the entity
    // beside that body.
    Host::Physics::Rigidbody2D* body = collider->attachedRigidbody();
    return body ? body->GetComponent<Entities::Entity>() : nullptr;
}

Host::Physics::Collider2D* PhysicsUtils::GetCollider(const Entities::Entity* entity) {
    if (!entity) return nullptr;
    if (auto* own = entity->GetComponent<Host::Physics::Collider2D>()) return own;
    auto* body = entity->GetComponent<Host::Physics::Rigidbody2D>();
    if (!body) return nullptr;
    // One shared buffer of ten is enough: only the first attached collider is wanted.
    static std::array<Host::Physics::Collider2D*, 10> buffer;
    return body->GetAttachedColliders(buffer) > 0 ? buffer[0] : nullptr;
}

Host::Vector2 PhysicsUtils::CalculateVelocity(Host::Vector2 from, Host::Vector2 to, float time) {
    float gravity = std::fabs(Host::Physics::PhysicsWorld::Current().gravity().y);
    // Assumes gravity pulls toward -y, and time must not be 0. The added term offsets the fall:
    // with gravity 10, time 2 and equal heights, the upward speed is 10, giving one second up and
    // one down.
    return {(to.x - from.x) / time, (to.y - from.y) / time + gravity * 0.5f * time};
}

}  // namespace Engine::Utils
