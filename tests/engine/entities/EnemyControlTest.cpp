// The enemy army's controllers against a scripted level manager, an installed wall clock and
// scripted draws: the creation draws, the retreat test, the reinforcement wave, the attack wait and
// ban, the defence waves and timer, the end of a defence level, and their bad inputs.
#include "engine/entities/EnemyControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/ControlTestKit.h"
#include "engine/entities/EnemyControlDefense.h"
#include "engine/entities/EnemyControlDual.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/BalanceTestKit.h"
#include "host/behavior/BehaviorTree.h"
#include "host/core/Log.h"

using namespace ControlTest;
using Engine::Entities::EnemyControl;
using Engine::Entities::EnemyControlDefense;
using Engine::Entities::EnemyControlDual;
using Engine::Entities::EnemyControlSettings;
using Host::Behavior::Status;
using Delayed = ScriptedLevel::Delayed;

namespace {

// The constants are listed in slot order, which the plans and counts below share: miner 0, sword
// 1, archer 2, spear 3, wizard 4, giant 5, minion 6. A plan of {2, 3, 0, ...} therefore means two
// miners and three swordsmen.
constexpr EntityType kMiner = EntityType::Miner, kSword = EntityType::Sword, kArcher = EntityType::Archer,
                     kSpear = EntityType::Spear, kWizard = EntityType::Wizard, kGiant = EntityType::Giant,
                     kMinion = EntityType::Minion;

// A registered controller of class C over a scripted level; the services and draws are installed
// before the controller is made, as the configuration is read when it is created.
template <typename C>
struct Controlled {
    // Only stores the plan and the level. Making the controller is left to Begin, so that a test
    // can still change the configuration texts in between and have them read.
    explicit Controlled(Engine::Strategy::Level::EnemyStrategy plan, int32_t level = 1) {
        w.level.plan = std::move(plan);
        w.level.level = level;
    }
    // The scripted level must know the controller before it is registered, since a defence
    // controller sends its first wave on beginning and those units are counted back through this
    // pointer.
    C* Begin() {
        control = w.Make<C>("EnemyControl");
        w.level.control = control;
        w.world.hub->AddEntity(control);
        return control;
    }
    // Counts `n` created units of `type`, as the level manager reports them.
    void Count(EntityType type, int n) {
        for (int i = 0; i < n; ++i) control->AddSoldier(type);
    }

    // Members are built from top to bottom and destroyed in reverse, so the services and the
    // scripted draws exist before the world and outlive everything in it. Keep this order when
    // adding members.
    ConfigServices services;
    ScriptedRandom random{11};
    ControlWorld w;
    C* control = nullptr;
};

}  // namespace

TEST(EnemyControlCounts, FollowTheLevelManagerPerSlotAndIgnoreTypesWithoutOne) {
    Controlled<EnemyControlDual> c(Plan({2, 3, 2, 1, 1, 1, 1}));
    c.Begin();
    for (EntityType t : {kMiner, kSword, kSword, kArcher, kSpear, kWizard, kGiant, kMinion, kMinion})
        c.control->AddSoldier(t);
    for (EntityType t : {EntityType::Boss, EntityType::Statue, EntityType::Catapult, EntityType::Unknown})
        c.control->AddSoldier(t), c.control->RemoveSoldier(t);
    c.control->RemoveSoldier(kMinion);
    c.control->RemoveSoldier(kMiner);
    c.control->RemoveSoldier(kMiner);
    // Counts have no floor: one miner added and two removed leave -1. The minions end at 2 - 1 =
    // 1, and the last element is the extra one the array has beyond the seven planned slots.
    EXPECT_EQ(c.control->CurrentSoldier(), (std::vector<int32_t>{-1, 2, 1, 1, 1, 1, 1, 0}));
}

