/*
 * Keeps a collider's Box2D fixture in line with the component's state. Enabling puts the fixture
 * on a live Rigidbody2D found through the parents, or else on a static body the collider owns;
 * disabling takes it out and sends the exit reports. A non-null fixture_ means the collider is
 * simulated, and attached_ then tells which of the two bodies holds it. Setters reshape a live
 * fixture from WorldShape, which also feeds bounds.
 */
#include "host/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/PhysicsInternal.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Physics {

HOST_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D");
HOST_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D");

Collider2D::~Collider2D() {
    // Freed without OnDisable (runtime teardown): drop the fixture quietly.
    if (!fixture_) return;
    if (attached_) {
        PhysicsWorld::Impl& im = attached_->link_.world->impl();
        // Destroying the fixture ends its contacts, and without this EndContact would record exits
        // for a collider that is being destroyed.
        QuietScope quiet(im);
        im.DestroyFixture(fixture_);
        attached_->Detach(this);
    } else if (ownBody_.body) {
        PhysicsWorld::Impl& im = ownBody_.world->impl();
        QuietScope quiet(im);
        im.DestroyBody(ownBody_);
    }
    fixture_ = nullptr;
    attached_ = nullptr;
}

bool Collider2D::Live() const { return isActiveAndEnabled() && !IsDestroying(); }

void Collider2D::OnEnable() { Join(); }

void Collider2D::OnDisable() { Leave(); }

// Only the body the lookup returns is considered: when it is not live, the collider becomes static
// instead of trying one further up.
Rigidbody2D* Collider2D::FindRigidbody() const {
    Rigidbody2D* rb = GetComponentInParent<Rigidbody2D>();
    return rb && rb->Live() ? rb : nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return fixture_ ? attached_ : FindRigidbody(); }

void Collider2D::Join() {
    if (fixture_ || !Live()) return;
    Rigidbody2D* rb = FindRigidbody();
    // When the rigid body cannot provide a body, the collider falls through to a static one.
    if (rb && rb->EnsureBody()) {
        fixture_ = rb->link_.world->impl().CreateFixture(rb->link_.body, this, rb->transform());
        attached_ = rb;
        rb->Attach(this);
        rb->ApplyMass();
        return;
    }
    PhysicsWorld::Impl& im = PhysicsWorld::Current().impl();
    b2Body* body = im.CreateBody(ownBody_, transform(), nullptr, this, b2_staticBody);
    fixture_ = im.CreateFixture(body, this, transform());
}

void Collider2D::Leave() {
    if (!fixture_) return;
    PhysicsWorld::Impl* im = nullptr;
    b2Fixture* fixture = fixture_;
    fixture_ = nullptr;
    if (attached_) {
        Rigidbody2D* rb = attached_;
        im = &rb->link_.world->impl();
        attached_ = nullptr;
        rb->Detach(this);
        im->DestroyFixture(fixture);  // ends its contacts
        rb->ApplyMass();
    } else {
        // Taken before DestroyBody, which resets ownBody_ and with it the world pointer needed
        // below.
        im = &ownBody_.world->impl();
        im->DestroyBody(ownBody_);  // ends its contacts
    }
    // Listeners run only now, when the collider already reads as out of the simulation, so a
    // nested Leave returns at once.
    im->DeliverImmediate();
}

// Listeners may run between the two calls. Join checks again, so a collider they disabled stays
// out and one that has already joined gets no second fixture.
void Collider2D::Rebuild() {
    Leave();
    Join();
}

void Collider2D::Reshape() {
    // Nothing to do outside the simulation: Join builds the fixture from the current shape.
    if (!fixture_) return;
    if (attached_) {
        attached_->link_.world->impl().ReshapeFixture(fixture_, this, attached_->transform());
        attached_->ApplyMass();
    } else {
        ownBody_.world->impl().ReshapeFixture(fixture_, this, transform());
    }
}

void Collider2D::SetOffset(Vector2 offset) {
    if (!IsFinite(offset) || offset == offset_) return;
    offset_ = offset;
    Reshape();
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A contact must end as the kind it began as, so the collider is made anew.
    if (fixture_) Rebuild();
}

Bounds2D Collider2D::bounds() const {
    ColliderShape s = WorldShape();
    if (s.isCircle) return {s.center, Vector2{s.radius * 2, s.radius * 2}};
    // A unit box turned by 45 degrees has corners about 0.71 from its centre, which gives a size
    // of about 1.41 by 1.41.
    Vector2 lo = s.corners[0], hi = s.corners[0];
    for (const Vector2& c : s.corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// ---- box ----

void BoxCollider2D::Reflect(Fields<BoxCollider2D>& f) {
    // Writes go through the setters, so reflected values get the same checks and reshape a live
    // fixture.
    f.Property<Vector2>(
         "size", [](const BoxCollider2D& c) { return c.size_; }, [](BoxCollider2D& c, Vector2 v) { c.SetSize(v); })
        .Property<Vector2>(
            "offset", [](const BoxCollider2D& c) { return c.offset(); },
            [](BoxCollider2D& c, Vector2 v) { c.SetOffset(v); })
        .Property<bool>(
            "isTrigger", [](const BoxCollider2D& c) { return c.isTrigger(); },
            [](BoxCollider2D& c, bool v) { c.SetIsTrigger(v); });
}

void BoxCollider2D::SetSize(Vector2 size) {
    if (!IsFinite(size)) return;
    // The sign is dropped before comparing, so (-2, 3) on a (2, 3) box changes nothing.
    size = {std::fabs(size.x), std::fabs(size.y)};
    if (size == size_) return;
    size_ = size;
    Reshape();
}

ColliderShape BoxCollider2D::WorldShape() const {
    ColliderShape s;
    const Transform* t = transform();
    Vector2 h = size_ * 0.5f;
    Vector2 o = offset();
    // The corners go round in order, because MakePolygon takes 0 to 1 and 0 to 3 as the two sides.
    // Size (2, 1) with offset (1, 0) spans x 0 to 2 and y -0.5 to 0.5 before the Transform
    // applies.
    const Vector2 local[4] = {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    for (int i = 0; i < 4; ++i) s.corners[static_cast<size_t>(i)] = t->TransformPoint(Vector3(local[i])).xy();
    s.center = t->TransformPoint(Vector3(o)).xy();
    return s;
}

// ---- circle ----

void CircleCollider2D::Reflect(Fields<CircleCollider2D>& f) {
    f.Property<float>(
         "radius", [](const CircleCollider2D& c) { return c.radius_; },
         [](CircleCollider2D& c, float v) { c.SetRadius(v); })
        .Property<Vector2>(
            "offset", [](const CircleCollider2D& c) { return c.offset(); },
            [](CircleCollider2D& c, Vector2 v) { c.SetOffset(v); })
        .Property<bool>(
            "isTrigger", [](const CircleCollider2D& c) { return c.isTrigger(); },
            [](CircleCollider2D& c, bool v) { c.SetIsTrigger(v); });
}

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius)) return;
    radius = std::fabs(radius);
    if (radius == radius_) return;
    radius_ = radius;
    Reshape();
}

ColliderShape CircleCollider2D::WorldShape() const {
    ColliderShape s;
    s.isCircle = true;
    const Transform* t = transform();
    s.center = t->TransformPoint(Vector3(offset())).xy();
    Vector3 scale = t->lossyScale();
    // Absolute values keep a mirrored Transform from giving a negative radius: 0.5 under scale (2,
    // -3) becomes 1.5.
    s.radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return s;
}

}  // namespace Host::Physics
