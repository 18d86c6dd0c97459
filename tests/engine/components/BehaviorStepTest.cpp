// Behaviour trees ticked by the hub: the tree step, waiting tasks' elapsed time, and trees that
// fail to load.
#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "engine/utils/TaskExtensions.h"
#include "host/behavior/BehaviorTree.h"
#include "host/behavior/TaskRegistry.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"

using namespace BattleTest;
using Host::Behavior::Status;
using Host::Behavior::TaskContext;
using Engine::Utils::TaskExtensions;

namespace {

// A task holder like the units' behaviours: waits for a number of seconds of tree time.
class WaitingTasks : public Engine::Components::EntityComponent {
public:
    static void BindTasks(Host::Behavior::Tasks<WaitingTasks>& t) { t.Bind("Wait", &WaitingTasks::Wait); }

    Status Wait(TaskContext& task, float seconds) {
        auto* behavior = GetComponent<Engine::Components::HasBehavior>();
        TaskExtensions::Step(task, behavior->TimeStep());
        readings.push_back(TaskExtensions::GetElapsedTime(task));
        TaskExtensions::FormatDebugInfo(task, seconds);
        if (task.IsInspected()) debug = task.tree().RunningPath();
        return TaskExtensions::GetElapsedTime(task) >= seconds ? Status::Success : Status::Running;
    }
    std::vector<float> readings;
    std::string debug;
};

}  // namespace

HOST_REGISTER_COMPONENT(WaitingTasks, "TestWaitingTasks");
HOST_REGISTER_TASKS(WaitingTasks, "TestWaitingTasks");

TEST(HasBehavior, TicksItsTreeOncePerStepAndWaitsCountTreeTime) {
    World w;
    auto prefab = Host::Template::Parse("Test/Waiter", R"({"components": [{"type": "Soldier", "Type": "Sword"},
        {"type": "FactionComponent", "Faction": "Ally"}, {"type": "Updater"}, {"type": "TestWaitingTasks"},
        {"type": "HasBehavior"}, {"type": "BehaviorTree", "tree": "Behaviors/Test/Wait"}]})");
    Engine::Entities::Entity* unit = Host::Instantiate(*prefab)->GetComponent<Engine::Entities::Entity>();
    w.hub->AddEntity(unit);
    auto* tasks = unit->GetComponent<WaitingTasks>();
    unit->GetComponent<Host::Behavior::BehaviorTree>()->SetInspected(true);
    for (int i = 0; i < 3; ++i) w.hub->Step(0.016666668f);
    ASSERT_EQ(tasks->readings.size(), 3u) << "one tree tick per step";
    // The first tick's step counts, however often the task reads its time during that tick.
    EXPECT_FLOAT_EQ(tasks->readings[0], 0.016666668f);
    EXPECT_FLOAT_EQ(tasks->readings[1], 0.033333336f);
    EXPECT_NE(tasks->debug.find("t-0.050"), std::string::npos) << tasks->debug;
    // A 0.1 s wait: it completes on its 6th tick, and its next run starts again from zero.
    tasks->readings.clear();
    for (int i = 0; i < 9; ++i) w.hub->Step(0.016666668f);
    ASSERT_EQ(tasks->readings.size(), 9u);
    EXPECT_GE(tasks->readings[2], 0.1f) << "the 6th tick of the first run";
    EXPECT_FLOAT_EQ(tasks->readings[3], 0.016666668f) << "a new run";
}

TEST(HasBehavior, ABadTreeFailsTheTemplateNamingFileAndNode) {
    World w;
    struct Case {
        const char* tree;
        const char* needle;
    };
    for (Case c : {Case{"Behaviors/Test/Broken", "Broken.json"}, Case{"Behaviors/Test/UnknownTask", "NoSuchTask"}}) {
        auto prefab = Host::Template::Parse("Test/BadTree", std::string(R"({"components": [{"type": "Soldier"},
            {"type": "HasBehavior"}, {"type": "BehaviorTree", "tree": ")") + c.tree + R"("}]})");
        try {
            Host::Instantiate(*prefab);
            ADD_FAILURE() << c.tree << " loaded";
        } catch (const Host::TemplateError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.needle), std::string::npos) << message;
            EXPECT_NE(message.find(std::string(c.tree).substr(10)), std::string::npos) << "names the file: " << message;
        }
    }
    // Nothing half-made is left to tick.
    w.hub->Step(0.016666668f);
    EXPECT_TRUE(w.hub->FindComponents<Engine::Components::HasBehavior>().empty());
}
