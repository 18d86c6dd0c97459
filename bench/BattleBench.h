// What the battle benchmarks share: an allocation counter over every operator new of the
// process, empty balance tables, and the physics layer's filter and a counting listener for the
// bare Box2D baselines. Included by one source file per benchmark program, since it replaces the
// global allocation functions.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include <box2d/box2d.h>

#include "engine/manager/IPreloadManager.h"
#include "host/physics/PhysicsWorld.h"

namespace BattleBench {

inline std::atomic<long long> gAllocations{0};

inline long long Allocations() { return gAllocations.load(std::memory_order_relaxed); }

inline void* Allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

// Empty balance tables: the bench units carry their own numbers.
struct NoPlans : Engine::Manager::IPreloadManager {
    Engine::Strategy::Skill::SkillConfigData skills;
    Engine::Strategy::Level::EnemyConfig config;
    Engine::Strategy::Booster::BoosterConfig boosters;
    std::shared_ptr<EntityProviders> providers = std::make_shared<EntityProviders>();
    std::shared_ptr<WeaponProviderMap> weapons = std::make_shared<WeaponProviderMap>();

    const Engine::Strategy::Skill::SkillConfigData& SkillConfigData() const override { return skills; }
    const Engine::Strategy::Level::EnemyConfig& EnemyConfig() const override { return config; }
    const Engine::Strategy::Booster::BoosterConfig& BoosterConfig() const override { return boosters; }
    std::shared_ptr<const EntityProviders> PlayerEntityProviders() const override { return providers; }
    std::shared_ptr<const EntityProviders> RomanEntityProviders() const override { return providers; }
    std::shared_ptr<const EntityProviders> EgyptEntityProviders() const override { return providers; }
    std::shared_ptr<const WeaponProviderMap> WeaponProviders() const override { return weapons; }
};

// The physics layer's filter: a matrix of 32 layers by fixture user data, every pair colliding
// unless switched off.
class LayerFilter : public b2ContactFilter {
public:
    LayerFilter() { std::fill(std::begin(masks), std::end(masks), 0xFFFFFFFFu); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        auto la = static_cast<uint32_t>(a->GetUserData().pointer);
        auto lb = static_cast<uint32_t>(b->GetUserData().pointer);
        return (masks[la] >> lb) & 1u;
    }
    uint32_t masks[32];
};

class CountingListener : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
    long begins = 0, ends = 0;
};

// The bare world set up as the physics layer sets up its own.
inline void SetUpBareWorld(b2World& world, LayerFilter& filter, CountingListener& listener) {
    world.SetAllowSleeping(false);
    world.SetContinuousPhysics(false);
    world.SetContactFilter(&filter);
    world.SetContactListener(&listener);
}

// A unit as the physics layer simulates a kinematic one: a heavy dynamic body without gravity or
// rotation, its box a sensor on `layer` (the fixture's user data, read by LayerFilter).
inline b2Body* AddUnitBody(b2World& world, b2Vec2 position, b2Vec2 halfSize, b2Vec2 offset, uint32_t layer,
                           b2Vec2 velocity) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    def.gravityScale = 0;
    def.fixedRotation = true;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(halfSize.x, halfSize.y, offset, 0);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.isSensor = true;
    fixture.density = 1;
    fixture.userData.pointer = layer;
    body->CreateFixture(&fixture);
    b2MassData mass{Host::Physics::PhysicsWorld::kKinematicMass, b2Vec2(0, 0),
                    Host::Physics::PhysicsWorld::kKinematicMass};
    body->SetMassData(&mass);
    body->SetLinearVelocity(velocity);
    return body;
}

}  // namespace BattleBench

void* operator new(std::size_t size) { return BattleBench::Allocate(size); }
void* operator new[](std::size_t size) { return BattleBench::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return BattleBench::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return BattleBench::AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return BattleBench::AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
