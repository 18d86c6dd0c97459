// Level, faction, fight, formation, tower, mine, gold and control managers.
#include <gtest/gtest.h>

#include <functional>

#include "engine/BalanceTestKit.h"
#include "engine/BattleTestKit.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/Health.h"
#include "engine/components/Shootable.h"
#include "engine/manager/DefaultControlManager.h"
#include "engine/manager/DefaultFactionManager.h"
#include "engine/manager/DefaultFightManager.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/manager/DefaultMineManager.h"
#include "engine/manager/DefaultPositionManager.h"
#include "engine/manager/IPreloadManager.h"
#include "host/core/Log.h"
#include "host/core/Random.h"

using namespace BattleTest;
using namespace Engine::Manager;
using Engine::Components::DamageDealer;
using Engine::Components::DamageReceiver;
using Engine::Components::Health;
using Engine::Components::ReceiverType;
using Engine::Components::Shootable;
using Engine::Components::SoldierState;
using Engine::Entities::Entity;
using Engine::Strategy::Level::EnemyConfig;
using Engine::Strategy::Level::EnemyStrategy;

namespace {

struct Preload : BalanceTest::FakePreload {};

// Records the types in call order and does not call the base methods, so a test can compare whole
// vectors and catch a missing, extra or misplaced count.
struct CountingControl : Engine::Entities::EnemyControl {
    ENGINE_ENTITY(CountingControl, EnemyControl)
public:
    std::vector<EntityType> added, removed;
    void AddSoldier(EntityType t) override { added.push_back(t); }
    void RemoveSoldier(EntityType t) override { removed.push_back(t); }
};

// A unit with health `hp` and top damage `damage`, at x.
Entity* PointUnit(World& w, FactionType side, float hp, float damage, float x) {
    auto* e = w.Make(side);
    // Health and damage are attached before AddEntity, so the unit is complete by the time the hub
    // registers it.
    e->gameObject()->AddComponent<Health>()->SetMaxHealth(hp);
    e->gameObject()->AddComponent<Shootable>()->SetAmount({0, damage});
    e->transform()->SetPosition({x, 0, 0});
    w.hub->AddEntity(e);
    return e;
}

// A target: a side, a receiver kind, a DamageReceiver linked through its FactionComponent.
Entity* Target(World& w, FactionType side, ReceiverType kind, EntityType type, Host::Vector3 at) {
    auto* e = w.Make(side, type);
    auto* f = e->GetComponent<Engine::Components::FactionComponent>();
    // The choice of targets reads the receiver kind and the DamageReceiver from the
    // FactionComponent, so adding the components to the object is not enough: they have to be
    // linked here too.
    f->SetReceiver(kind);
    f->SetDamageReceiver(e->gameObject()->AddComponent<DamageReceiver>());
    auto* h = e->gameObject()->AddComponent<Health>();
    h->SetMaxHealth(100);
    f->SetHealth(h);
    e->transform()->SetLocalPosition(at);
    w.hub->AddEntity(e);
    return e;
}

// Counts the releases and still forwards to the base, so the normal release work goes on while a
// test can tell a dealer that was notified from one that was dropped silently.
struct Dealer : DamageDealer {
    int removed = 0;
    void RemoveReceiver(DamageReceiver* r) override {
        ++removed;
        DamageDealer::RemoveReceiver(r);
    }
};

// The dealer sits on a registered Ally unit, so it stays out of the enemy target lists that these
// tests query. The component is returned, not the entity; its position and range decide whether a
// pair holds.
Dealer* MakeDealer(World& w, Host::Vector3 at, float range) {
    auto* e = w.Make(FactionType::Ally);
    auto* d = e->gameObject()->AddComponent<Dealer>();
    d->SetRange(range);
    e->transform()->SetLocalPosition(at);
    w.hub->AddEntity(e);
    return d;
}

}  // namespace

TEST(DefaultLevelManager, SumsPointsAndPopulation) {
    World w;
    Preload preload;
    DefaultLevelManager level(w.hub.get(), preload, {}, 1);
    PointUnit(w, FactionType::Ally, 3, 0, 0);
    PointUnit(w, FactionType::Ally, 5, 0, 0);
    PointUnit(w, FactionType::Enemy, 2, 2.9f, 0);  // 2 + trunc(2.9)
    // Dead units count neither as points nor as population: the ally total stays 3 + 5 = 8 with
    // two units, not 58 with three.
    PointUnit(w, FactionType::Ally, 50, 0, 0)->KillMe();
    level.UpdateProcess();
    EXPECT_FLOAT_EQ(level.GetMatchPoint().AllyPoints, 8);
    EXPECT_FLOAT_EQ(level.GetMatchPoint().EnemyPoints, 4);
    EXPECT_EQ(level.GetPopulationCount().AllyCount, 2);
    EXPECT_EQ(level.GetPopulationCount().EnemyCount, 1);
}