// At low levels a soldier slot is open while fewer are counted than planned, and the draw picks
// among the open slots in slot order. Miners are asked for when no soldier is planned or the
// chosen one is refused, and only while their count is below the plan minus two.
TEST(EnemyControlDualDraw, LowLevelDrawPicksAnOpenSoldierSlotOrFallsBackToMiners) {
    struct Case {
        const char* name;
        std::vector<int32_t> soldiers;
        std::vector<std::pair<EntityType, int>> counted;
        std::vector<int> draws;
        std::vector<EntityType> refused;
        std::vector<EntityType> orders;           // what the level manager was asked, in order
        std::vector<std::pair<int, int>> bounds;  // the integer draws asked
        bool readyAfter;
    };
    // With 4 planned miners the limit is 4 - 2 = 2, so none or one counted still orders a miner
    // and two order nothing; with 2 planned the limit is 0. The draw's upper bound is exclusive:
    // three open slots ask for {0, 3}, and a draw of 2 takes the third, the spearman.
    const Case cases[] = {
        {"only miners planned, none counted", {4, 0, 0, 0, 0, 0}, {}, {}, {}, {kMiner}, {}, true},
        {"only miners planned, one counted", {4, 0, 0, 0, 0, 0}, {{kMiner, 1}}, {}, {}, {kMiner}, {}, true},
        {"only miners planned, two counted: nothing", {4, 0, 0, 0, 0, 0}, {{kMiner, 2}}, {}, {}, {}, {}, true},
        {"one open slot", {2, 3, 2, 0, 0, 0, 0}, {{kSword, 1}, {kArcher, 2}}, {0}, {}, {kSword}, {{0, 1}}, true},
        {"third of three open slots", {2, 3, 2, 1, 0, 0, 0}, {}, {2}, {}, {kSpear}, {{0, 3}}, true},
        {"minions count as a slot", {2, 0, 0, 0, 0, 0, 2}, {}, {0}, {}, {kMinion}, {{0, 1}}, true},
        {"refused archer trains a miner", {4, 0, 3, 0, 0, 0}, {}, {0}, {kArcher}, {kArcher, kMiner}, {{0, 1}}, false},
        {"refused archer, miners full", {2, 0, 3, 0, 0, 0}, {}, {0}, {kArcher}, {kArcher}, {{0, 1}}, true},
        {"refused archer and miner", {4, 0, 3, 0, 0, 0}, {}, {0}, {kArcher, kMiner}, {kArcher, kMiner}, {{0, 1}}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Controlled<EnemyControlDual> c(Plan(k.soldiers), 25);
        c.Begin();
        for (auto [type, n] : k.counted) c.Count(type, n);
        // Accepted orders are counted by the level manager in the battle; here only the draw shows.
        c.w.level.control = nullptr;
        // A refused type still shows up in the orders, as that list records what was asked and not
        // what was accepted. This is how the cases can see a refused archer followed by a miner.
        c.w.level.accept = [&](EntityType t) { return std::find(k.refused.begin(), k.refused.end(), t) == k.refused.end(); };
        c.random.ints.assign(k.draws.begin(), k.draws.end());
        // The task succeeds even when it ordered nothing or was refused everything, so the status
        // says nothing about the outcome; the orders do.
        EXPECT_EQ(c.control->CheckToCreateEnemy(), Status::Success);
        EXPECT_EQ(c.w.level.orders, k.orders);
        EXPECT_EQ(c.random.asked, k.bounds);
        // Only a miner accepted in place of a refused soldier makes the controller wait. If that
        // miner is refused as well, or the limit rules it out, it stays ready and can try again on
        // the next call.
        EXPECT_EQ(c.control->IsReadyToCreateNewEntity(), k.readyAfter);
    }
}

// The level no longer reports counts here, so each AddSoldier below stands for the moment a
// trained miner appears. The second call orders nothing because the first one's miner is still
// awaited. After two miners the limit of 4 - 2 is reached and the fifth order is an archer alone.
TEST(EnemyControlDualDraw, AMinerTrainedForARefusedSoldierWaitsForItsCount) {
    Controlled<EnemyControlDual> c(Plan({4, 0, 3, 0, 0, 0}), 3);
    c.Begin();
    c.w.level.control = nullptr;
    c.w.level.accept = [](EntityType t) { return t != kArcher; };
    c.control->CheckToCreateEnemy();
    c.control->CheckToCreateEnemy();
    EXPECT_EQ(c.w.level.orders, (std::vector<EntityType>{kArcher, kMiner})) << "not ready until the miner is counted";
    c.control->AddSoldier(kMiner);
    c.control->CheckToCreateEnemy();
    EXPECT_EQ(c.w.level.orders, (std::vector<EntityType>{kArcher, kMiner, kArcher, kMiner}));
    c.control->AddSoldier(kMiner);
    c.control->CheckToCreateEnemy();
    EXPECT_EQ(c.w.level.orders.size(), 5u) << "4 planned miners: two trained, then only archers are tried";
    EXPECT_TRUE(c.control->IsReadyToCreateNewEntity());
}

// Above level 25 a slot is open only while twice its count is below its plan. Each open slot then
// puts its index into the list as many times as units are planned, so the plan, not the number
// still missing, sets the odds.
TEST(EnemyControlDualDraw, HighLevelLotteryWeighsOpenSlotsByTheirPlan) {
    struct Case {
        const char* name;
        int32_t level;
        std::vector<int32_t> soldiers;
        std::vector<std::pair<EntityType, int>> counted;
        std::vector<EntityType> refused;
        std::vector<int32_t> tickets;
        std::vector<EntityType> orders;
        bool readyAfter;
    };
    const std::vector<int32_t> archers(4, 2);
    // In the first case 2 x 5 = 10 closes the swordsmen's 10, while the archers' 2 x 1 = 2 is
    // below 4 and gives four tickets of slot 2. In the third, plans of 2, 1, 3 and 1 give 1, 1, 2,
    // 3, 3, 3, 6. Miners get no tickets, and their limit of 6 - 2 = 4 applies only as a fallback.
    const Case cases[] = {
        {"half the swordsmen counted: only archers", 26, {6, 10, 4, 0, 0, 0}, {{kSword, 5}, {kArcher, 1}}, {}, archers,
         {kArcher}, true},
        {"every slot at half: nothing", 60, {6, 10, 4, 0, 0, 0}, {{kSword, 5}, {kArcher, 2}}, {}, {}, {}, true},
        {"tickets by plan size", 26, {2, 2, 1, 3, 0, 0, 1}, {}, {}, {1, 1, 2, 3, 3, 3, 6}, {kSword}, true},
        {"refused archer trains a miner", 26, {6, 10, 4, 0, 0, 0}, {{kSword, 5}}, {kArcher}, archers, {kArcher, kMiner},
         false},
        {"refused archer, miners at their limit", 26, {6, 10, 4, 0, 0, 0}, {{kSword, 5}, {kMiner, 4}}, {kArcher},
         archers, {kArcher}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Controlled<EnemyControlDual> c(Plan(k.soldiers), k.level);
        c.Begin();
        for (auto [type, n] : k.counted) c.Count(type, n);
        c.w.level.control = nullptr;
        c.w.level.accept = [&](EntityType t) { return std::find(k.refused.begin(), k.refused.end(), t) == k.refused.end(); };
        // A draw of 0 takes the first ticket, which belongs to the lowest open slot; hence the
        // swordsman in the case with mixed tickets.
        c.random.ints = {0};
        c.control->CheckToCreateEnemy();
        EXPECT_EQ(c.control->Lotery(), k.tickets);
        EXPECT_EQ(c.w.level.orders, k.orders);
        // The draw runs over the tickets and not over the slots, so its exclusive upper bound is
        // the list's length. Without tickets there is no range to compare.
        if (!k.tickets.empty()) {
            EXPECT_EQ(c.random.asked, (std::vector<std::pair<int, int>>{{0, int(k.tickets.size())}}));
        }
        EXPECT_EQ(c.control->IsReadyToCreateNewEntity(), k.readyAfter);
    }
}

// The four planned archers give four tickets, so draws 0 to 3 cover the whole range. A list with a
// stray swordsman or miner ticket would show up at one of them.
TEST(EnemyControlDualDraw, EveryTicketOfTheLotteryCanBeDrawn) {
    // [6, 10, 4] with 5 swordsmen counted: whatever the draw, archers.
    for (int draw = 0; draw < 4; ++draw) {
        Controlled<EnemyControlDual> c(Plan({6, 10, 4, 0, 0, 0}), 40);
        c.Begin();
        c.Count(kSword, 5);
        c.random.ints = {draw};
        c.control->CheckToCreateEnemy();
        EXPECT_EQ(c.w.level.orders, (std::vector<EntityType>{kArcher})) << draw;
    }
}

TEST(EnemyControlDualDraw, AtLevel25TheDrawIsLowAndAbove25TheLottery) {
    for (auto [level, lottery] : {std::pair{25, false}, std::pair{26, true}}) {
        Controlled<EnemyControlDual> c(Plan({2, 2, 0, 0, 0, 0}), level);
        c.Begin();
        c.Count(kSword, 1);  // low: 1 < 2 open; high: 2 x 1 >= 2 closed
        c.control->CheckToCreateEnemy();
        // The two planned miners put the miner limit at 0, so no miner is ordered in place of a
        // soldier and an empty order list can only mean the lottery found no open slot.
        EXPECT_EQ(c.w.level.orders.empty(), lottery) << level;
    }
}

// Three tests compete. With the half rule on and a large enough snapshot, the losses decide and
// points are ignored. With a snapshot of 1 and the delay on, it depends on whether the player is
// in the enemy's area. With the half rule off, the enemy's points are compared with half of the
// player's.
TEST(EnemyControlDualRetreat, TestFollowsTheSwitchesSnapshotAndPoints) {
    struct Case {
        const char* name;
        const char* functionConfig;
        int32_t snapshot, enemyCount;
        float enemyPoints, allyPoints;
        bool enemyArea;
        bool weaker;
    };
    // Half of a snapshot of 9 is 4.5, so 4 left is weaker and 5 left is not, whatever the points
    // say: 500 against 1 still retreats. By points, 49 is below half of 100 but 50 is not. An
    // empty configuration leaves both switches on.
    const Case cases[] = {
        {"both off: points below half", R"({"enemy_die_half":0,"enemy_delay_retreat":0})", 9, 9, 49, 100, false, true},
        {"both off: points at half", R"({"enemy_die_half":0,"enemy_delay_retreat":0})", 9, 0, 50, 100, true, false},
        {"half of 9 lost: 4 left", R"({})", 9, 4, 500, 1, false, true},
        {"half of 9 not yet lost: 5 left", R"({})", 9, 5, 0, 100, false, false},
        {"small snapshot: the enemy area decides", R"({})", 1, 0, 0, 100, true, true},
        {"small snapshot, player not in the area", R"({})", 1, 0, 0, 100, false, false},
        {"delay off, snapshot 1: half of it", R"({"enemy_delay_retreat":0})", 1, 0, 100, 1, false, true},
        {"delay off, snapshot 1, one left", R"({"enemy_delay_retreat":0})", 1, 1, 0, 100, false, false},
        {"die-half off, snapshot 5: points", R"({"enemy_die_half":0})", 5, 0, 60, 100, true, false},
        {"a switch of 2 reads off", R"({"enemy_die_half":2,"enemy_delay_retreat":2})", 9, 0, 60, 100, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}));
        c.services.texts["function_config"] = k.functionConfig;
        c.Begin();
        c.w.level.snapshot = k.snapshot;
        c.w.level.population.EnemyCount = k.enemyCount;
        // The pair holds the player's points first and the enemy's second, the reverse of the
        // order in the case table.
        c.w.level.points = {k.allyPoints, k.enemyPoints};
        c.w.level.enemyArea = k.enemyArea;
        EXPECT_EQ(c.control->IsWeakerForRetreat(), k.weaker);
    }
}

