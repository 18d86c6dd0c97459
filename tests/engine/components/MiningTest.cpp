// The miner's behaviour through its shipped template and tree on a stepped field, the dig
// arithmetic, the mines' bookkeeping, and the miner entity's damage, throws and base test.
#include "engine/components/Mining.h"

#include "engine/components/BeatenComponent.h"
#include "engine/utils/DistanceXY.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/FieldTestKit.h"
#include "engine/behavior/CommonBehavior.h"
#include "engine/entities/Miner.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IBattleSettings.h"
#include "engine/manager/IOnlineLevelView.h"
#include "engine/ui/WorldText.h"
#include "host/behavior/BehaviorAsset.h"
#include "host/behavior/BehaviorTree.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Text.h"

using namespace FieldTest;
using Components::FightingState;
using Components::Mining;
using Components::MiningState;
using Engine::Manager::IDBooster;
using Entities::Mine;
using Entities::Miner;

namespace {

Miner* ShippedMiner(Field& f, FactionType side, float x) {
    auto* miner = f.Unit<Miner>(EntityType::Miner, "Prefabs/Entities/Miner", side, {x, 0, 0});
    auto* mining = miner->GetComponent<Mining>();
    mining->SetBagGolds(10);
    mining->SetGoldsEachDig(5);
    mining->SetTimeForEachDig(1);
    return miner;
}

}  // namespace

// Each side's miner walks out of its base to the nearer mine, digs it in dig steps of 61 fixed
// steps, carries full bags home, empties the mine with a short last bag and moves on to the next.
TEST(MiningCycle, BothSidesDigCarryHomeAndMoveOnWhenAMineRunsDry) {
    Field f;
    Mine* nearAlly = f.AddMine({-9, 0, 0}, 12, true);
    Mine* farAlly = f.AddMine({-3, 0, 0}, 100, true);
    Mine* nearEnemy = f.AddMine({9, 0, 0}, 12, false);
    Mine* farEnemy = f.AddMine({3, 0, 0}, 100, false);
    f.OpenMines();
    Miner* ally = ShippedMiner(f, FactionType::Ally, -19);
    Miner* enemy = ShippedMiner(f, FactionType::Enemy, 19);

    struct Watch {
        Miner* miner;
        Mine* near;
        int diggingSince = -1;
        std::vector<int> digSteps;  // steps from the start of a dig stretch to each gold change
        int32_t lastGold = 12;
    };
    Watch watches[] = {{ally, nearAlly, -1, {}, 12}, {enemy, nearEnemy, -1, {}, 12}};
    for (int step = 1; step <= 4000; ++step) {
        f.Tick();
        for (Watch& wch : watches) {
            auto* mining = wch.miner->GetComponent<Mining>();
            if (mining->State() == MiningState::Digging && wch.diggingSince < 0) wch.diggingSince = step;
            if (mining->State() != MiningState::Digging) wch.diggingSince = -1;
            if (wch.near->GetCurrentGold() != wch.lastGold) {
                wch.digSteps.push_back(step - wch.diggingSince + 1);
                wch.diggingSince = step + 1;
                wch.lastGold = wch.near->GetCurrentGold();
            }
        }
        if (farAlly->GetCurrentGold() < 100 && farEnemy->GetCurrentGold() < 100 && f.incomes.size() >= 4)
            break;
    }
    for (Watch& wch : watches) {
        SCOPED_TRACE(wch.miner == ally ? "ally" : "enemy");
        EXPECT_EQ(wch.near->GetCurrentGold(), 0);
        EXPECT_EQ(wch.near->MinerCount(), 0) << "the dry mine was left";
        EXPECT_EQ(wch.digSteps, (std::vector<int>{61, 61, 61})) << "5, 5, then the last 2";
        EXPECT_EQ(wch.miner->GetComponent<Mining>()->MyMine(), wch.miner == ally ? farAlly : farEnemy)
            << "moved on to the next mine";
    }
    EXPECT_LT(farAlly->GetCurrentGold(), 100);
    EXPECT_LT(farEnemy->GetCurrentGold(), 100);
    std::vector<int32_t> allyIncome, enemyIncome;
    for (auto [side, amount] : f.incomes)
        (side == FactionType::Ally ? allyIncome : enemyIncome).push_back(amount);
    ASSERT_GE(allyIncome.size(), 2u);
    ASSERT_GE(enemyIncome.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(allyIncome.begin(), allyIncome.begin() + 2),
              (std::vector<int32_t>{10, 2}));
    EXPECT_EQ(std::vector<int32_t>(enemyIncome.begin(), enemyIncome.begin() + 2),
              (std::vector<int32_t>{10, 2}));
    EXPECT_GE(f.Gold(FactionType::Ally), 12);
    EXPECT_GE(f.Gold(FactionType::Enemy), 12);
}