TEST(DefaultLevelManager, EnemyAreaFlagNeedsTheAttackAndCentrePlusTen) {
    struct Case {
        float x;
        bool attack;
        bool flag;
    };
    // The limit itself is enough: x = 10 raises the flag and 9.99 does not. At 20 the unit is well
    // past the limit, but without the attack state the flag stays down.
    for (Case c : {Case{10.0f, true, true}, Case{9.99f, true, false}, Case{20.0f, false, false}}) {
        World w;
        Preload preload;
        DefaultLevelManager level(w.hub.get(), preload, {}, 1);
        level.SetAttackState(c.attack);
        PointUnit(w, FactionType::Ally, 1, 0, c.x);
        level.UpdateProcess();
        EXPECT_EQ(level.GetEnemyPosition(), c.flag) << c.x;
    }
}

TEST(DefaultLevelManager, FlagsKeepTheirValueWithoutLivingPlayerUnits) {
    World w;
    Preload preload;
    DefaultLevelManager level(w.hub.get(), preload, {}, 1);
    level.SetAttackState(true);
    auto* unit = PointUnit(w, FactionType::Ally, 1, 0, 30);
    level.UpdateProcess();
    ASSERT_TRUE(level.GetEnemyPosition());
    // With its only player unit dead, the next update has nothing to judge the position by, so the
    // flag raised above has to survive instead of falling back to false.
    unit->KillMe();
    level.UpdateProcess();
    EXPECT_TRUE(level.GetEnemyPosition());
}

TEST(DefaultLevelManager, TheEnemyAreaAndFormationChecksEachStopAtTheirOwnUnit) {
    // Units in list order: the area check stops summing at the first player unit past the centre,
    // the formation check at the first Roman unit in formation; neither cuts the other short.
    enum Kind { Plain, Past, Formation, Foe };
    struct Case {
        std::vector<Kind> units;
        bool area, formation;
        float allyPoints, enemyPoints;
    };
    // In the first row Past adds its 1 and ends the summing, so neither Formation's 2 nor Foe's 4
    // is counted. In the second, Formation and Past give 2 + 1 = 3 before the stop. In the fifth,
    // Foe comes first and so keeps its 4, while the ally sum ends at 1 + 1 = 2. Rows without Past
    // sum the whole list.
    const Case cases[] = {
        {{Past, Formation, Foe}, true, true, 1, 0},
        {{Formation, Past, Foe}, true, true, 3, 0},
        {{Formation, Plain, Foe}, false, true, 3, 4},
        {{Plain, Formation, Plain, Foe}, false, true, 4, 4},
        {{Foe, Plain, Past, Formation}, true, true, 2, 4},
        {{Foe, Formation, Plain}, false, true, 3, 4},
        {{Plain, Foe}, false, false, 1, 4},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        World w;
        Preload preload;
        DefaultLevelManager level(w.hub.get(), preload, {}, 1);
        level.SetAttackState(true);
        // Both flags start raised, so a row that expects false shows that the update really lowers
        // them, not that they were never set.
        level.SetFormation(true);
        level.SetEnemyPosition(true);
        for (Kind k : c.units) {
            bool foe = k == Foe;
            // Different healths make the sums telling: an ally total of 3 with one plain unit
            // means that the formation unit's 2 was counted as well.
            float hp = k == Formation ? 2.0f : k == Foe ? 4.0f : 1.0f;
            Entity* e = PointUnit(w, foe ? FactionType::Enemy : FactionType::Ally, hp, 0, k == Past ? 30.0f : 0.0f);
            if (k == Formation) e->IsAttacking = e->IsRome = e->IsInFormation = true;
        }
        level.UpdateProcess();
        std::string at = "case " + std::to_string(i);
        EXPECT_EQ(level.GetEnemyPosition(), c.area) << at;
        EXPECT_EQ(level.GetFormation(), c.formation) << at;
        EXPECT_FLOAT_EQ(level.GetMatchPoint().AllyPoints, c.allyPoints) << at;
        EXPECT_FLOAT_EQ(level.GetMatchPoint().EnemyPoints, c.enemyPoints) << at;
    }
}

TEST(DefaultLevelManager, EnemyPlansByLevelAndShortListsClamp) {
    World w;
    Preload preload;
    std::vector<EnemyStrategy> plans;
    // Seven plans with levels 1 to 7, so the level of a returned plan tells which entry was
    // picked.
    for (int i = 1; i <= 7; ++i) plans.emplace_back(i, "dual", std::vector<int>{}, std::vector<int>{}, std::vector<int>{}, 0, 0.0f);
    preload.config = EnemyConfig(plans);
    DefaultLevelManager level(w.hub.get(), preload, {}, 7);
    // Argument 0 gives the plan for the level passed to the constructor, here 7, while 1 gives
    // plan 1. An argument of 50 lies beyond the list and ends at the last plan.
    EXPECT_EQ(level.GetEnemyStrategy(0).Level(), 7);
    EXPECT_EQ(level.GetEnemyStrategy(1).Level(), 1);
    Host::LogCapture log;
    EXPECT_EQ(level.GetEnemyStrategy(50).Level(), 7) << "a short remote list must not crash the battle";
    // With no plans at all there is no last entry to clamp to, so a default plan with level 0
    // comes back.
    Preload empty;
    DefaultLevelManager none(w.hub.get(), empty, {}, 3);
    EXPECT_EQ(none.GetEnemyStrategy(0).Level(), 0);
}

