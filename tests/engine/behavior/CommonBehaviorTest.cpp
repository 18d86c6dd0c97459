// The tasks every unit's tree shares, run through real trees ticked by the hub at the battle step:
// wait timings in single precision, randomised waits, and the command tests per side.
#include "engine/behavior/CommonBehavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/BattleTestKit.h"
#include "engine/manager/DefaultControlManager.h"
#include "host/behavior/BehaviorAsset.h"
#include "host/behavior/BehaviorTree.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"

using namespace BattleTest;
using Engine::Behavior::CommonBehavior;
using Engine::Manager::ControlCommand;

namespace {

// Float on purpose: the tick counts expected below depend on how this value rounds when it is
// added up step by step, so the hub steps, the direct ticks and TreeTime share it.
constexpr float kStep = 0.016666668f;

// Notes which branches of a tree were reached.
class CommonProbe : public Host::Component {
public:
    // Binds Mark under the name that the JSON trees use, so a tree reports its progress through a
    // plain condition.
    static void BindTasks(Host::Behavior::Tasks<CommonProbe>& t) { t.Bind("ProbeMark", &CommonProbe::Mark); }
    // Returns true so the condition succeeds: a sequence goes on past it and a selector stops at
    // it. The labels pile up in order until a test clears them.
    bool Mark(std::string label) {
        marks.push_back(std::move(label));
        return true;
    }
    std::vector<std::string> marks;
};

// Hands out queued durations as they are (not fractions of the range) and notes the bounds asked.
class QueuedRandom : public Host::Random {
public:
    // Just the float draws are scripted. Integer draws still come from the base generator, and the
    // fixed seed makes them repeatable.
    QueuedRandom() : Host::Random(3) {}
    std::deque<float> draws;
    std::vector<std::pair<float, float>> asked;
    float Range(float lo, float hi) override {
        asked.emplace_back(lo, hi);
        // An empty queue answers the upper bound, which keeps a random wait going as long as it
        // can instead of ending it early by accident.
        if (draws.empty()) return hi;
        float v = draws.front();
        draws.pop_front();
        return v;
    }
};

// Installs a generator as the process default for a scope.
class DefaultRandom {
public:
    // SetDefault hands back the generator it replaces, and that one is kept for the destructor.
    // Declare this before the World, as the tests below do, so the World is destroyed while the
    // generator is still installed.
    explicit DefaultRandom(std::shared_ptr<Host::Random> random)
        : previous_(Host::Random::SetDefault(std::move(random))) {}
    // Puts back what was there at construction, so nested scopes must end in reverse order of
    // their creation.
    ~DefaultRandom() { Host::Random::SetDefault(previous_); }

private:
    std::shared_ptr<Host::Random> previous_;
};

// A unit built in code that runs `treeJson` with a CommonBehavior and a probe.
struct WaitingUnit {
    // Borrowed pointers: nothing here deletes them, so use them only while the World and the unit
    // are alive.
    TestUnit* entity = nullptr;
    CommonProbe* probe = nullptr;
    Host::Behavior::BehaviorTree* tree = nullptr;
};

// Builds the unit by hand instead of from a template. `name` serves as both the object's name and
// the last part of the tree's path. The unit joins the hub last, when its tasks and tree are
// complete, so the first hub step is also the tree's first tick.
WaitingUnit MakeWaitingUnit(World& w, const std::string& name, const std::string& treeJson) {
    WaitingUnit u;
    u.entity = w.Make<TestUnit>(FactionType::Ally, EntityType::Sword, name);
    auto* go = u.entity->gameObject();
    go->AddComponent<CommonBehavior>();
    // Passes the tick on to the tree and is needed by WaitTime, which fails without it.
    go->AddComponent<Engine::Components::HasBehavior>();
    u.probe = go->AddComponent<CommonProbe>();
    u.tree = go->AddComponent<Host::Behavior::BehaviorTree>();
    u.tree->SetTree(Host::Behavior::BehaviorAsset::Parse("Behaviors/Test/" + name, treeJson));
    w.hub->AddEntity(u.entity);
    return u;
}

// The steps (1-based) at which the probe was reached, over `steps` hub steps.
std::vector<int> MarkedSteps(World& w, const CommonProbe& probe, int steps) {
    // Detects a mark by the growth of the probe's list, so several marks within one step count as
    // one entry. Numbering restarts at 1 on each call, while the world carries on from where it
    // was.
    std::vector<int> at;
    for (int i = 1; i <= steps; ++i) {
        size_t before = probe.marks.size();
        w.hub->Step(kStep);
        if (probe.marks.size() != before) at.push_back(i);
    }
    return at;
}

// `args` is pasted unquoted into the JSON array: "2" gives a fixed wait and "1, 3" a random one
// between two bounds. The probe sits behind the wait in a sequence, so the step that marks it is
// the step that ended the wait.
std::string WaitTree(const std::string& args) {
    return R"({ "root": { "sequence": [ { "task": "WaitTime", "args": [)" + args +
           R"(] }, { "condition": "ProbeMark", "args": ["done"] } ] } })";
}

// Tree time after `ticks` ticks, summed in single precision as the tree sums it.
float TreeTime(int ticks) {
    // Adds step by step because `ticks * kStep` rounds once, not at each addition, and can differ
    // in the last bits. The draws that must equal the waited time exactly need the same rounding.
    float t = 0;
    for (int i = 0; i < ticks; ++i) t += kStep;
    return t;
}

}  // namespace

