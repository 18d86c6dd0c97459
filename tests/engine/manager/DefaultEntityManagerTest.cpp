/*
 * Checks how the entity manager keeps its lists, runs a step and lets entities go, using small
 * worlds of test units. Adding an entity records its slot in the full list and in one list per
 * ancestor class, with -1 for "not listed", and also lists its cached components. Killing only
 * marks the entity; the destruction pass at the end of a step unregisters it, and the world's next
 * frame frees the object. Many tests therefore look at the state between these points, and
 * callbacks have to be set before the step or the registration that fires them.
 */
#include "engine/manager/DefaultEntityManager.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "engine/components/CollisionDetector.h"
#include "engine/components/Health.h"
#include "engine/manager/IPositionManager.h"
#include "host/physics/Collider2D.h"
#include "host/physics/Rigidbody2D.h"

using namespace BattleTest;
using Engine::Components::FactionComponent;
using Engine::Components::HasBehavior;
using Engine::Components::PointComponent;
using Engine::Components::Updater;
using Engine::Entities::Entity;
using Engine::Entities::Soldier;

namespace {

// Counts matching pointers instead of stopping at the first, so a duplicate entry shows up as 2.
template <typename List, typename T>
int CountIn(const List& list, T* item) {
    int n = 0;
    for (auto* x : list) n += (x == item);
    return n;
}

// Every registered entity sits at its recorded slot in the entity list and in each class list.
void ExpectConsistent(const World& w) {
    // The recorded slots are what lets a removal find its entry and move another into the gap. If
    // an entry moved without its number being updated, the mismatch would show here, before a
    // later removal could take out the wrong one.
    auto entities = w.hub->Entities();
    for (size_t i = 0; i < entities.size(); ++i) EXPECT_EQ(entities[i]->Index()[0], static_cast<int>(i));
    auto soldiers = w.hub->FindEntities<Soldier>();
    // Index() goes by depth of ancestry: 0 is the list of all entities, 1 the Soldier list, 2 the
    // TestUnit list.
    for (size_t i = 0; i < soldiers.size(); ++i) EXPECT_EQ(soldiers[i]->Index()[1], static_cast<int>(i));
    auto units = w.hub->FindEntities<TestUnit>();
    for (size_t i = 0; i < units.size(); ++i) EXPECT_EQ(units[i]->Index()[2], static_cast<int>(i));
    auto updaters = w.hub->FindComponents<Updater>();
    // Components keep slots of their own. Updater and FactionComponent both use number 0, each for
    // its own list.
    for (size_t i = 0; i < updaters.size(); ++i) EXPECT_EQ(updaters[i]->CacheIndices()[0], static_cast<int>(i));
    auto factions = w.hub->FindComponents<FactionComponent>();
    for (size_t i = 0; i < factions.size(); ++i) EXPECT_EQ(factions[i]->CacheIndices()[0], static_cast<int>(i));
}

}  // namespace

// The second call must return false and leave the lists alone; registering again would give each
// list two entries while the unit can remember only one slot per list.
TEST(DefaultEntityManager, AddingTwiceRegistersOnceInEveryList) {
    World w;
    auto* unit = w.Make();
    EXPECT_TRUE(w.hub->AddEntity(unit));
    EXPECT_FALSE(w.hub->AddEntity(unit));
    EXPECT_EQ(w.hub->Entities().size(), 1u);
    EXPECT_EQ(CountIn(w.hub->FindEntities<Soldier>(), unit), 1);
    EXPECT_EQ(CountIn(w.hub->FindEntities<TestUnit>(), static_cast<TestUnit*>(unit)), 1);
    EXPECT_EQ(w.hub->FindComponents<FactionComponent>().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<PointComponent>().size(), 1u);
    EXPECT_EQ(unit->EntityManager(), w.hub.get());
    // Ancestry slots: Soldier first, then the unit's own class.
    EXPECT_EQ(unit->Index()[1], 0);
    EXPECT_EQ(unit->Index()[2], 0);
    // The unit's ancestry ends at TestUnit, so the next slot keeps its -1.
    EXPECT_EQ(unit->Index()[3], -1);
}