// All three comparisons are strict. Stronger means above 100 x 1.5 = 150, so 151 passes and 150
// does not; the defence test needs less than 100 x 0.4 = 40, and the statue less than 0.2. Against
// a player with no points at all, a single point is already stronger.
TEST(EnemyControlDualThresholds, PointAndStatueTestsUseTheConfiguredFractions) {
    struct Case {
        float enemy, ally, statue;
        bool stronger, weekerForDefense, statueWeeker;
    };
    // Configured: stronger by 50 %, defence below 40 %, statue below 20 %.
    const Case cases[] = {
        {151, 100, 0.19f, true, false, true},
        {150, 100, 0.2f, false, false, false},
        {39, 100, 1, false, true, false},
        {40, 100, 1, false, false, false},
        {1, 0, 1, true, false, false},
    };
    for (const Case& k : cases) {
        Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}));
        // The values for attack, defence and statue differ from the built-in defaults of 0.3, 0.5
        // and 0.3, so the boundary cases would fail if the configuration were not read.
        c.services.texts["enemy_control"] =
            R"({"stronger_for_attack":0.5,"weaker_for_retreat":0.5,"weaker_for_defense":0.4,"statue_weaker_for_defense":0.2})";
        c.Begin();
        c.w.level.points = {k.ally, k.enemy};
        c.w.level.enemyStatue = k.statue;
        EXPECT_EQ(c.control->IsStrongerForAttack(), k.stronger) << k.enemy << " vs " << k.ally;
        EXPECT_EQ(c.control->IsWeekerForDefense(), k.weekerForDefense) << k.enemy << " vs " << k.ally;
        EXPECT_EQ(c.control->IsStatueWeekerForDefense(), k.statueWeeker) << k.statue;
    }
}

TEST(EnemyControlDualReinforcement, AWeakStatueSendsThePlansWaveOnceAtTwoTenthsSpacing) {
    Controlled<EnemyControlDual> c(Plan({2, 3, 2, 0, 0, 0}, {0, 3, 2}));
    c.Begin();
    c.w.level.enemyStatue = 0.3f;
    // The threshold is the default 0.3 and the comparison is strict. A statue that is not weak
    // enough leaves the reinforcement flag unset, so the wave can still come later.
    EXPECT_EQ(c.control->CreateReinforcements(), Status::Failure) << "not below the threshold";
    EXPECT_FALSE(c.control->IsHadReinforcement());

    c.w.level.enemyStatue = 0.29f;
    EXPECT_EQ(c.control->CreateReinforcements(), Status::Success);
    EXPECT_TRUE(c.control->IsHadReinforcement());
    EXPECT_EQ(c.w.level.dialogs, 1);
    // The delay is the unit's number within its own type times 0.2 s, and it starts again at 0 for
    // the next type. The three swordsmen and two archers therefore arrive side by side, not in one
    // long row.
    EXPECT_EQ(c.w.level.reinforcements, (std::vector<Delayed>{{kSword, 0.0f},
                                                               {kSword, 0.2f},
                                                               {kSword, 0.4f},
                                                               {kArcher, 0.0f},
                                                               {kArcher, 0.2f}}));
}