// The registered name lets the JSON templates below add the probe with "type": "TestCommonProbe".
// The task registration makes ProbeMark callable from trees.
HOST_REGISTER_COMPONENT(CommonProbe, "TestCommonProbe");
HOST_REGISTER_TASKS(CommonProbe, "TestCommonProbe");

TEST(CommonBehaviorWait, EndsOnTheTickItsSinglePrecisionTreeTimeReachesTheDuration) {
    // The first tick already counts one step of waiting, so 0.1 s ends on tick 6 (6 × 0.0167) and
    // not on tick 7. A wait of 0 still takes the tick that runs it.
    struct Case {
        const char* duration;
        int tick;  // the tick that ends the wait, counting the first
    };
    // Summed in single precision, 60 steps fall short of 1 s and 120 of 2 s.
    const Case cases[] = {{"0", 1}, {"0.1", 6}, {"0.5", 30}, {"1", 61}, {"2", 121}};
    for (const Case& c : cases) {
        // Inspection may change what the tree displays but not when the wait ends, so both runs
        // expect the same ticks.
        for (bool inspected : {false, true}) {
            SCOPED_TRACE(std::string("WaitTime(") + c.duration + (inspected ? "), inspected" : ")"));
            World w;
            WaitingUnit u = MakeWaitingUnit(w, std::string("CommonWait") + c.duration, WaitTree(c.duration));
            // For "1" this runs 182 steps and expects marks at 61 and 122; a third would come at
            // 183. If the leftover time were carried into the next run, the second mark would
            // move.
            u.tree->SetInspected(inspected);
            // Each run starts again from zero, so the second run ends as many ticks later (and the
            // third not before the tick after the last one run here).
            EXPECT_EQ(MarkedSteps(w, *u.probe, 3 * c.tick - 1), (std::vector<int>{c.tick, 2 * c.tick}));
        }
    }
}

TEST(CommonBehaviorWait, InspectedWaitShowsTheTimeLeft) {
    World w;
    WaitingUnit u = MakeWaitingUnit(w, "CommonWaitInspected", WaitTree("2"));
    u.tree->SetInspected(true);
    // One step leaves 2 - 0.0167, shown as 1.983.
    w.hub->Step(kStep);
    EXPECT_NE(u.tree->RunningPath().find("WaitTime: t-1.983"), std::string::npos) << u.tree->RunningPath();
    // Brings the total to 60 steps, about 1 s waited and 1 s left. The returned steps are ignored,
    // because this wait runs until tick 121.
    MarkedSteps(w, *u.probe, 59);
    EXPECT_NE(u.tree->RunningPath().find("WaitTime: t-1.000"), std::string::npos) << u.tree->RunningPath();
}