namespace {

// Notes when a tree got past the task under test.
class MiningProbe : public Host::Component {
public:
    static void BindTasks(Host::Behavior::Tasks<MiningProbe>& t) { t.Bind("Mark", &MiningProbe::Mark); }
    bool Mark(std::string label) {
        marks.push_back(std::move(label));
        return true;
    }
    std::vector<std::string> marks;
};

// A miner built in code: Mining, a CommonBehavior and a tree of `json`, registered at x (in front of
// the hub's base points, which stand at 0).
struct CodeMiner {
    Miner* miner = nullptr;
    Mining* mining = nullptr;
    MiningProbe* probe = nullptr;
};

CodeMiner MakeCodeMiner(World& w, FactionType side, const std::string& json, float x = 5) {
    CodeMiner m;
    m.miner = w.Make<Miner>(side, EntityType::Miner, "Miner");
    auto* go = m.miner->gameObject();
    go->AddComponent<Components::Move>();
    m.mining = go->AddComponent<Mining>();
    go->AddComponent<Engine::Behavior::CommonBehavior>();
    go->AddComponent<Components::HasBehavior>();
    m.probe = go->AddComponent<MiningProbe>();
    auto* tree = go->AddComponent<Host::Behavior::BehaviorTree>();
    tree->SetTree(Host::Behavior::BehaviorAsset::Parse("Behaviors/Test/CodeMiner", json));
    m.miner->transform()->SetLocalPosition({x, 0, 0});
    w.hub->AddEntity(m.miner);
    return m;
}

const char* kDigTree =
    R"({ "root": { "sequence": [ { "task": "StartMining" }, { "condition": "Mark", "args": ["dug"] } ] } })";

}  // namespace

HOST_REGISTER_COMPONENT(MiningProbe, "TestMiningProbe");
HOST_REGISTER_TASKS(MiningProbe, "TestMiningProbe");

// A dig takes the smaller of the gold left and the gold per dig; digging goes on while the bag has
// room and the mine has gold; then the bag is capped, a dry mine is left and the task succeeds.
// Every dig of 1 s lasts 61 fixed steps; the bag never wraps past the 32-bit range.
TEST(MiningDig, TakesTheSmallerShareUntilTheBagIsFullOrTheMineIsDry) {
    struct Case {
        int32_t mine, perDig, bag, inBag;
        int digs;
        int32_t bagAfter, mineAfter;
        bool released;
    };
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {7, 5, 10, 0, 2, 7, 0, true},                  // 5, then the last 2
        {100, 5, 10, 0, 2, 10, 90, false},             // a full bag, gold left
        {100, 5, 12, 0, 3, 12, 85, false},             // the third dig overfills: capped
        {kMax, kMax, kMax, 0, 1, kMax, 0, true},       // one dig of everything
        {100, 5, kMax, kMax - 1, 1, kMax, 95, false},  // the sum stops at the largest value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mine << " " << c.perDig << " " << c.bag << " " << c.inBag);
        World w;
        auto* mine = w.Make<Mine>(FactionType::Unknown, EntityType::Mine, "Mine");
        mine->SetMaxGold(c.mine);
        mine->SetMaxMiner(3);
        w.hub->AddEntity(mine);
        CodeMiner m = MakeCodeMiner(w, FactionType::Ally, kDigTree);
        m.mining->SetBagGolds(c.bag);
        m.mining->SetGoldsEachDig(c.perDig);
        m.mining->SetTimeForEachDig(1);
        m.mining->SetCurrentGolds(c.inBag);
        m.mining->SetMyMine(mine);
        std::vector<int> changes;
        int32_t last = mine->GetCurrentGold();
        int doneAt = 0;
        for (int step = 1; step <= 400 && !doneAt; ++step) {
            w.hub->Step(kStep);
            if (mine->GetCurrentGold() != last) changes.push_back(step);
            last = mine->GetCurrentGold();
            if (!m.probe->marks.empty()) doneAt = step;
        }
        std::vector<int> expected;
        for (int d = 1; d <= c.digs; ++d) expected.push_back(61 * d);
        EXPECT_EQ(changes, expected);
        EXPECT_EQ(doneAt, 61 * c.digs + 1) << "the tree sees the success at its next tick";
        EXPECT_EQ(m.mining->CurrentGolds(), c.bagAfter);
        EXPECT_EQ(mine->GetCurrentGold(), c.mineAfter);
        EXPECT_EQ(m.mining->MyMine() == nullptr, c.released);
        EXPECT_EQ(mine->MinerCount(), c.released ? 0 : 1);
    }
}

