#pragma once

#include <array>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/physics/Collision2D.h"
#include "host/physics/Rigidbody2D.h"
#include "host/scene/Fields.h"

class b2Fixture;

namespace Host::Physics {

/// A collider's outline in world space: a convex quadrilateral or a circle.
struct ColliderShape {
    bool isCircle = false;
    std::array<Vector2, 4> corners{};
    Vector2 center;
    float radius = 0;
};

/// Base of the 2D colliders. A collider is attached to the nearest Rigidbody2D on its object or
/// its parents (when that one is enabled); without one it is a static body of its own, placed at
/// its Transform and moved with it.
///
/// Lifetime: the collider is in the simulation while it is enabled and its object active; when it
/// is disabled, deactivated or destroyed it leaves at once and exit reports go out for everything
/// it touched. Size, offset and radius changes reshape it in place (contacts carry on);
/// changing isTrigger makes it anew (exit, then enter on the next step if still touching).
/// Moving or scaling a collider's own object relative to its rigid body is not followed; set the
/// offset instead, or disable and enable the collider.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    /// The rigid body it is attached to; while it is out of the simulation, the one it would join.
    /// Null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    /// World-space box around the collider as its Transform stands now.
    Bounds2D bounds() const;
    /// Whether the collider is in the simulation now.
    bool IsSimulated() const { return fixture_ != nullptr; }

    /// The collider's outline in world space as its Transform stands now.
    virtual ColliderShape WorldShape() const = 0;

protected:
    Collider2D() = default;

    void OnEnable() override;
    void OnDisable() override;

    /// Derived classes call this when their geometry changed.
    void Reshape();

private:
    friend class Rigidbody2D;
    friend class PhysicsWorld;

    bool Live() const;
    // The enabled rigid body this collider belongs to, or null.
    Rigidbody2D* FindRigidbody() const;
    // Leaves the simulation (exit reports at once); then joins again when live.
    void Rebuild();
    void Join();
    void Leave();

    // Settings.
    Vector2 offset_;
    bool isTrigger_ = false;

    // Simulation state: the fixture, on the attached body or on a static body of its own.
    b2Fixture* fixture_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    Detail::BodyLink ownBody_;
    int layer_ = 0;  // the object's layer the fixture's filter was made for
};

/// A rectangle of `size` centred on the offset, scaled and rotated with its Transform.
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;

    Vector2 size() const { return size_; }
    /// Sides shorter than 0.01 are simulated as 0.01.
    void SetSize(Vector2 size);

    ColliderShape WorldShape() const override;
    static void Reflect(Fields<BoxCollider2D>& fields);

private:
    Vector2 size_{1, 1};
};

/// A circle of `radius` around the offset, scaled by the larger of its Transform's scales.
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;

    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape WorldShape() const override;
    static void Reflect(Fields<CircleCollider2D>& fields);

private:
    float radius_ = 0.5f;
};

}  // namespace Host::Physics
