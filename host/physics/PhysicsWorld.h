#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "host/core/Math.h"
#include "host/physics/Collision2D.h"

namespace Host::Physics {

class Collider2D;
class Rigidbody2D;

/// One 2D physics world over Box2D: bodies, contacts, layer filtering and ray casts. Stepped only
/// by hand with Step(); nothing in the frame loop steps it.
///
/// Ownership: whoever builds a battle owns its world. A world made with the constructor becomes
/// Current() until it is destroyed (worlds nest like scopes); without one, Current() is the process
/// default. Rigidbody2D and Collider2D components join Current() when they are enabled and leave
/// their world when disabled or destroyed. Destroying a world drops the bodies still in it without
/// reports (their components keep working and join the current world when enabled again).
///
/// Body types and contacts: Box2D makes no contacts between a kinematic body and a static or
/// kinematic one, yet units move kinematically through static trigger areas and past each other.
/// So a Kinematic Rigidbody2D is simulated as a Box2D dynamic body with no gravity and no damping,
/// a mass and inertia of kKinematicMass (it pushes dynamic bodies as a kinematic body does and is
/// not pushed back), and its velocity restored after each step. Solid contacts where neither side is
/// truly dynamic (kinematic/kinematic, kinematic/static) are reported but given no collision
/// response. Static/static pairs are never reported. Switching between Dynamic and Kinematic keeps
/// every contact (no spurious exit/enter); switching to or from Static recreates them.
///
/// Transforms: before each step a body whose Transform was moved by code is teleported there;
/// after the step every moving body writes its position (z kept) and rotation back.
///
/// Main thread only. Nothing here may be called while Box2D is locked; the world makes sure it
/// never calls out then (contact reports are queued and delivered after the step).
class PhysicsWorld {
public:
    /// Mass (and rotational inertia) a kinematic body is simulated with.
    static constexpr float kKinematicMass = 1.0e9f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The innermost live world made with the constructor, else the process default.
    static PhysicsWorld& Current();
    /// The process default world, made on first use.
    static PhysicsWorld& Default();

    /// Advances the simulation by `seconds` and then delivers the contact reports of the step.
    /// Ignored (with a log line) when not finite or negative, or when called from a report.
    void Step(float seconds);

    /// World gravity, (0, -10) by default.
    Vector2 gravity() const;
    void SetGravity(Vector2 gravity);
    /// Constraint solver iterations per step (8 and 3 by default).
    void SetIterations(int velocityIterations, int positionIterations);

    /// Whether objects on these layers (0..31) make contacts; every pair does by default.
    bool GetLayerCollision(int layerA, int layerB) const;
    void SetLayerCollision(int layerA, int layerB, bool collide);
    /// The layers that `layer` makes contacts with, one bit per layer.
    uint32_t LayerCollisionMask(int layer) const;

    /// Every collider crossed by the ray, nearest first, at most RaycastHits::kMax. A collider the
    /// ray starts inside is hit at distance 0 with the normal facing back along the ray. Trigger
    /// colliders are hit too; `layerMask` selects the layers of the colliders' objects.
    RaycastHits RaycastAll(Vector2 origin, Vector2 direction,
                           float distance = std::numeric_limits<float>::infinity(),
                           uint32_t layerMask = kAllLayers) const;
    /// The nearest hit (falsy when none).
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                         float distance = std::numeric_limits<float>::infinity(),
                         uint32_t layerMask = kAllLayers) const;

    /// Bodies in the world (rigid bodies plus one per static collider); for tests and diagnostics.
    int BodyCount() const;
    /// Box2D contacts that are touching now; for tests and diagnostics.
    int TouchingContactCount() const;
    /// Every Box2D contact, touching or only overlapping in the broad phase; for diagnostics.
    int ContactCount() const;

    /// Not for user code: the Box2D side, used by the physics components.
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    struct DefaultTag {};
    explicit PhysicsWorld(DefaultTag);

    std::unique_ptr<Impl> impl_;
    bool isDefault_ = false;
};

}  // namespace Host::Physics