TEST(DefaultLevelManager, CreationCountsIntoTheEnemyControllerAndHonoursTheCap) {
    World w;
    Preload preload;
    int created = 0;
    LevelCallback cb;
    // The cap is reported as reached for the whole test. It stops the Ally request before the
    // create callback runs, yet the Enemy request passes, so created goes from 0 to 1.
    cb.IsFullOfSoldier = [] { return true; };
    cb.CreateInstantNewSoldier = [&](EntityType, FactionType, const std::string&, std::optional<Host::Vector3>) -> Entity* {
        // Only the call is counted. Although null is returned, the Spear still shows up in the
        // controller's added list below.
        ++created;
        return nullptr;
    };
    // Accepts only archers, so the refused Giant must be missing from the added list: a new enemy
    // is counted when the callback says yes.
    cb.CreateNewEnemy = [](EntityType t) { return t == EntityType::Archer; };
    DefaultLevelManager level(w.hub.get(), preload, cb, 1);
    auto* control = w.Make<CountingControl>(FactionType::Enemy, EntityType::Unknown);
    // The level manager is given the hub, not the controller, so the controller has to be
    // registered to be found.
    w.hub->AddEntity(control);
    EXPECT_EQ(level.CreateInstantNewSoldier(EntityType::Sword, FactionType::Ally, "x", std::nullopt, true), nullptr);
    EXPECT_EQ(created, 0);
    level.CreateInstantNewSoldier(EntityType::Spear, FactionType::Enemy, "x", std::nullopt, true);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(level.CreateNewEnemy(EntityType::Archer));
    EXPECT_FALSE(level.CreateNewEnemy(EntityType::Giant));
    level.RemoveEnemy(EntityType::Spear);
    EXPECT_EQ(control->added, (std::vector<EntityType>{EntityType::Spear, EntityType::Archer}));
    EXPECT_EQ(control->removed, (std::vector<EntityType>{EntityType::Spear}));
    EXPECT_EQ(level.CreateBoss(FactionType::Enemy, "x"), nullptr) << "empty callback";
}

TEST(DefaultLevelManager, StatuePercentHealth) {
    World w;
    Preload preload;
    DefaultLevelManager level(w.hub.get(), preload, {}, 1);
    auto* statue = w.Make<Engine::Entities::Statue>(FactionType::Enemy, EntityType::Statue);
    auto* h = statue->gameObject()->AddComponent<Health>();
    h->SetMaxHealth(1000);
    w.hub->AddEntity(statue);  // registration starts a new life at full health
    // Taking 750 of 1000 leaves 250, a share of 0.25. The Ally side has no statue and reads as 0.
    h->SetTakenDamage(750);
    EXPECT_FLOAT_EQ(level.GetStatuePercentHealth(FactionType::Enemy), 0.25f);
    EXPECT_FLOAT_EQ(level.GetStatuePercentHealth(FactionType::Ally), 0.0f);
}

TEST(DefaultFactionManager, TargetChoiceSpreadsAttackersAndFallsBackToTheStatue) {
    World w;
    DefaultFightManager fights(SoldierState::Fight);
    // The faction manager receives only the hub, so the dealer counts reach it through the fight
    // manager set here.
    w.hub->SetFightManager(&fights);
    Host::Random random(7);
    DefaultFactionManager enemies(w.hub.get(), FactionType::Enemy, &random);
    auto* busy = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {1, 0, 0});
    auto* free = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {2, 0, 0});
    auto* receiver = busy->GetComponent<Engine::Components::FactionComponent>()->DamageReceiver();
    // Two dealers are enough to make a target busy. The nearer unit at x = 1 then ranks behind the
    // idle one at x = 2.
    fights.AddNewMatch(receiver, MakeDealer(w, {0, 0, 0}, 1));
    fights.AddNewMatch(receiver, MakeDealer(w, {0, 0, 0}, 1));
    // The pick within a group is random, so one call could be right by luck. Twenty calls in a row
    // show that the busy unit is not in the group drawn from.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(enemies.GetNearestEnemyInRange({0, 0, 0}, 5), free);
}

TEST(DefaultFactionManager, StatueIsTheLastChoice) {
    World w2;
    Host::Random random(7);
    DefaultFactionManager side(w2.hub.get(), FactionType::Enemy, &random);
    auto* statue = Target(w2, FactionType::Enemy, ReceiverType::Statue, EntityType::Statue, {1, 0, 0});
    EXPECT_EQ(side.GetNearestEnemyInRange({0, 0, 0}, 5), statue);
    // The miner stands exactly where the statue does, so its kind and not its distance puts it
    // first.
    auto* miner = Target(w2, FactionType::Enemy, ReceiverType::Other, EntityType::Miner, {1, 0, 0});
    EXPECT_EQ(side.GetNearestEnemyInRange({0, 0, 0}, 5), miner);
    EXPECT_EQ(side.GetNearestEnemyInRange({0, 0, 0}, 1), nullptr) << "exactly at the range is out";
    // Being invisible hides the miner from the single choice, which falls back to the statue. The
    // area query still returns both, hence the size of 2.
    miner->IsInvisible = true;
    EXPECT_EQ(side.GetNearestEnemyInRange({0, 0, 0}, 5), statue);
    EXPECT_EQ(side.GetEnemiesInRange({0, 0, 0}, 5).size(), 2u) << "area damage hits the invisible";
}

