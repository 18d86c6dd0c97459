/*
 * Checks how rigid bodies, colliders and transforms act together in the 2D physics world. Tests
 * build boxes with MakeBox, move or reconfigure them, step the world, then read positions or
 * contact reports. A step lasts 1/60 s, so Step(60) is one second. Objects made with `&log` report
 * their contacts there, and Take returns the reports since the last Take, so an expectation covers
 * only the steps in between. Changes to layers and transforms show in the contacts at the next
 * step.
 */
#include <cmath>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/scene/Template.h"
#include "tests/host/physics/PhysicsTestKit.h"

namespace {

using namespace PhysicsTestKit;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using BodyTest = PhysicsTest;

TEST_F(BodyTest, KinematicBodyKeepsItsVelocityExactlyAndPushesDynamicOnes) {
    GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, false, nullptr);
    GameObject* crate = MakeBox("Crate", Body::Dynamic, {1.5f, 0}, false, nullptr);
    auto* rb = unit->GetComponent<Rigidbody2D>();
    rb->SetVelocity({2, 0});
    // Adds up the expected moves one step at a time: 90 steps of 2/60 come to about 3. The crate
    // began at 1.5, so the unit could not get there without pushing it.
    float x = 0;
    for (int i = 0; i < 90; ++i) {
        Step();
        x += kDt * 2.0f;
    }
    EXPECT_EQ(rb->velocity(), Vector2(2, 0));
    EXPECT_NEAR(unit->transform()->position().x, x, 1e-5f);
    EXPECT_NEAR(unit->transform()->position().y, 0, 1e-6f);
    EXPECT_GT(crate->transform()->position().x, unit->transform()->position().x + 0.95f);  // pushed ahead
}

TEST_F(BodyTest, GravityActsOnDynamicBodiesByTheirScaleOnly) {
    world.SetGravity({0, -10});
    struct Case {
        Body body;
        float gravityScale;
        float expectedVy;
    };
    // Sixty steps are one second, so the speed equals gravity times scale: -10 * 3 = -30. The
    // kinematic body has scale 1 and still stays at 0; its scale is kept but not used.
    const Case cases[] = {{Body::Dynamic, 1, -10}, {Body::Dynamic, 3, -30}, {Body::Dynamic, 0, 0}, {Body::Kinematic, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BodyName(c.body)) + " scale " + std::to_string(c.gravityScale));
        GameObject* go = MakeBox("Body", c.body, {0, 0}, true, nullptr);
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(c.gravityScale);
        Step(60);
        EXPECT_NEAR(rb->velocity().y, c.expectedVy, 1e-3f);
        EXPECT_EQ(rb->gravityScale(), c.gravityScale);
        DestroyImmediate(go);
    }
}

TEST_F(BodyTest, MassDecidesWhoMovesWhom) {
    // Runs A at speed 1 into B, which is at rest 1.2 away, and gives A's speed after one second.
    // Both are removed before returning, so the second run does not meet the first pair.
    auto Collide = [&](float massA, float massB) {
        GameObject* a = MakeBox("A", Body::Dynamic, {0, 0}, false, nullptr);
        GameObject* b = MakeBox("B", Body::Dynamic, {1.2f, 0}, false, nullptr, {1, 1});
        a->GetComponent<Rigidbody2D>()->SetMass(massA);
        b->GetComponent<Rigidbody2D>()->SetMass(massB);
        a->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
        Step(60);
        float va = a->GetComponent<Rigidbody2D>()->velocity().x;
        DestroyImmediate(a);
        DestroyImmediate(b);
        return va;
    };
    // A perfectly inelastic push: A keeps massA / (massA + massB) of its speed.
    EXPECT_NEAR(Collide(10, 1), 10.0f / 11, 0.03f);
    EXPECT_NEAR(Collide(1, 10), 1.0f / 11, 0.03f);
}

TEST_F(BodyTest, TransformAndBodyFollowEachOther) {
    GameObject* go = MakeBox("Unit", Body::Kinematic, {1, 2}, false, nullptr);
    // Sets a depth of 7, which the 2D body does not hold; the check further down shows that the
    // simulation leaves z alone.
    go->transform()->SetPosition({1, 2, 7});
    auto* rb = go->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->position(), Vector2(1, 2));

    // Moved by code: the body is there at the next step.
    go->transform()->SetPosition({-4, 3, 7});
    Step();
    EXPECT_EQ(rb->position(), Vector2(-4, 3));

    // Moved by the simulation: the transform follows, keeping its depth.
    rb->SetVelocity({6, 0});
    rb->SetAngularVelocity(90);
    // Ten steps are 1/6 s: x goes from -4 by 6/6 to -3, and the rotation by 90/6 to 15 degrees.
    Step(10);
    Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.x, -3, 1e-4f);
    EXPECT_EQ(p.z, 7);
    EXPECT_NEAR(go->transform()->rotation(), 15, 1e-3f);
    EXPECT_NEAR(rb->rotation(), 15, 1e-3f);

    // Freezing holds the angle already reached, 15, and not zero; the spin set next is ignored and
    // reads back as 0.
    rb->SetFreezeRotation(true);
    rb->SetAngularVelocity(90);
    Step(10);
    EXPECT_NEAR(go->transform()->rotation(), 15, 1e-3f);
    EXPECT_EQ(rb->angularVelocity(), 0);
}

