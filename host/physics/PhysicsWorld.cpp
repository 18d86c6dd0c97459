#include "host/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"
#include "host/physics/PhysicsInternal.h"

namespace Host::Physics {
namespace {

// Longest ray Box2D is asked to cast; an infinite one would poison its tree with NaN.
constexpr float kMaxRayDistance = 1.0e5f;

std::vector<PhysicsWorld*>& WorldStack() {
    static std::vector<PhysicsWorld*> stack;
    return stack;
}

Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void LookForNewPairs(b2Body* body) {
    // Refilter and SetType touch the proxies without flagging the world to pair them; placing the
    // body where it is raises that flag.
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

namespace {

bool TrulyDynamic(const b2Body* b) {
    if (b->GetType() != b2_dynamicBody) return false;
    const Rigidbody2D* rb = RigidbodyOf(b);
    return !rb || rb->bodyType() == RigidbodyType2D::Dynamic;
}

// Polygon in body space from a world-space outline. Box2D welds vertices closer than half a
// linear slop and asserts on degenerate hulls, so tiny or squashed boxes are widened.
void MakePolygon(const ColliderShape& shape, Vector2 bodyPos, float bodyRot, b2PolygonShape& out) {
    Vector2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = Rotate(shape.corners[i] - bodyPos, -bodyRot);
    Vector2 center = (c[0] + c[2]) * 0.5f;
    Vector2 u = (c[1] - c[0]) * 0.5f;
    Vector2 v = (c[3] - c[0]) * 0.5f;
    constexpr float kMinHalf = 0.005f;
    float lu = u.Magnitude(), lv = v.Magnitude();
    if (!(lu >= kMinHalf)) u = lu > 1e-12f ? u * (kMinHalf / lu) : Vector2{kMinHalf, 0};
    if (!(lv >= kMinHalf)) v = lv > 1e-12f ? v * (kMinHalf / lv) : Vector2{0, kMinHalf};
    lu = u.Magnitude();
    lv = v.Magnitude();
    if (std::fabs(Cross(u, v)) < 0.5f * lu * lv) {  // sheared flat by a scaled, rotated parent
        u = {lu, 0};
        v = {0, lv};
    }
    b2Vec2 pts[4] = {ToB2(center - u - v), ToB2(center + u - v), ToB2(center + u + v), ToB2(center - u + v)};
    out.Set(pts, 4);
}

void MakeCircle(const ColliderShape& shape, Vector2 bodyPos, float bodyRot, b2CircleShape& out) {
    out.m_p = ToB2(Rotate(shape.center - bodyPos, -bodyRot));
    out.m_radius = std::max(shape.radius, 0.001f);
}

// Collects up to kMax hits nearest first, clipping the ray once full.
class HitCollector : public b2RayCastCallback, public b2QueryCallback {
public:
    HitCollector(RaycastHits& hits, int& count, uint32_t mask, b2Vec2 origin, Vector2 dir, float distance)
        : hits_(hits), count_(count), mask_(mask), origin_(origin), dir_(dir), distance_(distance) {}

    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Accept(f)) return -1;  // filter out, keep the ray as it is
        Add(ColliderOf(f), FromB2(point), FromB2(normal), fraction);
        return count_ == RaycastHits::kMax ? At(RaycastHits::kMax - 1).fraction : 1.0f;
    }
    // The query at the origin: colliders the ray starts inside.
    bool ReportFixture(b2Fixture* f) override {
        if (Accept(f) && f->TestPoint(origin_)) Add(ColliderOf(f), FromB2(origin_), -dir_, 0);
        return true;
    }

private:
    RaycastHit2D& At(int i) { return const_cast<RaycastHit2D&>(hits_[i]); }

    bool Accept(const b2Fixture* f) const {
        Collider2D* c = ColliderOf(f);
        return c && (mask_ & (1u << ClampLayer(c->gameObject()->layer())));
    }

    void Add(Collider2D* c, Vector2 point, Vector2 normal, float fraction) {
        for (int i = 0; i < count_; ++i)
            if (At(i).collider == c) return;  // on the boundary: found by both passes
        if (count_ == RaycastHits::kMax && fraction >= At(count_ - 1).fraction) return;
        int i = count_ < RaycastHits::kMax ? count_++ : RaycastHits::kMax - 1;
        while (i > 0 && At(i - 1).fraction > fraction) {
            At(i) = At(i - 1);
            --i;
        }
        At(i) = RaycastHit2D{c, point, normal, fraction * distance_, fraction};
    }

    RaycastHits& hits_;
    int& count_;
    uint32_t mask_;
    b2Vec2 origin_;
    Vector2 dir_;
    float distance_;
};

}  // namespace

// ---- world ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) { WorldStack().push_back(this); }

PhysicsWorld::PhysicsWorld(DefaultTag) : impl_(std::make_unique<Impl>(this)), isDefault_(true) {}

PhysicsWorld::~PhysicsWorld() {
    auto& stack = WorldStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    // Components outlive the world: cut their links; Box2D frees the rest with the world.
    Impl& im = *impl_;
    ++im.quiet;
    for (Impl::Entry& e : im.entries) {
        *e.link = Detail::BodyLink{};
        if (e.rigidbody) {
            for (Collider2D* c : e.rigidbody->attached_) {
                c->fixture_ = nullptr;
                c->attached_ = nullptr;
            }
            e.rigidbody->attached_.clear();
        } else if (e.staticCollider) {
            e.staticCollider->fixture_ = nullptr;
        }
    }
    im.entries.clear();
}

PhysicsWorld& PhysicsWorld::Current() {
    auto& stack = WorldStack();
    return stack.empty() ? Default() : *stack.back();
}

PhysicsWorld& PhysicsWorld::Default() {
    // Never freed: components of a runtime that outlives static destruction may still point here.
    static PhysicsWorld* world = new PhysicsWorld(DefaultTag{});
    return *world;
}

void PhysicsWorld::Step(float seconds) {
    Impl& im = *impl_;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Errorf("[Physics] Step({}) refused: the step length must be a finite, non-negative number", seconds);
        return;
    }
    if (im.inStep || im.delivering) {
        Log::Error("[Physics] Step called from a contact report; refused");
        return;
    }
    im.PreSync();
    im.inStep = true;
    im.world.Step(seconds, im.velocityIterations, im.positionIterations);
    im.inStep = false;
    im.PostSync();
    im.Drain();
}