// The dig steps of the skill and booster factors (the booster read from the side's control
// manager on the miner's own step) and the booster's working speed and effect.
TEST(MiningDig, SkillAndBoosterSpeedTheDigsInSinglePrecisionSteps) {
    struct Case {
        float skill;
        int booster;  // 1: off
        int steps;
    };
    for (Case c : {Case{1, 1, 61}, Case{1, 2, 30}, Case{1.5f, 1, 41}, Case{1.5f, 2, 20}}) {
        World w;
        DefaultControlManager control;
        w.hub->SetControlManager(&control);
        auto* mine = w.Make<Mine>(FactionType::Unknown, EntityType::Mine, "Mine");
        mine->SetMaxGold(100);
        w.hub->AddEntity(mine);
        CodeMiner m = MakeCodeMiner(w, FactionType::Ally, kDigTree);
        m.mining->SetBagGolds(50);
        m.mining->SetGoldsEachDig(5);
        m.mining->SetTimeForEachDig(1);
        m.mining->SetSkillDig(c.skill);
        m.mining->SetMyMine(mine);
        if (c.booster > 1) control.EnableBooster(EntityType::Miner, IDBooster::SpeedDig, c.booster);
        int first = 0, second = 0;
        for (int step = 1; step <= 200 && !second; ++step) {
            w.hub->Step(kStep);
            if (mine->GetCurrentGold() == 95 && !first) first = step;
            if (mine->GetCurrentGold() == 90 && !second) second = step;
        }
        EXPECT_EQ(first, c.steps) << c.skill << " x" << c.booster;
        EXPECT_EQ(second - first, c.steps) << "the next dig starts from 0";
        EXPECT_FLOAT_EQ(m.mining->BooseterDig(), static_cast<float>(c.booster));
        control.DisableBooster(EntityType::Miner, IDBooster::SpeedDig);
        w.hub->Step(kStep);
        EXPECT_FLOAT_EQ(m.mining->BooseterDig(), 1) << "back to 1 when the booster ends";
        w.hub->SetControlManager(nullptr);
    }
}

