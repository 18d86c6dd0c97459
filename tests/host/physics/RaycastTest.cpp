/*
 * Checks ray queries against boxes placed at known distances, so that expected hits can be worked
 * out from box edges. The tests share one pattern: place the boxes, step the world once, cast, and
 * compare collider names through Names(). Together they cover order, the cap on hits, layer masks,
 * rays that start inside a shape, colliders taken out of the simulation, and unusable input.
 */
#include <algorithm>
#include <numeric>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/physics/PhysicsTestKit.h"

namespace {

using namespace PhysicsTestKit;

using RaycastTest = PhysicsTest;

// Keeps the order of the hits, so a comparison with ElementsAre checks the sorting as well as the
// selection.
std::vector<std::string> Names(const RaycastHits& hits) {
    std::vector<std::string> out;
    for (const RaycastHit2D& h : hits) out.push_back(h.collider->name());
    return out;
}

TEST_F(RaycastTest, HitsComeNearestFirstWithPointNormalAndDistance) {
    // Made out of order, so Box2D's own order is not the answer by luck.
    MakeBox("Far", Body::NoBody, {8, 0}, false, nullptr);
    // A trigger, so its place among the hits shows that rays report triggers as well as solid
    // boxes.
    MakeBox("Near", Body::Kinematic, {2, 0}, true, nullptr);
    MakeBox("Middle", Body::Dynamic, {5, 0}, false, nullptr);
    MakeBox("Aside", Body::NoBody, {5, 3}, false, nullptr);
    Step();

    // The boxes are 1 wide, so the ray meets their left faces at 1.5, 4.5 and 7.5. Distances count
    // in world units despite the direction's length of 3, and fraction is the share of the full
    // 20. Aside starts at y = 2.5 and is missed.
    RaycastHits hits = world.RaycastAll({0, 0}, {3, 0}, 20);  // the direction need not be unit length
    ASSERT_THAT(Names(hits), ::testing::ElementsAre("Near", "Middle", "Far"));
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[2].fraction, 7.5f / 20, 1e-5f);
    EXPECT_NEAR(hits[1].point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[1].normal.x, -1, 1e-4f);

    RaycastHit2D first = world.Raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider->name(), "Near");
    EXPECT_FALSE(world.Raycast({0, 0}, {-1, 0}, 20));
    // The Middle box starts at 4.5, just past the limit of 4.
    EXPECT_THAT(Names(world.RaycastAll({0, 0}, {1, 0}, 4)), ::testing::ElementsAre("Near"));  // distance limits
}

TEST_F(RaycastTest, AtMostTenHitsAndTheyAreTheNearestTen) {
    std::vector<int> order(15);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    // Centres run from 2 to 23 in steps of 1.5, so all 15 boxes lie on the ray with gaps of 0.5,
    // and the number in a name is its rank by distance.
    for (int i : order) MakeBox("B" + std::to_string(i), Body::NoBody, {2.0f + 1.5f * i, 0}, false, nullptr);
    Step();
    RaycastHits hits = world.RaycastAll({0, 0}, {1, 0}, 100);
    ASSERT_EQ(hits.size(), RaycastHits::kMax);
    for (int i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].collider->name(), "B" + std::to_string(i));
}

TEST_F(RaycastTest, LayerMaskSelectsTheCollidersObjectsLayers) {
    MakeBox("Ally", Body::NoBody, {2, 0}, false, nullptr)->SetLayer(8);
    MakeBox("Enemy", Body::NoBody, {4, 0}, false, nullptr)->SetLayer(9);
    Step();
    // Bit n of the mask selects layer n, so this mask passes over the nearer Ally on layer 8.
    EXPECT_THAT(Names(world.RaycastAll({0, 0}, {1, 0}, 10, 1u << 9)), ::testing::ElementsAre("Enemy"));
    EXPECT_THAT(Names(world.RaycastAll({0, 0}, {1, 0}, 10, (1u << 8) | (1u << 9))),
                ::testing::ElementsAre("Ally", "Enemy"));
    EXPECT_TRUE(world.RaycastAll({0, 0}, {1, 0}, 10, 1u << 3).empty());
}

TEST_F(RaycastTest, ARayStartingInsideAColliderHitsItAtDistanceZero) {
    MakeBox("Statue", Body::NoBody, {0, 0}, false, nullptr, {2, 2});
    MakeBox("Beam", Body::Kinematic, {0, 0}, true, nullptr, {0.2f, 6});
    MakeBox("Enemy", Body::Kinematic, {0, 3}, false, nullptr);
    Step();
    // The origin lies inside both Statue and Beam. The Enemy's lower edge is at 2.5, which gives
    // the third hit.
    RaycastHits hits = world.RaycastAll({0, 0}, {0, 1}, 10);
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[1].distance, 0);
    // Both hits are at distance 0, so their order is a tie and must not be relied on.
    EXPECT_THAT((std::vector<std::string>{hits[0].collider->name(), hits[1].collider->name()}),
                ::testing::UnorderedElementsAre("Statue", "Beam"));
    // There is no surface crossed at the start, so the expected normal is simply the ray's
    // direction reversed.
    EXPECT_EQ(hits[0].normal, Vector2(0, -1));
    EXPECT_EQ(hits[2].collider->name(), "Enemy");
    EXPECT_NEAR(hits[2].distance, 2.5f, 1e-4f);
}

TEST_F(RaycastTest, CollidersOutOfTheSimulationAreNotHit) {
    GameObject* off = MakeBox("Off", Body::NoBody, {2, 0}, false, nullptr);
    GameObject* hidden = MakeBox("Hidden", Body::Dynamic, {3, 0}, false, nullptr);
    GameObject* asleep = MakeBox("NotSimulated", Body::Kinematic, {4, 0}, false, nullptr);
    // The farthest of the four, so a hit on one of the three boxes taken out would be listed ahead
    // of it.
    MakeBox("Visible", Body::NoBody, {5, 0}, false, nullptr);
    off->GetComponent<BoxCollider2D>()->SetEnabled(false);
    hidden->SetActive(false);
    asleep->GetComponent<Rigidbody2D>()->SetSimulated(false);
    Step();
    EXPECT_THAT(Names(world.RaycastAll({0, 0}, {1, 0}, 10)), ::testing::ElementsAre("Visible"));
}

TEST_F(RaycastTest, DegenerateRaysHitNothingAndDoNotCrash) {
    MakeBox("Box", Body::NoBody, {2, 0}, false, nullptr);
    Step();
    EXPECT_TRUE(world.RaycastAll({0, 0}, {0, 0}, 10).empty());
    EXPECT_TRUE(world.RaycastAll({0, 0}, {1, 0}, -1).empty());
    EXPECT_TRUE(world.RaycastAll({0, 0}, {1, 0}, std::nanf("")).empty());
    EXPECT_TRUE(world.RaycastAll({std::nanf(""), 0}, {1, 0}, 10).empty());
    EXPECT_TRUE(world.RaycastAll({0, 0}, {1, 0}, 0).empty());
    // The same scene with a valid ray and no distance given does hit the box, so the empty results
    // above come from the input and not from the setup.
    EXPECT_THAT(Names(world.RaycastAll({0, 0}, {1, 0})), ::testing::ElementsAre("Box"));  // unbounded
}

}  // namespace
