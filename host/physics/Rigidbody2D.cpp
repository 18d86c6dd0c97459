/*
 * Mirrors a component's settings and stored velocity onto a Box2D body that exists only while the
 * component is live. Most setters write the member first and then push it to the body if there is
 * one, so EnsureBody can build a later body from the members alone. ApplySettings is the common
 * path for pushing settings, and it ends in ApplyMass. Teardown goes the other way: a dynamic
 * body's velocity is read back, fixtures are released, and then the body goes. Operations that can
 * end contacts call DeliverImmediate last, once members and body agree again.
 */
#include "host/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"
#include "host/physics/PhysicsInternal.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Physics {

HOST_REGISTER_COMPONENT(Rigidbody2D, "Rigidbody2D");

// Writes go through the setters, so loaded values get the same clamps as calls from code: a mass
// of 0 is stored as 0.0001.
void Rigidbody2D::Reflect(Fields<Rigidbody2D>& f) {
    f.Property<RigidbodyType2D>(
         "bodyType", [](const Rigidbody2D& r) { return r.type_; },
         [](Rigidbody2D& r, RigidbodyType2D v) { r.SetBodyType(v); })
        .Property<float>(
            "mass", [](const Rigidbody2D& r) { return r.mass_; }, [](Rigidbody2D& r, float v) { r.SetMass(v); })
        .Property<float>(
            "gravityScale", [](const Rigidbody2D& r) { return r.gravityScale_; },
            [](Rigidbody2D& r, float v) { r.SetGravityScale(v); })
        .Property<float>(
            "drag", [](const Rigidbody2D& r) { return r.drag_; }, [](Rigidbody2D& r, float v) { r.SetDrag(v); })
        .Property<float>(
            "angularDrag", [](const Rigidbody2D& r) { return r.angularDrag_; },
            [](Rigidbody2D& r, float v) { r.SetAngularDrag(v); })
        .Property<bool>(
            "freezeRotation", [](const Rigidbody2D& r) { return r.freezeRotation_; },
            [](Rigidbody2D& r, bool v) { r.SetFreezeRotation(v); })
        .Property<bool>(
            "simulated", [](const Rigidbody2D& r) { return r.simulated_; },
            [](Rigidbody2D& r, bool v) { r.SetSimulated(v); });
}

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    // Freed without OnDisable (runtime teardown): drop the body quietly.
    if (!link_.body) return;
    PhysicsWorld::Impl& im = link_.world->impl();
    QuietScope quiet(im);
    // Both pointers are cleared because the colliders may outlive this body and would otherwise
    // point at freed objects. Unlike DestroyBody, nothing rejoins the world here.
    for (Collider2D* c : attached_) {
        im.DestroyFixture(c->fixture_);
        c->fixture_ = nullptr;
        c->attached_ = nullptr;
    }
    attached_.clear();
    im.DestroyBody(link_);
}

bool Rigidbody2D::Live() const { return isActiveAndEnabled() && !IsDestroying(); }

// Colliders already attached here are skipped, and those whose FindRigidbody gives another body,
// such as a nearer one, are left alone.
void Rigidbody2D::OnEnable() {
    if (!EnsureBody()) return;
    // Colliders below that were enabled first are static bodies until now: bring them here.
    for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>())
        if (c->Live() && c->attached_ != this && c->FindRigidbody() == this) c->Rebuild();
}

void Rigidbody2D::OnDisable() { DestroyBody(); }

bool Rigidbody2D::EnsureBody() {
    if (link_.body) return true;
    if (!Live()) return false;
    // A Kinematic body is also created as b2_dynamicBody; ApplySettings then gives it its
    // kinematic behaviour.
    PhysicsWorld::Current().impl().CreateBody(link_, transform(), this, nullptr,
                                             type_ == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody);
    ApplySettings();
    if (type_ != RigidbodyType2D::Static) {
        link_.body->SetLinearVelocity(ToB2(velocity_));
        link_.body->SetAngularVelocity(angularVelocity_ * Mathf::Deg2Rad);
    }
    return true;
}

