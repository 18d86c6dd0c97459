// Movement: paces from the injected random source, facing, walks, and flights over the real physics
// world stepped at 1/60 s: a ballistic launch lands where CalculateVelocity aims it, a thrown unit
// where its throw takes it, an arrow at its target, each within one step of the flight time.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"
#include "engine/entities/CatapultProjectile.h"
#include "engine/entities/Miner.h"
#include "engine/utils/PhysicsUtils.h"
#include "host/physics/PhysicsWorld.h"

using namespace MechanicsTest;
using Components::ArrowMove;
using Components::Move;
using Host::Physics::RigidbodyType2D;

namespace {

// One physics step of 1/60 s. The flight tests multiply step counts by it to get seconds, so it
// has to match the step handed to the hub.
constexpr float kStep = 0.016666668f;

// Builds a unit ready to walk: a kinematic body, a Move with the given speed, then registration
// with the hub, so the hub's steps drive it. A miner is made as its own class because the same-row
// test needs a miner's behaviour.
Move* Walker(World& w, FactionType side = FactionType::Ally, EntityType type = EntityType::Sword, float speed = 1) {
    Entities::Entity* e = type == EntityType::Miner ? static_cast<Entities::Entity*>(w.Make<Entities::Miner>(side, type))
                                                     : w.Make(side, type);
    AddBody(e, RigidbodyType2D::Kinematic);
    auto* move = e->gameObject()->AddComponent<Move>();
    move->SetSpeed(speed);
    w.hub->AddEntity(e);
    return move;
}

TEST(Move, PacesByTheSpeedTheSkillAndTheDraw) {
    struct Case {
        float speed, skill, draw;  // draw: fraction of [1, 1.5]
        float pace;
    };
    // The expected pace is speed × skill × a factor × the drawn multiplier, the factor being 0.9
    // at speed 1 and 0.7 at speed 2. For the last row: 2 × 0.7 × 1.5 × 1.5 = 3.15.
    const Case cases[] = {
        {1, 1, 0, 0.9f}, {1, 1, 1, 1.35f}, {2, 1, 0, 1.4f}, {2, 1, 1, 2.1f}, {2, 1.5f, 1, 3.15f},
    };
    for (const Case& c : cases) {
        World w;
        ScriptedRandom random;
        Move* move = Walker(w, FactionType::Ally, EntityType::Sword, c.speed);
        move->SetSkillSpeed(c.skill);
        random.floats = {c.draw};
        EXPECT_NEAR(move->GetRandomSpeed(), c.pace, 1e-5) << c.speed << " " << c.draw;
    }
}

TEST(Move, AMongolianSpearmanRidesAtTwoAndAHalfTimesHisSpeedFromHisFirstWalk) {
    World w;
    ScriptedRandom random;
    Move* move = Walker(w, FactionType::Ally, EntityType::Spear, 2);
    move->Entity()->IsMongolia = true;
    // A draw of 0 picks the bottom of the range, a multiplier of 1, so the velocity below is the
    // bare pace.
    random.floats = {0};
    move->MoveToEnemy();
    // The walk itself raises the stored speed, 2 × 2.5 = 5, and the pace is then worked out from
    // the raised value: 5 × 0.7 = 3.5.
    EXPECT_FLOAT_EQ(move->Speed(), 5);
    EXPECT_NEAR(move->currentVelocity().x, 5 * 0.7f, 1e-5);
}

TEST(Move, WalksFacingsAndTheRowWalk) {
    World w;
    ScriptedRandom random;
    Move* ally = Walker(w, FactionType::Ally);
    Move* enemy = Walker(w, FactionType::Enemy);
    // One draw for each of the four walks below: the ally out, the enemy out, the ally home, and
    // the ally up to the row.
    random.floats = {0, 0, 0, 0};
    ally->MoveToEnemy();
    EXPECT_GT(ally->currentVelocity().x, 0);
    EXPECT_TRUE(ally->IsFaceToForward());
    EXPECT_TRUE(ally->CheckIsMoving());
    EXPECT_FALSE(ally->IsFaceBackHome());
    enemy->MoveToEnemy();
    EXPECT_LT(enemy->currentVelocity().x, 0);
    // Forward means towards +x, not towards the opponent: an enemy walking to the attack faces
    // backward and still isn't facing home.
    EXPECT_FALSE(enemy->IsFaceToForward());
    EXPECT_FALSE(enemy->IsFaceBackHome());
    ally->MoveBackHome();
    EXPECT_LT(ally->currentVelocity().x, 0);
    EXPECT_TRUE(ally->IsFaceBackHome());
    ally->StopMoving();
    EXPECT_TRUE(ally->IsStanding());
    EXPECT_TRUE(ally->IsStopped());

    // A diagonal walk up to row 1, then straight on.
    ally->MoveToEnemy(1.0f);
    Host::Vector2 v = ally->currentVelocity();
    EXPECT_GT(v.x, 0);
    // Equal parts mean a climb at 45 degrees, whatever the pace drawn.
    EXPECT_FLOAT_EQ(v.y, v.x);
    int steps = 0;
    // The vertical part drops to zero once the row is reached. The cap turns a walk that never
    // levels out into a failure instead of a hang; at this pace one unit of height takes well
    // under 200 steps.
    while (ally->currentVelocity().y != 0 && steps < 200) {
        w.hub->Step(kStep);
        ++steps;
    }
    EXPECT_LT(steps, 200);
    EXPECT_GE(ally->transform()->localPosition().y, 1.0f);
    EXPECT_GT(ally->currentVelocity().x, 0) << "straight on towards the enemy";
    EXPECT_FLOAT_EQ(ally->transform()->localPosition().z, ally->transform()->localPosition().y) << "depth follows the row";
}

// Runs each facing call on both sides of the field and checks everything that hangs on facing: the
// two queries, the mirrored effect and the direction of the slash hop. A point at exactly the
// unit's own x counts as ahead, even for an enemy and whatever its height.
TEST(Move, FacingTurnsTheBodyTheEffectAndTheSlashHop) {
    struct Case {
        const char* name;
        FactionType side;
        std::function<void(Move*)> face;
        bool forward;
    };
    // The unit stands at x = 2.
    const Case cases[] = {
        {"ally to enemy", FactionType::Ally, [](Move* m) { m->FaceToEnemy(); }, true},
        {"ally home", FactionType::Ally, [](Move* m) { m->FaceToHome(); }, false},
        {"enemy to enemy", FactionType::Enemy, [](Move* m) { m->FaceToEnemy(); }, false},
        {"enemy home", FactionType::Enemy, [](Move* m) { m->FaceToHome(); }, true},
        {"point ahead", FactionType::Ally, [](Move* m) { m->FaceToPoint({3, 0, 0}); }, true},
        {"point on its x", FactionType::Enemy, [](Move* m) { m->FaceToPoint({2, 5, 0}); }, true},
        {"point behind", FactionType::Ally, [](Move* m) { m->FaceToPoint({1.5f, 0, 0}); }, false},
    };
    for (const Case& c : cases) {
        World w;
        Move* move = Walker(w, c.side);
        AddSkeleton(move->Entity());
        auto* effect = Host::GameObject::Create("Effect", move->transform())->transform();
        effect->SetLocalScale({0.5f, 1, 1});
        move->SetEffect(effect);
        move->transform()->SetLocalPosition({2, 0, 0});
        // Start from the opposite facing, so a call that does nothing can't pass.
        if (c.forward)
            move->FaceToBackward();
        else
            move->FaceToForward();
        c.face(move);
        EXPECT_EQ(move->IsFaceToForward(), c.forward) << c.name;
        // Home lies behind an ally and ahead of an enemy. An ally facing forward gives true !=
        // true, so not home; an enemy facing forward gives false != true, so home.
        EXPECT_EQ(move->IsFaceBackHome(), (c.side == FactionType::Ally) != c.forward) << c.name;
        // Only the sign of the x scale flips. Starting at 0.5 rather than 1 shows that the
        // effect's own size survives the turn.
        EXPECT_EQ(effect->localScale().x, c.forward ? 0.5f : -0.5f) << c.name << ": the effect turns with the unit";
        EXPECT_EQ(move->transform()->localScale().x, 1) << c.name << ": the body turns, not the unit";
        move->JumpToSlash();
        EXPECT_EQ(move->currentVelocity().x, c.forward ? 1.0f : -1.0f) << c.name;
    }
}

TEST(Move, TheSameAttackRowTwiceRestartsOnlyAMinersWalk) {
    for (EntityType type : {EntityType::Sword, EntityType::Miner}) {
        World w;
        ScriptedRandom random;
        Move* move = Walker(w, FactionType::Ally, type);
        // The first walk takes the 0. If a second walk starts it takes the 1, and its pace is half
        // again as fast, which makes a restart visible.
        random.floats = {0, 1};
        move->MoveToEnemy(2.0f);
        float first = move->currentVelocity().x;
        move->MoveToEnemy(2.0f);
        if (type == EntityType::Miner) {
            EXPECT_GT(move->currentVelocity().x, first) << "a miner walks again";
        } else {
            EXPECT_EQ(move->currentVelocity().x, first) << "the walk to that row is under way";
            // The unused draw proves that the second call returned without choosing a new pace,
            // not merely that it chose the same one.
            EXPECT_EQ(random.floats.size(), 1u);
        }
    }
}

// The remembered row is what makes a repeated order to the same row a no-op, so it must be cleared
// when the unit stands; otherwise a stopped unit would ignore an order back to its old row.
TEST(Move, StandingForgetsTheAttackRowAndAWalkHomeKeepsIt) {
    World w;
    Move* move = Walker(w);
    move->MoveToEnemy(2.0f);
    EXPECT_EQ(move->AttackY(), 2.0f);
    move->MoveBackHome(3.0f);
    EXPECT_EQ(move->AttackY(), 2.0f) << "the walk home leaves the attack row";
    EXPECT_LT(move->currentVelocity().x, 0);
    move->StopMoving();
    // The row is read after a step here, with the unit already standing.
    w.hub->Step(kStep);
    EXPECT_EQ(move->AttackY(), -1) << "a standing unit has no attack row";
    move->MoveToEnemy(2.0f);
    EXPECT_GT(move->currentVelocity().x, 0) << "so the same row starts a new walk";
}

TEST(Move, AnUninterruptibleClipKeepsTheUnitFacingAndStanding) {
    World w;
    Move* giant = Walker(w, FactionType::Ally, EntityType::Giant);
    auto* animation = AddSkeleton(giant->Entity(), "Skeletons/Giant");
    // Asserted rather than expected: unless the blow is really playing, the checks below say
    // nothing about the lock.
    ASSERT_TRUE(animation->SetAnimation(Components::ActionAnimation::Attack1, false, 1));
    giant->FaceToBackward();
    EXPECT_TRUE(giant->IsFaceToForward()) << "facing kept";
    EXPECT_EQ(giant->GetRandomSpeed(), 0) << "no walking during the blow";
    // The forced call replaces the blow that is still running, and the new clip doesn't hold the
    // facing, so the same turn now succeeds.
    animation->SetAnimationForce(Components::ActionAnimation::Thrown, false, 1);
    giant->FaceToBackward();
    EXPECT_FALSE(giant->IsFaceToForward()) << "a throw frees it";
}

// With no distance to cover there is no direction to walk in. The unit stands at once, but the
// callback waits for the next step, so a caller never sees it run inside its own call.
TEST(Move, AWalkToItsOwnPlaceStandsAndArrivesAtTheNextStep) {
    World w;
    Move* move = Walker(w);
    move->transform()->SetLocalPosition({2, 1, 0});
    int arrived = 0;
    move->MoveToDestination({2, 1, 0}, [&] { ++arrived; }, 1, false);
    EXPECT_TRUE(move->IsStanding());
    EXPECT_EQ(arrived, 0);
    w.hub->Step(kStep);
    EXPECT_EQ(arrived, 1);
    // A further step guards against the callback staying armed after it has fired.
    w.hub->Step(kStep);
    EXPECT_EQ(arrived, 1) << "once";
}

TEST(Move, AWalkToAPointArrivesWithinATenthAndLeavesTheVelocityToTheCallback) {
    World w;
    ScriptedRandom random;
    Move* move = Walker(w);
    random.floats = {0};
    int arrived = 0;
    move->MoveToDestination({3, 4, 0}, [&] { ++arrived; }, 2, false);
    Host::Vector2 v = move->currentVelocity();
    // The way is a 3-4-5 triangle, so the direction is (0.6, 0.8). The pace is 0.9 for a unit of
    // speed 1 at the lowest draw, times the 2 passed in: 1.8.
    EXPECT_NEAR(v.x, 0.6f * 1.8f, 1e-5);
    EXPECT_NEAR(v.y, 0.8f * 1.8f, 1e-5);
    // Five units at 1.8 a second take about 2.8 s, some 167 steps, so 300 leaves ample room.
    for (int i = 0; i < 300 && !arrived; ++i) w.hub->Step(kStep);
    EXPECT_EQ(arrived, 1);
    Host::Vector3 p = move->transform()->localPosition();
    // Compares squares: 0.01 is the arrival radius of 0.1 squared.
    EXPECT_LE((p.x - 3) * (p.x - 3) + (p.y - 4) * (p.y - 4), 0.01f);
}

// Steps the battle until `done` or `limit` steps; the number of steps taken.
template <typename Pred>
int StepUntil(World& w, Pred done, int limit = 600) {
    int n = 0;
    // The condition is tested before the first step, so one that already holds gives 0. Running
    // into the default limit gives 600 steps, or 10 s, far beyond the flight times expected below,
    // so the time checks fail too.
    while (!done() && n < limit) {
        w.hub->Step(kStep);
        ++n;
    }
    return n;
}

TEST(Flight, ALaunchAtCalculateVelocityLandsOnTheAimWithinOneStepOfTheTime) {
    struct Case {
        Host::Vector2 to;
        float time;
    };
    const Case cases[] = {{{6, 0}, 1.2f}, {{-4, 1}, 0.8f}, {{10, -1}, 2.0f}};
    for (const Case& c : cases) {
        World w;
        auto* e = w.Make(FactionType::Ally);
        auto* body = AddBody(e, RigidbodyType2D::Dynamic);
        w.hub->AddEntity(e);
        Host::Vector2 v = Engine::Utils::PhysicsUtils::CalculateVelocity({0, 0}, c.to, c.time);
        // The falling check in the condition below is needed because the unit starts at height 0.
        // For aims at heights 0 and 1 the height test alone would hold before the first step.
        body->SetVelocity(v);
        // Past the top of the arc, at the aim's height.
        int n = StepUntil(w, [&] { return body->velocity().y < 0 && e->transform()->position().y <= c.to.y; });
        EXPECT_LE(std::fabs(n * kStep - c.time), kStep * 1.01f) << c.to.x;
        // Landing is noticed only at whole steps, so x may be off by one step's travel; the extra
        // 1% absorbs rounding. For the first case, 6 units in 1.2 s is 5 a second, a tolerance of
        // about 0.084.
        EXPECT_NEAR(e->transform()->position().x, c.to.x, std::fabs(v.x) * kStep * 1.01f) << c.to.x;
    }
}

TEST(Flight, AThrownUnitComesDownThreeQuartersOfTheWayAtHalfTheTimeOnTheTargetsHeight) {
    World w;
    Move* move = Walker(w);
    auto* body = move->GetComponent<Host::Physics::Rigidbody2D>();
    move->transform()->SetLocalPosition({1, 0, 0});
    w.hub->Step(kStep);
    int landed = 0;
    const float speed = 2;
    const Host::Vector3 target{7, 0, 0};
    const float time = 6 / (speed * 2.5f);  // 1.2 s for the computed arc
    move->Thrown(target, [&] { ++landed; }, speed);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(body->gravityScale(), 3);
    // Read now, while the throw's launch speed is still on the body: landing stops the unit, and
    // the tolerance on x needs the flight speed.
    Host::Vector2 v = body->velocity();
    int n = StepUntil(w, [&] { return landed > 0; });
    EXPECT_EQ(landed, 1);
    // Thrice the gravity and half again the launch: down after half the time, 3/4 of the way.
    EXPECT_LE(std::fabs(n * kStep - time / 2), kStep * 1.01f) << n;
    Host::Vector3 p = move->transform()->localPosition();
    // Air time is proportional to launch speed over gravity: 1.5 / 3 = 1/2. Distance is launch
    // speed times air time: 1.5 × 1/2 = 3/4. From x = 1 with 6 units to go, that is 1 + 4.5 = 5.5,
    // short of the target at 7.
    EXPECT_NEAR(p.x, 1 + 6 * 0.75f, v.x * kStep * 1.01f);
    // An exact comparison: the landing sets the height instead of leaving the unit wherever the
    // last step carried it.
    EXPECT_EQ(p.y, target.y) << "exactly on the target's height";
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(move->IsStanding());
    EXPECT_FALSE(move->IsThrown());
}

TEST(Flight, AThrowWithoutDistanceOrSpeedLandsAtTheNextStepInsteadOfFlyingForever) {
    // The two ways a flight time of distance over speed breaks down: speed 2 with the target at
    // the unit's own place gives zero time, and speed 0 with a distant target gives no finite
    // time.
    for (float speed : {2.0f, 0.0f}) {
        World w;
        Move* move = Walker(w);
        move->transform()->SetLocalPosition({1, 0.5f, 0});
        w.hub->Step(kStep);
        int landed = 0;
        Host::Vector3 target = speed > 0 ? Host::Vector3{1, 0.5f, 0} : Host::Vector3{5, 0, 0};
        move->Thrown(target, [&] { ++landed; }, speed);
        for (float c : {move->currentVelocity().x, move->currentVelocity().y}) EXPECT_TRUE(std::isfinite(c)) << speed;
        w.hub->Step(kStep);
        EXPECT_EQ(landed, 1) << speed;
        EXPECT_EQ(move->transform()->localPosition().y, target.y);
        // The height is taken from the target but x is not: with speed 0 the unit drops from 0.5
        // to 0 at x = 1 and doesn't jump to 5.
        EXPECT_EQ(move->transform()->localPosition().x, 1) << "keeps its x";
    }
}

// Builds an arrow with a dynamic body and an ArrowMove, placed before it joins the hub. It isn't
// flying yet; the test calls Fly.
Entities::Entity* Projectile(World& w, Host::Vector3 at) {
    auto* e = w.Make<Entities::Arrow>(FactionType::Ally, EntityType::Unknown);
    AddBody(e, RigidbodyType2D::Dynamic);
    e->gameObject()->AddComponent<ArrowMove>();
    e->transform()->SetLocalPosition(at);
    w.hub->AddEntity(e);
    return e;
}

TEST(Flight, AnArrowLandsOnItsTargetWithinOneStepOfItsFlightTimeAndLiesTwoSeconds) {
    struct Case {
        Host::Vector3 from, to;
        float speed;
    };
    const Case cases[] = {{{0, 1, 0}, {9, 0.5f, 0}, 1}, {{0, 1, 0}, {-6, 0, 0}, 1.5f}, {{2, 3, 0}, {14, 3, 0}, 1}};
    for (const Case& c : cases) {
        World w;
        auto* arrow = Projectile(w, c.from);
        auto* move = arrow->GetComponent<ArrowMove>();
        int done = 0;
        move->Fly(c.to, [&] { ++done; }, c.speed);
        float dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
        // An arrow covers the straight distance at 15 units a second times its speed, however its
        // arc bends. The level shot of 12 units at speed 1 takes 0.8 s, or 48 steps.
        float time = std::sqrt(dx * dx + dy * dy) / (c.speed * 15);
        int n = StepUntil(w, [&] { return move->Landed(); });
        EXPECT_LE(std::fabs(n * kStep - time), kStep * 1.01f) << c.to.x;
        float vx = dx / time;
        EXPECT_NEAR(arrow->transform()->localPosition().x, c.to.x, std::fabs(vx) * kStep * 1.01f) << c.to.x;
        float angle = arrow->transform()->localRotation();
        EXPECT_LT(angle * (dx > 0 ? 1 : -1), dx > 0 ? 0.0f : 180.0f) << "turned along its descent";
        // Two seconds are 120 frames. The callback must still be pending after 119 and have run by
        // 122, which leaves a little slack for rounding in the timer.
        for (int i = 0; i < 119; ++i) w.Frame();
        EXPECT_EQ(done, 0);
        for (int i = 0; i < 3; ++i) w.Frame();
        EXPECT_EQ(done, 1) << "two seconds on the ground, then the callback";
    }
}

TEST(Flight, AnArrowWithoutSpeedLandsAtTheNextStep) {
    World w;
    auto* arrow = Projectile(w, {0, 1, 0});
    auto* move = arrow->GetComponent<ArrowMove>();
    // Speed 0 gives no finite flight time, so the launch must avoid passing an infinite or NaN
    // velocity to the body.
    move->Fly({5, 0, 0}, [] {}, 0);
    EXPECT_TRUE(std::isfinite(arrow->GetComponent<Host::Physics::Rigidbody2D>()->velocity().x));
    w.hub->Step(kStep);
    EXPECT_TRUE(move->Landed());
}

// A boulder that records where it burst.
class Boulder : public Entities::CatapultProjectile {
    ENGINE_ENTITY(Boulder, CatapultProjectile)

public:
    std::vector<Host::Vector3> bursts;
    // Overrides the burst so that it only records the position; the size of the list then tells
    // how many times the boulder burst.
    void OnExplosion(Host::Vector3 position) override { bursts.push_back(position); }
};

// Flies one boulder twice. Landing sets the body's gravity scale to 0, so the next Fly has to
// bring back the boulder's own scale and clear the landed state; a stale landed state would end
// the second wait at 0 steps and fail the time check.
TEST(Flight, ABoulderLandsOnItsAimUnderItsOwnGravityBurstsAtOnceAndFliesItsArcAgainWhenReused) {
    struct Case {
        Host::Vector3 from, to;
        float speed, gravityScale;
    };
    const Case cases[] = {{{0, 2, 0}, {8, 0.5f, 0}, 0.5f, 2}, {{1, 1.5f, 0}, {-5, 0, 0}, 0.6f, 1}, {{0, 1, 0}, {7, 1, 0}, 1, 0.5f}};
    for (const Case& c : cases) {
        World w;
        auto* boulder = w.Make<Boulder>(FactionType::Ally, EntityType::Unknown);
        auto* body = AddBody(boulder, RigidbodyType2D::Dynamic);
        body->SetGravityScale(c.gravityScale);
        auto* move = boulder->gameObject()->AddComponent<Components::CatapultProjectileMove>();
        move->SetProjectile(boulder);
        boulder->transform()->SetLocalPosition(c.from);
        w.hub->AddEntity(boulder);
        int done = 0;
        // The second flight starts where the first came down and aims further on at that height.
        Host::Vector3 from = c.from, to = c.to;
        for (int flight = 1; flight <= 2; ++flight) {
            move->Fly(to, [&] { ++done; }, c.speed);
            EXPECT_FLOAT_EQ(body->gravityScale(), c.gravityScale) << flight;
            float dx = to.x - from.x, dy = to.y - from.y;
            // The time depends on distance and speed only, not on the gravity scale, so the launch
            // has to allow for the scale to land on time at 2, 1 and 0.5 alike.
            float time = std::sqrt(dx * dx + dy * dy) / (c.speed * 15);
            int n = StepUntil(w, [&] { return move->Landed(); });
            EXPECT_LE(std::fabs(n * kStep - time), kStep * 1.01f) << c.to.x << " flight " << flight;
            Host::Vector3 p = boulder->transform()->localPosition();
            EXPECT_NEAR(p.x, to.x, std::fabs(dx / time) * kStep * 1.01f) << c.to.x << " flight " << flight;
            ASSERT_EQ(boulder->bursts.size(), static_cast<size_t>(flight)) << "a burst on landing";
            EXPECT_EQ(boulder->bursts.back(), boulder->transform()->position()) << "where it lies";
            EXPECT_EQ(done, flight) << "no wait on the ground";
            EXPECT_EQ(body->gravityScale(), 0) << "it lies still";
            // Uses the real landing point, which may lie a step's travel off the aim, so the
            // second flight's distance and time are exact.
            from = p;
            to = {p.x + (dx > 0 ? 4.0f : -4.0f), p.y, 0};
        }
    }
}

TEST(Flight, ABezierFlightEndsOnTheTargetAndCallsBackTwoSecondsLater) {
    World w;
    Move* move = Walker(w);
    move->transform()->SetLocalPosition({0, 0, 0});
    int done = 0;
    move->MoveBezierToDestination({4.8f, 0, 0}, [&] { ++done; }, 1);  // 4.8 / 24 = 0.2 s
    float top = 0;
    // The flight takes 0.2 s, or 12 frames; 14 see it finished while the two-second wait has
    // barely begun.
    for (int i = 0; i < 14; ++i) {
        w.Frame();
        // The curve starts and ends at height 0, so only the highest point seen on the way shows
        // that it rose.
        top = std::max(top, move->transform()->localPosition().y);
    }
    Host::Vector3 p = move->transform()->localPosition();
    EXPECT_NEAR(p.x, 4.8f, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_GT(top, 0.1f) << "over the curve";
    EXPECT_EQ(done, 0);
    for (int i = 0; i < 121; ++i) w.Frame();
    EXPECT_EQ(done, 1);
}

TEST(Flight, ABezierFlightTurnsTheUnitAlongItsCurve) {
    struct Case {
        Host::Vector3 to;
        float startAngle, endAngle;  // the direction of travel, counter-clockwise from +x
    };
    // From the origin; the curve's top lies a tenth of the distance over the higher end.
    const Case cases[] = {
        {{4.8f, 0, 0}, 11.309932f, 348.69007f},
        {{-4.8f, 0, 0}, 168.69007f, 191.30993f},
        {{3, 4, 0}, 71.565051f, 341.56505f},
    };
    // Each angle matches a line between an end and a point above the middle, a tenth of the
    // distance over the higher end. For (3, 4) the distance is 5 and that point is (1.5, 4.5): it
    // leaves at slope 3, 71.57 degrees, and arrives at slope -1/3, which is 341.57 in the range 0
    // to 360.
    for (const Case& c : cases) {
        World w;
        Move* move = Walker(w);
        move->transform()->SetLocalPosition({0, 0, 0});
        move->MoveBezierToDestination(c.to, [] {}, 1);
        w.Frame();
        EXPECT_NEAR(move->transform()->localRotation(), c.startAngle, 1e-3) << c.to.x;
        // The longest of these flights is 5 / 24 s, about 13 frames, so the unit has arrived and
        // must keep its final angle while it waits.
        for (int i = 0; i < 20; ++i) w.Frame();
        EXPECT_NEAR(move->transform()->localPosition().x, c.to.x, 1e-4) << c.to.x;
        EXPECT_NEAR(move->transform()->localRotation(), c.endAngle, 1e-3) << c.to.x;
    }
}

// Speed 0 skips the curve: one frame puts the unit on the target. The two-second wait before the
// callback still applies, hence the 122 further frames.
TEST(Flight, ABezierFlightWithoutSpeedEndsAtOnceOnTheTarget) {
    World w;
    Move* move = Walker(w);
    int done = 0;
    move->MoveBezierToDestination({3, 1, 0}, [&] { ++done; }, 0);
    w.Frame();
    EXPECT_NEAR(move->transform()->localPosition().x, 3, 1e-5);
    EXPECT_NEAR(move->transform()->localPosition().y, 1, 1e-5);
    for (int i = 0; i < 122; ++i) w.Frame();
    EXPECT_EQ(done, 1);
}

}  // namespace