// Bad numbers in the mine record are read safely with one line each, and no gold comes from
// nothing: a negative share or bag takes nothing, a dig time that is not a number is the shipped 1 s.
TEST(MiningDig, BadRecordValuesAreReadSafelyWithOneLineEach) {
    World w;
    Host::LogCapture log;
    auto* mine = w.Make<Mine>(FactionType::Unknown, EntityType::Mine, "Mine");
    mine->SetMaxGold(40);
    w.hub->AddEntity(mine);
    CodeMiner m = MakeCodeMiner(w, FactionType::Ally, kDigTree);
    m.mining->SetGoldsEachDig(-3);
    m.mining->SetBagGolds(-10);
    m.mining->SetTimeForEachDig(std::nanf(""));
    EXPECT_EQ(log.Count("gold per dig is read as 0"), 1);
    EXPECT_EQ(log.Count("gold is read as 0"), 1);
    EXPECT_EQ(log.Count("is read as 1 s"), 1);
    EXPECT_EQ(m.mining->GoldsEachDig(), 0);
    EXPECT_EQ(m.mining->BagGolds(), 0);
    EXPECT_FLOAT_EQ(m.mining->TimeForEachDig(), 1);
    m.mining->SetBagGolds(10);
    m.mining->SetMyMine(mine);
    for (int i = 0; i < 200; ++i) w.hub->Step(kStep);
    EXPECT_EQ(mine->GetCurrentGold(), 40) << "a share of 0 takes nothing and puts nothing back";
    EXPECT_EQ(m.mining->CurrentGolds(), 0);
    m.mining->SetTimeForEachDig(-2);
    EXPECT_EQ(log.Count("is read as 1 s"), 2);
}

TEST(Mine, TakeGoldClampsAtZeroAndTheGoldPileShrinksWithIt) {
    struct Case {
        int32_t max, take;
        int32_t left;
        float scale;
        bool logged;
    };
    const Case cases[] = {
        {100, 130, 0, 0, false},                                 // more than it holds
        {100, 25, 75, 0.75f, false}, {100, -20, 100, 1, false},  // a negative take puts nothing in
        {-50, 5, 0, 0, true},                                    // a negative maximum is an empty mine
        {0, 5, 0, 0, false},                                     // nothing to share: a pile of 0, not 0 / 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " take " << c.take);
        Field f;
        Host::LogCapture log;
        Mine* mine = f.AddMine({0, 0, 0}, c.max, true);
        mine->TakeGold(c.take);
        EXPECT_EQ(mine->GetCurrentGold(), c.left);
        EXPECT_EQ(mine->IsEmptyOfGold(), c.left <= 0);
        ASSERT_TRUE(mine->Gold()) << "the template's gold pile";
        EXPECT_FLOAT_EQ(mine->Gold()->localScale().x, c.scale);
        EXPECT_FALSE(std::isnan(mine->Gold()->localScale().y));
        EXPECT_EQ(log.Count("is read as an empty mine"), c.logged ? 1 : 0);
    }
}

TEST(Mine, TheMinersListKeepsItsOrderOfArrival) {
    World w;
    auto* mine = w.Make<Mine>(FactionType::Unknown, EntityType::Mine, "Mine");
    mine->SetMaxMiner(2);
    auto* a = w.Make<Miner>(FactionType::Ally, EntityType::Miner, "A");
    auto* b = w.Make<Miner>(FactionType::Ally, EntityType::Miner, "B");
    auto* c = w.Make<Miner>(FactionType::Enemy, EntityType::Miner, "C");
    mine->AddMiner(a);
    mine->AddMiner(b);
    EXPECT_TRUE(mine->IsTheFirstMiner(a));
    EXPECT_FALSE(mine->IsTheFirstMiner(b));
    EXPECT_TRUE(mine->IsFullOfMiner());
    EXPECT_FALSE(mine->IsHadChoiceByAnotherFaction(FactionType::Ally));
    EXPECT_TRUE(mine->IsHadChoiceByAnotherFaction(FactionType::Enemy));
    mine->RemoveMiner(a);
    EXPECT_TRUE(mine->IsTheFirstMiner(b)) << "the next in order is first";
    EXPECT_FALSE(mine->IsHadChoiceBy(a));
    mine->AddMiner(c);
    EXPECT_TRUE(mine->IsHadChoiceByAnotherFaction(FactionType::Ally));
    Host::Destroy(b->gameObject());
    w.Frame();
    EXPECT_TRUE(mine->IsTheFirstMiner(c)) << "a destroyed miner no longer counts";
    EXPECT_EQ(mine->MinerCount(), 1);
}