// The flag records that the statue fell below the threshold, not that units were sent. A missing
// wave and one of only zeros are treated alike: no dialog, a failed task, and the flag set.
TEST(EnemyControlDualReinforcement, APlanWithoutAWaveFailsButMarksTheStatueWeak) {
    for (const std::vector<int32_t>& wave : {std::vector<int32_t>{}, std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0}}) {
        Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}, wave));
        c.Begin();
        c.w.level.enemyStatue = 0;
        EXPECT_EQ(c.control->CreateReinforcements(), Status::Failure);
        EXPECT_TRUE(c.control->IsHadReinforcement());
        EXPECT_EQ(c.w.level.dialogs, 0);
    }
}

TEST(EnemyControlDualReinforcement, FallenWaveUnitsAreNotTrainedAgain) {
    // Three swordsmen planned and trained; a wave of two joins them, then two swordsmen fall.
    Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}, {0, 2}), 5);
    c.Begin();
    c.Count(kSword, 3);
    c.w.level.enemyStatue = 0.1f;
    ASSERT_EQ(c.control->CreateReinforcements(), Status::Success);
    c.control->RemoveSoldier(kSword);
    c.control->RemoveSoldier(kSword);
    // The wave is counted like trained units: 3 + 2 - 2 = 3. An open slot is judged against the
    // plan alone, so 3 of 3 orders nothing, and only the next loss, leaving 2 of 3, opens the
    // slot.
    EXPECT_EQ(c.control->CurrentSoldier()[1], 3) << "three swordsmen stand";
    c.control->CheckToCreateEnemy();
    EXPECT_EQ(c.w.level.Accepted(kSword), 0) << "the plan's three are there";
    c.control->RemoveSoldier(kSword);
    c.control->CheckToCreateEnemy();
    EXPECT_EQ(c.w.level.Accepted(kSword), 1) << "one of the plan's fell";
}

// The wait is 15 s, but the counter adds up single-precision steps, and 900 of them reach only
// 14.9999428. The expected step numbers follow from that rounding and would shift with another
// step length or another way of counting.
TEST(EnemyControlDualWait, TheAttackWaitIsReachedOnStep901AndTheCounterStops) {
    Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}));
    c.Begin();
    c.w.Steps(900);
    EXPECT_FALSE(c.control->CanAttack());
    EXPECT_FLOAT_EQ(c.control->CounterWaitToStartAttack(), 14.9999428f);
    c.w.Steps(1);
    EXPECT_TRUE(c.control->CanAttack());
    // Compared exactly and not within a tolerance, so the controller has to add the same step the
    // same number of times as StepTime does.
    EXPECT_EQ(c.control->CounterWaitToStartAttack(), StepTime(901));
    c.w.Steps(600);
    EXPECT_EQ(c.control->CounterWaitToStartAttack(), StepTime(901)) << "stops once past the wait";
}

TEST(EnemyControlDualWait, TheTemplateSetsTheWait) {
    ConfigServices services;
    ControlWorld w;
    auto dual = Host::Resources::LoadTemplate("Prefabs/Levels/EnemyControlDual");
    ASSERT_NE(dual, nullptr);
    auto* go = Host::Instantiate(*dual);
    auto* control = go->GetComponent<EnemyControlDual>();
    EXPECT_EQ(control->WaitToAttackInSeconds(), 15.0f);
    // The wait is changed before the controller is registered and any step runs, so the whole
    // count goes against the new value. Sixty summed steps still fall short of 1 s, which is why
    // the 61st is the one that allows the attack.
    control->SetWaitToAttackInSeconds(1);
    w.world.hub->AddEntity(control);
    w.Steps(60);
    EXPECT_FALSE(control->CanAttack());
    w.Steps(1);
    EXPECT_TRUE(control->CanAttack());
}

TEST(EnemyControlAttackBan, ABanHoldsForNineWallClockMinutes) {
    struct Case {
        std::chrono::seconds after;
        bool attacks;
    };
    using std::chrono::minutes, std::chrono::seconds;
    // The ban must be exceeded, not just reached: exactly nine minutes still holds and one second
    // more ends it.
    const Case cases[] = {
        {seconds(0), false}, {minutes(8), false}, {minutes(9), false}, {minutes(9) + seconds(1), true},
        {minutes(60), true},
    };
    for (const Case& k : cases) {
        ClockScope clock;
        Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}));
        c.Begin();
        // The ban starts from the clock's time at this call, so the clock is moved only
        // afterwards.
        c.control->SetCanAttack(false);
        clock.Advance(k.after);
        // A banned attack also returns Success. Whether an order went out can only be seen from
        // the commands the level manager received.
        EXPECT_EQ(c.control->Attack(), Status::Success);
        EXPECT_EQ(c.w.level.commands.size(), k.attacks ? 1u : 0u) << k.after.count();
        EXPECT_EQ(c.control->GetCanAttack(), k.attacks) << "the ban is lifted by the attack that ends it";
    }
}

TEST(EnemyControlAttackBan, CommandTasksActThroughTheLevelManagerAndReadBothSides) {
    Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}));
    c.Begin();
    // A newly registered controller already reads as defending, with no command sent. That is why
    // the list below starts with the retreat.
    EXPECT_TRUE(c.control->IsDefense());
    EXPECT_EQ(c.control->Retreat(), Status::Success);
    EXPECT_TRUE(c.control->IsRetreat());
    EXPECT_EQ(c.control->Attack(), Status::Success);
    EXPECT_TRUE(c.control->IsAttack());
    EXPECT_EQ(c.control->Defense(), Status::Success);
    EXPECT_TRUE(c.control->IsDefense());
    EXPECT_EQ(c.w.level.commands,
              (std::vector<ControlCommand>{ControlCommand::Retreat, ControlCommand::Attack, ControlCommand::Defense}));
    EXPECT_EQ(c.w.ally.Command(), ControlCommand::Defense) << "the player's command is not the enemy's";

    // Without a level manager (not registered) the actions fail and the conditions are false.
    auto* loose = c.w.Make<EnemyControlDual>("Loose");
    EXPECT_EQ(loose->Attack(), Status::Failure);
    EXPECT_EQ(loose->CheckToCreateEnemy(), Status::Failure);
    EXPECT_FALSE(loose->IsStrongerForAttack());
    EXPECT_FALSE(loose->IsAttack());
}