Vector2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }

void PhysicsWorld::SetGravity(Vector2 gravity) {
    if (!IsFinite(gravity)) {
        Log::Error("[Physics] SetGravity refused a non-finite value");
        return;
    }
    impl_->world.SetGravity(ToB2(gravity));
}

void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations) {
    impl_->velocityIterations = std::max(1, velocityIterations);
    impl_->positionIterations = std::max(1, positionIterations);
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    return (impl_->layerMasks[ClampLayer(layerA)] >> ClampLayer(layerB)) & 1u;
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Errorf("[Physics] SetLayerCollision({}, {}): layers are 0 to 31", layerA, layerB);
        return;
    }
    Impl& im = *impl_;
    uint32_t a = 1u << layerA, b = 1u << layerB;
    if (collide) {
        im.layerMasks[layerA] |= b;
        im.layerMasks[layerB] |= a;
    } else {
        im.layerMasks[layerA] &= ~b;
        im.layerMasks[layerB] &= ~a;
    }
    // Box2D re-filters existing contacts at the next step.
    for (b2Body* body = im.world.GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        LookForNewPairs(body);
    }
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const { return impl_->layerMasks[ClampLayer(layer)]; }

RaycastHits PhysicsWorld::RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) const {
    RaycastHits hits;
    Vector2 dir = direction.Normalized();
    if (!IsFinite(origin) || dir.SqrMagnitude() == 0 || !(distance >= 0)) return hits;
    distance = std::min(distance, kMaxRayDistance);
    b2Vec2 p1 = ToB2(origin);
    HitCollector collector(hits, hits.count_, layerMask, p1, dir, distance);
    b2AABB box;
    box.lowerBound = p1 - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p1 + b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&collector, box);
    if (distance > 0) impl_->world.RayCast(&collector, p1, ToB2(origin + dir * distance));
    return hits;
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) const {
    RaycastHits hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits[0];
}

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->entries.size()); }