namespace {

// The online view of a battle, with the local seat.
class SeatView : public Engine::Manager::IOnlineLevelView {
public:
    Engine::Manager::PlayerID seat = Engine::Manager::PlayerID::PLAYER1;
    Engine::Manager::PlayerID Seat() const override { return seat; }
};

// Remote settings with the miner switches as given.
class MinerSwitches : public Engine::Manager::IBattleSettings {
public:
    MinerSwitches(bool attack, bool change) : attack_(attack), change_(change) { SetCurrent(this); }
    ~MinerSwitches() override { SetCurrent(nullptr); }
    int32_t GetIntFromKeyConfig(std::string_view config, std::string_view key) const override {
        if (config != "behavior_config") return 0;
        if (key == "miner_attack") return attack_;
        if (key == "miner_change_soldier") return change_;
        return 0;
    }
    bool SoundEnabled() const override { return true; }
    Host::Event<bool>& EventSFXChanged() override { return changed_; }

private:
    bool attack_, change_;
    Host::Event<bool> changed_;
};

}  // namespace

// Behind its base is past its own base point: the left one for the player, the right one for the
// enemy, mirrored for player 2, who sees the field the other way round.
TEST(Miner, IsBehindBaseBySideAndSeat) {
    using Engine::Manager::PlayerID;
    struct Case {
        PlayerID seat;  // NONE: offline
        FactionType side;
        float x;
        bool behind;
    };
    const Case cases[] = {
        {PlayerID::NONE, FactionType::Ally, -18, true},    {PlayerID::NONE, FactionType::Ally, -17, true},
        {PlayerID::NONE, FactionType::Ally, -16, false},   {PlayerID::NONE, FactionType::Enemy, 17, true},
        {PlayerID::NONE, FactionType::Enemy, 10, false},   {PlayerID::PLAYER1, FactionType::Ally, -18, true},
        {PlayerID::PLAYER2, FactionType::Ally, -16, true}, {PlayerID::PLAYER2, FactionType::Ally, -18, false},
        {PlayerID::PLAYER2, FactionType::Enemy, 16, true}, {PlayerID::PLAYER2, FactionType::Enemy, 18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.seat) << " " << static_cast<int>(c.side) << " " << c.x);
        Field f;
        if (c.seat != PlayerID::NONE)
            Host::GameObject::Create("Online")->AddComponent<SeatView>()->seat = c.seat;
        auto* miner = f.w.Make<Miner>(c.side, EntityType::Miner, "Miner");
        miner->transform()->SetParent(f.w.view->transform(), false);
        miner->transform()->SetLocalPosition({c.x, 0, 0});
        f.w.hub->AddEntity(miner);
        EXPECT_EQ(miner->IsPvP(), c.seat != PlayerID::NONE);
        EXPECT_EQ(miner->IsBehindBase(), c.behind);
    }
}

// A hit makes the miner rage and leave its mine (the rage only with miner attacks switched on),
// unless it is retreating by its own state or by its side's command.
TEST(Miner, AHitMinerRagesAndLeavesItsMineUnlessItRetreats) {
    struct Case {
        bool attackSwitch;
        bool retreatState, retreatCommand;
        bool rages, keepsMine;
    };
    const Case cases[] = {
        {true, false, false, true, false},
        {false, false, false, false, false},  // leaves the mine, no rage
        {true, true, false, false, true},
        {true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attackSwitch << c.retreatState << c.retreatCommand);
        MinerSwitches switches(c.attackSwitch, true);
        Field f;
        Mine* mine = f.AddMine({-9, 0, 0}, 100, true);
        f.OpenMines();
        Miner* miner = ShippedMiner(f, FactionType::Ally, -12);
        auto* mining = miner->GetComponent<Mining>();
        mining->SetMyMine(mine);
        if (c.retreatState) mining->SetState(MiningState::Retreat);
        if (c.retreatCommand) f.allyControl.SetCommand(Engine::Manager::ControlCommand::Retreat);
        auto* attacker = MakeFighter(f.w, FactionType::Enemy);
        f.w.hub->AddEntity(attacker);
        miner->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 7);
        EXPECT_FLOAT_EQ(miner->GetComponent<Components::Health>()->TakenDamage(), 7);
        EXPECT_EQ(mining->GetIsRage(), c.rages);
        EXPECT_EQ(mining->MyMine() == mine, c.keepsMine);
        EXPECT_EQ(mine->MinerCount(), c.keepsMine ? 1 : 0);
    }
}