TEST(DefaultFactionManager, NinjaPrefersHealersThenTheFirstMet) {
    World w;
    DefaultFactionManager side(w.hub.get(), FactionType::Enemy);
    auto* archer1 = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Archer, {1, 0, 0});
    // Both archers and the sword share one point, so distance cannot decide and the first
    // registered is expected. The healer is added last at that same point and still wins, so its
    // type outranks the order.
    Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Archer, {1, 0, 0});
    Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {1, 0, 0});
    EXPECT_EQ(side.GetNearestEnemyInRange({0, 0, 0}, 5, true), archer1);
    auto* healer = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Healer, {1, 0, 0});
    EXPECT_EQ(side.GetNearestEnemyInRange({0, 0, 0}, 5, true), healer);
}

TEST(DefaultFactionManager, HealerFindsTheNearestWoundedFriend) {
    World w;
    DefaultFactionManager allies(w.hub.get(), FactionType::Ally);
    auto wound = [](Entity* e) { e->GetComponent<Health>()->SetTakenDamage(10); };
    auto* far = Target(w, FactionType::Ally, ReceiverType::Soldier, EntityType::Sword, {3, 0, 0});
    Target(w, FactionType::Ally, ReceiverType::Soldier, EntityType::Sword, {0.5f, 0, 0});  // full health
    auto* statue = Target(w, FactionType::Ally, ReceiverType::Statue, EntityType::Statue, {0.1f, 0, 0});
    auto* behind = Target(w, FactionType::Ally, ReceiverType::Soldier, EntityType::Sword, {0.2f, 0, 0});
    auto* near = Target(w, FactionType::Ally, ReceiverType::Soldier, EntityType::Sword, {1, 0, 0});
    // Each unit closer than near is ruled out for one reason: the statue at 0.1 by its kind,
    // behind at 0.2 by its flag, and the one at 0.5 because it has full health. That leaves 1
    // against 3. With a range of 0.9 near is out of reach too, and the answer is null.
    for (auto* e : {far, statue, behind, near}) wound(e);
    behind->GetComponent<Engine::Components::FactionComponent>()->SetIsBehindTheBase(true);
    EXPECT_EQ(allies.GetNearestInRange({0, 0, 0}, 5), near);
    EXPECT_EQ(allies.GetNearestInRange({0, 0, 0}, 0.9f), nullptr);
}

// The choice made by walking the hub's whole list, as the rules state it: the test the manager's
// own index must agree with, pick for pick and draw for draw.
Entity* WalkedChoice(World& w, FactionType side, Host::Random& random, Host::Vector3 at, float range) {
    using Engine::Components::FactionComponent;
    // Groups in order of preference: soldiers with fewer than two dealers, other targets with
    // fewer than two, busy soldiers, busy others. An idle miner therefore comes before a soldier
    // who already has two dealers.
    std::vector<FactionComponent*> buckets[4];
    FactionComponent* statue = nullptr;
    auto* fights = w.hub->FightManager();
    for (FactionComponent* f : w.hub->FindComponents<FactionComponent>()) {
        if (f->Faction() != side || f->Receiver() == ReceiverType::NotReceiver || f->IsDestroying() ||
            !f->IsAlive() || f->IsBehindTheBase() || f->Entity()->IsInvisible)
            continue;
        Host::Vector3 p = f->Entity()->transform()->localPosition();
        // Compares squared distances in x and y and leaves z out. The test is strict: at range 1.5
        // a unit 1.5 away gives 2.25 < 2.25, which is false, so it is skipped.
        if (!((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) < range * range)) continue;
        if (f->Receiver() == ReceiverType::Statue) {
            // The statue is kept apart from the groups, and a later one in the list replaces an
            // earlier one.
            statue = f;
            continue;
        }
        // Without a fight manager each count is 0, so only the first two groups can fill.
        int dealers = fights ? fights->GetNumOfDealer(f->DamageReceiver()) : 0;
        bool soldier = f->Receiver() == ReceiverType::Soldier;
        buckets[dealers < 2 ? (soldier ? 0 : 1) : (soldier ? 2 : 3)].push_back(f);
    }
    // One number is drawn, from the first group that has members. Falling back to the statue or to
    // null draws nothing, and the manager must do the same or the two generators drift apart.
    for (auto& bucket : buckets)
        if (!bucket.empty()) return bucket[static_cast<size_t>(random.Range(0, static_cast<int>(bucket.size())))]->Entity();
    return statue ? statue->Entity() : nullptr;
}

