// The shipped templates of miners, statues, towers, ghosts, mines, projectiles and displays build
// into the objects the battle expects of them: the right entity class on the root and the parts
// its rules look up.
#include <gtest/gtest.h>

#include <functional>

#include "engine/BattleTestKit.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/GoldSpawnable.h"
#include "engine/components/Health.h"
#include "engine/components/Mining.h"
#include "engine/components/Move.h"
#include "engine/components/Poolable.h"
#include "engine/components/SpineAnimation.h"
#include "engine/entities/ArcherTower.h"
#include "engine/entities/CatapultProjectile.h"
#include "engine/entities/EntitiesPath.h"
#include "engine/entities/Ghost.h"
#include "engine/entities/Ray.h"
#include "engine/manager/IPoolManager.h"
#include "engine/strategy/provider/EntityProvider.h"
#include "engine/ui/DamageTextPool.h"
#include "engine/ui/HealthBar.h"
#include "engine/utils/BattleLayers.h"
#include "host/behavior/BehaviorTree.h"
#include "host/core/Log.h"
#include "host/physics/Rigidbody2D.h"
#include "host/scene/Template.h"

using namespace BattleTest;
using Engine::Strategy::Provider::EntityProvider;

namespace {

// Makes a plain object straight from the template, without the pool manager that the projectile
// test goes through. The path is loaded anew for each call, so the caller gets its own instance
// every time.
Host::GameObject* Build(const std::string& path) {
    return Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(path));
}

}  // namespace

TEST(BattleTemplates, EveryArmysMinerStatueAndTowerBuildWithTheirParts) {
    World w;
    // The capture has to be in place before the first template is built, because the error count
    // at the end covers whatever building, destroying and the closing frame log for all six
    // armies.
    Host::LogCapture log;
    for (const char* empire : {"base", "roman", "viking", "japan", "egypt", "mongolia"}) {
        for (const auto& [type, path] : EntityProvider::PathsOfEmpire(empire)) {
            // An army's path list also holds its fighting units, which have other parts. They are
            // skipped here, so the last branch below can only be a tower.
            if (type != EntityType::Miner && type != EntityType::Statue && type != EntityType::ArcherTower)
                continue;
            SCOPED_TRACE(path);
            Host::GameObject* go = Build(path);
            auto* entity = go->GetComponent<Entities::Entity>();
            ASSERT_TRUE(entity);
            EXPECT_EQ(entity->Type(), type);
            auto* health = go->GetComponent<Components::Health>();
            ASSERT_TRUE(health);
            EXPECT_TRUE(health->Bar()) << "a health bar";
            EXPECT_TRUE(go->GetComponent<Components::SpineAnimation>()->SkeletonPlayer());
            // The parts above are shared by all three kinds; from here each kind is checked for
            // what only it needs. The miner and the tower archer must carry a behaviour tree,
            // while the statue needs its gold component and a death animation in its skeleton.
            if (type == EntityType::Miner) {
                EXPECT_TRUE(dynamic_cast<Entities::Miner*>(entity));
                EXPECT_TRUE(go->GetComponent<Components::Mining>());
                EXPECT_TRUE(go->GetComponent<Host::Behavior::BehaviorTree>()) << "the miner's tree binds";
            } else if (type == EntityType::Statue) {
                EXPECT_TRUE(dynamic_cast<Entities::Statue*>(entity));
                EXPECT_TRUE(go->GetComponent<Components::GoldSpawnable>());
                EXPECT_TRUE(go->GetComponent<Components::SpineAnimation>()->HadAnimation(
                    Components::ActionAnimation::Die));
            } else {
                EXPECT_TRUE(dynamic_cast<Entities::ArcherTower*>(entity));
                EXPECT_TRUE(go->GetComponent<Host::Behavior::BehaviorTree>()) << "the tower archer's tree binds";
            }
            Host::Destroy(go);
        }
    }
    // One frame runs after the objects were handed to Destroy, so errors raised by their first
    // frame or their removal are counted as well.
    w.Frame();
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0);
}