TEST(EnemyControlDefenseWave, AboveLevel25ATenthOfTheArmyGoesAtHalfSecondSpacing) {
    struct Case {
        int32_t level;
        std::vector<int32_t> soldiers;
        std::vector<Delayed> wave;
    };
    // Above level 25 each slot sends a tenth, rounded down: 25 swordsmen give 2, 9 archers none
    // and 10 spearmen 1, and five slots of 9 give an empty wave. Up to level 25 the full plan
    // goes. Planned miners are left out in both ranges, and the 0.5 s spacing restarts for each
    // type.
    const Case cases[] = {
        {26, {0, 25, 9, 10}, {{kSword, 0}, {kSword, 0.5f}, {kSpear, 0}}},
        {25, {3, 2, 1, 3}, {{kSword, 0}, {kSword, 0.5f}, {kArcher, 0}, {kSpear, 0}, {kSpear, 0.5f}, {kSpear, 1.0f}}},
        {1, {9, 0, 0, 0, 0, 1, 2}, {{kGiant, 0}, {kMinion, 0}, {kMinion, 0.5f}}},
        {80, {0, 9, 9, 9, 9, 9}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        Controlled<EnemyControlDefense> c(Plan(k.soldiers, {}, 2, 30), k.level);
        c.Begin();
        EXPECT_EQ(c.w.level.defenseUnits, k.wave) << "the first wave goes when the controller begins";
        // The first wave is not charged against the plan's two attacks; only the later call takes
        // one off. An empty wave uses up an attack just the same, as the level 80 case shows.
        EXPECT_EQ(c.control->NumAttack(), 2);
        EXPECT_EQ(c.control->CreateNextAttackSoldier(), Status::Success);
        EXPECT_EQ(c.control->NumAttack(), 1);
        EXPECT_EQ(c.w.level.defenseUnits.size(), 2 * k.wave.size());
    }
}

TEST(EnemyControlDefenseWave, ATrialSendsItsOwnArmyAndNeverStartsTheTimer) {
    InstalledRecord record;
    // Has to be set before the controller is made. The plan asks for one unit per soldier slot,
    // yet 15 swordsmen, 5 archers and 5 spearmen go out, so none of these numbers come from the
    // plan.
    record.trial = true;
    Controlled<EnemyControlDefense> c(Plan({0, 1, 1, 1, 1, 1}, {}, 3, 1), 30);
    c.Begin();
    EXPECT_EQ(c.control->LowLevel(), 30);
    int swords = 0, archers = 0, spears = 0;
    for (const Delayed& d : c.w.level.defenseUnits) {
        swords += d.type == kSword, archers += d.type == kArcher, spears += d.type == kSpear;
    }
    EXPECT_EQ(swords, 15);
    EXPECT_EQ(archers, 5);
    EXPECT_EQ(spears, 5);
    EXPECT_EQ(c.w.level.defenseUnits.size(), 25u);
    // The swordsmen come first in the list, so index 14 is the fifteenth of them, due at 14 x 0.5
    // = 7 s.
    EXPECT_EQ(c.w.level.defenseUnits[14], (Delayed{kSword, 7.0f}));
    // The plan's delay is 1 s, so 600 steps, about ten seconds, would be far more than enough to
    // turn the timer on outside a trial.
    c.w.Steps(600);
    EXPECT_FALSE(c.control->IsInAttackTime());
    EXPECT_EQ(c.control->AttackTimeProgress(), 0.0f);
}

TEST(EnemyControlDefenseTimer, TheCounterAttackTimeComesAfterTheDelayAndRestartsWithTheNextWave) {
    Controlled<EnemyControlDefense> c(Plan({0, 1, 0, 0, 0, 0}, {}, 2, 1.0f), 3);
    c.Begin();
    // The timer counts while below the delay, then turns on at the next step.
    int counting = 0;
    // Repeats the controller's own sum of float steps to find how many it takes to reach the
    // delay. Dividing 1 s by the step would give 60, but sixty summed steps are still just below
    // 1.
    for (float t = 0; t < 1.0f; t += ControlWorld::kStep) ++counting;
    c.w.Steps(counting);
    EXPECT_FALSE(c.control->IsInAttackTime());
    c.w.Steps(1);
    EXPECT_TRUE(c.control->IsInAttackTime());
    EXPECT_EQ(c.control->AttackTimeProgress(), 0.0f);
    c.w.Steps(100);
    EXPECT_TRUE(c.control->IsInAttackTime()) << "held until the next wave";
    // Sending the next wave is what clears the attack time and sets the counter back to zero, so
    // the same number of steps is needed again below.
    c.control->CreateNextAttackSoldier();
    EXPECT_FALSE(c.control->IsInAttackTime());
    c.w.Steps(counting);
    EXPECT_FALSE(c.control->IsInAttackTime());
    c.w.Steps(1);
    EXPECT_TRUE(c.control->IsInAttackTime());
    EXPECT_EQ(counting, 61) << "a 1 s delay counts 61 steps and turns on at the 62nd";
}

TEST(EnemyControlDefenseEnd, EndGameCompletesTheLevelOnceAndTheArmyCountsDown) {
    Controlled<EnemyControlDefense> c(Plan({0, 2, 1, 0, 0, 0}, {}, 1, 5), 2);
    c.Begin();
    EXPECT_FALSE(c.control->CurrentSoldierEmpty());
    // At level 2 the whole plan went out with the first wave, two swordsmen and an archer, and
    // those units were counted as they were created. Removing exactly these three empties the
    // army.
    for (EntityType t : {kSword, kSword, kArcher}) c.control->RemoveSoldier(t);
    EXPECT_TRUE(c.control->CurrentSoldierEmpty());
    EXPECT_FALSE(c.control->IsAttacking());
    EXPECT_EQ(c.control->CounterAttack(), Status::Success);
    EXPECT_TRUE(c.control->IsAttacking());
    EXPECT_EQ(c.control->EndGame(), Status::Success);
    // The first call reported the victory. Later ones return Running and must not report it again,
    // or the level would be completed once per tree tick.
    EXPECT_EQ(c.control->EndGame(), Status::Running);
    EXPECT_EQ(c.control->EndGame(), Status::Running);
    EXPECT_EQ(c.w.level.completed, (std::vector<bool>{true}));
    EXPECT_TRUE(c.control->IsEndGame());
}

// An army is brought to at least six slots, and each value is held between 0 and 1000. Slots
// beyond the sixth are kept. However many values are wrong, a plan costs one log line: -1 and -5
// together still give a single one.
TEST(EnemyControlBadPlan, AShortOrNegativeArmyIsPaddedOrClampedWithOneLine) {
    struct Case {
        std::vector<int32_t> soldiers;
        std::vector<int32_t> army;
        int lines;
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 0}, 1},
        {{1, -2, 3}, {1, 0, 3, 0, 0, 0}, 1},
        {{2, 3, 0, 0, 0, -1, -5}, {2, 3, 0, 0, 0, 0, 0}, 1},
        {{2, 3, 2000000000, 0, 0, 0}, {2, 3, 1000, 0, 0, 0}, 1},
        {{2, 3, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0}, 0},
        {{2, 3, 0, 0, 0, 0, 1, 4}, {2, 3, 0, 0, 0, 0, 1, 4}, 0},
    };
    for (const Case& k : cases) {
        // Takes either kind of controller. The capture opens before Begin because the army is
        // read, and any complaint logged, while the controller begins.
        auto check = [&](auto& c) {
            Host::LogCapture log;
            EnemyControl* control = c.Begin();
            EXPECT_EQ(control->MaxSoldiers(), k.army);
            // The extra element matters for six-slot armies: minions count in slot 6, which is
            // past the end of the plan but still inside the count array.
            EXPECT_EQ(control->CurrentSoldier().size(), k.army.size() + 1);
            EXPECT_EQ(log.Count("\"soldiers\""), k.lines);
            // Every slot can be counted, and the draws stay inside the arrays.
            for (int i = 0; i < 30; ++i)
                for (EntityType t : {kMiner, kSword, kArcher, kSpear, kWizard, kGiant, kMinion})
                    control->AddSoldier(t), control->RemoveSoldier(t), control->AddSoldier(t);
        };
        {
            Controlled<EnemyControlDual> dual(Plan(k.soldiers), 30);
            check(dual);
            // Every typed slot now counts 30, so of the typed ones only the plan of 1000 archers
            // is still open: 2 x 30 is below 1000. No unit type belongs to slot 7 of the
            // eight-entry plan, so its 4 must not lead to an order for a type without a slot.
            for (int i = 0; i < 20; ++i) dual.control->CheckToCreateEnemy();
            for (EntityType t : dual.w.level.orders) EXPECT_TRUE(EnemyControl::ConvertToIndex(t)) << "a typed slot";
        }
        {
            Controlled<EnemyControlDefense> defense(Plan(k.soldiers), 30);
            check(defense);
        }
    }
}