void Rigidbody2D::DestroyBody() {
    if (!link_.body) return;
    PhysicsWorld::Impl& im = link_.world->impl();
    // Only a dynamic body's velocity is changed by the simulation. For the other types the members
    // already hold the value to keep.
    if (type_ == RigidbodyType2D::Dynamic) {
        velocity_ = FromB2(link_.body->GetLinearVelocity());
        angularVelocity_ = link_.body->GetAngularVelocity() * Mathf::Rad2Deg;
    }
    // Swapping the list out leaves attached_ empty before any collider rejoins, so Attach or
    // Detach calls made meanwhile cannot disturb the loops below.
    std::vector<Collider2D*> colliders;
    colliders.swap(attached_);
    for (Collider2D* c : colliders) {
        im.DestroyFixture(c->fixture_);
        c->fixture_ = nullptr;
        c->attached_ = nullptr;
    }
    im.DestroyBody(link_);
    // Colliders that stay enabled carry on as static bodies.
    for (Collider2D* c : colliders)
        if (c->Live()) c->Join();
    im.DeliverImmediate();
}

void Rigidbody2D::ApplySettings() {
    b2Body* b = link_.body;
    if (!b) return;
    b2BodyType want = type_ == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    // Dynamic and Kinematic map to the same Box2D type, so switching between them skips SetType,
    // which would destroy the contacts.
    if (b->GetType() != want) {
        b->SetType(want);
        LookForNewPairs(b);
    }
    bool kinematic = type_ == RigidbodyType2D::Kinematic;
    b->SetGravityScale(kinematic ? 0 : gravityScale_);
    b->SetLinearDamping(kinematic ? 0 : drag_);
    b->SetAngularDamping(kinematic ? 0 : angularDrag_);
    b->SetFixedRotation(freezeRotation_);
    if (b->IsEnabled() != simulated_) b->SetEnabled(simulated_);
    // Must come last: SetType and a changed SetFixedRotation make Box2D recompute mass from the
    // fixtures, overwriting the mass set here.
    ApplyMass();
}

void Rigidbody2D::ApplyMass() {
    b2Body* b = link_.body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    b2MassData md;
    if (type_ == RigidbodyType2D::Kinematic) {
        md.mass = PhysicsWorld::kKinematicMass;
        // A centre at the body's origin makes a kinematic body turn about its Transform position,
        // wherever its colliders lie.
        md.center.SetZero();
        md.I = PhysicsWorld::kKinematicMass;
    } else {
        // The colliders' areas give the centre and the spread; the mass is the one asked for.
        b->ResetMassData();
        b->GetMassData(&md);
        // Inertia scales with mass. If the areas give mass 4 and inertia 8 and mass_ is 1, inertia
        // becomes 2. With no mass from colliders the division is skipped.
        if (md.mass > 0) md.I *= mass_ / md.mass;
        md.mass = mass_;
    }
    b->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    RigidbodyType2D old = type_;
    // Read before type_ changes, so a body falling at (0, -5) keeps that velocity when it turns
    // Kinematic.
    if (link_.body && old == RigidbodyType2D::Dynamic) {
        velocity_ = FromB2(link_.body->GetLinearVelocity());
        angularVelocity_ = link_.body->GetAngularVelocity() * Mathf::Rad2Deg;
    }
    type_ = type;
    if (type_ == RigidbodyType2D::Static) {
        velocity_ = {};
        angularVelocity_ = 0;
    }
    if (!link_.body) return;
    ApplySettings();  // to or from static Box2D ends the contacts here
    // Set again after ApplySettings because SetType to static zeroes the velocity, and SetMassData
    // alters the linear velocity of a spinning body whose centre moves.
    if (type_ != RigidbodyType2D::Static) {
        link_.body->SetLinearVelocity(ToB2(velocity_));
        link_.body->SetAngularVelocity(angularVelocity_ * Mathf::Deg2Rad);
    }
    link_.world->impl().DeliverImmediate();
}