TEST(CommonBehaviorWait, WithoutHasBehaviorTheWaitFails) {
    World w;
    auto* unit = w.Make<TestUnit>(FactionType::Ally, EntityType::Sword, "CommonWaitNoStep");
    auto* go = unit->gameObject();
    go->AddComponent<CommonBehavior>();
    auto* probe = go->AddComponent<CommonProbe>();
    auto* tree = go->AddComponent<Host::Behavior::BehaviorTree>();
    // A selector tries its second child only when the first one fails. The mark therefore proves
    // that WaitTime failed, where a running wait would have left the probe untouched.
    tree->SetTree(Host::Behavior::BehaviorAsset::Parse(
        "Behaviors/Test/CommonWaitNoStep",
        R"({ "root": { "selector": [ { "task": "WaitTime", "args": [1] },
                                     { "condition": "ProbeMark", "args": ["failed"] } ] } })"));
    // Ticks the tree directly, as this unit has no HasBehavior and is not added to the hub.
    // Success is the probe's answer, not the wait's.
    EXPECT_EQ(tree->Tick(), Host::Behavior::Status::Success);
    EXPECT_EQ(probe->marks, (std::vector<std::string>{"failed"}));
}

TEST(CommonBehaviorWait, RandomWaitEndsAtTheFirstFreshDrawNotAboveTheTimeWaited) {
    struct Case {
        const char* name;
        std::function<float(int tick)> draw;  // the duration drawn on each tick (1-based)
        int tick;                             // the tick that ends the wait
    };
    // A wait ends when the current tick's draw is not above the time waited so far. In the third
    // case tick 91 has waited about 1.52 s and draws 1.2, so it ends. In the fourth, tick 1 draws
    // 1.0 with only 0.0167 s waited, so the low draw is lost and the later draws of 3 hold it
    // until 181.
    const Case cases[] = {
        {"always the lower bound", [](int) { return 1.0f; }, 61},
        {"always the upper bound", [](int) { return 3.0f; }, 181},
        // A duration drawn once would wait for 3 s here...
        {"a low draw after high ones", [](int t) { return t < 91 ? 3.0f : 1.2f; }, 91},
        // ...and end at once here.
        {"a low draw first", [](int t) { return t == 1 ? 1.0f : 3.0f; }, 181},
        {"a draw equal to the time waited", [](int t) { return t == 70 ? TreeTime(70) : 3.0f; }, 70},
        {"a draw just above the time waited",
         [](int t) { return t == 70   ? std::nextafter(TreeTime(70), 4.0f)
                            : t == 71 ? TreeTime(71)
                                      : 3.0f; },
         71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto random = std::make_shared<QueuedRandom>();
        // One draw per tick. 200 is more than the longest case of 181 ticks, so the fallback for
        // an empty queue stays out of play.
        for (int t = 1; t <= 200; ++t) random->draws.push_back(c.draw(t));
        DefaultRandom installed(random);
        World w;
        WaitingUnit u = MakeWaitingUnit(w, "CommonRandomWait", WaitTree("1, 3"));
        // Stops on the ending tick itself: a further step would start a new wait and add a draw to
        // the count checked below.
        std::vector<int> at = MarkedSteps(w, *u.probe, c.tick);
        EXPECT_EQ(at, std::vector<int>{c.tick});
        ASSERT_EQ(random->asked.size(), static_cast<size_t>(c.tick)) << "one fresh draw per tick";
        // The bounds must reach the generator as written in the tree, not narrowed by the time
        // already waited.
        for (auto bounds : random->asked) EXPECT_EQ(bounds, std::make_pair(1.0f, 3.0f));
    }
}

TEST(CommonBehaviorWait, RandomWaitNeverEndsBeforeItsLowerBound) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        DefaultRandom installed(std::make_shared<Host::Random>(seed));
        World w;
        WaitingUnit u = MakeWaitingUnit(w, "CommonRandomWaitSeeded", WaitTree("1, 3"));
        // By tick 181 the time waited has reached 3 s, so no draw within the bounds can hold the
        // wait any longer. Later marks may follow an early one, hence the check of the first
        // alone.
        std::vector<int> at = MarkedSteps(w, *u.probe, 181);
        ASSERT_FALSE(at.empty()) << "ends by the upper bound at the latest";
        // 60 steps sum to just under 1 s, so 61 is the earliest tick that even a draw of the lower
        // bound allows.
        EXPECT_GE(at.front(), 61);
    }
}

