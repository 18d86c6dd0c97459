// The ambush spot: its size scaled by its own local scale, and the drop area the booster control
// reads from it.
#include "engine/entities/AmbushSpot.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "host/scene/Template.h"

using namespace BattleTest;
using Engine::Entities::AmbushSpot;

TEST(AmbushSpot, ItsSizeIsScaledByTheSpotsLocalScale) {
    struct Case {
        Host::Vector3 size, scale;
        float width, depth;
        Host::Vector3 scaled;
    };
    // Each result is a product taken per axis: the width uses x and the depth uses z. In the
    // second case the width is 2 x 4 = 8 and the depth 0.5 x 2 = 1, while the height of 3 x 1 = 3
    // shows only in the scaled size.
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 1}, 1, 1, {1, 1, 1}},  // the defaults
        {{2, 3, 0.5f}, {4, 1, 2}, 8, 1, {8, 3, 1}},
        {{6, 2, 1}, {-1, 0.5f, 1}, -6, 1, {-6, 1, 1}},  // a mirrored spot keeps the sign
    };
    World w;
    for (const Case& c : cases) {
        auto* spot = Host::GameObject::Create("AmbushSpot")->AddComponent<AmbushSpot>();
        spot->m_Size = c.size;
        spot->transform()->SetLocalScale(c.scale);
        EXPECT_FLOAT_EQ(spot->Width(), c.width);
        EXPECT_FLOAT_EQ(spot->Depth(), c.depth);
        EXPECT_EQ(spot->ScaledSize(), c.scaled);
    }
}

TEST(AmbushSpot, TheLevelsBoosterControlReadsItsDropAreaFromTheSpot) {
    World w;
    auto* control = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/Levels/BoosterControl"))
                        ->GetComponent<Engine::Entities::BoosterControl>();
    ASSERT_TRUE(control->AmbushSpot());
    auto* spot = control->AmbushSpot()->GetComponent<AmbushSpot>();
    ASSERT_TRUE(spot) << "the level's spot carries its marker";
    spot->m_Size = {2, 1, 1};
    const Engine::Entities::IAmbushArea* area = spot;
    // Read through the interface, the whole vector is compared, so besides 2 x 4 = 8 on x this
    // also pins the template's y and z scale at 1. Changing the template's scale on any axis
    // changes this result.
    EXPECT_EQ(area->ScaledSize(), (Host::Vector3{8, 1, 1})) << "2 wide at the template's scale of 4";
}
