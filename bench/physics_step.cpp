// One 60 Hz physics step of a crowded battlefield: our layer (bodies as components, transforms
// synced, every contact reported to listeners) against Box2D alone with the same bodies.
//
// The crowd, on a strip 0.1 wide per body and 3 high: 70% kinematic units (a solid 0.5 x 1 box
// and a trigger circle of reach), 25% dynamic projectiles without gravity (trigger boxes), 5%
// static trigger areas (2 x 3); each unit overlaps a few others. Every second the moving bodies
// turn round, so contacts keep beginning and ending.
//
//   BM_LayerStep           our PhysicsWorld::Step with the components
//   BM_LayerStepUnitsApart the same with the units on a layer that ignores itself (units still
//                          meet projectiles and areas): what a battle's layer matrix can save
//   BM_Box2DSameBodies     Box2D set up as our layer sets it up (kinematic bodies simulated as
//                          heavy dynamic ones, so kinematic/static pairs make contacts), with a
//                          listener that only counts
//   BM_Box2DRealKinematic  Box2D with true kinematic bodies, for reference: it skips the
//                          kinematic/static and kinematic/kinematic pairs altogether

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/physics/Collider2D.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody2D.h"

namespace {

using namespace Host;
using namespace Host::Physics;

constexpr float kDt = 1.0f / 60.0f;

enum class Kind { Unit, Projectile, Area };

struct Placement {
    Kind kind;
    float x, y, vx;
};

std::vector<Placement> Crowd(int n) {
    std::mt19937 rng(42);
    float w = static_cast<float>(n) * 0.1f;
    std::uniform_real_distribution<float> px(0, w), py(0, 3), speed(0.5f, 1.5f);
    std::vector<Placement> out;
    for (int i = 0; i < n; ++i) {
        int slot = i % 20;
        Kind k = slot == 0 ? Kind::Area : (slot < 6 ? Kind::Projectile : Kind::Unit);
        out.push_back({k, px(rng), py(rng), k == Kind::Area ? 0 : (i % 2 ? speed(rng) : -speed(rng))});
    }
    return out;
}

class Counter : public Component, public ICollisionListener {
public:
    void OnCollisionEnter2D(const Collision2D&) override { ++count; }
    void OnCollisionExit2D(const Collision2D&) override { ++count; }
    void OnTriggerEnter2D(Collider2D*) override { ++count; }
    void OnTriggerExit2D(Collider2D*) override { ++count; }
    long count = 0;
};

void LayerStep(benchmark::State& state, bool unitsApart) {
    Log::SetConsoleEnabled(false);
    HeadlessDriver driver;
    PhysicsWorld world;
    world.SetGravity({0, 0});
    constexpr int kUnitLayer = 8;
    if (unitsApart) world.SetLayerCollision(kUnitLayer, kUnitLayer, false);
    std::vector<Rigidbody2D*> moving;
    std::vector<Counter*> counters;
    for (const Placement& p : Crowd(static_cast<int>(state.range(0)))) {
        GameObject* go = GameObject::Create("Body");
        go->transform()->SetPosition({p.x, p.y, 0});
        if (p.kind == Kind::Unit) go->SetLayer(kUnitLayer);
        if (p.kind != Kind::Area) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetBodyType(p.kind == Kind::Unit ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
            rb->SetGravityScale(0);
            rb->SetFreezeRotation(true);
            rb->SetVelocity({p.vx, 0});
            moving.push_back(rb);
        }
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(p.kind == Kind::Area ? Vector2{2, 3} : p.kind == Kind::Unit ? Vector2{0.5f, 1} : Vector2{0.2f, 0.2f});
        box->SetIsTrigger(p.kind != Kind::Unit);
        if (p.kind == Kind::Unit) {
            auto* reach = go->AddComponent<CircleCollider2D>();
            reach->SetRadius(0.4f);
            reach->SetIsTrigger(true);
        }
        counters.push_back(go->AddComponent<Counter>());
    }
    int step = 0;
    for (auto _ : state) {
        if (++step % 60 == 0)
            for (Rigidbody2D* rb : moving) rb->SetVelocity(-rb->velocity());
        world.Step(kDt);
    }
    long reports = 0;
    for (Counter* c : counters) reports += c->count;
    state.counters["reports/step"] = benchmark::Counter(static_cast<double>(reports) / static_cast<double>(step));
    state.counters["contacts"] = world.TouchingContactCount();
}

void BM_LayerStep(benchmark::State& state) { LayerStep(state, false); }
void BM_LayerStepUnitsApart(benchmark::State& state) { LayerStep(state, true); }

class CountingListener : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override { ++count; }
    void EndContact(b2Contact*) override { ++count; }
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        if (emulated && c->GetFixtureA()->GetBody()->GetUserData().pointer == 1 &&
            c->GetFixtureB()->GetBody()->GetUserData().pointer == 1)
            c->SetEnabled(false);
    }
    bool emulated = false;
    long count = 0;
};

void Box2DStep(benchmark::State& state, bool emulateKinematic) {
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(!emulateKinematic);  // our layer keeps every body awake
    world.SetContinuousPhysics(!emulateKinematic);  // and steps discretely
    CountingListener listener;
    listener.emulated = emulateKinematic;
    world.SetContactListener(&listener);
    std::vector<b2Body*> moving;
    for (const Placement& p : Crowd(static_cast<int>(state.range(0)))) {
        b2BodyDef def;
        def.position.Set(p.x, p.y);
        def.fixedRotation = true;
        def.gravityScale = 0;
        // User data 1 marks a body that is not truly dynamic (for the emulated contact rule).
        if (p.kind == Kind::Area) {
            def.type = b2_staticBody;
            def.userData.pointer = 1;
        } else if (p.kind == Kind::Unit) {
            def.type = emulateKinematic ? b2_dynamicBody : b2_kinematicBody;
            def.userData.pointer = 1;
        } else {
            def.type = b2_dynamicBody;
        }
        def.linearVelocity.Set(p.vx, 0);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        if (p.kind == Kind::Area)
            box.SetAsBox(1, 1.5f);
        else if (p.kind == Kind::Unit)
            box.SetAsBox(0.25f, 0.5f);
        else
            box.SetAsBox(0.1f, 0.1f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.isSensor = p.kind != Kind::Unit;
        body->CreateFixture(&fd);
        if (p.kind == Kind::Unit) {
            b2CircleShape reach;
            reach.m_radius = 0.4f;
            fd.shape = &reach;
            fd.isSensor = true;
            body->CreateFixture(&fd);
            if (emulateKinematic) {
                b2MassData md{PhysicsWorld::kKinematicMass, b2Vec2(0, 0), PhysicsWorld::kKinematicMass};
                body->SetMassData(&md);
            }
        }
        if (p.kind != Kind::Area) moving.push_back(body);
    }
    int step = 0;
    for (auto _ : state) {
        if (++step % 60 == 0)
            for (b2Body* b : moving) b->SetLinearVelocity(-b->GetLinearVelocity());
        world.Step(kDt, 8, 3);
    }
    state.counters["reports/step"] =
        benchmark::Counter(2.0 * static_cast<double>(listener.count) / static_cast<double>(step));
    int touching = 0;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
    state.counters["contacts"] = touching;
}

void BM_Box2DSameBodies(benchmark::State& state) { Box2DStep(state, true); }
void BM_Box2DRealKinematic(benchmark::State& state) { Box2DStep(state, false); }

}  // namespace

BENCHMARK(BM_LayerStep)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerStepUnitsApart)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DSameBodies)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DRealKinematic)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