TEST(CommonBehaviorCommands, AnswerFromTheUnitsOwnSideWithSpecialUnitsOverridden) {
    // Which conditions should hold. In the cases below a Retreat command on the unit's side gives
    // towerDefense, while Attack and Defense both give towerRetreat.
    struct Expect {
        bool retreat, defense, attack, towerRetreat, towerDefense;
    };
    struct Case {
        FactionType side;
        bool special;
        ControlCommand player, enemy;  // the hub's ControlManager and EnemyControlManager
        Expect expect;
    };
    using C = ControlCommand;
    const FactionType ally = FactionType::Ally, enemy = FactionType::Enemy;
    // The other side always has another command, so reading the wrong manager shows.
    const Case cases[] = {
        {ally, false, C::Retreat, C::Attack, {true, false, false, false, true}},
        {ally, false, C::Defense, C::Retreat, {false, true, false, true, false}},
        {ally, false, C::Attack, C::Defense, {false, false, true, true, false}},
        {enemy, false, C::Retreat, C::Attack, {false, false, true, true, false}},
        {enemy, false, C::Attack, C::Retreat, {true, false, false, false, true}},
        {enemy, false, C::Retreat, C::Defense, {false, true, false, true, false}},
        // Special units hold whatever the command; the tower tests follow the command.
        {ally, true, C::Retreat, C::Attack, {false, true, false, false, true}},
        {ally, true, C::Attack, C::Retreat, {false, true, false, true, false}},
        {enemy, true, C::Defense, C::Retreat, {false, true, false, false, true}},
        {enemy, true, C::Retreat, C::Attack, {false, true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "side " << static_cast<int>(c.side) << (c.special ? " special" : "") << ", commands "
                     << static_cast<int>(c.player) << "/" << static_cast<int>(c.enemy));
        World w;
        Engine::Manager::DefaultControlManager player, foe;
        player.SetCommand(c.player);
        foe.SetCommand(c.enemy);
        w.hub->SetControlManager(&player);
        w.hub->SetEnemyControlManager(&foe);
        // IsSpecial and the side are written into the template, so the unit already has them when
        // it is instantiated and registered.
        auto prefab = Host::Template::Parse(
            "Test/CommonUnit",
            std::string(R"({"components": [{"type": "Soldier", "Type": "Sword", "IsSpecial": )") +
                (c.special ? "true" : "false") + R"(}, {"type": "FactionComponent", "Faction": ")" +
                (c.side == ally ? "Ally" : "Enemy") + R"("}, {"type": "Updater"},
                {"type": "CommonBehavior"}, {"type": "TestCommonProbe"}, {"type": "HasBehavior"},
                {"type": "BehaviorTree", "tree": "Behaviors/Test/CommonCommands"}]})");
        auto* unit = Host::Instantiate(*prefab)->GetComponent<Engine::Entities::Entity>();
        ASSERT_TRUE(w.hub->AddEntity(unit));
        auto* probe = unit->GetComponent<CommonProbe>();
        // A single step means a single pass through the tree, so a condition that holds leaves one
        // mark.
        w.hub->Step(kStep);
        // Filled in the order in which the marks are expected, since comparing the vectors checks
        // order as well as content.
        std::vector<std::string> expected{"IsAlive"};
        if (c.expect.retreat) expected.push_back("IsRetreatCommand");
        if (c.expect.defense) expected.push_back("IsDefenseCommand");
        if (c.expect.attack) expected.push_back("IsAttackCommand");
        if (c.expect.towerRetreat) expected.push_back("IsTowerRetreatCommand");
        if (c.expect.towerDefense) expected.push_back("IsTowerDefenseCommand");
        EXPECT_EQ(probe->marks, expected);
        // GetIsRetreat follows the command even for special units: a special ally under Retreat
        // fails IsRetreatCommand, yet this is true, just like the tower defense test.
        EXPECT_EQ(unit->GetComponent<CommonBehavior>()->GetIsRetreat(), c.expect.towerDefense);
    }
}

