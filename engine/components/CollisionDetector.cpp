/*
 * Turns physics contacts into reports between entities. The physics handlers find the entity
 * behind the other collider and, for a beginning contact, add a position; the Report methods
 * filter through Accepts and call the stored callback with the own entity first.
 */
#include "engine/components/CollisionDetector.h"

#include "engine/entities/Entity.h"
#include "engine/utils/PhysicsUtils.h"
#include "host/physics/Collider2D.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

// From here on Accepts refuses reports, since it needs a callback. A report already running goes
// on with its own copy.
void CollisionDetector::ClearCallbacks() {
    triggerEntered_ = nullptr;
    triggerExited_ = nullptr;
    collisionEntered_ = nullptr;
    collisionExited_ = nullptr;
}

// The partner is tested for null before its methods are called. One that is alive but being
// destroyed is refused as well, and the same test guards exits: a partner that dies during a
// contact brings no exit report, so a receiver can't rely on enters and exits pairing up.
bool CollisionDetector::Accepts(const BeginCallback& cb, Entities::Entity* other) const {
    return cb && IsAlive() && other && other->IsAlive() && !other->IsDestroying();
}
bool CollisionDetector::Accepts(const EndCallback& cb, Entities::Entity* other) const {
    return cb && IsAlive() && other && other->IsAlive() && !other->IsDestroying();
}

// The callbacks are copied before the call: a rule may unregister this entity meanwhile.
void CollisionDetector::ReportTriggerEnter(Entities::Entity* other, Host::Vector2 ownCentre) {
    if (!Accepts(triggerEntered_, other)) return;
    auto cb = triggerEntered_;
    cb(Entity(), other, ownCentre);
}
void CollisionDetector::ReportTriggerExit(Entities::Entity* other) {
    if (!Accepts(triggerExited_, other)) return;
    auto cb = triggerExited_;
    cb(Entity(), other);
}
void CollisionDetector::ReportCollisionEnter(Entities::Entity* other, Host::Vector2 point) {
    if (!Accepts(collisionEntered_, other)) return;
    auto cb = collisionEntered_;
    cb(Entity(), other, point);
}
void CollisionDetector::ReportCollisionExit(Entities::Entity* other) {
    if (!Accepts(collisionExited_, other)) return;
    auto cb = collisionExited_;
    cb(Entity(), other);
}

void CollisionDetector::Awake() { collider_ = Utils::PhysicsUtils::GetCollider(Entity()); }

Host::Physics::Collider2D* CollisionDetector::Collider() const {
    // Looked up again while empty, which covers a collider that was not there yet in Awake.
    if (!collider_) collider_ = Utils::PhysicsUtils::GetCollider(Entity());
    return collider_.Get();
}

void CollisionDetector::OnTriggerEnter2D(Host::Physics::Collider2D* other) {
    Host::Physics::Collider2D* own = Collider();
    // Without an own collider the report still goes out, with a default vector as the centre.
    ReportTriggerEnter(Utils::PhysicsUtils::GetEntity(other), own ? own->bounds().center : Host::Vector2{});
}
void CollisionDetector::OnTriggerExit2D(Host::Physics::Collider2D* other) {
    ReportTriggerExit(Utils::PhysicsUtils::GetEntity(other));
}
void CollisionDetector::OnCollisionEnter2D(const Host::Physics::Collision2D& collision) {
    // The contact point is read before Accepts filters anything, so the collision must carry at
    // least one contact.
    ReportCollisionEnter(Utils::PhysicsUtils::GetEntity(collision.collider), collision.GetContact(0).point);
}
void CollisionDetector::OnCollisionExit2D(const Host::Physics::Collision2D& collision) {
    ReportCollisionExit(Utils::PhysicsUtils::GetEntity(collision.collider));
}

HOST_REGISTER_COMPONENT(CollisionDetector, "CollisionDetector");

}  // namespace Engine::Components