TEST(BattleTemplates, TheProjectileAndEffectTemplatesArePooledEntities) {
    World w;
    Host::LogCapture log;
    // Says how to recognise each kind of projectile. Most are told by their class, the healer's
    // shot by its damage component. The lookup uses at(), which throws for a kind without an
    // entry, so a kind added to the path list needs a line here too.
    const std::map<Entities::WeaponPrefabType, std::function<bool(Entities::Entity*)>> classes = {
        {Entities::WeaponPrefabType::VikingAxe,
         [](Entities::Entity* e) { return dynamic_cast<Entities::Arrow*>(e) != nullptr; }},
        {Entities::WeaponPrefabType::Arrow,
         [](Entities::Entity* e) { return dynamic_cast<Entities::Arrow*>(e) != nullptr; }},
        {Entities::WeaponPrefabType::Catapult,
         [](Entities::Entity* e) { return dynamic_cast<Entities::CatapultProjectile*>(e) != nullptr; }},
        {Entities::WeaponPrefabType::Healer,
         [](Entities::Entity* e) { return e->GetComponent<Components::HealerDamageDealer>() != nullptr; }},
        {Entities::WeaponPrefabType::LaserRay,
         [](Entities::Entity* e) { return dynamic_cast<Entities::Ray*>(e) != nullptr; }},
        {Entities::WeaponPrefabType::WizardJapanArrow,
         [](Entities::Entity* e) { return dynamic_cast<Entities::Arrow*>(e) != nullptr; }},
        {Entities::WeaponPrefabType::WizardMagic,
         [](Entities::Entity* e) { return dynamic_cast<Entities::Magic*>(e) != nullptr; }},
    };
    for (const auto& [kind, path] : Entities::EntitiesPath::Paths()) {
        SCOPED_TRACE(path);
        auto prefab = Host::Resources::LoadTemplateOrThrow(path);
        // Goes through the hub's pool manager as a battle does, and hands back the entity itself
        // instead of its game object.
        Entities::Entity* e = w.hub->PoolManager()->Instantiate(prefab);
        ASSERT_TRUE(e);
        EXPECT_TRUE(classes.at(kind)(e));
        EXPECT_TRUE(e->GetComponent<Components::Poolable>()) << "taken from a pool";
        auto* faction = e->GetComponent<Components::FactionComponent>();
        ASSERT_TRUE(faction);
        // What flies meets only the other side's units and the field, never its own side or a shot.
        if (e->GetComponent<Host::Physics::Rigidbody2D>()) {
            // A rigid body is what marks a template as flying. The side layer must already be Shot
            // in the template, because setting the faction then derives the object's layer from
            // it: an enemy shot ends up on the enemy's shot layer.
            EXPECT_EQ(faction->SideLayer(), Components::SideLayer::Shot);
            faction->SetFaction(FactionType::Enemy);
            EXPECT_EQ(e->gameObject()->layer(), Engine::Utils::BattleLayers::ShotLayer(FactionType::Enemy));
        }
    }
    for (const char* path : {"Prefabs/Entities/StatueGhost", "Prefabs/Entities/Rome/CatapultGhost"}) {
        Host::GameObject* go = Build(path);
        EXPECT_TRUE(go->GetComponent<Entities::Ghost>()) << path;
    }
    Host::GameObject* pool = Build("Prefabs/UI/DamageTextPool");
    // The size is read with no frame run since the build, so the ten texts must be made while the
    // template is instantiated and not on first use.
    EXPECT_EQ(pool->GetComponent<DamageTextPool>()->PoolSize(), 10u) << "made in advance";
    for (const char* path : {"Prefabs/Entities/Mine", "Prefabs/UI/AddGoldText",
                             "Prefabs/Effects/CatapultExplosion", "Prefabs/Other/AmbushAmbientSpeaker"})
        EXPECT_TRUE(Build(path)) << path;
    // Lets a frame pass over everything built above, pooled and plain, before the errors are
    // counted.
    w.Frame();
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 0);
}