// With units 0, 1, 2, 3 listed, removing unit 1 moves unit 3 into slot 1 and leaves 0, 3, 2. Unit
// 2 is then the last entry, so removing it moves nothing and leaves 0, 3. Code that holds a
// position in these lists across a removal may find another entity there.
TEST(DefaultEntityManager, RemovalSwapsTheLastIntoTheFreedSlot) {
    World w;
    std::vector<TestUnit*> units;
    for (int i = 0; i < 4; ++i) {
        units.push_back(w.Make());
        w.hub->AddEntity(units.back());
    }
    // Middle: the last one moves in and its slots follow.
    EXPECT_TRUE(w.hub->RemoveEntity(units[1]));
    EXPECT_EQ(w.hub->Entities()[1], units[3]);
    EXPECT_EQ(units[3]->Index()[0], 1);
    EXPECT_EQ(units[3]->Index()[1], 1);
    // A removed unit must forget its slots and its manager, or a later removal would act on a slot
    // that now belongs to another unit.
    EXPECT_EQ(units[1]->Index()[0], -1);
    EXPECT_EQ(units[1]->Index()[1], -1);
    EXPECT_EQ(units[1]->EntityManager(), nullptr);
    ExpectConsistent(w);
    // Last: the list just shortens.
    EXPECT_TRUE(w.hub->RemoveEntity(units[2]));
    EXPECT_EQ(w.hub->Entities().size(), 2u);
    ExpectConsistent(w);
    // Not registered: false, nothing changes.
    EXPECT_FALSE(w.hub->RemoveEntity(units[2]));
    EXPECT_EQ(w.hub->Entities().size(), 2u);
    EXPECT_EQ(w.hub->FindComponents<FactionComponent>().size(), 2u);
    EXPECT_EQ(w.hub->FindComponents<PointComponent>().size(), 2u);
}

TEST(DefaultEntityManager, ReRegistrationListsOnceInEveryCachedList) {
    World w;
    auto* unit = w.Make();
    // Repeating the round makes leftovers add up: if each removal left one component behind, the
    // lists would hold 6 entries after the final add instead of 1.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(w.hub->AddEntity(unit));
        ASSERT_TRUE(w.hub->RemoveEntity(unit));
    }
    w.hub->AddEntity(unit);
    EXPECT_EQ(w.hub->FindComponents<FactionComponent>().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<PointComponent>().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<Updater>().size(), 1u);
    EXPECT_EQ(w.hub->FindEntities<Soldier>().size(), 1u);
    ExpectConsistent(w);
}

// Health is on the unit before it is registered, yet the query finds nothing, because a hub with
// caches answers component queries only for the types it caches. The Statue query is empty because
// no statue was added.
TEST(DefaultEntityManager, QueriesForUncachedOrUnknownClassesAreEmpty) {
    World w;
    auto* unit = w.Make();
    unit->gameObject()->AddComponent<Engine::Components::Health>();
    w.hub->AddEntity(unit);
    EXPECT_TRUE(w.hub->FindComponents<Engine::Components::Health>().empty());
    EXPECT_TRUE(w.hub->FindEntities<Engine::Entities::Statue>().empty());
}

// The begin callbacks run inside AddEntity, newest first, so "second" is logged before "first".
// The 0 in "first:0" is the size of the entity list at that moment: a begin callback cannot yet
// find its own entity through the hub.
TEST(DefaultEntityManager, BeginRunsBeforeTheEntityIsListedAndEndOnRemoval) {
    World w;
    auto* unit = w.Make();
    std::vector<std::string> log;
    unit->GetComponent<Updater>()
        ->OnBegin([&] { log.push_back("first:" + std::to_string(w.hub->Entities().size())); })
        .OnBegin([&] { log.push_back("second"); })
        .OnEnd([&] { log.push_back("end"); });
    w.hub->AddEntity(unit);
    w.hub->RemoveEntity(unit);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first:0", "end"}));
}