TEST_F(BodyTest, AStaticColliderFollowsItsTransform) {
    GameObject* area = MakeBox("Area", Body::NoBody, {0, 0}, true, &log);
    MakeBox("Unit", Body::Kinematic, {5, 0}, false, &log);
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    // The area has no rigid body, yet moving its transform is enough: the next step finds it over
    // the unit at 5 and reports to both.
    MoveTo(area, {5.2f, 0});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Area TriggerEnter Unit", "Unit TriggerEnter Area"));
}

TEST_F(BodyTest, ChildCollidersAttachToTheNearestEnabledRigidbody) {
    GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, false, &log);
    GameObject* sword = GameObject::Create("Sword", unit->transform());
    sword->transform()->SetLocalPosition({2, 0, 0});
    auto* blade = sword->AddComponent<BoxCollider2D>();
    auto* rb = unit->GetComponent<Rigidbody2D>();
    EXPECT_EQ(blade->attachedRigidbody(), rb);
    Collider2D* buffer[10];
    // The list holds the unit's own box first, then the one on the child; both share one body in
    // the world.
    ASSERT_EQ(rb->GetAttachedColliders(buffer), 2);
    EXPECT_EQ(buffer[1], blade);
    EXPECT_EQ(world.BodyCount(), 1);

    // The blade moves with the body.
    rb->SetVelocity({60, 0});
    Step();
    EXPECT_NEAR(blade->bounds().center.x, 3, 1e-4f);

    // Without its rigid body the blade is a static body of its own, still in the simulation.
    rb->SetEnabled(false);
    EXPECT_EQ(blade->attachedRigidbody(), nullptr);
    EXPECT_TRUE(blade->IsSimulated());
    // The unit's own box loses the body too. Each of the two colliders then needs a static body,
    // so the count goes from 1 to 2, and back to 1 once the rigid body is enabled.
    EXPECT_FALSE(unit->GetComponent<BoxCollider2D>()->IsSimulated() && world.BodyCount() != 2);
    EXPECT_EQ(world.BodyCount(), 2);
    rb->SetEnabled(true);
    EXPECT_EQ(blade->attachedRigidbody(), rb);
    EXPECT_EQ(world.BodyCount(), 1);

    // A rigid body added later takes over colliders that were static.
    GameObject* tower = MakeBox("Tower", Body::NoBody, {10, 0}, false, nullptr);
    EXPECT_EQ(world.BodyCount(), 2);
    auto* towerBody = tower->AddComponent<Rigidbody2D>();
    EXPECT_EQ(tower->GetComponent<BoxCollider2D>()->attachedRigidbody(), towerBody);
    // Still 2: the tower's new rigid body takes the place of its static one instead of adding a
    // third.
    EXPECT_EQ(world.BodyCount(), 2);
    Destroy(towerBody);
    driver.Step();
    EXPECT_EQ(tower->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    EXPECT_TRUE(tower->GetComponent<BoxCollider2D>()->IsSimulated());
}

TEST_F(BodyTest, LayerMatrixAndLayerChangesFilterContacts) {
    world.SetLayerCollision(8, 9, false);
    EXPECT_FALSE(world.GetLayerCollision(9, 8));
    // Layers collide unless switched off, and switching off a pair holds both ways round: asked of
    // layer 8, only bit 9 is clear.
    EXPECT_EQ(world.LayerCollisionMask(8), ~(1u << 9));
    GameObject* a = MakeBox("A", Body::Kinematic, {0, 0}, false, &log);
    GameObject* b = MakeBox("B", Body::NoBody, {0.5f, 0}, true, &log);
    a->SetLayer(8);
    b->SetLayer(9);
    Step(2);
    EXPECT_THAT(Take(), IsEmpty());

    b->SetLayer(10);  // picked up at the next step
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("A TriggerEnter B", "B TriggerEnter A"));
    // Switching the pair off while the boxes overlap ends the contact, and on again starts it
    // anew, each at the next step although nothing moved.
    world.SetLayerCollision(8, 10, false);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("A TriggerExit B", "B TriggerExit A"));
    world.SetLayerCollision(10, 8, true);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("A TriggerEnter B", "B TriggerEnter A"));

    LogCapture capture;
    world.SetLayerCollision(32, 1, false);
    EXPECT_EQ(capture.Count("layers are 0 to 31"), 1);
}