TEST(CommonBehaviorCommands, LifeAndMissingCommands) {
    struct Case {
        const char* name;
        bool alive;
        bool registered;
        bool managers;
        bool special;
        std::vector<std::string> expected;
    };
    // Death removes only IsAlive; the command tests still answer. Without a manager or a
    // registration no command holds, not even a tower test, but a special unit still reports
    // defense because that answer needs no command.
    const Case cases[] = {
        {"dead, retreating", false, true, true, false, {"IsRetreatCommand", "IsTowerDefenseCommand"}},
        {"no control managers", true, true, false, false, {"IsAlive"}},
        {"not registered", true, false, true, false, {"IsAlive"}},
        {"special, not registered", true, false, true, true, {"IsAlive", "IsDefenseCommand"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Engine::Manager::DefaultControlManager player;
        player.SetCommand(ControlCommand::Retreat);
        if (c.managers) {
            w.hub->SetControlManager(&player);
            // Both sides share one manager, so these cases do not depend on which side is read.
            w.hub->SetEnemyControlManager(&player);
        }
        auto prefab =
            Host::Template::Parse("Test/CommonUnit", R"({"components": [{"type": "Soldier", "Type": "Sword"},
            {"type": "FactionComponent", "Faction": "Ally"}, {"type": "Updater"}, {"type": "CommonBehavior"},
            {"type": "TestCommonProbe"}, {"type": "HasBehavior"},
            {"type": "BehaviorTree", "tree": "Behaviors/Test/CommonCommands"}]})");
        auto* unit = Host::Instantiate(*prefab)->GetComponent<Engine::Entities::Entity>();
        unit->IsSpecial = c.special;
        if (c.registered) w.hub->AddEntity(unit);
        unit->SetIsAlive(c.alive);
        // Ticks the component directly so that the unregistered cases run the same way as the
        // registered ones, without relying on the hub to reach the unit.
        unit->GetComponent<Engine::Components::HasBehavior>()->Tick(kStep);
        EXPECT_EQ(unit->GetComponent<CommonProbe>()->marks, c.expected);
    }
}

TEST(CommonBehaviorCommands, FollowTheUnitsSideAsItChangesOrGoes) {
    World w;
    Engine::Manager::DefaultControlManager player, foe;
    player.SetCommand(ControlCommand::Attack);
    foe.SetCommand(ControlCommand::Retreat);
    w.hub->SetControlManager(&player);
    w.hub->SetEnemyControlManager(&foe);
    auto prefab = Host::Template::Parse("Test/CommonUnit", R"({"components": [{"type": "Soldier", "Type": "Sword"},
        {"type": "FactionComponent", "Faction": "Ally"}, {"type": "Updater"}, {"type": "CommonBehavior"},
        {"type": "TestCommonProbe"}, {"type": "HasBehavior"},
        {"type": "BehaviorTree", "tree": "Behaviors/Test/CommonCommands"}]})");
    auto* unit = Host::Instantiate(*prefab)->GetComponent<Engine::Entities::Entity>();
    ASSERT_TRUE(w.hub->AddEntity(unit));
    auto* probe = unit->GetComponent<CommonProbe>();
    auto* faction = unit->GetComponent<Engine::Components::FactionComponent>();
    const std::vector<std::string> attacking{"IsAlive", "IsAttackCommand", "IsTowerRetreatCommand"};
    const std::vector<std::string> retreating{"IsAlive", "IsRetreatCommand", "IsTowerDefenseCommand"};
    struct Change {
        const char* what;
        std::function<void()> apply;
        // A reference to one of the two vectors above, which must outlive the table.
        const std::vector<std::string>& expected;  // the player's side attacks, the other retreats
    };
    // The changes build on each other, so their order matters: each starts from the side the
    // previous one left. One unit and one CommonBehavior serve throughout, so a side remembered
    // from an earlier tick would show up as the wrong marks.
    const Change changes[] = {
        {"on the player's side", [] {}, attacking},
        {"again, nothing changed", [] {}, attacking},
        {"moved to the other side", [&] { faction->SetFaction(FactionType::Enemy); }, retreating},
        {"another unit's side changes", [&] { w.Make(FactionType::Ally)->GetComponent<Engine::Components::FactionComponent>()->SetFaction(FactionType::Enemy); }, retreating},
        {"back on the player's side", [&] { faction->SetFaction(FactionType::Ally); }, attacking},
        {"its side component is destroyed", [&] {
             // Destruction takes effect in the frame that follows. From then on `faction` must not
             // be used, which is why the next change adds a component and works on that. A unit
             // with no side gets the answers of the other side's manager, here Retreat.
             Host::Destroy(faction);
             w.Frame();
         }, retreating},
        {"a new one on the player's side", [&] {
             unit->gameObject()->AddComponent<Engine::Components::FactionComponent>()->SetFaction(FactionType::Ally);
         }, attacking},
    };
    for (const Change& c : changes) {
        c.apply();
        // Drops the previous change's marks so that the comparison sees one tick alone.
        probe->marks.clear();
        unit->GetComponent<Engine::Components::HasBehavior>()->Tick(kStep);
        EXPECT_EQ(probe->marks, c.expected) << c.what;
    }
}