TEST(EnemyControlBadConfig, WrongKindsKeepTheDefaultsWithOneLine) {
    struct Case {
        const char* name;
        const char* enemyControl;
        const char* functionConfig;
        EnemyControlSettings expected;
        int lines;
    };
    // Builds the expected settings from the defaults plus the given change, so a case names only
    // the members its configuration really alters.
    auto with = [](auto change) {
        EnemyControlSettings s;
        change(s);
        return s;
    };
    // Each member is judged by itself: a valid 0.1 is used although its neighbours are texts or
    // null. The log line is per configuration text, so two bad texts give 2. A missing threshold
    // is reported, missing switches are not. 1e300 does not fit a float and 1.5 is no switch
    // value, so both keep their defaults.
    const Case cases[] = {
        {"shipped defaults", R"({"stronger_for_attack":0.3,"weaker_for_retreat":0.5,"weaker_for_defense":0.5,"statue_weaker_for_defense":0.3})",
         R"({"enemy_die_half":1,"enemy_delay_retreat":1,"blood_effect":1})", {}, 0},
        {"nothing configured", "", "", {}, 0},
        {"whole numbers and flags", R"({"stronger_for_attack":1,"weaker_for_retreat":0,"weaker_for_defense":2,"statue_weaker_for_defense":1})",
         R"({"enemy_die_half":false,"enemy_delay_retreat":0})",
         with([](auto& s) {
             s.strongerForAttack = 1, s.weakerForRetreat = 0, s.weakerForDefense = 2, s.statueWeakerForDefense = 1;
             s.enemyDieHalf = false, s.enemyDelayRetreat = false;
         }),
         0},
        {"texts instead of numbers", R"({"stronger_for_attack":"0.9","weaker_for_retreat":0.1,"weaker_for_defense":null,"statue_weaker_for_defense":[1]})",
         R"({"enemy_die_half":"0","enemy_delay_retreat":{"a":0}})", with([](auto& s) { s.weakerForRetreat = 0.1f; }), 2},
        {"a member missing", R"({"stronger_for_attack":0.9})", R"({})", with([](auto& s) { s.strongerForAttack = 0.9f; }),
         1},
        {"out of float range", R"({"stronger_for_attack":1e300,"weaker_for_retreat":-1e39,"weaker_for_defense":0.5,"statue_weaker_for_defense":0.3})",
         R"({"enemy_die_half":1.5,"enemy_delay_retreat":1.0})", {}, 2},
        {"not JSON", "{\"stronger_for_attack\":", "enemy_die_half=0", {}, 2},
        {"not objects", "[0.3, 0.5]", "1", {}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Host::LogCapture log;
        Controlled<EnemyControlDual> c(Plan({2, 3, 0, 0, 0, 0}));
        if (*k.enemyControl) c.services.texts["enemy_control"] = k.enemyControl;
        if (*k.functionConfig) c.services.texts["function_config"] = k.functionConfig;
        c.Begin();
        const auto& s = c.control->Settings();
        EXPECT_EQ(s.strongerForAttack, k.expected.strongerForAttack);
        EXPECT_EQ(s.weakerForRetreat, k.expected.weakerForRetreat);
        EXPECT_EQ(s.weakerForDefense, k.expected.weakerForDefense);
        EXPECT_EQ(s.statueWeakerForDefense, k.expected.statueWeakerForDefense);
        EXPECT_EQ(s.enemyDieHalf, k.expected.enemyDieHalf);
        EXPECT_EQ(s.enemyDelayRetreat, k.expected.enemyDelayRetreat);
        EXPECT_EQ(log.Count("[EnemyControl]"), k.lines);
    }
}

TEST(EnemyControlBadConfig, LogLinesQuoteAtMostAFewHundredCharacters) {
    Host::LogCapture log;
    EnemyControlSettings s;
    // A hundred thousand opening brackets nest just as deep, so this also checks that the reader
    // gives up with an error and does not run out of stack.
    s.ReadThresholds(std::string(100000, '['));
    // This text is valid JSON with a value of the wrong kind, so here it is the quoted value, not
    // a parse error, that has to be cut short.
    s.ReadSwitches("{\"enemy_die_half\":\"" + std::string(100000, 'x') + "\"}");
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const auto& e : log.Entries()) EXPECT_LT(e.message.size(), 400u) << e.message.substr(0, 80);
}