TEST_F(BodyTest, LayerChangeIsSeenByEachWorldAtItsNextStep) {
    // Pairs in two worlds; each world must notice a change even when the other stepped first,
    // and a change undone before the step changes nothing.
    world.SetLayerCollision(8, 9, false);
    GameObject* a = MakeBox("A", Body::Kinematic, {0, 0}, false, &log);
    GameObject* b = MakeBox("B", Body::NoBody, {0.5f, 0}, true, &log);
    a->SetLayer(8);
    b->SetLayer(9);
    // A and B joined `world`; from here on the new world is the current one, so C and D join
    // `inner`. Creating them before this line would put all four in one world.
    auto inner = std::make_unique<PhysicsWorld>();
    inner->SetGravity({0, 0});
    inner->SetLayerCollision(8, 9, false);
    GameObject* c = MakeBox("C", Body::Kinematic, {20, 0}, false, &log);
    GameObject* d = MakeBox("D", Body::NoBody, {20.5f, 0}, true, &log);
    c->SetLayer(8);
    d->SetLayer(9);
    Step(2);
    inner->Step(kDt);
    EXPECT_THAT(Take(), IsEmpty());

    b->SetLayer(10);
    // If this step used up the record of the change, `world` would miss it and the check after its
    // step would find no reports.
    inner->Step(kDt);  // the other world steps first
    EXPECT_THAT(Take(), IsEmpty());
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("A TriggerEnter B", "B TriggerEnter A"));

    d->SetLayer(10);
    // The pair 8 and 9 is off in `inner`, so no report may come, not even in the three extra steps
    // further down.
    d->SetLayer(9);  // back before any step
    b->SetLayer(9);
    Step();
    inner->Step(kDt);
    EXPECT_THAT(Take(), UnorderedElementsAre("A TriggerExit B", "B TriggerExit A"));
    for (int i = 0; i < 3; ++i) inner->Step(kDt);
    EXPECT_THAT(Take(), IsEmpty());
    // Layer 11 was not switched off against 8, so the pair meets now, which shows that `inner`
    // still notices changes after the quiet steps.
    d->SetLayer(11);
    inner->Step(kDt);
    EXPECT_THAT(Take(), UnorderedElementsAre("C TriggerEnter D", "D TriggerEnter C"));
    Destroy(c);
    Destroy(d);
    // Carries out both Destroy calls while `inner` still exists; only then is the world reset.
    driver.Step();
    inner.reset();
}

TEST_F(BodyTest, TemplatesSetBodiesAndColliders) {
    auto t = Template::Parse("Prefabs/Test/Unit", R"({
        "name": "Unit", "position": [3, 4],
        "components": [
            { "type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0, "mass": 2, "freezeRotation": true },
            { "type": "BoxCollider2D", "size": [2, 3], "offset": [0, 1.5], "isTrigger": true },
            { "type": "CircleCollider2D", "radius": 0.25, "enabled": false }
        ]})");
    GameObject* go = Instantiate(*t);
    auto* rb = go->GetComponent<Rigidbody2D>();
    auto* box = go->GetComponent<BoxCollider2D>();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->mass(), 2);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_TRUE(box->isTrigger());
    EXPECT_TRUE(box->IsSimulated());
    EXPECT_FALSE(go->GetComponent<CircleCollider2D>()->IsSimulated());
    Bounds2D b = box->bounds();
    EXPECT_EQ(b.center, Vector2(3, 5.5f));
    EXPECT_EQ(b.size, Vector2(2, 3));
    EXPECT_EQ(rb->attachedColliderCount(), 1);

    // A copy of the live object carries the same settings.
    GameObject* copy = Instantiate(go);
    EXPECT_EQ(copy->GetComponent<BoxCollider2D>()->size(), Vector2(2, 3));
    EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);

    // Parsing accepts the unknown body type; it is Instantiate that throws, and the message has to
    // name both the field and the value.
    auto bad = Template::Parse("Prefabs/Test/Bad", R"({ "components": [ { "type": "Rigidbody2D", "bodyType": "Flying" } ] })");
    try {
        Instantiate(*bad);
        FAIL() << "expected a TemplateError";
    } catch (const TemplateError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("bodyType"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Flying"));
    }
}

