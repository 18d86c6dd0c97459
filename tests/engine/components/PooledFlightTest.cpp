// Flights of pooled objects: an object that lands, waits its 2 s on the ground, is taken back to its
// pool during that wait and handed out again must fly its next flight to the end; the wait of the
// last life must not end the new one.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"
#include "engine/components/Move.h"
#include "engine/manager/IPoolManager.h"
#include "host/scene/Template.h"

using namespace MechanicsTest;
using Components::ArrowMove;
using Components::Move;

namespace {

constexpr float kStep = 0.016666668f;

// One battle tick: the fixed step, then a frame of the runtime (tweens, destruction pass).
void Tick(World& w) {
    w.hub->Step(kStep);
    w.Frame();
}

// A pooled object flown by `mover` (ArrowMove or Move), pool id "Pooled<mover>".
std::shared_ptr<const Host::Template> Prefab(const std::string& mover, const std::string& bodyType) {
    std::string json = R"({"name": "Pooled", "components": [
        {"type": "Arrow", "Type": "Unknown"}, {"type": "FactionComponent", "Faction": "Ally"},
        {"type": "Updater"}, {"type": "PointComponent"}, {"type": "Poolable", "PoolId": "Pooled@MOVER"},
        {"type": "Rigidbody2D", "bodyType": "@BODY"},
        {"type": "CircleCollider2D", "radius": 0.15, "isTrigger": true}, {"type": "@MOVER"}]})";
    for (auto [key, value] : {std::pair<std::string, std::string>{"@MOVER", mover}, {"@BODY", bodyType}})
        for (size_t at; (at = json.find(key)) != std::string::npos;) json.replace(at, key.size(), value);
    return Host::Template::Parse("Test/Pooled" + mover, json);
}

struct Flight {
    const char* name;
    std::string mover, bodyType;
    // Starts a flight from where the object stands to `to`; `done` runs when the flight's wait ends.
    std::function<void(Entities::Entity*, Host::Vector3 to, std::function<void()> done)> launch;
    // Whether the object has come down at the end of its flight.
    std::function<bool(Entities::Entity*, Host::Vector3 to)> down;
    // The time of the second flight.
    float seconds;
};

TEST(PooledFlight, AnObjectReusedDuringItsLastLandingWaitFliesItsNextFlightToTheEnd) {
    const Flight flights[] = {
        {"arrow", "ArrowMove", "Dynamic",
         [](Entities::Entity* e, Host::Vector3 to, std::function<void()> done) {
             e->GetComponent<ArrowMove>()->Fly(to, std::move(done), 1);
         },
         [](Entities::Entity* e, Host::Vector3) { return e->GetComponent<ArrowMove>()->Landed(); },
         14.0f / 15},
        {"curve", "Move", "Kinematic",
         [](Entities::Entity* e, Host::Vector3 to, std::function<void()> done) {
             e->GetComponent<Move>()->MoveBezierToDestination(to, std::move(done), 1);
         },
         [](Entities::Entity* e, Host::Vector3 to) {
             Host::Vector3 p = e->transform()->localPosition();
             return std::fabs(p.x - to.x) < 1e-4f && std::fabs(p.y - to.y) < 1e-4f;
         },
         14.0f / 24},
    };
    for (const Flight& f : flights) {
        World w;
        auto prefab = Prefab(f.mover, f.bodyType);
        auto* pools = w.hub->PoolManager();
        // Each flight's callback ends the object's life, as a shot's does.
        int firstDone = 0, secondDone = 0;
        auto Shoot = [&](Host::Vector3 to, int& done) {
            Entities::Entity* e = pools->Instantiate(prefab);
            e->transform()->SetLocalPosition({0, 1, 0});
            w.hub->AddEntity(e);
            Host::Ref<Entities::Entity> self(e);
            f.launch(e, to, [self, &done] {
                ++done;
                if (auto* s = self.Get()) s->KillMe();
            });
            return e;
        };
        const Host::Vector3 near{6, 1, 0}, far{14, 1, 0};
        Entities::Entity* first = Shoot(near, firstDone);
        int n = 0;
        while (!f.down(first, near) && n++ < 600) Tick(w);
        ASSERT_LT(n, 600) << f.name;
        // Hit while it lies: back to the pool with its wait still running.
        first->KillMe();
        Tick(w);
        ASSERT_FALSE(first->gameObject()->activeSelf()) << f.name << ": returned to its pool";
        for (int i = 0; i < 100; ++i) Tick(w);  // 1.7 s of the 2 s wait gone

        Entities::Entity* second = Shoot(far, secondDone);
        ASSERT_EQ(second, first) << f.name << ": the pool hands the same object out again";
        n = 0;
        bool lost = false;
        while (!f.down(second, far) && n++ < 600 && !lost) {
            Tick(w);
            lost = secondDone != 0 || !second->IsAlive();
        }
        if (lost) {
            ADD_FAILURE() << f.name << ": the flight ended in the air after " << n << " ticks";
            continue;
        }
        ASSERT_LT(n, 600) << f.name;
        EXPECT_LE(std::fabs(n * kStep - f.seconds), 2 * kStep)
            << f.name << ": the whole flight, " << n << " ticks";
        for (int i = 0; i < 115; ++i) Tick(w);
        EXPECT_EQ(secondDone, 0) << f.name << ": still on the ground";
        for (int i = 0; i < 6; ++i) Tick(w);
        EXPECT_EQ(secondDone, 1) << f.name << ": two seconds on the ground, then the callback";
        EXPECT_EQ(firstDone, 0) << f.name << ": the first life's wait never ends";
        EXPECT_FALSE(second->gameObject()->activeSelf()) << f.name << ": back in the pool";
    }
}

TEST(PooledFlight, AUnitReusedAfterACurveIsNotEndedByThatCurvesWaitInItsNextLife) {
    World w;
    auto prefab = Prefab("Move", "Kinematic");
    auto* pools = w.hub->PoolManager();
    Entities::Entity* unit = pools->Instantiate(prefab);
    w.hub->AddEntity(unit);
    Host::Ref<Entities::Entity> self(unit);
    int done = 0;
    unit->GetComponent<Move>()->MoveBezierToDestination(
        {3, 0, 0},
        [self, &done] {
            ++done;
            if (auto* s = self.Get()) s->KillMe();
        },
        1);
    for (int i = 0; i < 20; ++i) Tick(w);  // down after 0.125 s
    unit->KillMe();                        // struck while it waits
    Tick(w);
    ASSERT_EQ(pools->Instantiate(prefab), unit);
    w.hub->AddEntity(unit);
    unit->GetComponent<Move>()->MoveToEnemy();
    for (int i = 0; i < 150; ++i) Tick(w);
    EXPECT_TRUE(unit->IsAlive()) << "its new life goes on";
    EXPECT_TRUE(unit->gameObject()->activeSelf());
    EXPECT_EQ(done, 0);
}

}  // namespace