TEST(DefaultEntityManager, CheckAliveEntityIgnoresDeadAndOtherSide) {
    World w;
    auto* enemy = w.Make(FactionType::Enemy, EntityType::Archer);
    auto* dead = w.Make(FactionType::Ally, EntityType::Archer);
    w.hub->AddEntity(enemy);
    w.hub->AddEntity(dead);
    // No step follows, so the dead archer is still registered. The query must look at whether an
    // entity is alive, not just at whether it is listed.
    dead->KillMe();
    EXPECT_FALSE(w.hub->CheckAliveEntity(EntityType::Archer, FactionType::Ally));
    EXPECT_TRUE(w.hub->CheckAliveEntity(EntityType::Archer, FactionType::Enemy));
    // The side matches here but the type does not, so both have to agree.
    EXPECT_FALSE(w.hub->CheckAliveEntity(EntityType::Sword, FactionType::Enemy));
}

TEST(DefaultEntityManager, StepRunsItsStagesInOrder) {
    struct ContactRecorder : Engine::Collision::ICollisionListener {
        std::vector<std::string>* order;
        explicit ContactRecorder(std::vector<std::string>* o) : order(o) {}
        void OnCollisionEntered(Entity*, Entity*, Host::Vector2, Engine::Manager::IEntityManager*) override {
            // Several contacts in a row count as one physics stage. A contact reported after
            // another stage would still add a second entry and fail the comparison.
            if (order->empty() || order->back() != "physics") order->push_back("physics");
        }
        void OnCollisionExited(Entity*, Entity*, Engine::Manager::IEntityManager*) override {}
    };
    // Declared before the world, so it outlives the hub and the recorder the hub owns, which holds
    // a pointer to it.
    std::vector<std::string> order;
    World w;
    w.hub->AddListener(std::make_unique<ContactRecorder>(&order));
    RecordingLevelManager level;
    RecordingFightManager prepare, fight;
    level.onUpdate = [&] { order.push_back("bookkeeping"); };
    prepare.onProcess = [&] { order.push_back("prepare"); };
    fight.onProcess = [&] { order.push_back("fight"); };
    w.hub->SetLevelManager(&level);
    w.hub->SetPrepairManager(&prepare);
    w.hub->SetFightManager(&fight);

    auto* unit = w.Make();
    auto* behavior = unit->gameObject()->AddComponent<CountingBehavior>();
    behavior->onTick = [&] { order.push_back("behaviour"); };
    auto* trigger = unit->gameObject()->AddComponent<CallbackTrigger>();
    trigger->onTrigger = [&] { order.push_back("destruction"); };
    // The unit kills itself during the update so that the destruction stage of the same step has
    // something to destroy; otherwise the last entry would be missing.
    unit->GetComponent<Updater>()->OnUpdate([&](float) {
        order.push_back("update");
        unit->KillMe();
    });
    // A body overlapping a marker area: its contact report arrives during the physics stage.
    unit->gameObject()->AddComponent<Host::Physics::Rigidbody2D>()->SetBodyType(Host::Physics::RigidbodyType2D::Kinematic);
    unit->gameObject()->AddComponent<Host::Physics::BoxCollider2D>();
    // The detector has to be on the unit before AddEntity, since registration is what connects its
    // callbacks to the hub.
    unit->gameObject()->AddComponent<Engine::Components::CollisionDetector>();
    auto* area = w.Make<Engine::Entities::Base>(FactionType::Ally, EntityType::Unknown, "Area");
    area->gameObject()->AddComponent<Host::Physics::Rigidbody2D>()->SetBodyType(Host::Physics::RigidbodyType2D::Static);
    area->gameObject()->AddComponent<Host::Physics::BoxCollider2D>()->SetIsTrigger(true);
    w.hub->AddEntity(area);
    w.hub->AddEntity(unit);
    // A single step is enough: the expected list holds each stage exactly once, so a stage that
    // ran twice would fail as well.
    w.hub->Step(0.016666668f);
    EXPECT_EQ(order, (std::vector<std::string>{"bookkeeping", "physics", "prepare", "fight", "behaviour", "update",
                                               "destruction"}));
}