TEST(EnemyControlLevelManager, TheBattlesLevelManagerCountsWhatItCreatesForTheFirstController) {
    BalanceTest::FakePreload preload;
    preload.config = Engine::Strategy::Level::EnemyConfig({Plan({2, 3, 1, 0, 0, 0})});
    ControlWorld w;
    ConfigServices services;
    Engine::Manager::LevelCallback callbacks;
    std::vector<Delayed> defense;
    callbacks.CreateNewEnemy = [](EntityType t) { return t != kArcher; };
    callbacks.CreateEnemyDefenseMode = [&](EntityType t, float d) { defense.push_back({t, d}); };
    Engine::Manager::DefaultLevelManager level(w.world.hub.get(), preload, callbacks, 1);
    // The level manager is put into the hub before the controller is added, because the controller
    // gets its plan from it on registration.
    w.world.hub->SetLevelManager(&level);
    auto* control = w.Make<EnemyControlDual>("EnemyControl");
    w.world.hub->AddEntity(control);
    EXPECT_EQ(control->MaxSoldiers(), (std::vector<int32_t>{2, 3, 1, 0, 0, 0}));
    ScriptedRandom random{11};
    // Swordsmen and archers are both open, in that order, so 0 takes the swordsman. With 1 of 3
    // counted his slot stays open, and 1 then takes the archer. He is refused, and with 2 - 2 = 0
    // miners allowed nothing is trained in his place.
    random.ints = {0, 1};
    control->CheckToCreateEnemy();  // swordsman
    control->CheckToCreateEnemy();  // archer refused: a miner instead
    EXPECT_EQ(control->CurrentSoldier(), (std::vector<int32_t>{0, 1, 0, 0, 0, 0, 0})) << "2 planned miners: none trained";
    // The loss is reported to the level manager and not to the controller, which shows that the
    // manager passes removals on as well as creations.
    level.RemoveEnemy(kSword);
    EXPECT_EQ(control->CurrentSoldier()[1], 0);
}

TEST(EnemyControlTrees, TheShippedTreesBindToTheirControllers) {
    ConfigServices services;
    ControlWorld w;
    for (const char* path : {"Prefabs/Levels/EnemyControlDual", "Prefabs/Levels/EnemyControlDefense"}) {
        auto t = Host::Resources::LoadTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        auto* go = Host::Instantiate(*t);
        // The controllers are only instantiated here and never registered, so this checks that
        // tree and controller end up on the same object; the play tests below run them.
        EXPECT_NE(go->GetComponent<Host::Behavior::BehaviorTree>(), nullptr) << path;
        EXPECT_NE(go->GetComponent<EnemyControl>(), nullptr) << path;
        Host::Destroy(go);
    }
}

namespace {

// A controller made from its shipped template (with its tree), registered over a scripted level.
template <typename C>
struct Played {
    // The controller comes with its behaviour tree, so stepping the world makes the decisions and
    // the tests call no tasks themselves. As in Begin, the level knows the controller before it is
    // registered.
    Played(const char* path, Engine::Strategy::Level::EnemyStrategy plan, int32_t level) {
        w.level.plan = std::move(plan);
        w.level.level = level;
        auto t = Host::Resources::LoadTemplate(path);
        control = Host::Instantiate(*t)->GetComponent<C>();
        w.level.control = control;
        w.world.hub->AddEntity(control);
    }
    // Steps until `done` or `seconds` of battle time; the steps taken.
    int StepUntil(const std::function<bool()>& done, float seconds) {
        int n = 0;
        // The condition is asked before each step, so one that already holds takes 0 steps. It
        // runs once per step, which lets a test hang per-step work on it, and it is not asked
        // again once the limit is reached.
        for (; n < int(seconds * 60) && !done(); ++n) w.Steps(1);
        return n;
    }
    // Searches all commands ever given, so it stays true after the army has moved on to another
    // one. Use the enemy's current command to follow later changes.
    bool Commanded(ControlCommand command) const {
        return std::find(w.level.commands.begin(), w.level.commands.end(), command) != w.level.commands.end();
    }

    ConfigServices services;
    ScriptedRandom random{11};
    ControlWorld w;
    C* control = nullptr;
};

}  // namespace