Vector2 Rigidbody2D::velocity() const {
    if (type_ == RigidbodyType2D::Static) return {};
    // For a live dynamic body velocity_ may be out of date, so Box2D is asked. A kinematic body
    // reports the velocity requested, not what the solver made of it.
    if (!link_.body || type_ == RigidbodyType2D::Kinematic) return velocity_;
    return FromB2(link_.body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (!IsFinite(v)) {
        Log::Errorf("[Physics] '{}': SetVelocity refused a non-finite velocity", name());
        return;
    }
    // Stored even without a body or while Static, so it takes effect when a moving body is next
    // made or switched to.
    velocity_ = v;
    if (link_.body && type_ != RigidbodyType2D::Static) link_.body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    if (type_ == RigidbodyType2D::Static) return 0;
    if (!link_.body || type_ == RigidbodyType2D::Kinematic) return angularVelocity_;
    return link_.body->GetAngularVelocity() * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Log::Errorf("[Physics] '{}': SetAngularVelocity refused a non-finite value", name());
        return;
    }
    // Box2D turns a fixed-rotation body that is given a spin; a frozen rotation means none.
    angularVelocity_ = freezeRotation_ ? 0 : degreesPerSecond;
    // Box2D works in radians: 180 degrees per second is passed as about 3.14.
    if (link_.body && type_ != RigidbodyType2D::Static)
        link_.body->SetAngularVelocity(angularVelocity_ * Mathf::Deg2Rad);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    gravityScale_ = scale;
    ApplySettings();
}

void Rigidbody2D::SetMass(float mass) {
    if (!std::isfinite(mass)) return;
    // Kept above zero because Box2D replaces a mass of zero or less with 1.
    mass_ = std::max(mass, 1e-4f);
    ApplyMass();
}

void Rigidbody2D::SetDrag(float drag) {
    if (!std::isfinite(drag)) return;
    // Negative damping would speed the body up, so -2 is stored as 0.
    drag_ = std::max(drag, 0.0f);
    ApplySettings();
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!std::isfinite(drag)) return;
    angularDrag_ = std::max(drag, 0.0f);
    ApplySettings();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    // Clearing the stored spin keeps it from returning when rotation is unfrozen or a kinematic
    // body's velocity is restored.
    if (freeze) angularVelocity_ = 0;
    ApplySettings();  // Box2D stops the spin of a body whose rotation it fixes
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    if (!link_.body) return;
    ApplySettings();  // Box2D ends the contacts of a disabled body here
    link_.world->impl().DeliverImmediate();
}

Vector2 Rigidbody2D::position() const {
    // After code moves the Transform, this still gives the body's old place until the next step
    // teleports it.
    return link_.body ? FromB2(link_.body->GetPosition()) : transform()->position().xy();
}

float Rigidbody2D::rotation() const {
    return link_.body ? link_.body->GetAngle() * Mathf::Rad2Deg : transform()->rotation();
}

int Rigidbody2D::GetAttachedColliders(std::span<Collider2D*> out) const {
    // Limited by the smaller size: with 5 attached and room for 2, the first 2 are copied and 2 is
    // returned.
    size_t n = std::min(out.size(), attached_.size());
    std::copy_n(attached_.begin(), n, out.begin());
    return static_cast<int>(n);
}

// Duplicates are not checked for, so callers must attach a collider once.
void Rigidbody2D::Attach(Collider2D* collider) { attached_.push_back(collider); }

// Keeps the order of the remaining colliders, and does nothing if the collider is not in the list.
void Rigidbody2D::Detach(Collider2D* collider) {
    attached_.erase(std::remove(attached_.begin(), attached_.end(), collider), attached_.end());
}

}  // namespace Host::Physics