TEST(DefaultFactionManager, KeepsAgreeingWithAFullWalkAsUnitsChange) {
    using Engine::Components::FactionComponent;
    World w;
    DefaultFightManager fights(SoldierState::Fight);
    w.hub->SetFightManager(&fights);
    // Two generators with the same seed, one for each way of choosing. Equal picks over the whole
    // test need equal groups in equal order and the same number of draws.
    Host::Random mine(11), walked(11);
    DefaultFactionManager enemies(w.hub.get(), FactionType::Enemy, &mine);
    std::vector<Entity*> units;
    // Units 0, 3, 6 and 9 are allies, and units 1, 5 and 9 are of the Other kind. The x values run
    // from 0 to 2.5 twice, so each spot holds two units and distance alone does not settle a pick.
    for (int i = 0; i < 12; ++i)
        units.push_back(Target(w, i % 3 == 0 ? FactionType::Ally : FactionType::Enemy,
                               i % 4 == 1 ? ReceiverType::Other : ReceiverType::Soldier, EntityType::Sword,
                               {static_cast<float>(i % 6) * 0.5f, 0, 0}));
    auto faction = [](Entity* e) { return e->GetComponent<FactionComponent>(); };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes run in this order on the same units and are not undone, so later entries rely on
    // earlier ones: unit 8 can only come back after it was unregistered.
    const Change changes[] = {
        {"nothing", [] {}},
        {"a unit walks into reach", [&] { units[5]->transform()->SetLocalPosition({0.2f, 0, 0}); }},
        {"a unit walks away", [&] { units[1]->transform()->SetLocalPosition({40, 0, 0}); }},
        {"a unit changes side", [&] { faction(units[3])->SetFaction(FactionType::Enemy); }},
        {"a unit changes back", [&] { faction(units[4])->SetFaction(FactionType::Ally); }},
        {"a unit stops being a target", [&] { faction(units[2])->SetReceiver(ReceiverType::NotReceiver); }},
        {"a unit becomes a target again", [&] { faction(units[2])->SetReceiver(ReceiverType::Soldier); }},
        {"a unit becomes the statue", [&] { faction(units[7])->SetReceiver(ReceiverType::Statue); }},
        {"a unit is unregistered", [&] { w.hub->RemoveEntity(units[8]); }},
        {"it comes back from the pool, last in the list", [&] { w.hub->AddEntity(units[8]); }},
        {"a unit leaves and is back at once, moving in the list", [&] {
             // No query runs between the two calls, so the manager sees a list of the same length
             // with the same members in a new order. An index that watched only the count would
             // miss it.
             w.hub->RemoveEntity(units[3]);
             w.hub->AddEntity(units[3]);
         }},
        {"a unit dies", [&] { units[10]->SetIsAlive(false); }},
        {"a unit hides", [&] { units[11]->IsInvisible = true; }},
        {"a unit stands behind its base", [&] { faction(units[9])->SetIsBehindTheBase(true); }},
        {"two dealers on one", [&] {
             // Unit 5 is of the Other kind, so two dealers move it from the second group to the
             // last.
             auto* r = faction(units[5])->DamageReceiver();
             fights.AddNewMatch(r, MakeDealer(w, {0, 0, 0}, 1));
             fights.AddNewMatch(r, MakeDealer(w, {0, 0, 0}, 1));
         }},
        {"the last unit is destroyed and another made in its place", [&] {
             // The Frame frees the old object before the new one is made, so the stored pointer
             // has to be replaced at once. The list again keeps its length while one member
             // differs.
             Host::Destroy(units.back()->gameObject());
             w.Frame();
             units.back() = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {0.3f, 0, 0});
         }},
    };
    const Host::Vector3 places[] = {{0, 0, 0}, {1, 0, 0}, {2.5f, 0, 0}};
    const float ranges[] = {0.6f, 1.5f, 4};
    for (const Change& change : changes) {
        // After each change, three places, three ranges and three draws give 27 comparisons. The
        // assert ends the test at the first difference, since picks after a mismatch could differ
        // merely because the generators had parted.
        change.apply();
        for (Host::Vector3 at : places)
            for (float range : ranges)
                for (int draw = 0; draw < 3; ++draw)
                    ASSERT_EQ(enemies.GetNearestEnemyInRange(at, range), WalkedChoice(w, FactionType::Enemy, walked, at, range))
                        << "after: " << change.what << ", at x " << at.x << ", range " << range;
        // The expected area result, built in hub order because the vectors are compared element by
        // element. Statues and invisible units belong in it. Comparing x with 2 is enough for the
        // range, as the units stand at y = 0 and never below x = 0.
        std::vector<DamageReceiver*> inReach;
        for (FactionComponent* f : w.hub->FindComponents<FactionComponent>())
            if (f->Faction() == FactionType::Enemy && f->Receiver() != ReceiverType::NotReceiver && f->IsAlive() &&
                !f->IsBehindTheBase() && f->DamageReceiver() && f->Entity()->transform()->localPosition().x < 2)
                inReach.push_back(f->DamageReceiver());
        EXPECT_EQ(enemies.GetEnemiesInRange({0, 0, 0}, 2), inReach) << "after: " << change.what;
    }
}