int PhysicsWorld::TouchingContactCount() const {
    int n = 0;
    for (const b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++n;
    return n;
}

int PhysicsWorld::ContactCount() const { return impl_->world.GetContactCount(); }

// ---- Box2D side ----

PhysicsWorld::Impl::Impl(PhysicsWorld* o) : owner(o), world(b2Vec2(0, -10)) {
    std::fill(std::begin(layerMasks), std::end(layerMasks), kAllLayers);
    world.SetContactListener(this);
    world.SetContactFilter(this);
    // A sleeping body gets no new contacts from a trigger that appears around it.
    world.SetAllowSleeping(false);
    // Discrete collision, as engines default to per body; sub-stepping for time of impact would
    // sweep every kinematic body, since those are simulated as dynamic ones.
    world.SetContinuousPhysics(false);
    queue.reserve(256);
    immediate.reserve(32);
    listeners.reserve(16);
}

PhysicsWorld::Impl::~Impl() {
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
}

b2Body* PhysicsWorld::Impl::CreateBody(Detail::BodyLink& link, Transform* t, Rigidbody2D* rb,
                                       Collider2D* staticCollider, b2BodyType type) {
    Vector2 p = t->position().xy();
    float r = t->rotation();
    if (!IsFinite(p) || !std::isfinite(r)) {
        Log::Errorf("[Physics] '{}' has a non-finite position or rotation; its body starts at the origin",
                    t->name());
        p = {};
        r = 0;
    }
    b2BodyDef def;
    def.type = type;
    def.position = ToB2(p);
    def.angle = r * Mathf::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    b2Body* body = world.CreateBody(&def);
    link.body = body;
    link.world = owner;
    link.entry = static_cast<int>(entries.size());
    entries.push_back(Entry{&link, body, t, rb, staticCollider, p, r, body->GetPosition(), body->GetAngle()});
    return body;
}

void PhysicsWorld::Impl::DestroyBody(Detail::BodyLink& link) {
    if (!link.body) return;
    world.DestroyBody(link.body);  // ends its contacts (reported through EndContact)
    size_t i = static_cast<size_t>(link.entry);
    if (i != entries.size() - 1) {
        entries[i] = entries.back();
        entries[i].link->entry = static_cast<int>(i);
    }
    entries.pop_back();
    link = Detail::BodyLink{};
}

b2Fixture* PhysicsWorld::Impl::CreateFixture(b2Body* body, Collider2D* collider, const Transform* bodyTransform) {
    ColliderShape shape = collider->WorldShape();
    Vector2 pos = bodyTransform->position().xy();
    float rot = bodyTransform->rotation();
    b2PolygonShape poly;
    b2CircleShape circle;
    b2FixtureDef def;
    if (shape.isCircle) {
        MakeCircle(shape, pos, rot, circle);
        def.shape = &circle;
    } else {
        MakePolygon(shape, pos, rot, poly);
        def.shape = &poly;
    }
    def.isSensor = collider->isTrigger();
    def.density = 1;
    def.userData.pointer = reinterpret_cast<uintptr_t>(collider);
    collider->layer_ = ClampLayer(collider->gameObject()->layer());
    return body->CreateFixture(&def);
}

void PhysicsWorld::Impl::ReshapeFixture(b2Fixture* fixture, Collider2D* collider, const Transform* bodyTransform) {
    ColliderShape shape = collider->WorldShape();
    Vector2 pos = bodyTransform->position().xy();
    float rot = bodyTransform->rotation();
    b2Shape* s = fixture->GetShape();
    if (shape.isCircle && s->GetType() == b2Shape::e_circle)
        MakeCircle(shape, pos, rot, *static_cast<b2CircleShape*>(s));
    else if (!shape.isCircle && s->GetType() == b2Shape::e_polygon)
        MakePolygon(shape, pos, rot, *static_cast<b2PolygonShape*>(s));
    // Re-placing the body at its own pose refreshes the fixtures' bounds in the broad phase.
    b2Body* body = fixture->GetBody();
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

void PhysicsWorld::Impl::DestroyFixture(b2Fixture* fixture) { fixture->GetBody()->DestroyFixture(fixture); }

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    return (layerMasks[a->layer_] >> b->layer_) & 1u;
}

// Reports.

PhysicsWorld::Impl::Report PhysicsWorld::Impl::Capture(b2Contact* contact, bool begin) const {
    Report r;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    r.begin = begin;
    r.trigger = fa->IsSensor() || fb->IsSensor();
    r.fixtureA = fa;
    r.fixtureB = fb;
    r.colliderA = ColliderOf(fa);
    r.colliderB = ColliderOf(fb);
    r.bodyA = RigidbodyOf(fa->GetBody());
    r.bodyB = RigidbodyOf(fb->GetBody());
    if (begin && !r.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        r.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        r.normal = FromB2(wm.normal);
        for (int i = 0; i < r.pointCount; ++i) r.points[i] = FromB2(wm.points[i]);
    }
    return r;
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    if (quiet > 0) return;
    queue.push_back(Capture(contact, true));
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
    if (quiet > 0) return;
    if (inStep) {
        queue.push_back(Capture(contact, false));
        return;
    }
    // Outside the step a collider or body is going away. A begin nobody has heard of yet is
    // cancelled with this end; any other end is delivered while both colliders still exist.
    const b2Fixture* fa = contact->GetFixtureA();
    const b2Fixture* fb = contact->GetFixtureB();
    for (size_t i = next; i < queue.size(); ++i) {
        Report& q = queue[i];
        if (q.begin && !q.cancelled && q.fixtureA == fa && q.fixtureB == fb) {
            q.cancelled = true;
            return;
        }
    }
    immediate.push_back(Capture(contact, false));
}

void PhysicsWorld::Impl::PreSolve(b2Contact* contact, const b2Manifold*) {
    // Kinematic and static bodies pass through each other; the contact is still reported.
    if (!TrulyDynamic(contact->GetFixtureA()->GetBody()) && !TrulyDynamic(contact->GetFixtureB()->GetBody()))
        contact->SetEnabled(false);
}

void PhysicsWorld::Impl::Drain() {
    if (delivering) return;  // the loop below, further up the stack, picks new reports up
    delivering = true;
    // Exits caused by listeners go first: they follow the report being delivered, and any queued
    // begin of the same pair has been cancelled with them.
    for (;;) {
        Report r;
        if (immediateNext < immediate.size()) {
            r = immediate[immediateNext++];  // a copy: listeners may add reports
        } else if (next < queue.size()) {
            r = queue[next++];
            if (r.cancelled) continue;
        } else {
            break;
        }
        if (quiet == 0) Deliver(r);
    }
    immediate.clear();
    immediateNext = 0;
    queue.clear();
    next = 0;
    delivering = false;
}

void PhysicsWorld::Impl::Deliver(const Report& r) {
    Collider2D* a = r.colliderA.Get();
    Collider2D* b = r.colliderB.Get();
    if (!a || !b) return;  // freed meanwhile (DestroyImmediate from a listener)
    DeliverSide(r, a, b, r.bodyA.Get(), r.bodyB.Get(), false);
    a = r.colliderA.Get();
    b = r.colliderB.Get();
    if (a && b) DeliverSide(r, b, a, r.bodyB.Get(), r.bodyA.Get(), true);
}

void PhysicsWorld::Impl::DeliverSide(const Report& r, Collider2D* own, Collider2D* other, Rigidbody2D* ownBody,
                                     Rigidbody2D* otherBody, bool flip) {
    // Reports are never delivered from inside another one, so one list serves them all.
    std::vector<Target>& targets = listeners;
    targets.clear();
    GameObject* objects[2] = {own->gameObject(), ownBody ? ownBody->gameObject() : nullptr};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    for (GameObject* go : objects)
        if (go)
            for (const GameObject::ContactListener& l : go->ContactListeners())
                targets.push_back({Ref<Component>(l.component), l.listener});

    Collision2D collision;
    if (!r.trigger) {
        collision.collider = other;
        collision.rigidbody = otherBody;
        collision.gameObject = other->gameObject();
        collision.ownCollider = own;
        collision.contactCount = r.pointCount;
        Vector2 n = flip ? r.normal : -r.normal;  // towards `own`
        for (int i = 0; i < r.pointCount; ++i) collision.contacts[static_cast<size_t>(i)] = {r.points[i], n};
    }
    const char* what = r.trigger ? (r.begin ? "OnTriggerEnter2D" : "OnTriggerExit2D")
                                 : (r.begin ? "OnCollisionEnter2D" : "OnCollisionExit2D");
    // Refs: a listener may destroy components (Destroy only marks; DestroyImmediate frees).
    for (const Target& target : targets) {
        Component* c = target.component.Get();
        if (!c) continue;
        ICollisionListener* listener = target.listener;
        try {
            if (r.trigger) {
                if (r.begin)
                    listener->OnTriggerEnter2D(other);
                else
                    listener->OnTriggerExit2D(other);
            } else {
                if (r.begin)
                    listener->OnCollisionEnter2D(collision);
                else
                    listener->OnCollisionExit2D(collision);
            }
        } catch (...) {
            Log::Write(LogLevel::Exception, fmt::format("{} of '{}' threw: {}", what, c->name(),
                                                        Log::Describe(std::current_exception())));
        }
        // `other` may have been freed by that listener; stop telling about it.
        if (!r.colliderA.IsAlive() || !r.colliderB.IsAlive()) break;
    }
}

// Sync.

void PhysicsWorld::Impl::PreSync() {
    // Layers change rarely (a unit taking a side): the fixtures are walked only after one did.
    uint32_t epoch = GameObject::LayerEpoch();
    bool layersMoved = epoch != layerEpoch;
    layerEpoch = epoch;
    for (Entry& e : entries) {
        b2Body* body = e.body;
        Vector2 p = e.transform->position().xy();
        float r = e.transform->rotation();
        if (p != e.transformPos || r != e.transformRot) {
            if (IsFinite(p) && std::isfinite(r)) {
                body->SetTransform(ToB2(p), r * Mathf::Deg2Rad);
                e.bodyPos = body->GetPosition();
                e.bodyAngle = body->GetAngle();
            } else {
                Log::Errorf("[Physics] '{}' was moved to a non-finite place; its body stays", e.transform->name());
            }
            e.transformPos = p;
            e.transformRot = r;
        }
        if (!layersMoved) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = ColliderOf(f);
            int layer = ClampLayer(c->gameObject()->layer());
            if (layer != c->layer_) {
                c->layer_ = layer;
                f->Refilter();
                LookForNewPairs(body);
            }
        }
    }
}

void PhysicsWorld::Impl::PostSync() {
    for (Entry& e : entries) {
        Rigidbody2D* rb = e.rigidbody;
        if (!rb || rb->type_ == RigidbodyType2D::Static) continue;
        b2Body* body = e.body;
        if (rb->type_ == RigidbodyType2D::Kinematic) {
            // The solver may have nudged it; a kinematic body keeps the velocity it was given.
            b2Vec2 v = ToB2(rb->velocity_);
            float w = rb->angularVelocity_ * Mathf::Deg2Rad;
            if (body->GetLinearVelocity() != v) body->SetLinearVelocity(v);
            if (body->GetAngularVelocity() != w) body->SetAngularVelocity(w);
        }
        b2Vec2 bp = body->GetPosition();
        float ba = body->GetAngle();
        if (bp == e.bodyPos && ba == e.bodyAngle) continue;
        Transform* t = e.transform;
        t->SetPosition(Vector3(bp.x, bp.y, t->position().z));
        if (ba != e.bodyAngle) t->SetRotation(ba * Mathf::Rad2Deg);
        e.bodyPos = bp;
        e.bodyAngle = ba;
        e.transformPos = t->position().xy();
        e.transformRot = t->rotation();
    }
}

}  // namespace Host::Physics