// A raging miner is turned back to Idle by every mining task and takes no mine.
TEST(MiningTasks, ARagingMinerIsIdleInEveryMiningTaskAndTakesNoMine) {
    Field f;
    Mine* mine = f.AddMine({-9, 0, 0}, 100, true);
    f.OpenMines();
    auto* miner = f.w.Make<Miner>(FactionType::Ally, EntityType::Miner, "Miner");
    auto* go = miner->gameObject();
    go->AddComponent<Components::Move>();
    auto* mining = go->AddComponent<Mining>();
    go->AddComponent<Components::HasBehavior>();
    go->AddComponent<Host::Behavior::BehaviorTree>()->SetTree(Host::Behavior::BehaviorAsset::Parse(
        "Behaviors/Test/RagingMiner",
        R"({ "root": { "parallel": [ { "task": "LookingForMine" }, { "task": "StartMining" }, { "task": "BringGoldBackToStore" } ] } })"));
    miner->transform()->SetParent(f.w.view->transform(), false);
    miner->transform()->SetLocalPosition({-12, 0, 0});
    f.w.hub->AddEntity(miner);
    mining->SetRage(true);
    mining->SetState(MiningState::BringGoldBack);
    f.Tick(30);
    EXPECT_EQ(mining->State(), MiningState::Idle);
    EXPECT_EQ(mining->MyMine(), nullptr);
    EXPECT_EQ(mine->MinerCount(), 0);
    EXPECT_EQ(f.incomes.size(), 0u);
}

// The enemy-half flag changes only 4 or more from the centre, and keeps its value in between.
TEST(MiningTasks, IsInEnemyAreaKeepsItsAnswerNearTheCentre) {
    struct Case {
        FactionType side;
        std::vector<std::pair<float, bool>> walk;  // x, then the answer there
    };
    const Case cases[] = {
        {FactionType::Ally, {{0, false}, {4, true}, {1, true}, {-3.9f, true}, {-4, false}, {3, false}}},
        {FactionType::Enemy, {{0, false}, {-4, true}, {-1, true}, {3.9f, true}, {4, false}, {-3, false}}},
    };
    for (const Case& c : cases) {
        Field f;
        CodeMiner m = MakeCodeMiner(f.w, c.side, R"({ "root": { "task": "WaitTime", "args": [100] } })");
        for (auto [x, answer] : c.walk) {
            m.miner->transform()->SetLocalPosition({x, 0, 0});
            EXPECT_EQ(m.mining->IsInEnemyArea(), answer) << static_cast<int>(c.side) << " at " << x;
        }
    }
}

// A miner that retreats with gold delivers it at its own base and stops behind it, in the rear
// area, carrying nothing.
TEST(MiningTasks, ARetreatingMinerDeliversItsBagAtTheBaseAndStopsInTheRearArea) {
    Field f;
    f.OpenMines();
    f.allyControl.SetCommand(Engine::Manager::ControlCommand::Retreat);
    Miner* miner = ShippedMiner(f, FactionType::Ally, -12);
    auto* mining = miner->GetComponent<Mining>();
    mining->SetCurrentGolds(7);
    ASSERT_TRUE(f.TickUntil([&] { return !f.incomes.empty(); }, 600)) << "reached the base";
    EXPECT_EQ(mining->State(), MiningState::Retreat);
    EXPECT_EQ(f.incomes, (std::vector<std::pair<FactionType, int32_t>>{{FactionType::Ally, 7}}));
    EXPECT_EQ(mining->CurrentGolds(), 0);
    ASSERT_TRUE(f.TickUntil([&] { return miner->GetComponent<Components::Move>()->IsStanding(); }, 600));
    float x = miner->transform()->localPosition().x;
    EXPECT_LT(x, -19.5f) << "at the rear area";
    f.Tick(120);
    EXPECT_FLOAT_EQ(miner->transform()->localPosition().x, x) << "stays there while the army retreats";
    EXPECT_TRUE(miner->GetComponent<Components::FactionComponent>()->InRearArea());
    EXPECT_EQ(f.Gold(FactionType::Ally), 7);
}