TEST(DefaultFightManager, PairsOnceAndReleasesOnDeathOrDistance) {
    World w;
    DefaultFightManager fights(SoldierState::Fight);
    auto* target = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {1, 0, 0});
    auto* receiver = target->GetComponent<DamageReceiver>();
    auto* nearDealer = MakeDealer(w, {0, 0, 0}, 2);
    // It stands 9 away from the target with a reach of 2. The pair is still accepted, and the
    // distance only matters when ProcessFighting runs.
    auto* farDealer = MakeDealer(w, {10, 0, 0}, 2);
    auto* deadDealer = MakeDealer(w, {0, 0, 0}, 2);
    fights.AddNewMatch(receiver, nearDealer);
    // Adding the same pair again must leave the count at 1, not 2.
    fights.AddNewMatch(receiver, nearDealer);
    EXPECT_EQ(fights.GetNumOfDealer(receiver), 1);
    fights.AddNewMatch(receiver, farDealer);
    fights.AddNewMatch(receiver, deadDealer);
    deadDealer->KillMe();
    fights.ProcessFighting();
    EXPECT_EQ(fights.GetNumOfDealer(receiver), 1);
    EXPECT_EQ(farDealer->removed, 1);
    EXPECT_EQ(deadDealer->removed, 0) << "a dead dealer is dropped without a call";
    target->KillMe();
    // The step and the Frame free the target together with its receiver, so receiver must not be
    // used below this point. That is why the end state is read through ReceiverCount.
    w.hub->Step(1.0f / 60);
    w.Frame();  // the target's object is freed: its entry must read as dead, not dangle
    fights.ProcessFighting();
    EXPECT_EQ(nearDealer->removed, 1);
    EXPECT_EQ(fights.ReceiverCount(), 0u);
    EXPECT_EQ(fights.GetNumOfDealer(nullptr), 0);
}

TEST(DefaultFightManager, StopCallbacksMayChangePairsDuringThePass) {
    World w;
    DefaultFightManager fights(SoldierState::Prepair);
    auto* a = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {1, 0, 0});
    auto* b = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {1, 0, 0});
    auto* ra = a->GetComponent<DamageReceiver>();
    auto* rb = b->GetComponent<DamageReceiver>();
    auto* d1 = MakeDealer(w, {0, 0, 0}, 3);
    auto* d2 = MakeDealer(w, {0, 0, 0}, 3);
    fights.AddNewMatch(ra, d1);
    fights.AddNewMatch(ra, d2);
    // Released from a, d1 turns to b and also drops d2's pairing.
    d1->SetOnStopFight([&] {
        fights.RemoveMatch(ra, d2);
        fights.AddNewMatch(rb, d1);
    });
    // The death of a makes the next pass release its dealers, and d1's callback then edits the
    // pairs while they are being walked. The list of a must still end up empty, and the new pair
    // on b must last.
    a->KillMe();
    fights.ProcessFighting();
    EXPECT_EQ(fights.GetNumOfDealer(ra), 0);
    EXPECT_EQ(fights.GetNumOfDealer(rb), 1);
}

TEST(DefaultFightManager, APassGoesOnOverTheListItStartedWithWhenACallbackGrowsThePairs) {
    World w;
    DefaultFightManager fights(SoldierState::Prepair);
    auto* a = Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {1, 0, 0});
    auto* ra = a->GetComponent<DamageReceiver>();
    auto* outOfReach = MakeDealer(w, {9, 0, 0}, 2);
    auto* dropped = MakeDealer(w, {9, 0, 0}, 2);
    auto* near = MakeDealer(w, {0, 0, 0}, 2);
    auto* late = MakeDealer(w, {9, 0, 0}, 2);
    // Walked from the newest: near stays, dropped is released first and its callback engages
    // many other targets (the entries move) and a latecomer on a; outOfReach is released after.
    fights.AddNewMatch(ra, outOfReach);
    fights.AddNewMatch(ra, dropped);
    fights.AddNewMatch(ra, near);
    std::vector<DamageReceiver*> others;
    // Forty new receivers are many enough to make the stored entries move. They stand at x = 0,
    // right where near is, so these pairs are within reach and outlast both passes.
    for (int i = 0; i < 40; ++i)
        others.push_back(Target(w, FactionType::Enemy, ReceiverType::Soldier, EntityType::Sword, {0, 0, 0})
                             ->GetComponent<DamageReceiver>());
    dropped->SetOnStopFight([&] {
        for (auto* r : others) fights.AddNewMatch(r, near);
        fights.AddNewMatch(ra, late);
    });
    fights.ProcessFighting();
    EXPECT_EQ(dropped->removed, 1);
    EXPECT_EQ(outOfReach->removed, 1) << "still released after the entries moved";
    EXPECT_EQ(late->removed, 0) << "a pair made during the pass waits for the next";
    EXPECT_EQ(near->removed, 0);
    // What remains on a is near, which is in reach, and late, which was added during the pass. The
    // second pass finds late 8 away with a reach of 2 and drops it, leaving 1.
    EXPECT_EQ(fights.GetNumOfDealer(ra), 2);
    EXPECT_EQ(fights.GetNumOfDealer(others.back()), 1);
    fights.ProcessFighting();
    EXPECT_EQ(late->removed, 1);
    EXPECT_EQ(fights.GetNumOfDealer(ra), 1);
    // The forty others and a itself, which still has near.
    EXPECT_EQ(fights.ReceiverCount(), 41u);
}

