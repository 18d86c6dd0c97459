#include "engine/components/CollisionDetector.h"

#include "engine/entities/Entity.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void CollisionDetector::ClearCallbacks() {
    triggerEntered_ = nullptr;
    triggerExited_ = nullptr;
    collisionEntered_ = nullptr;
    collisionExited_ = nullptr;
}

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

HOST_REGISTER_COMPONENT(CollisionDetector, "CollisionDetector");

}  // namespace Engine::Components