// Thrown 2 or 3 units toward its own end of the field: it flies there, dropping its tasks, and is
// back to normal when it lands. Without a BeatenComponent it stays where it is.
TEST(Miner, IsThrownTowardItsOwnEnd) {
    struct Case {
        FactionType side;
        int draw;
    };
    float moved[2] = {0, 0};  // the player's miner at draws 2 and 3
    for (Case c : {Case{FactionType::Ally, 2}, Case{FactionType::Ally, 3}, Case{FactionType::Enemy, 3}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.side) << " " << c.draw);
        ScriptedRandom random;
        Field f;
        Miner* miner = ShippedMiner(f, c.side, 5);
        auto* mining = miner->GetComponent<Mining>();
        random.ints = {c.draw};
        miner->ThrowMe();
        EXPECT_EQ(mining->State(), MiningState::Beaten);
        EXPECT_EQ(mining->FightState(), FightingState::Beaten);
        ASSERT_TRUE(f.TickUntil([&] { return mining->State() != MiningState::Beaten; }, 600)) << "lands";
        // The flight's arc lands it short of the target the draw gave, never past it.
        float toward = c.side == FactionType::Ally ? -1.0f : 1.0f;
        float distance = (miner->transform()->localPosition().x - 5) * toward;
        EXPECT_GT(distance, 1) << "toward its own end";
        EXPECT_LE(distance, c.draw + 0.01f);
        if (c.side == FactionType::Ally) moved[c.draw - 2] = distance;
        EXPECT_FLOAT_EQ(miner->transform()->localPosition().y, 0) << "on the ground it left";
    }
    EXPECT_GT(moved[1], moved[0]) << "a draw of 3 throws further than a draw of 2";
    Field f;
    Miner* miner = ShippedMiner(f, FactionType::Ally, 5);
    Host::Destroy(miner->GetComponent<Components::BeatenComponent>());
    f.Tick();
    miner->ThrowMe();
    EXPECT_NE(miner->GetComponent<Mining>()->State(), MiningState::Beaten);
}

// The "+N" of a delivered bag floats up from above the miner, fades and goes.
TEST(Miner, ShowsTheGoldItBringsAboveItselfAndTheTextGoes) {
    Field f;
    Miner* miner = ShippedMiner(f, FactionType::Ally, -10);
    EXPECT_EQ(miner->ShowGoldSpawn(0), nullptr);
    Host::GameObject* text = miner->ShowGoldSpawn(25);
    ASSERT_TRUE(text);
    Host::Ref<Host::GameObject> ref(text);
    EXPECT_EQ(text->transform()->parent(), miner->transform()->parent());
    EXPECT_FLOAT_EQ(text->transform()->localPosition().y, 1);
    EXPECT_EQ(text->GetComponent<Host::UI::Text>()->text(), "+25");
    EXPECT_EQ(text->GetComponent<Engine::UI::WorldText>()->sortingOrder, 2);
    for (int i = 0; i < 60; ++i) f.w.Frame();
    ASSERT_TRUE(ref);
    EXPECT_GT(text->transform()->localPosition().y, 1.4f) << "rising";
    EXPECT_LT(text->transform()->localPosition().y, 2.0f) << "up by 1 in all";
    EXPECT_LT(text->GetComponent<Host::UI::Text>()->color().a, 0.6f) << "fading";
    for (int i = 0; i < 70; ++i) f.w.Frame();
    EXPECT_FALSE(ref) << "gone after its motion";
}