TEST(DefaultPositionManager, FormationSlotsTable) {
    struct Slot {
        float x, y;
        bool front;
    };
    // Each call builds its own World and manager, so layouts do not affect each other. The slots
    // are copied into plain values because the units do not outlive the World, which ends with the
    // call.
    auto layout = [](FactionType side, std::vector<std::pair<EntityType, bool>> units) {
        World w;
        DefaultPositionManager positions(w.hub.get(), side, {0, 0, 0});
        struct Recorder : TestUnit {
            Host::Vector3 slot;
            // Keeps the latest order only. Adding a unit can move those placed before it, so the
            // slots are read after the last one has been added.
            void MoveToDefensePosition(Host::Vector3 p) override { slot = p; }
        };
        std::vector<Recorder*> made;
        for (auto [type, rome] : units) {
            auto* u = w.Make<Recorder>(side, type);
            u->IsRome = rome;
            made.push_back(u);
            positions.AddNewSoldier(u);
        }
        std::vector<Slot> out;
        for (auto* u : made) out.push_back({u->slot.x, u->slot.y, u->IsAtFront});
        return out;
    };
    // A column holds four, with rows one apart from 1.5 down to -1.5. The fifth sword opens a
    // second column at the top row, 1.2 back for Ally and 1.0 the other way for Enemy, and is no
    // longer at the front.
    auto swords = std::vector<std::pair<EntityType, bool>>(5, {EntityType::Sword, false});
    auto ally = layout(FactionType::Ally, swords);
    float ys[] = {1.5f, 0.5f, -0.5f, -1.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(ally[i].x, 0);
        EXPECT_FLOAT_EQ(ally[i].y, ys[i]);
        EXPECT_TRUE(ally[i].front);
    }
    EXPECT_FLOAT_EQ(ally[4].x, -1.2f);
    EXPECT_FLOAT_EQ(ally[4].y, 1.5f);
    EXPECT_FALSE(ally[4].front);
    EXPECT_FLOAT_EQ(layout(FactionType::Enemy, swords)[4].x, 1.0f);

    // The spear is added last but takes the front column, and the swords placed earlier move back
    // to -1.2.
    auto mixed = layout(FactionType::Ally, {{EntityType::Sword, false}, {EntityType::Sword, false}, {EntityType::Spear, false}});
    EXPECT_FLOAT_EQ(mixed[2].x, 0);
    EXPECT_FLOAT_EQ(mixed[0].x, -1.2f);

    // Roman units use other rows: the third stands at -0.2, where a plain unit would be at -0.5.
    auto roman = layout(FactionType::Ally, {{EntityType::Sword, true}, {EntityType::Sword, true}, {EntityType::Sword, true}});
    EXPECT_NEAR(roman[2].y, -0.2f, 1e-6f);

    // Behind a list ending with a giant the next list starts 2 back and its columns are 2 apart.
    std::vector<std::pair<EntityType, bool>> giantThenArchers{{EntityType::Giant, false}};
    // Five archers fill one column of four and start another. The first is at -2 behind the giant
    // and the fifth at -2 - 2 = -4; the Enemy side mirrors this to 4.
    for (int i = 0; i < 5; ++i) giantThenArchers.push_back({EntityType::Archer, false});
    auto g = layout(FactionType::Ally, giantThenArchers);
    EXPECT_FLOAT_EQ(g[1].x, -2.0f);
    EXPECT_FLOAT_EQ(g[5].x, -4.0f);
    EXPECT_FLOAT_EQ(layout(FactionType::Enemy, giantThenArchers)[5].x, 4.0f);
}

TEST(DefaultPositionManager, SpecialUnitsAndRemoval) {
    World w;
    DefaultPositionManager positions(w.hub.get(), FactionType::Ally, {0, 0, 0});
    struct Recorder : TestUnit {
        Host::Vector3 slot;
        void MoveToDefensePosition(Host::Vector3 p) override { slot = p; }
    };
    std::vector<Recorder*> units;
    for (int i = 0; i < 6; ++i) {
        units.push_back(w.Make<Recorder>(FactionType::Ally, EntityType::Spear));
        // The flag is set before the unit is added, because the slot is chosen on adding. The
        // sixth spear thus goes to its own place at x = 7, ahead of the line, and not into the
        // second column.
        units.back()->IsSpecial = i == 5;
        positions.AddNewSoldier(units.back());
    }
    EXPECT_FLOAT_EQ(units[5]->slot.x, 7.0f);
    EXPECT_FLOAT_EQ(units[5]->slot.y, 0.5f - 1.0f);
    // With the first spear gone, the second moves up from row 0.5 to 1.5.
    positions.RemoveSoldier(units[0]);
    EXPECT_FLOAT_EQ(units[1]->slot.y, 1.5f) << "slots close up";
    // A unit destroyed without leaving is dropped, never moved again.
    Host::Destroy(units[1]->gameObject());
    w.Frame();
    positions.SetPosition();
    // Six spears less the one removed and the one destroyed make 4, so the special unit is counted
    // in this list as well.
    EXPECT_EQ(positions.List(2).size(), 4u);
}

