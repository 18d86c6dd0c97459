// A long run with units dying and pooled shots recycled: the hub's lists must hold exactly the
// living entities and their components, never a stale, duplicate or destroyed entry.
#include <gtest/gtest.h>

#include <set>

#include "engine/BattleTestKit.h"
#include "engine/components/Poolable.h"
#include "engine/manager/DefaultPoolManager.h"
#include "host/core/Random.h"

using namespace BattleTest;
using Engine::Components::FactionComponent;
using Engine::Components::HasBehavior;
using Engine::Components::PointComponent;
using Engine::Components::Updater;
using Engine::Entities::Entity;

namespace {

template <typename List>
void ExpectOnlyRegistered(const List& list, const std::set<const Host::Object*>& expected, const char* what) {
    std::set<const Host::Object*> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        auto* item = list[i];
        ASSERT_TRUE(Host::Ref<Host::Object>(item).IsAlive()) << what << ": freed entry";
        EXPECT_FALSE(item->IsDestroying()) << what;
        EXPECT_TRUE(seen.insert(item).second) << what << ": duplicate";
    }
    EXPECT_EQ(seen, expected) << what;
}

}  // namespace

TEST(DefaultEntityManager, ListsHoldOnlyLiveEntitiesThroughAThousandSteps) {
    World w;
    Host::Random random(1234);
    auto shot = Host::Template::Parse("Test/ChurnShot", R"({"components": [{"type": "Arrow"},
        {"type": "FactionComponent", "Faction": "Enemy"}, {"type": "Updater"}, {"type": "PointComponent"},
        {"type": "HasBehavior"}, {"type": "Poolable", "PoolId": "churn"}]})");
    // The test's own record: the units it added and has not killed. Shots live one step, so after
    // each step the hub holds exactly these.
    std::vector<Host::Ref<Entity>> living;
    size_t peakEntities = 0;
    for (int step = 0; step < 1000; ++step) {
        // Spawn a unit or a pooled shot now and then, kill some of the living.
        if (random.Range(0, 3) == 0) {
            auto* u = w.Make(random.Range(0, 2) ? FactionType::Ally : FactionType::Enemy);
            u->gameObject()->AddComponent<CountingBehavior>();
            w.hub->AddEntity(u);
            living.emplace_back(u);
        }
        if (random.Range(0, 2) == 0) {
            Entity* s = w.hub->PoolManager()->Instantiate(shot);
            ASSERT_NE(s, nullptr);
            w.hub->AddEntity(s);
            s->GetComponent<Updater>()->OnUpdate([s](float) {
                if (s->IsAlive()) s->KillMe();  // a shot lives one step
            });
        }
        std::erase_if(living, [&](const Host::Ref<Entity>& u) { return random.Range(0, 8) == 0 && u->KillMe(); });
        w.hub->Step(1.0f / 60);
        if (step % 2 == 0) w.Frame();  // frees destroyed objects between some steps

        std::set<const Host::Object*> entities, factions, updaters, behaviours, points, soldiers;
        for (const auto& ref : living) {
            ASSERT_TRUE(ref) << "a unit nobody killed was freed";
            Entity* e = ref.Get();
            EXPECT_TRUE(e->IsAlive());
            entities.insert(e);
            if (dynamic_cast<Engine::Entities::Soldier*>(e)) soldiers.insert(e);
            if (auto* c = e->GetComponent<FactionComponent>()) factions.insert(c);
            if (auto* c = e->GetComponent<Updater>()) updaters.insert(c);
            if (auto* c = e->GetComponent<HasBehavior>()) behaviours.insert(c);
            if (auto* c = e->GetComponent<PointComponent>()) points.insert(c);
        }
        ExpectOnlyRegistered(w.hub->Entities(), entities, "entities");
        ExpectOnlyRegistered(w.hub->FindEntities<Engine::Entities::Soldier>(), soldiers, "soldiers");
        ExpectOnlyRegistered(w.hub->FindComponents<FactionComponent>(), factions, "factions");
        ExpectOnlyRegistered(w.hub->FindComponents<Updater>(), updaters, "updaters");
        ExpectOnlyRegistered(w.hub->FindComponents<HasBehavior>(), behaviours, "behaviours");
        ExpectOnlyRegistered(w.hub->FindComponents<PointComponent>(), points, "points");
        peakEntities = std::max(peakEntities, entities.size());
        if (HasFailure()) return;
    }
    // The run had a crowd to churn; the shot pool stayed small.
    EXPECT_GE(peakEntities, 5u);
    EXPECT_LE(w.hub->Entities().size(), peakEntities);
    EXPECT_LE(static_cast<Engine::Manager::DefaultPoolManager*>(w.hub->PoolManager())->Pool("churn")->Capacity(), 2u);
}
