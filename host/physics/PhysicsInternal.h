#pragma once

// The Box2D side of the physics layer; included only by host/physics sources.

#include <cmath>
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "host/core/GameObject.h"
#include "host/core/Object.h"
#include "host/physics/Collider2D.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody2D.h"

namespace Host::Physics {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
/// Layers outside 0..31 filter as layer 0.
inline int ClampLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }
// Box2D's user-data getters are not const.
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
inline Rigidbody2D* RigidbodyOf(const b2Body* b) {
    return reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(b)->GetUserData().pointer);
}

/// Makes the next step pair the body's fixtures anew (after a filter or type change).
void LookForNewPairs(b2Body* body);

// Box2D's filter has 16 category bits; layers are 32, so the world filters by its own matrix.
struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
    explicit Impl(PhysicsWorld* owner);
    ~Impl() override;

    // One body and what the per-step sync knows of it.
    struct Entry {
        Detail::BodyLink* link;
        b2Body* body;                  // link->body, kept here so the sync does not go through the link
        Transform* transform;
        Rigidbody2D* rigidbody;        // null for a static collider's own body
        Collider2D* staticCollider;    // the owner of that own body
        Vector2 transformPos;          // the Transform as last synced
        float transformRot;
        b2Vec2 bodyPos;                // the body as last synced
        float bodyAngle;
    };

    // One begin or end of a contact, captured while Box2D reports it.
    struct Report {
        bool begin = false;
        bool trigger = false;
        bool cancelled = false;
        const b2Fixture* fixtureA = nullptr;
        const b2Fixture* fixtureB = nullptr;
        Ref<Collider2D> colliderA, colliderB;
        Ref<Rigidbody2D> bodyA, bodyB;
        int pointCount = 0;
        Vector2 points[2];
        Vector2 normal;  // from A to B
    };

    // Bodies and fixtures.
    b2Body* CreateBody(Detail::BodyLink& link, Transform* t, Rigidbody2D* rb, Collider2D* staticCollider,
                       b2BodyType type);
    void DestroyBody(Detail::BodyLink& link);
    b2Fixture* CreateFixture(b2Body* body, Collider2D* collider, const Transform* bodyTransform);
    void ReshapeFixture(b2Fixture* fixture, Collider2D* collider, const Transform* bodyTransform);
    void DestroyFixture(b2Fixture* fixture);
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

    // Reports.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    Report Capture(b2Contact* contact, bool begin) const;
    // Delivers every queued report, step reports and immediate exits, in order.
    void Drain();
    void DeliverImmediate() { Drain(); }
    void Deliver(const Report& r);
    void DeliverSide(const Report& r, Collider2D* own, Collider2D* other, Rigidbody2D* ownBody,
                     Rigidbody2D* otherBody, bool flip);

    void PreSync();
    void PostSync();

    PhysicsWorld* owner;
    b2World world;
    int velocityIterations = 8;
    int positionIterations = 3;
    uint32_t layerMasks[32];
    // GameObject::LayerEpoch() as of the last layer check.
    uint32_t layerEpoch = 0;

    std::vector<Entry> entries;

    // Reports of the step, delivered after it; `next` is the first not yet delivered.
    std::vector<Report> queue;
    size_t next = 0;
    // Exit reports of contacts ended outside the step (a collider or body going away); delivered
    // at once, or right after the report being delivered when a listener caused them.
    std::vector<Report> immediate;
    size_t immediateNext = 0;
    bool inStep = false;
    bool delivering = false;
    int quiet = 0;  // > 0 while bodies are dropped without reports
    // The listeners of the side being told, taken before the first call (a listener may add or
    // destroy components); the capacity stays, so delivery allocates nothing once it has grown.
    struct Target {
        Ref<Component> component;
        ICollisionListener* listener;
    };
    std::vector<Target> listeners;
};

/// Suppresses reports while bodies are torn down without lifecycle calls.
class QuietScope {
public:
    explicit QuietScope(PhysicsWorld::Impl& impl) : impl_(impl) { ++impl_.quiet; }
    ~QuietScope() { --impl_.quiet; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    PhysicsWorld::Impl& impl_;
};

}  // namespace Host::Physics