TEST_F(BodyTest, BoundsFollowRotationAndScale) {
    GameObject* go = GameObject::Create("Box");
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize({4, 2});
    go->transform()->SetPosition({1, 1, 0});
    go->transform()->SetRotation(90);
    go->transform()->SetLocalScale({0.5f, 1, 1});
    Bounds2D b = box->bounds();
    // The scale acts before the rotation: 4 * 0.5 by 2 * 1 is a 2 by 2 box, and a quarter turn
    // leaves its bounds 2 by 2. Scaling after the turn would give 1 by 4.
    EXPECT_NEAR(b.size.x, 2, 1e-4f);
    EXPECT_NEAR(b.size.y, 2, 1e-4f);
    EXPECT_NEAR(b.center.x, 1, 1e-4f);

    auto* circle = GameObject::Create("Circle")->AddComponent<CircleCollider2D>();
    circle->SetRadius(1);
    circle->SetOffset({1, 0});
    circle->transform()->SetLocalScale({-3, 2, 1});
    Bounds2D c = circle->bounds();
    // The offset takes the sign of the scale, 1 * -3 = -3, while the radius takes the larger
    // absolute scale, 1 * 3, and so a diameter of 6 both ways.
    EXPECT_EQ(c.center, Vector2(-3, 0));
    EXPECT_EQ(c.size, Vector2(6, 6));
}

TEST_F(BodyTest, WorldsNestAndADestroyedWorldLeavesItsComponentsUsable) {
    GameObject* outer = MakeBox("Outer", Body::Kinematic, {0, 0}, false, &log);
    EXPECT_EQ(&PhysicsWorld::Current(), &world);
    GameObject* inner = nullptr;
    {
        PhysicsWorld battle;
        EXPECT_EQ(&PhysicsWorld::Current(), &battle);
        // Joins `battle`, the current world, and outlives it: the end of this block takes its body
        // but leaves the object.
        inner = MakeBox("Inner", Body::Kinematic, {0, 0}, false, &log);
        EXPECT_EQ(battle.BodyCount(), 1);
        battle.Step(kDt);
    }
    EXPECT_EQ(&PhysicsWorld::Current(), &world);
    // Inner does not move over to `world` by itself, so only Outer counts until Inner is switched
    // off and on.
    EXPECT_EQ(world.BodyCount(), 1);
    auto* rb = inner->GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});  // no body: kept for later
    EXPECT_FALSE(inner->GetComponent<BoxCollider2D>()->IsSimulated());
    inner->SetActive(false);
    inner->SetActive(true);  // joins the current world again
    EXPECT_EQ(world.BodyCount(), 2);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Outer CollisionEnter Inner", "Inner CollisionEnter Outer"));
    EXPECT_EQ(rb->velocity(), Vector2(1, 0));
    DestroyImmediate(outer);
}

TEST_F(BodyTest, BadInputIsRefusedWithALogLine) {
    LogCapture capture;
    GameObject* go = MakeBox("Unit", Body::Dynamic, {0, 0}, false, nullptr);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    rb->SetVelocity({std::nanf(""), 0});
    rb->SetVelocity({INFINITY, 0});
    EXPECT_EQ(rb->velocity(), Vector2(1, 0));
    EXPECT_EQ(capture.Count("SetVelocity refused"), 2);
    world.Step(-1);
    world.Step(std::nanf(""));
    // Counts all refusals so far: two of SetVelocity and two of Step, for a negative and a NaN
    // time.
    EXPECT_EQ(capture.Count("refused"), 4);
    go->transform()->SetPosition({std::nanf(""), 0, 0});
    Step();
    EXPECT_EQ(capture.Count("non-finite place"), 1);
    rb->SetMass(-5);
    EXPECT_GT(rb->mass(), 0);
    go->GetComponent<BoxCollider2D>()->SetSize({0, 0});  // simulated as a sliver, no assertion
    Step();
}

TEST_F(BodyTest, SteppingFromInsideAReportIsRefused) {
    LogCapture capture;
    GameObject* a = MakeBox("A", Body::Kinematic, {0, 0}, true, &log);
    MakeBox("B", Body::NoBody, {0, 0}, false, &log);
    // Runs inside world.Step, while contacts are being reported. The nested call is turned away
    // with one log line, and the outer step still delivers both reports.
    a->GetComponent<Recorder>()->onReport = [&](const std::string&, Collider2D*) { world.Step(kDt); };
    Step();
    EXPECT_EQ(capture.Count("Step called from a contact report"), 1);
    EXPECT_EQ(Take().size(), 2u);
}

}  // namespace
