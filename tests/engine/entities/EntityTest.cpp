/*
 * Checks how an entity dies and comes back, how it answers questions about its place and type, and
 * what the projectile path table holds. Each entity test builds its own World, so nothing carries
 * over between them. The path table is static and needs no world.
 */
#include "engine/entities/Entity.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "engine/entities/EntitiesPath.h"

using namespace BattleTest;

TEST(Entity, KillsOnceAndResurrectsOnlyTheDead) {
    World w;
    auto* unit = w.Make();
    w.hub->AddEntity(unit);
    int deaths = 0;
    EntityType seen = EntityType::Unknown;
    unit->onDie.Subscribe([&](EntityType t) {
        ++deaths;
        seen = t;
    });
    EXPECT_FALSE(unit->Resurrect());
    EXPECT_TRUE(unit->KillMe());
    // The second kill is refused and must not raise onDie again, so deaths stays at 1 and the hub
    // still counts one marked entity.
    EXPECT_FALSE(unit->KillMe());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(seen, EntityType::Sword);
    EXPECT_EQ(w.hub->MarkedCount(), 1u);
    EXPECT_TRUE(unit->Resurrect());
    EXPECT_TRUE(unit->IsAlive());
}

TEST(Entity, BehindTheBaseNeedsAFactionComponent) {
    World w;
    // This entity is built without the World's help and has no FactionComponent, so the query must
    // answer false instead of relying on one.
    auto* bare = Host::GameObject::Create("Bare")->AddComponent<Engine::Entities::Entity>();
    EXPECT_FALSE(bare->isBehindBase());
    auto* unit = w.Make();
    unit->GetComponent<Engine::Components::FactionComponent>()->SetIsBehindTheBase(true);
    EXPECT_TRUE(unit->isBehindBase());
}

TEST(Entity, RomeUnitsAreSwordsmenAndSpearmen) {
    World w;
    auto* unit = w.Make();
    for (auto [type, rome] : {std::pair{EntityType::Sword, true}, {EntityType::Spear, true},
                              {EntityType::Archer, false}, {EntityType::SpearLegend, false}}) {
        unit->SetType(type);
        EXPECT_EQ(unit->GetRomeUnit(), rome) << static_cast<int>(type);
    }
}

TEST(EntitiesPath, SevenProjectileTemplates) {
    const auto& paths = Engine::Entities::EntitiesPath::Paths();
    EXPECT_EQ(paths.size(), 7u);
    EXPECT_EQ(paths.at(Engine::Entities::WeaponPrefabType::WizardJapanArrow), "Prefabs/Entities/Japan/Arrow");
}