TEST(DefaultEntityManager, EntityAddedDuringABehaviourTickIsTickedFromTheNextStep) {
    World w;
    auto* first = w.Make();
    auto* b1 = first->gameObject()->AddComponent<CountingBehavior>();
    auto* second = w.Make();
    auto* b2 = second->gameObject()->AddComponent<CountingBehavior>();
    int updates = 0;
    second->GetComponent<Updater>()->OnUpdate([&](float) { ++updates; });
    // The behaviour pass does not pick up entries added while it runs, which keeps b2 at 0 ticks
    // in the first step. In the second step this call finds the unit registered, returns false and
    // changes nothing.
    b1->onTick = [&] { w.hub->AddEntity(second); };
    w.hub->AddEntity(first);
    w.hub->Step(0.016666668f);
    EXPECT_EQ(b1->ticks, 1);
    EXPECT_EQ(b2->ticks, 0);
    // The update pass comes after the behaviour pass, so it already sees the new entity.
    EXPECT_EQ(updates, 1);
    w.hub->Step(0.016666668f);
    EXPECT_EQ(b2->ticks, 1);
}

TEST(DefaultEntityManager, EntityRemovedDuringTheUpdatePassIsStillUpdatedThisStep) {
    World w;
    auto* a = w.Make();
    auto* b = w.Make();
    int bUpdates = 0;
    // Newest-added updater runs last: a removes b before b's turn.
    a->GetComponent<Updater>()->OnUpdate([&](float) { w.hub->RemoveEntity(b); });
    b->GetComponent<Updater>()->OnUpdate([&](float) { ++bUpdates; });
    w.hub->AddEntity(a);
    w.hub->AddEntity(b);
    w.hub->Step(0.016666668f);
    EXPECT_EQ(bUpdates, 1);
    w.hub->Step(0.016666668f);
    EXPECT_EQ(bUpdates, 1);
}

// The kill happens in the middle of the update pass. Keeping the victim in its slots until the
// destruction stage means that the rest of the step does not see the lists shift because of a
// kill.
TEST(DefaultEntityManager, KilledEntityStaysRegisteredUntilTheEndOfItsStep) {
    World w;
    auto* victim = w.Make();
    auto* killer = w.Make();
    bool registeredAfterKill = false;
    killer->GetComponent<Updater>()->OnUpdate([&](float) {
        if (victim->IsAlive()) {
            victim->KillMe();
            registeredAfterKill = victim->Index()[0] != -1;
        }
    });
    w.hub->AddEntity(victim);
    w.hub->AddEntity(killer);
    Host::Ref<Entity> ref(victim);
    w.hub->Step(0.016666668f);
    EXPECT_TRUE(registeredAfterKill);
    EXPECT_EQ(w.hub->Entities().size(), 1u);
    // The raw pointer can still be read here: the step has only flagged the object for
    // destruction, and the frame below frees it. After that only the Ref may be asked.
    EXPECT_TRUE(victim->gameObject()->IsDestroying());
    w.Frame();
    EXPECT_FALSE(ref);
}

// The first step destroys `first`, whose trigger marks `second` while the pass is running. The
// pass leaves that new mark for later, so the marked count is 1 after the first step and 0 after
// the second. A chain of such kills therefore takes one step per link.
TEST(DefaultEntityManager, KillFromAKillTriggerIsDestroyedOneStepLater) {
    World w;
    auto* first = w.Make();
    auto* second = w.Make();
    auto* trigger = first->gameObject()->AddComponent<CallbackTrigger>();
    trigger->onTrigger = [&] { second->KillMe(); };
    w.hub->AddEntity(first);
    w.hub->AddEntity(second);
    first->KillMe();
    w.hub->Step(0.016666668f);
    EXPECT_EQ(first->Index()[0], -1);
    EXPECT_FALSE(second->IsAlive());
    EXPECT_NE(second->Index()[0], -1) << "killed during the pass: destroyed in the next one";
    EXPECT_EQ(w.hub->MarkedCount(), 1u);
    w.hub->Step(0.016666668f);
    EXPECT_EQ(second->Index()[0], -1);
    EXPECT_EQ(w.hub->MarkedCount(), 0u);
}

TEST(DefaultEntityManager, KillTriggersRunFromTheLastToTheFirst) {
    World w;
    auto* unit = w.Make();
    std::string order;
    unit->gameObject()->AddComponent<CallbackTrigger>()->onTrigger = [&] { order += "a"; };
    unit->gameObject()->AddComponent<CallbackTrigger>()->onTrigger = [&] { order += "b"; };
    w.hub->AddEntity(unit);
    unit->KillMe();
    // Calls the destruction pass on its own, without the other stages of a step.
    w.hub->ProcessDestroy();
    EXPECT_EQ(order, "ba");
}

