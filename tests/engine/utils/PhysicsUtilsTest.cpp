/*
 * Checks the lookups between colliders and entities, which go through the rigid body, and the
 * launch velocity that reaches a target in a given time.
 */
#include "engine/utils/PhysicsUtils.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "host/physics/Collider2D.h"
#include "host/physics/Rigidbody2D.h"

using namespace BattleTest;
using Engine::Utils::PhysicsUtils;

TEST(PhysicsUtils, EntityOfAColliderIsTheOneOnItsRigidBody) {
    World w;
    auto* unit = w.Make();
    unit->gameObject()->AddComponent<Host::Physics::Rigidbody2D>();
    auto* child = Host::GameObject::Create("Hitbox", unit->transform());
    auto* box = child->AddComponent<Host::Physics::BoxCollider2D>();
    // The collider sits on a child without an entity of its own; the unit is found through the
    // body on the parent.
    EXPECT_EQ(PhysicsUtils::GetEntity(box), unit);
    EXPECT_EQ(PhysicsUtils::GetCollider(unit), box) << "first collider attached to its body";
    auto* own = unit->gameObject()->AddComponent<Host::Physics::CircleCollider2D>();
    // The circle is added after the child's box and still wins, so precedence doesn't depend on
    // the order of attachment.
    EXPECT_EQ(PhysicsUtils::GetCollider(unit), own) << "its own collider first";
    auto* staticBox = Host::GameObject::Create("Wall")->AddComponent<Host::Physics::BoxCollider2D>();
    EXPECT_EQ(PhysicsUtils::GetEntity(staticBox), nullptr);
    EXPECT_EQ(PhysicsUtils::GetEntity(nullptr), nullptr);
}

TEST(PhysicsUtils, LaunchVelocityLandsOnTheTarget) {
    World w;
    Host::Vector2 v = PhysicsUtils::CalculateVelocity({0, 0}, {6, 2}, 2);
    EXPECT_FLOAT_EQ(v.x, 3);
    // Rise over time plus half of gravity times time: 2/2 + 10*0.5*2 = 11. Below, 11*2 - 0.5*10*4
    // returns to the height of 2.
    EXPECT_FLOAT_EQ(v.y, 1 + 10 * 0.5f * 2);
    // The flight under gravity (0, -10) ends at the target.
    float t = 2;
    EXPECT_NEAR(v.y * t - 0.5f * 10 * t * t, 2.0f, 1e-5f);
}
