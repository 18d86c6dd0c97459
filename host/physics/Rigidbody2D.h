#pragma once

#include <span>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"

class b2Body;

namespace Host::Physics {

class Collider2D;
class PhysicsWorld;

/// How a body moves: by forces and gravity, only by its velocity, or not at all.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

namespace Detail {
/// A Box2D body as a component holds it, with its place in the world's per-step sync list.
struct BodyLink {
    b2Body* body = nullptr;
    PhysicsWorld* world = nullptr;
    int entry = -1;
};
}  // namespace Detail

/// A simulated body. Colliders on its object and on descendants (up to the next Rigidbody2D) are
/// attached to it; colliders without one are static bodies of their own.
///
/// Lifetime: the Box2D body exists while the component is enabled and its object active, and it
/// goes (with exit reports for whatever it touched) when the component is disabled or destroyed;
/// attached colliders that stay enabled then become static. Settings made while there is no body
/// are kept and applied when it is made. May be changed from contact reports and updates, never
/// from inside Box2D (the world guarantees user code never runs there).
class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    /// Dynamic and Kinematic switch in place; to or from Static the contacts are made anew.
    void SetBodyType(RigidbodyType2D type);

    /// Linear velocity in world units per second (zero for a static body).
    Vector2 velocity() const;
    /// Non-finite values are refused with a log line.
    void SetVelocity(Vector2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Multiplier of the world's gravity; applies to dynamic bodies only.
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Mass of a dynamic body (its colliders' areas only set the centre and the inertia).
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear and angular damping of a dynamic body.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    /// A body that is not simulated makes no contacts and is not hit by ray casts.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    /// World position and rotation (degrees) of the body; the Transform's when there is no body.
    Vector2 position() const;
    float rotation() const;

    /// Fills `out` with the colliders attached now, in attachment order; returns how many.
    int GetAttachedColliders(std::span<Collider2D*> out) const;
    int attachedColliderCount() const { return static_cast<int>(attached_.size()); }

    static void Reflect(Fields<Rigidbody2D>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld;

    // Whether the body should exist now.
    bool Live() const;
    // Makes the Box2D body when the component is live; true when there is one.
    bool EnsureBody();
    void DestroyBody();
    // Re-applies type, gravity, damping, rotation lock, mass and the simulated flag.
    void ApplySettings();
    void ApplyMass();
    void Attach(Collider2D* collider);
    void Detach(Collider2D* collider);

    // Settings.
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    // Velocity asked for (kept while there is no body, and restored on kinematic bodies).
    Vector2 velocity_;
    float angularVelocity_ = 0;

    // The Box2D body and the colliders attached to it (not owned; they detach before they go).
    Detail::BodyLink link_;
    std::vector<Collider2D*> attached_;
};

}  // namespace Host::Physics

template <>
struct Host::EnumNames<Host::Physics::RigidbodyType2D> {
    static constexpr std::pair<Host::Physics::RigidbodyType2D, const char*> values[] = {
        {Host::Physics::RigidbodyType2D::Dynamic, "Dynamic"},
        {Host::Physics::RigidbodyType2D::Kinematic, "Kinematic"},
        {Host::Physics::RigidbodyType2D::Static, "Static"},
    };
};
