/*
 * Checks how the collision rules turn a contact between two entities into damage, behaviour events
 * and flags. The tests build a World, give a unit components that record what they are told, set
 * its state and then call OnCollisionEntered or OnCollisionExited directly, so no collision has to
 * be simulated. The first entity passed is the one that reacts and the second is what it touches.
 * Event logs are compared as whole sequences, so a changed order, a missing event or a repeated
 * one fails a test. The table tests use a new World and log for each row, so rows can't affect one
 * another.
 */
#include "engine/collision/Listeners.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"

using namespace BattleTest;
using namespace Engine::Collision;
using namespace Engine::Components;
using Engine::Entities::Entity;

namespace {

// Behaviours that log the events the rules raise.
struct LogSoldiering : Soldiering {
    // Must be set before a rule is called, since the overrides write through it without a null
    // check. They don't call the base versions, so logging an event leaves the state that the test
    // has set as it was.
    std::vector<std::string>* log = nullptr;
    void SetBehindTheBase() override { log->push_back("behind"); }
    void ReachEnemyBase() override { log->push_back("reachEnemyBase"); }
    void LeaveEnemyBase() override { log->push_back("leaveEnemyBase"); }
    void ReachRearArea() override { log->push_back("reachRear"); }
    void RetreatByPassTheBase() override { log->push_back("bypass"); }
};
struct LogMining : Mining {
    std::vector<std::string>* log = nullptr;
    void SetBehindTheBase() override { log->push_back("behind"); }
    void ReachEnemyBase() override { log->push_back("reachEnemyBase"); }
    void ReachRearArea() override { log->push_back("reachRear"); }
    void RetreatByPassTheBase() override { log->push_back("bypass"); }
    void LeavingRearArea() override { log->push_back("leaveRear"); }
    void FoundMine() override { log->push_back("foundMine"); }
    void FoundBase() override { log->push_back("foundBase"); }
};
struct LogWizard : Engine::Entities::Wizard {
    int spawns = 0;
    // Counts the calls instead of summoning, so a second start shows up as 2.
    void StartToSpawn() override { ++spawns; }
};
// Keeps each receiver with its damage instead of applying it, so a test can compare both the
// target and the amount.
struct RecordingDealer : InstantDamageDealer {
    std::vector<std::pair<DamageReceiver*, float>> hits;
    void AddReceiver(DamageReceiver* r, float d) override { hits.push_back({r, d}); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(DamageListener, HitsOnlyTheOtherSideWithTheCurrentDamage) {
    World w;
    DamageListener rule;
    auto* arrow = w.Make<Engine::Entities::Arrow>(FactionType::Ally, EntityType::Unknown);
    auto* dealer = arrow->gameObject()->AddComponent<RecordingDealer>();
    arrow->gameObject()->AddComponent<Shootable>()->SetAmount({4, 9});
    auto* friendUnit = w.Make(FactionType::Ally);
    friendUnit->gameObject()->AddComponent<DamageReceiver>();
    auto* enemy = w.Make(FactionType::Enemy);
    auto* receiver = enemy->gameObject()->AddComponent<DamageReceiver>();
    // The friendly unit has a receiver too, so only its side can be the reason that nothing is
    // recorded.
    rule.OnCollisionEntered(arrow, friendUnit, {}, w.hub.get());
    EXPECT_TRUE(dealer->hits.empty());
    rule.OnCollisionEntered(arrow, enemy, {}, w.hub.get());
    ASSERT_EQ(dealer->hits.size(), 1u);
    EXPECT_EQ(dealer->hits[0].first, receiver);
    EXPECT_GE(dealer->hits[0].second, 4.0f) << "a roll within the arrow's damage range";
    EXPECT_LE(dealer->hits[0].second, 9.0f);
    // With the roles swapped the first entity is the enemy, which has no dealer, so the hit count
    // stays at 1.
    rule.OnCollisionEntered(enemy, arrow, {}, w.hub.get());  // the target's side of the same contact
    EXPECT_EQ(dealer->hits.size(), 1u);
}

TEST(SoldierListener, BasesAndRearAreas) {
    struct Case {
        const char* name;
        bool enemyBase;  // else own base; ignored for rear areas
        bool rear;
        SoldierState state;
        bool enter;
        Log expected;
        bool invulnerableAfter;
        bool inRearAfter;
    };
    // Each row is one contact and the exact events it must raise. "behind" comes first in all of
    // them, and "bypass" appears only in the Retreat rows. Leaving the own base while retreating
    // keeps the rear area flag, whereas leaving an enemy base or a rear area clears it.
    std::vector<Case> cases = {
        {"enter own base", false, false, SoldierState::Defense, true, {"behind"}, true, true},
        {"enter enemy base", true, false, SoldierState::Attack, true, {"behind", "reachEnemyBase"}, false, true},
        {"enter rear area", false, true, SoldierState::Retreat, true, {"behind", "reachRear", "bypass"}, false, true},
        {"retreat leaves own base", false, false, SoldierState::Retreat, false, {"behind", "bypass"}, false, true},
        {"leave enemy base", true, false, SoldierState::Attack, false, {"behind", "leaveEnemyBase"}, false, false},
        {"leave rear area", false, true, SoldierState::Defense, false, {"behind"}, false, false},
    };
    for (const Case& c : cases) {
        World w;
        SoldierListener rule;
        Log log;
        auto* unit = w.Make(FactionType::Ally);
        unit->gameObject()->AddComponent<LogSoldiering>()->log = &log;
        unit->GetComponent<LogSoldiering>()->SetState(c.state);
        // Starts as true so that the leaving rows can show it being cleared. For the entering rows
        // it only proves that the rule doesn't clear it.
        unit->GetComponent<FactionComponent>()->SetInRearArea(true);
        // The flag starts opposite to what the own base rows expect: false before entering, which
        // must turn it on, and true before leaving, which must turn it off. A rule that left it
        // alone would fail both.
        unit->IsInvunerable = !c.enter;  // leaving the own base clears it
        // The cast gives both branches a common type, because RearArea and Base pointers don't
        // convert to each other.
        Entity* area = c.rear ? static_cast<Entity*>(w.Make<Engine::Entities::RearArea>(FactionType::Ally))
                              : w.Make<Engine::Entities::Base>(c.enemyBase ? FactionType::Enemy : FactionType::Ally);
        if (c.enter)
            rule.OnCollisionEntered(unit, area, {}, w.hub.get());
        else
            rule.OnCollisionExited(unit, area, w.hub.get());
        EXPECT_EQ(log, c.expected) << c.name;
        if (!c.rear && !c.enemyBase) {
            EXPECT_EQ(unit->IsInvunerable, c.invulnerableAfter) << c.name;
        }
        EXPECT_EQ(unit->GetComponent<FactionComponent>()->InRearArea(), c.inRearAfter) << c.name;
    }
}

TEST(SoldierListener, AMageLeavingABaseStartsSummoningUnlessRetreating) {
    World w;
    SoldierListener rule;
    Log log;
    auto* mage = w.Make<LogWizard>(FactionType::Ally, EntityType::Wizard);
    mage->gameObject()->AddComponent<LogSoldiering>()->log = &log;
    auto* base = w.Make<Engine::Entities::Base>(FactionType::Ally);
    rule.OnCollisionExited(mage, base, w.hub.get());
    EXPECT_EQ(mage->spawns, 1);
    // Only the state changes between the two exits, so the count staying at 1 is due to the
    // retreat.
    mage->GetComponent<LogSoldiering>()->SetState(SoldierState::Retreat);
    rule.OnCollisionExited(mage, base, w.hub.get());
    EXPECT_EQ(mage->spawns, 1);
}

TEST(MiningListener, GoldCycleContacts) {
    struct Case {
        const char* name;
        MiningState state;
        int area;  // 0 own base, 1 enemy base, 2 rear area
        Log expected;
    };
    // The state decides what a contact means. The same own base gives "foundBase" to a miner
    // bringing gold, adds "bypass" for one in retreat, and gives "leaveRear" to one that is
    // digging. Retreating into the rear raises its pair of events twice, and the log expects both
    // pairs.
    std::vector<Case> cases = {
        {"bring gold home", MiningState::BringGoldBack, 0, {"behind", "foundBase"}},
        {"retreat to own base", MiningState::Retreat, 0, {"behind", "foundBase", "bypass"}},
        {"retreat into the rear", MiningState::Retreat, 2, {"behind", "reachRear", "bypass", "reachRear", "bypass"}},
        {"digging touches a base", MiningState::Digging, 0, {"behind", "leaveRear"}},
        {"looking reaches the enemy base", MiningState::LookForMine, 1, {"behind", "reachEnemyBase"}},
    };
    for (const Case& c : cases) {
        World w;
        MiningListener rule;
        Log log;
        auto* miner = w.Make<Engine::Entities::Miner>(FactionType::Ally, EntityType::Miner);
        auto* mining = miner->gameObject()->AddComponent<LogMining>();
        mining->log = &log;
        mining->SetState(c.state);
        auto* move = miner->gameObject()->AddComponent<Move>();
        Entity* area = c.area == 2 ? static_cast<Entity*>(w.Make<Engine::Entities::RearArea>(FactionType::Ally))
                                   : w.Make<Engine::Entities::Base>(c.area == 1 ? FactionType::Enemy : FactionType::Ally);
        rule.OnCollisionEntered(miner, area, {}, w.hub.get());
        EXPECT_EQ(log, c.expected) << c.name;
        // True only for the last row, where a miner looking for a mine stops at the enemy base.
        // The other rows must leave the miner moving.
        EXPECT_EQ(move->IsStopped(), c.area == 1 && c.state == MiningState::LookForMine) << c.name;
    }
}

TEST(MiningListener, OnlyTheFirstMinerFindsTheMineOnContactLaterOnesOnLeaving) {
    World w;
    MiningListener rule;
    Log first, second;
    auto* mine = w.Make<Engine::Entities::Mine>(FactionType::Unknown, EntityType::Mine);
    auto make = [&](Log* log) {
        auto* m = w.Make<Engine::Entities::Miner>(FactionType::Ally, EntityType::Miner);
        auto* mining = m->gameObject()->AddComponent<LogMining>();
        mining->log = log;
        mining->SetState(MiningState::LookForMine);
        // Miners join the mine before any contact, so the order of the make calls decides who is
        // first: a, then b.
        mine->AddMiner(m);
        return m;
    };
    auto* a = make(&first);
    auto* b = make(&second);
    rule.OnCollisionEntered(a, mine, {}, w.hub.get());
    rule.OnCollisionEntered(b, mine, {}, w.hub.get());
    EXPECT_EQ(first, (Log{"foundMine"}));
    EXPECT_TRUE(second.empty());
    // The second miner leaves while the first is still registered, and this is when it finds the
    // mine. The first one's own exit must not add a second "foundMine".
    rule.OnCollisionExited(b, mine, w.hub.get());
    rule.OnCollisionExited(a, mine, w.hub.get());
    EXPECT_EQ(second, (Log{"foundMine"}));
    EXPECT_EQ(first, (Log{"foundMine"}));
}

TEST(TowerListener, OnlyARetreatingArcherReachesTheRear) {
    struct LogTowering : Towering {
        int reached = 0;
        void ReachRearArea() override { ++reached; }
    };
    World w;
    TowerListener rule;
    auto* archer = w.Make(FactionType::Ally, EntityType::Archer);
    auto* towering = archer->gameObject()->AddComponent<LogTowering>();
    auto* rear = w.Make<Engine::Entities::RearArea>(FactionType::Ally);
    towering->SetState(TowerState::Defense);
    rule.OnCollisionEntered(archer, rear, {}, w.hub.get());
    EXPECT_EQ(towering->reached, 0);
    // The same archer and rear area are used again, so the change of state alone raises the count
    // from 0 to 1.
    towering->SetState(TowerState::Retreat);
    rule.OnCollisionEntered(archer, rear, {}, w.hub.get());
    EXPECT_EQ(towering->reached, 1);
}