// The object is freed while the hub still holds a mark for it. The lists are already down to one
// entry before the step, so leaving them must follow from the object's own destruction and not
// from the destruction pass.
TEST(DefaultEntityManager, DestroyedOutsideTheHubLeavesEveryList) {
    World w;
    auto* keep = w.Make();
    auto* gone = w.Make();
    w.hub->AddEntity(keep);
    w.hub->AddEntity(gone);
    gone->KillMe();  // marked, then destroyed by someone else before the pass
    Host::Destroy(gone->gameObject());
    w.Frame();
    EXPECT_EQ(w.hub->Entities().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<FactionComponent>().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<PointComponent>().size(), 1u);
    EXPECT_EQ(w.hub->FindEntities<Soldier>().size(), 1u);
    w.hub->Step(0.016666668f);  // the stale mark is skipped
    EXPECT_EQ(w.hub->MarkedCount(), 0u);
    ExpectConsistent(w);
}

// Only the updater goes; its entity stays registered. The updater list shrinks from two to one,
// with b's updater in slot 0.
TEST(DefaultEntityManager, CachedComponentDestroyedAloneLeavesItsList) {
    World w;
    auto* a = w.Make();
    auto* b = w.Make();
    w.hub->AddEntity(a);
    w.hub->AddEntity(b);
    Host::Destroy(a->GetComponent<Updater>());
    w.Frame();
    ASSERT_EQ(w.hub->FindComponents<Updater>().size(), 1u);
    EXPECT_EQ(w.hub->FindComponents<Updater>()[0], b->GetComponent<Updater>());
    // Removing a must cope with the component that is already gone and must not take b's updater,
    // which now has the slot a's had.
    EXPECT_TRUE(w.hub->RemoveEntity(a));
    EXPECT_EQ(w.hub->FindComponents<Updater>().size(), 1u);
}

TEST(DefaultEntityManager, MarkingTakesSoldiersAndMinersOutOfTheirFormation) {
    struct RecordingPositions : Engine::Manager::IPositionManager {
        std::vector<Entity*> removed;
        // Only removals are recorded; the rest of the interface is stubbed.
        void AddNewSoldier(Entity*) override {}
        void RemoveSoldier(Entity* e) override { removed.push_back(e); }
        void SetPosition() override {}
        void CheckFront() override {}
    };
    World w;
    RecordingLevelManager level;
    RecordingPositions ally, enemy;
    w.hub->SetLevelManager(&level);
    w.hub->SetPositionManager(&ally);
    w.hub->SetEnemyPositionManager(&enemy);
    auto* enemySoldier = w.Make(FactionType::Enemy, EntityType::Sword);
    auto* enemyMiner = w.Make<Engine::Entities::Miner>(FactionType::Enemy, EntityType::Miner);
    auto* allyMiner = w.Make<Engine::Entities::Miner>(FactionType::Ally, EntityType::Miner);
    auto* statue = w.Make<Engine::Entities::Statue>(FactionType::Enemy, EntityType::Statue);
    // The vector type is spelled out because the pointers have different classes and a bare list
    // would not deduce a common one. Each unit is killed right after it is added and no step
    // follows, so the expected removals must come from the marking itself. The statue belongs to
    // no formation and appears in neither list.
    for (Entity* e : std::vector<Entity*>{enemySoldier, enemyMiner, allyMiner, statue}) {
        w.hub->AddEntity(e);
        e->KillMe();
    }
    EXPECT_EQ(enemy.removed, (std::vector<Entity*>{enemySoldier, enemyMiner}));
    EXPECT_EQ(ally.removed, (std::vector<Entity*>{allyMiner}));
    // Dead enemy miners leave the enemy's army count like its soldiers.
    EXPECT_EQ(level.removed, (std::vector<EntityType>{EntityType::Sword, EntityType::Miner}));
}

