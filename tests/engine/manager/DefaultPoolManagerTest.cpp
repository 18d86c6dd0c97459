/*
 * Checks how the pool manager hands out, takes back and reuses entities built from templates
 * parsed out of inline JSON. A template's PoolId picks its pool, each pool keeps active and
 * inactive instances, and an instance's ComponentPoolIndexer holds its place in the active list,
 * or -1 while it is inactive. Most cases drive a manager of their own through Instantiate and
 * Destroy; the last goes through the hub's manager, so that the hub's step does the recycling.
 */
#include "engine/manager/DefaultPoolManager.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "engine/components/Poolable.h"

using namespace BattleTest;
using Engine::Components::FactionComponent;
using Engine::Components::PointComponent;
using Engine::Entities::Entity;
using Engine::Manager::DefaultPoolManager;
using Engine::Utils::ComponentPoolIndexer;

namespace {

// An empty poolId leaves the Poolable entry out of the component list, which gives a template that
// is not pooled. The closing brackets come after the optional entry, so the JSON is well formed
// either way.
std::shared_ptr<const Host::Template> Prefab(const std::string& path, const std::string& poolId) {
    std::string poolable = poolId.empty() ? "" : R"(, {"type": "Poolable", "PoolId": ")" + poolId + R"("})";
    return Host::Template::Parse(path, R"({"name": "Shot", "components": [{"type": "Arrow", "Type": "Unknown"},
        {"type": "FactionComponent", "Faction": "Ally"}, {"type": "Updater"}, {"type": "PointComponent"})" +
                                           poolable + "]}");
}

// Needs a pooled instance: one made from a template without Poolable has no indexer, and the
// pointer is used unchecked.
int IndexOf(Entity* e) { return e->GetComponent<ComponentPoolIndexer>()->Index; }

}  // namespace

TEST(DefaultPoolManager, ReusesTheSameInstanceAliveAndActive) {
    World w;
    DefaultPoolManager pools;
    auto prefab = Prefab("Test/Shot", "shot");
    Entity* first = pools.Instantiate(prefab);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetComponent<Engine::Components::Poolable>()->InstantiatedFromPool());
    // Killed before it is returned, so the later IsAlive check shows that reuse revives the entity
    // and does not merely activate its object.
    first->KillMe();
    pools.Destroy(first);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    Entity* again = pools.Instantiate(prefab);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(pools.Pool("shot")->Capacity(), 1u);
}

TEST(DefaultPoolManager, ReturnSwapsTheLastActiveIntoTheFreedSlot) {
    World w;
    DefaultPoolManager pools;
    auto prefab = Prefab("Test/Shot", "shot");
    Entity* a = pools.Instantiate(prefab);
    pools.Instantiate(prefab);
    Entity* c = pools.Instantiate(prefab);
    // The three instances hold slots 0, 1 and 2. Freeing slot 0 moves c there from slot 2, so the
    // middle one keeps its index.
    pools.Destroy(a);
    auto* pool = pools.Pool("shot");
    EXPECT_EQ(IndexOf(c), 0);
    EXPECT_EQ(pool->Active(0), c);
    EXPECT_EQ(pool->ActiveCount(), 2u);
    EXPECT_EQ(pool->InactiveCount(), 1u);
    // A second return of an inactive instance changes nothing (no duplicate, no stray write).
    pools.Destroy(a);
    EXPECT_EQ(pool->ActiveCount(), 2u);
    EXPECT_EQ(pool->InactiveCount(), 1u);
    EXPECT_EQ(IndexOf(a), -1);
}

TEST(DefaultPoolManager, SharedPoolIdServesTheFirstTemplatesInstances) {
    World w;
    DefaultPoolManager pools;
    Entity* a = pools.Instantiate(Prefab("Test/A", "shared"));
    pools.Destroy(a);
    // Capture starts after the first template has made the pool, so the single message counted
    // comes from the second template.
    Host::LogCapture log;
    Entity* b = pools.Instantiate(Prefab("Test/B", "shared"));
    EXPECT_EQ(b, a);
    EXPECT_EQ(log.Count("shares pool id"), 1);
}

TEST(DefaultPoolManager, TemplatesWithoutPoolableAreNeverPooled) {
    World w;
    DefaultPoolManager pools;
    Entity* e = pools.Instantiate(Prefab("Test/Plain", ""));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetComponent<ComponentPoolIndexer>(), nullptr);
    // The Ref turns false once the object is gone, which can be asked after the Frame where the
    // raw pointer could not be used.
    Host::Ref<Entity> ref(e);
    pools.Destroy(e);
    w.Frame();
    EXPECT_FALSE(ref);
}

TEST(DefaultPoolManager, WrongClassGoesBackToItsPool) {
    World w;
    DefaultPoolManager pools;
    auto prefab = Prefab("Test/Shot", "shot");
    // The prefab makes an Arrow, so a request for a Statue yields null. The instance made on the
    // way is kept as inactive, which is why the counts are 0 and 1.
    EXPECT_EQ(pools.Instantiate<Engine::Entities::Statue>(prefab), nullptr);
    EXPECT_EQ(pools.Pool("shot")->ActiveCount(), 0u);
    EXPECT_EQ(pools.Pool("shot")->InactiveCount(), 1u);
}

TEST(DefaultPoolManager, PooledEntityRecycledByTheHubIsListedOnce) {
    World w;
    auto prefab = Prefab("Test/Shot", "shot");
    Entity* shot = nullptr;
    for (int round = 0; round < 10; ++round) {
        shot = w.hub->PoolManager()->Instantiate(prefab);
        ASSERT_TRUE(w.hub->AddEntity(shot));
        shot->KillMe();
        // The step takes the dead shot out of the hub and returns it to the pool, so the next
        // round can register it again.
        w.hub->Step(1.0f / 60);
    }
    shot = w.hub->PoolManager()->Instantiate(prefab);
    w.hub->AddEntity(shot);
    EXPECT_EQ(w.hub->Entities().size(), 1u);
    EXPECT_EQ(w.hub->FindEntities<Engine::Entities::Arrow>().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<FactionComponent>().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<PointComponent>().size(), 1u);
}
