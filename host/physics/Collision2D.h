#pragma once

#include <array>
#include <cstdint>

#include "host/core/Math.h"

namespace Host {
class GameObject;
}

namespace Host::Physics {

class Collider2D;
class Rigidbody2D;

/// Every layer; the default mask of queries.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// One point of a solid contact, in world space. `normal` points from the other collider towards
/// the one receiving the report (the way this side would be pushed out).
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
};

/// A solid (non-trigger) contact as one side sees it. The pointers are valid during the call
/// only; keep a Ref to anything needed later. Exit reports carry no contact points.
struct Collision2D {
    /// The other object's collider, and the rigid body it is attached to (null when static).
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    /// The other collider's object.
    GameObject* gameObject = nullptr;
    /// This side's collider.
    Collider2D* ownCollider = nullptr;

    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    /// Contact `index` (0 or 1); the first one when out of range.
    const ContactPoint2D& GetContact(int index) const {
        return contacts[index > 0 && index < contactCount ? index : 0];
    }
};

/// Implemented by components that want contact reports. Reports are delivered to every component
/// of the collider's object and, when the collider sits on a child of its rigid body, to every
/// component of the rigid body's object as well (disabled components included, so begin/end
/// counts stay balanced). A contact involving a trigger collider is a trigger report.
///
/// Reports arrive after the physics step (never while the physics engine is locked), and at once
/// when a touching collider is disabled, destroyed or taken out of the simulation. A listener may
/// create, enable, disable and Destroy() objects and components, change bodies and cast rays; it
/// must not step the world or DestroyImmediate an object that has colliders.
class ICollisionListener {
public:
    virtual ~ICollisionListener() = default;

    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    virtual void OnCollisionExit2D(const Collision2D& collision) {}
    /// `other` is the other object's collider.
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
};

/// One ray-cast hit: where, the surface normal there, and how far along the ray.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    /// Distance from the origin in world units, and as a fraction of the cast distance.
    float distance = 0;
    float fraction = 0;

    /// True when something was hit.
    explicit operator bool() const { return collider != nullptr; }
};

/// Up to kMax ray-cast hits, nearest first; fixed capacity, so a cast allocates nothing.
class RaycastHits {
public:
    static constexpr int kMax = 10;

    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const RaycastHit2D& operator[](int i) const { return hits_[static_cast<size_t>(i)]; }
    const RaycastHit2D* begin() const { return hits_.data(); }
    const RaycastHit2D* end() const { return hits_.data() + count_; }

private:
    friend class PhysicsWorld;

    std::array<RaycastHit2D, kMax> hits_{};
    int count_ = 0;
};

/// World-space axis-aligned box around a collider.
struct Bounds2D {
    Vector2 center;
    Vector2 size;

    Vector2 min() const { return center - size * 0.5f; }
    Vector2 max() const { return center + size * 0.5f; }
    Vector2 extents() const { return size * 0.5f; }
    bool Contains(Vector2 p) const {
        Vector2 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
    }
};

}  // namespace Host::Physics