TEST(DefaultEntityManager, ContactsReachTheListenersNewestFirstOnlyBetweenLivingEntities) {
    struct Recorder : Engine::Collision::ICollisionListener {
        Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
        void OnCollisionEntered(Entity*, Entity*, Host::Vector2, Engine::Manager::IEntityManager*) override {
            log->push_back(name + "+");
        }
        void OnCollisionExited(Entity*, Entity*, Engine::Manager::IEntityManager*) override {
            log->push_back(name + "-");
        }
        std::string name;
        std::vector<std::string>* log;
    };
    World w;
    std::vector<std::string> log;
    // Listeners hear a contact in reverse order of adding, so "second" comes before "first" for
    // both the enter and the exit.
    w.hub->AddListener(std::make_unique<Recorder>("first", &log));
    w.hub->AddListener(std::make_unique<Recorder>("second", &log));
    auto* unit = w.Make();
    auto* detector = unit->gameObject()->AddComponent<Engine::Components::CollisionDetector>();
    auto* other = w.Make();
    auto* bare = Host::GameObject::Create("NoEntity");
    (void)bare;

    detector->ReportTriggerEnter(other, {});
    EXPECT_TRUE(log.empty()) << "not registered: callbacks unset";
    // Registration sets the detector's callbacks; the same report that did nothing above now
    // reaches both listeners.
    w.hub->AddEntity(unit);
    w.hub->AddEntity(other);
    detector->ReportTriggerEnter(other, {});
    detector->ReportCollisionExit(other);
    EXPECT_EQ(log, (std::vector<std::string>{"second+", "first+", "second-", "first-"}));
    log.clear();
    // Two contacts must be dropped: one with no entity on the other side, and one with an entity
    // that is killed but still registered because no destruction pass has run.
    detector->ReportCollisionEnter(nullptr, {});
    other->KillMe();
    detector->ReportTriggerEnter(other, {});
    EXPECT_TRUE(log.empty());
    unit->KillMe();
    w.hub->ProcessDestroy();
    // Leaving the hub unsets the callbacks, so a late report from this detector cannot reach it.
    EXPECT_FALSE(detector->HasCallbacks());
}

// The hub is destroyed while the unit is still registered. It must clear the unit's manager and
// slots on the way out, because the kill and the destruction that follow would otherwise go
// through a pointer to a freed hub.
TEST(DefaultEntityManager, HubGoingFirstCutsTheEntitiesLinks) {
    World w;
    auto* unit = w.Make();
    w.hub->AddEntity(unit);
    w.hub.reset();
    EXPECT_EQ(unit->EntityManager(), nullptr);
    EXPECT_EQ(unit->Index()[0], -1);
    EXPECT_TRUE(unit->KillMe());
    Host::Destroy(unit->gameObject());
    w.Frame();
}

TEST(DefaultEntityManager, WithoutCachesQueriesWalkTheEntities) {
    Host::HeadlessDriver driver;
    // The last argument turns the caches off, so the hub is built by hand here. The driver above
    // is declared first and so is destroyed after the hub.
    Engine::Manager::DefaultEntityManager hub(nullptr, nullptr, {}, nullptr, nullptr, nullptr, false);
    auto* go = Host::GameObject::Create("Unit");
    auto* unit = go->AddComponent<TestUnit>();
    go->AddComponent<Engine::Components::Health>();
    auto* updater = go->AddComponent<Updater>();
    int ends = 0;
    updater->OnEnd([&] { ++ends; });
    auto* statue = Host::GameObject::Create("Statue")->AddComponent<Engine::Entities::Statue>();
    hub.AddEntity(unit);
    hub.AddEntity(statue);
    EXPECT_EQ(hub.FindEntities<Soldier>().ToVector(), (std::vector<Soldier*>{unit}));
    // Queries go by ancestry: the unit and the statue are both entities, while only the unit is a
    // Soldier.
    EXPECT_EQ(hub.FindEntities<Entity>().size(), 2u);
    EXPECT_EQ(hub.FindComponents<Engine::Components::Health>().size(), 1u) << "any class, without caches";
    EXPECT_EQ(hub.FindComponents<Updater>()[0], updater);
    hub.RemoveEntity(unit);
    // The end callback must fire on removal even though no updater list is kept.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(hub.FindEntities<Soldier>().empty());
}