TEST(TowerPositionManager, SevenArchersStackInGroupsOfFive) {
    World w;
    TowerPositionManager tower(w.hub.get(), {3, 0, 0});
    struct Recorder : TestUnit {
        Host::Vector3 slot;
        void MoveToDefensePosition(Host::Vector3 p) override { slot = p; }
    };
    std::vector<Recorder*> archers;
    for (int i = 0; i < 7; ++i) {
        archers.push_back(w.Make<Recorder>(FactionType::Ally, EntityType::Archer));
        tower.AddNewSoldier(archers.back());
    }
    // Each group is centred on 0 with steps of 1: five archers run from 2 to -2, and the remaining
    // two take 0.5 and -0.5. Both groups share x = 3, so they overlap in height instead of forming
    // a column behind.
    float expected[] = {2, 1, 0, -1, -2, 0.5f, -0.5f};
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(archers[i]->slot.y, expected[i]) << i;
        EXPECT_FLOAT_EQ(archers[i]->slot.x, 3);
    }
}

TEST(DefaultMineManager, ChoosesTheNearestAcceptableMineWithGoldAndRoom) {
    World w;
    auto mine = [&](float x, bool ally, int gold, int maxMiners) {
        auto* m = w.Make<Engine::Entities::Mine>(FactionType::Unknown, EntityType::Mine);
        m->IsFromAlly = ally;
        m->SetMaxGold(gold);
        m->SetMaxMiner(maxMiners);
        m->transform()->SetPosition({x, 0, 0});
        w.hub->AddEntity(m);
        return m;
    };
    // Mines 0.6 apart compare by x, not as equals: a strict order.
    auto* farAlly = mine(-9.0f, true, 100, 2);
    auto* nearAlly = mine(-3.0f, true, 100, 2);
    auto* empty = mine(-2.4f, true, 0, 2);
    auto* enemyHalf = mine(-1.8f, false, 100, 2);
    DefaultMineManager mines(w.hub.get());
    // The manager's list runs by rising x. Empty and enemy-half mines are in it too, as they are
    // only passed over when a mine is chosen.
    EXPECT_EQ(mines.Mines(), (std::vector<Engine::Entities::Mine*>{farAlly, nearAlly, empty, enemyHalf}));
    auto* miner = w.Make<Engine::Entities::Miner>(FactionType::Ally, EntityType::Miner);
    // From -2 the nearest mines are enemyHalf at 0.2 and empty at 0.4. Both are ruled out, one by
    // its side and one by having no gold, so nearAlly at distance 1 is chosen over farAlly at 7.
    miner->transform()->SetPosition({-2, 0, 0});
    EXPECT_EQ(mines.GetAvailableMine(miner), nearAlly) << "offline, never an enemy-half mine";
    nearAlly->AddMiner(miner);
    // The second miner reaches the limit of 2, so nearAlly has no room left, even though the miner
    // who asks is one of the two.
    nearAlly->AddMiner(w.Make<Engine::Entities::Miner>(FactionType::Ally, EntityType::Miner));
    EXPECT_EQ(mines.GetAvailableMine(miner), farAlly) << "a full mine is skipped";
    auto* enemyMiner = w.Make<Engine::Entities::Miner>(FactionType::Enemy, EntityType::Miner);
    EXPECT_EQ(mines.GetAvailableMine(enemyMiner), enemyHalf);
    // The hub's own list keeps registration order, so its slots stay right.
    auto list = w.hub->FindEntities<Engine::Entities::Mine>();
    // Index()[1] must equal the mine's position in the hub's list for this type. If the manager
    // sorted the hub's list instead of its own, these indices could point at the wrong entries.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->Index()[1], static_cast<int>(i));
}

TEST(DefaultControlManager, BoosterRecordsToggleAndKeepTheirAmount) {
    DefaultControlManager control;
    EXPECT_EQ(control.Command(), ControlCommand::Defense);
    // Disabling a booster that was never enabled is allowed: it reads as off with an amount of 0.
    control.DisableBooster(EntityType::Sword, IDBooster::Damage);
    EXPECT_FALSE(control.IsBoosterEnable(EntityType::Sword, IDBooster::Damage));
    EXPECT_EQ(control.GetBoosterAmount(EntityType::Sword, IDBooster::Damage), 0);
    control.EnableBooster(EntityType::Sword, IDBooster::Damage, 3);
    // Enabling again replaces the amount, so 5 is kept, not 3 and not 8. Disabling only switches
    // the record off, and the 5 can still be read.
    control.EnableBooster(EntityType::Sword, IDBooster::Damage, 5);
    EXPECT_TRUE(control.IsBoosterEnable(EntityType::Sword, IDBooster::Damage));
    control.DisableBooster(EntityType::Sword, IDBooster::Damage);
    EXPECT_FALSE(control.IsBoosterEnable(EntityType::Sword, IDBooster::Damage));
    EXPECT_EQ(control.GetBoosterAmount(EntityType::Sword, IDBooster::Damage), 5);
    // Records are kept by unit type, so the sword's booster leaves the archer's off.
    EXPECT_FALSE(control.IsBoosterEnable(EntityType::Archer, IDBooster::Damage));
}
