#pragma once

#include <functional>

#include "host/core/Math.h"
#include "engine/components/EntityComponent.h"
#include "host/physics/Collision2D.h"

namespace Engine::Components {

/// Forwards the physics contacts of its object to the hub (the physics world delivers them after
/// its step, inside the hub's physics stage): at most one per object, on an object
/// that also carries an Updater. The hub sets the callbacks while the entity is registered and
/// clears them on removal; nothing is reported while a callback is unset, while the own entity is
/// dead, for a partner without an entity, or for a dead partner.
class CollisionDetector : public EntityComponent, public Host::Physics::ICollisionListener {
public:
    using BeginCallback = std::function<void(Entities::Entity*, Entities::Entity*, Host::Vector2)>;
    using EndCallback = std::function<void(Entities::Entity*, Entities::Entity*)>;

    CollisionDetector& SetTriggerEntered(BeginCallback cb) { triggerEntered_ = std::move(cb); return *this; }
    CollisionDetector& SetTriggerExited(EndCallback cb) { triggerExited_ = std::move(cb); return *this; }
    CollisionDetector& SetCollisionEntered(BeginCallback cb) { collisionEntered_ = std::move(cb); return *this; }
    CollisionDetector& SetCollisionExited(EndCallback cb) { collisionExited_ = std::move(cb); return *this; }
    void ClearCallbacks();
    bool HasCallbacks() const { return triggerEntered_ || triggerExited_ || collisionEntered_ || collisionExited_; }

    /// A trigger contact began; `ownCentre` is the centre of the own collider's bounds.
    void ReportTriggerEnter(Entities::Entity* other, Host::Vector2 ownCentre);
    void ReportTriggerExit(Entities::Entity* other);
    /// A solid contact began at `point` (its first contact point).
    void ReportCollisionEnter(Entities::Entity* other, Host::Vector2 point);
    void ReportCollisionExit(Entities::Entity* other);

    /// The entity's own collider (found when the component is created).
    Host::Physics::Collider2D* Collider() const;

    // Physics reports for this object.
    void OnTriggerEnter2D(Host::Physics::Collider2D* other) override;
    void OnTriggerExit2D(Host::Physics::Collider2D* other) override;
    void OnCollisionEnter2D(const Host::Physics::Collision2D& collision) override;
    void OnCollisionExit2D(const Host::Physics::Collision2D& collision) override;

protected:
    void Awake() override;

private:
    bool Accepts(const BeginCallback& cb, Entities::Entity* other) const;
    bool Accepts(const EndCallback& cb, Entities::Entity* other) const;

    mutable Host::Ref<Host::Physics::Collider2D> collider_;
    BeginCallback triggerEntered_;
    EndCallback triggerExited_;
    BeginCallback collisionEntered_;
    EndCallback collisionExited_;
};

}  // namespace Engine::Components