// A miner hit in the field rages: its tree finds the attacker within reach, fights it blow by
// blow at its attack speed (each blow at the clip's hit), and once the attacker is dead it calms
// down and goes back to its mine.
TEST(MiningFight, AHitMinerFightsItsAttackerThenGoesBackToWork) {
    Field f;
    Mine* mine = f.AddMine({-9, 0, 0}, 100, true);
    f.OpenMines();
    Miner* miner = ShippedMiner(f, FactionType::Ally, -5);
    auto* mining = miner->GetComponent<Mining>();
    auto* attacker = MakeFighter(f.w, FactionType::Enemy, EntityType::Sword, 9);
    attacker->GetComponent<Components::FactionComponent>()->SetReceiver(Components::ReceiverType::Soldier);
    attacker->transform()->SetParent(f.w.view->transform(), false);
    attacker->transform()->SetLocalPosition({-4, 0, 0});
    auto* health = attacker->GetComponent<Components::Health>();
    Host::Ref<Entities::Entity> attackerRef(attacker);
    health->SetOnIncapacitated([attackerRef] {
        if (auto* a = attackerRef.Get()) a->KillMe();
    });
    f.w.hub->AddEntity(attacker);
    f.Tick(5);
    miner->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 3);
    ASSERT_TRUE(mining->GetIsRage());

    std::vector<int> blows;
    float taken = 0;
    bool fought = false;
    for (int step = 1; step <= 600 && attackerRef; ++step) {
        f.Tick();
        fought |= mining->FightState() == FightingState::Fight;
        if (attackerRef && health->TakenDamage() != taken) {
            blows.push_back(step);
            taken = health->TakenDamage();
        }
    }
    EXPECT_TRUE(fought);
    EXPECT_FALSE(attackerRef) << "the attacker fell";
    ASSERT_GE(blows.size(), 3u) << "2 to 4 a blow against 9 health";
    for (size_t i = 1; i < blows.size(); ++i)
        EXPECT_EQ(blows[i] - blows[i - 1], 61) << "one blow per reload of 1 s";
    ASSERT_TRUE(f.TickUntil([&] { return mining->MyMine() == mine; }, 120)) << "back to work";
    EXPECT_FALSE(mining->GetIsRage());
}

// With no mine to take, a miner turns fighter when the remote switch allows it and then follows the
// army's commands: it marches on the enemy under attack and walks to its slot under defence. With
// the switch off it keeps looking.
TEST(MiningTasks, AMinerWithoutAMineTurnsFighterOnlyWhenTheSwitchAllowsIt) {
    for (bool change : {true, false}) {
        SCOPED_TRACE(change ? "switch on" : "switch off");
        MinerSwitches switches(true, change);
        Field f;
        f.OpenMines();  // none on the field
        Miner* miner = ShippedMiner(f, FactionType::Ally, -12);
        auto* mining = miner->GetComponent<Mining>();
        f.Tick(3);
        EXPECT_EQ(mining->GetIsChangedToSoldier(), change);
        EXPECT_EQ(mining->GetIsRage(), change);
        if (!change) {
            EXPECT_EQ(mining->State(), MiningState::LookForMine) << "asks again each tick";
            continue;
        }
        f.allyControl.SetCommand(Engine::Manager::ControlCommand::Attack);
        float x = miner->transform()->localPosition().x;
        f.Tick(60);
        EXPECT_EQ(mining->FightState(), FightingState::Attack);
        EXPECT_GT(miner->transform()->localPosition().x, x + 0.5f) << "marching on the enemy";
        miner->MoveToDefensePosition({-10, 1, 0});
        f.allyControl.SetCommand(Engine::Manager::ControlCommand::Defense);
        ASSERT_TRUE(f.TickUntil(
            [&] {
                return DistanceXY::DistancePower2(miner->transform()->localPosition(),
                                                  miner->DefensePosition) < 0.02f &&
                       miner->GetComponent<Components::Move>()->IsStanding();
            },
            900))
            << "walks to its slot and stands";
        EXPECT_EQ(mining->FightState(), FightingState::Defense);
    }
}