TEST(EnemyControlPlay, TheDualEnemyBuildsMinersFirstAttacksWhenStrongerAndRetreatsWhenLosing) {
    Played<EnemyControlDual> p("Prefabs/Levels/EnemyControlDual", Plan({4, 3, 2, 0, 0, 0}, {0, 2}), 5);
    // Gold comes at 60 a second; a miner costs 50, a soldier 100.
    int gold = 0;
    // A unit is refused until its price has been saved up. An early order for a soldier therefore
    // fails and falls back to a miner at half the price, until the two miners allowed by 4 - 2 are
    // trained.
    p.w.level.accept = [&](EntityType t) {
        int cost = t == kMiner ? 50 : 100;
        if (gold < cost) return false;
        gold -= cost;
        return true;
    };
    // Adds one gold and yields false, so the condition after the || is still evaluated. Two miners
    // and a soldier cost 200 gold, or 200 steps, well inside the 600 given below.
    auto earn = [&] { return ++gold, false; };
    // The player's 100 against the enemy's 200 is above the default bound of 130, so strength
    // never holds the attack back and only the 15 s wait does.
    p.w.level.points = {100, 200};
    int before = p.StepUntil([&] { return earn() || p.w.level.accepted.size() >= 3; }, 10);
    ASSERT_GE(p.w.level.accepted.size(), 3u);
    EXPECT_EQ(p.w.level.accepted[0], kMiner) << "gold short of a soldier goes into miners";
    EXPECT_FALSE(p.Commanded(ControlCommand::Attack));

    // Stronger, but not before 15 s of battle.
    int attackStep = before + p.StepUntil([&] { return earn() || p.Commanded(ControlCommand::Attack); }, 30);
    EXPECT_TRUE(p.Commanded(ControlCommand::Attack));
    EXPECT_GE(attackStep, 901);
    EXPECT_LE(attackStep, 901 + 45) << "at the first decision after the wait (at most 0.75 s apart)";
    EXPECT_EQ(p.w.enemy.Command(), ControlCommand::Attack);

    // The player attacks back and half the enemy army falls: it retreats, and holds once the player
    // stops.
    p.w.ally.SetCommand(ControlCommand::Attack);
    p.w.level.snapshot = 8;
    p.w.level.population.EnemyCount = 4;
    // Four left of eight meets the half rule and triggers the retreat. The points are lowered as
    // well, so that at 40 against a bound of 130 the enemy does not attack again once the player
    // stops.
    p.w.level.points = {100, 40};
    p.StepUntil([&] { return p.w.enemy.Command() == ControlCommand::Retreat; }, 2);
    EXPECT_EQ(p.w.enemy.Command(), ControlCommand::Retreat);
    p.w.ally.SetCommand(ControlCommand::Defense);
    p.StepUntil([&] { return p.w.enemy.Command() == ControlCommand::Defense; }, 2);
    EXPECT_EQ(p.w.enemy.Command(), ControlCommand::Defense);

    // The statue falls low: one wave, and the army holds at home.
    p.w.level.enemyStatue = 0.2f;
    p.StepUntil([&] { return p.control->IsHadReinforcement(); }, 2);
    // Two more seconds with the statue still weak show that neither the wave nor the dialog is
    // repeated.
    p.w.Steps(120);
    EXPECT_EQ(p.w.level.dialogs, 1);
    EXPECT_EQ(p.w.level.reinforcements, (std::vector<Delayed>{{kSword, 0}, {kSword, 0.2f}}));
}

TEST(EnemyControlPlay, TheDefenceEnemyHoldsCounterAttacksOnTimeAndTheLevelEndsOnceItsArmyIsGone) {
    Played<EnemyControlDefense> p("Prefabs/Levels/EnemyControlDefense", Plan({0, 4, 2, 0, 0, 0}, {}, 2, 2.0f), 7);
    EXPECT_EQ(p.w.level.defenseUnits.size(), 6u) << "the first wave";
    // One second is half of the plan's 2 s delay, so no counter-attack can be due yet.
    p.w.Steps(60);
    EXPECT_FALSE(p.Commanded(ControlCommand::Attack)) << "holds before the first counter-attack";
    p.StepUntil([&] { return p.Commanded(ControlCommand::Attack); }, 3);
    EXPECT_TRUE(p.control->IsAttacking());
    EXPECT_EQ(p.w.level.defenseUnits.size(), 12u) << "a wave with the counter-attack";
    // The plan allows two attacks, each with a wave of 4 + 2 units. Together with the first wave
    // that makes 18, which is why 12 swordsmen and 6 archers have to fall below.
    p.StepUntil([&] { return p.control->NumAttack() == 0; }, 3);
    EXPECT_EQ(p.w.level.defenseUnits.size(), 18u);
    // With no attacks left the level still has to wait for the army: ten seconds pass without it
    // being completed.
    p.w.Steps(600);
    EXPECT_TRUE(p.w.level.completed.empty()) << "its army still stands";
    for (int i = 0; i < 12; ++i) p.control->RemoveSoldier(kSword);
    for (int i = 0; i < 6; ++i) p.control->RemoveSoldier(kArcher);
    p.w.Steps(120);
    EXPECT_EQ(p.w.level.completed, (std::vector<bool>{true}));
}

TEST(EnemyControlShipped, EveryShippedDefenceLevelSendsAFirstWaveAndCounterAttacks) {
    auto text = Host::Resources::LoadText("Configs/enemy_strategy");
    ASSERT_TRUE(text);
    const auto config = Engine::Strategy::Level::EnemyConfig::Read(*text);
    int levels = 0;
    for (size_t i = 0; i < config.LevelEnenyStrategys().size(); ++i) {
        const auto& plan = config.LevelEnenyStrategys()[i];
        if (plan.Mode() != "defense") continue;
        // Levels are numbered from 1 and the list from 0. The number matters beyond the trace,
        // since above level 25 only a tenth of each slot goes out and a plan with fewer than ten
        // units everywhere would send nothing.
        const int32_t level = static_cast<int32_t>(i + 1);
        SCOPED_TRACE(level);
        Host::LogCapture log;
        Controlled<EnemyControlDefense> c(plan, level);
        c.Begin();
        EXPECT_FALSE(c.w.level.defenseUnits.empty());
        EXPECT_GT(c.control->NumAttack(), 0);
        EXPECT_GT(c.control->AttackDelay(), 0.0f);
        // Counts entries of every level, so a shipped plan that needs padding or clamping fails
        // here even though the controller copes with it.
        EXPECT_EQ(log.Entries().size(), 0u);
        ++levels;
    }
    // Guards against the loop passing because it found nothing to check. The number has to follow
    // the shipped configuration when defence levels are added or removed.
    EXPECT_EQ(levels, 12);
}
