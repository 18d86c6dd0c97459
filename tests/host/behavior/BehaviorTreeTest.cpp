#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/behavior/BehaviorTestKit.h"

namespace {

using namespace BehaviorTestKit;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr Status R = Status::Running;
constexpr Status S = Status::Success;
constexpr Status F = Status::Failure;

using BehaviorTreeTest = BehaviorTest;

TEST_F(BehaviorTreeTest, SequenceResumesAtTheRunningChildAndRestartsAfterCompleting) {
    Use(R"({ "root": { "sequence": [
        { "task": "Act", "args": ["A"] }, { "task": "Act", "args": ["B"] }, { "task": "Act", "args": ["C"] } ] } })");
    agent->script["B"] = {R, R, S};
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_THAT(TakeTrace(), ElementsAre("A", "B"));
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_THAT(TakeTrace(), ElementsAre("B"));  // A is not asked again
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("B", "C"));
    EXPECT_EQ(tree->Tick(), S);  // the root starts over
    EXPECT_THAT(TakeTrace(), ElementsAre("A", "B", "C"));
}

TEST_F(BehaviorTreeTest, SelectorTriesChildrenUntilOneSucceedsAndResumesAtTheRunningOne) {
    Use(R"({ "root": { "selector": [
        { "condition": "Check", "args": ["retreat"] }, { "task": "Act", "args": ["B"] }, { "task": "Act", "args": ["C"] } ] } })");
    agent->script["B"] = {R, F};
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_THAT(TakeTrace(), ElementsAre("?retreat", "B"));
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("B", "C"));
    agent->flags["retreat"] = true;
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("?retreat"));
    agent->flags["retreat"] = false;
    agent->script["C"] = {F};
    agent->script["B"] = {F};
    EXPECT_EQ(tree->Tick(), F);
    EXPECT_THAT(TakeTrace(), ElementsAre("?retreat", "B", "C"));
}

TEST_F(BehaviorTreeTest, ParallelTicksUnfinishedChildrenAndStopsTheOthersOnFailure) {
    Use(R"({ "root": { "parallel": [
        { "task": "Wait" }, { "task": "Act", "args": ["B"] }, { "task": "Act", "args": ["C"] } ] } })");
    agent->script["B"] = {S};
    agent->script["C"] = {R, R, S};
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_THAT(TakeTrace(), ElementsAre("Wait", "B", "C"));
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_THAT(TakeTrace(), ElementsAre("Wait", "C"));  // B finished: not ticked again
    agent->waiting.Succeed();
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("C"));

    // A failing child fails the parallel and stops the running ones.
    agent->script["B"] = {F};
    agent->script["C"] = {R};
    EXPECT_EQ(tree->Tick(), F);
    TaskHandle stopped = agent->waiting;
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_THAT(TakeTrace(), ElementsAre("Wait", "B"));
    agent->script["B"] = {S};
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_EQ(agent->firstTicks, 3);  // Wait started afresh
    stopped.Succeed();                // a handle of the stopped run does nothing
    EXPECT_EQ(tree->Tick(), R);
}

// One child answer per tick in, the node's answers out.
TEST_F(BehaviorTreeTest, DecoratorsAndCompositesFollowTheirRules) {
    struct Case {
        const char* tree;
        std::vector<Status> child;     // what Act "X" answers, tick by tick
        std::vector<Status> expected;  // what the root answers
    };
    const Case cases[] = {
        {R"({"inverter": {"task": "Act", "args": ["X"]}})", {S, F, R}, {F, S, R}},
        {R"({"succeeder": {"task": "Act", "args": ["X"]}})", {F, R, S}, {S, R, S}},
        {R"({"repeat": {"task": "Act", "args": ["X"]}, "count": 3})", {S, S, S, S}, {R, R, S, R}},
        {R"({"repeat": {"task": "Act", "args": ["X"]}, "count": 3})", {S, R, F, S}, {R, R, F, R}},
        {R"({"repeat": {"task": "Act", "args": ["X"]}})", {S, S, S, F, S}, {R, R, R, F, R}},
        {R"({"untilFail": {"task": "Act", "args": ["X"]}})", {S, S, F, S}, {R, R, S, R}},
        {R"({"sequence": [{"task": "Act", "args": ["X"]}, {"inverter": {"task": "Act", "args": ["X"]}}]})",
         {S, S, S, F}, {F, S}},
        {R"({"selector": [{"inverter": {"task": "Act", "args": ["X"]}}, {"task": "Act", "args": ["X"]}]})",
         {S, F, F}, {F, S}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        Use(std::string(R"({"root": )") + c.tree + "}");
        agent->script["X"] = std::deque<Status>(c.child.begin(), c.child.end());
        std::vector<Status> got;
        for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(tree->Tick());
        EXPECT_EQ(got, c.expected);
        TakeTrace();
    }
}

TEST_F(BehaviorTreeTest, RunningTaskIsCompletedLaterThroughItsHandle) {
    Use(R"({ "root": { "sequence": [ { "task": "Wait" }, { "task": "Act", "args": ["next"] } ] } })");
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_THAT(TakeTrace(), ElementsAre("Wait", "Wait"));
    TaskHandle h = agent->waiting;
    ASSERT_TRUE(h.IsRunning());

    h.Succeed();  // e.g. from an animation-end callback
    EXPECT_FALSE(h.IsRunning());
    h.Fail();  // the first completion stands
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("next"));  // the task method is not asked again

    EXPECT_EQ(tree->Tick(), R);  // a new run: the old handle has no power over it
    h.Fail();
    EXPECT_EQ(tree->Tick(), R);
    agent->waiting.Fail();
    EXPECT_EQ(tree->Tick(), F);
    EXPECT_THAT(TakeTrace(), ElementsAre("Wait", "Wait"));

    // Completing from inside its own tick overrides the Running answer.
    Use(R"({ "root": { "task": "SelfFail" } })");
    EXPECT_EQ(tree->Tick(), F);

    // Handles of a tree that is gone do nothing.
    Use(R"({ "root": { "task": "Wait" } })");
    tree->Tick();
    TaskHandle orphan = agent->waiting;
    DestroyImmediate(tree);
    EXPECT_FALSE(orphan.IsRunning());
    orphan.Succeed();
}

TEST_F(BehaviorTreeTest, ResetStopsEveryRunningTask) {
    Use(R"({ "root": { "sequence": [ { "task": "Act", "args": ["A"] }, { "task": "Wait" } ] } })");
    tree->Tick();
    TaskHandle h = agent->waiting;
    tree->Reset();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(tree->RunningPath(), "");
    TakeTrace();
    tree->Tick();
    EXPECT_THAT(TakeTrace(), ElementsAre("A", "Wait"));

    // From inside a task it waits for the tick to end.
    Use(R"({ "root": { "parallel": [ { "task": "Wait" }, { "task": "ResetTree" } ] } })");
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_FALSE(agent->waiting.IsRunning());
    EXPECT_EQ(tree->RunningPath(), "");
}

TEST_F(BehaviorTreeTest, FirstTickFlagAndDataSlotBelongToEachTaskInstance) {
    auto asset = BehaviorAsset::Parse(
        "Behaviors/Test", R"({ "root": { "parallel": [ { "task": "Count" }, { "repeat": { "task": "Count" }, "count": 2 } ] } })");
    tree->SetTree(asset);
    // A second object running the same parsed tree has slots of its own.
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Agent>();
    auto* otherTree = other->AddComponent<BehaviorTree>();
    otherTree->SetTree(asset);
    otherTree->Tick();

    // Count succeeds on the third tick of a run; the repeated one needs two runs of three.
    std::vector<Status> got;
    for (int i = 0; i < 6; ++i) got.push_back(tree->Tick());
    EXPECT_EQ(got, (std::vector<Status>{R, R, R, R, R, S}));
    tree->SetInspected(true);
    tree->Tick();
    EXPECT_THAT(tree->RunningPath(), HasSubstr("/root/parallel/0 task Count: n=1"));
    EXPECT_THAT(tree->RunningPath(), HasSubstr("/root/parallel/1/repeat task Count: n=1"));
    EXPECT_THAT(otherTree->RunningPath(), HasSubstr("/root/parallel/0 task Count: n=1"));
}

// Uses one node's slot through both views, one step per tick, writing what each view shows.
struct SlotUser : Component {
    std::vector<std::string> seen;
    int step = 0;
    Status Use(TaskContext& ctx) {
        std::any& any = [&]() -> std::any& {
            switch (step++) {
                case 0: ctx.Data<int>() = 7; break;               // a small value, kept in place
                case 1: ctx.Data<double>() = 2.5; break;          // another type replaces it
                case 2: ctx.Data() = std::string("text"); break;  // the general view takes over
                case 3: ctx.Data<int>() += 1; break;              // a new int starts at 0
                default: break;
            }
            return ctx.Data();
        }();
        if (const int* i = std::any_cast<int>(&any)) seen.push_back("int " + std::to_string(*i));
        else if (const double* d = std::any_cast<double>(&any)) seen.push_back("double " + std::to_string(*d));
        else if (const std::string* text = std::any_cast<std::string>(&any)) seen.push_back("string " + *text);
        else seen.push_back("empty");
        return Status::Running;
    }
    static void BindTasks(Tasks<SlotUser>& t) { t.Bind("UseSlot", &SlotUser::Use); }
};
HOST_REGISTER_TASKS(SlotUser, "TreeTestSlotUser");

TEST_F(BehaviorTreeTest, TheDataSlotShowsOneValueThroughBothViews) {
    auto* user = go->AddComponent<SlotUser>();
    Use(R"({ "root": { "task": "UseSlot" } })");
    for (int i = 0; i < 5; ++i) tree->Tick();
    EXPECT_THAT(user->seen, ElementsAre("int 7", "double 2.500000", "string text", "int 1", "int 1"));
}

TEST_F(BehaviorTreeTest, ArgumentsChooseTheBindingByCountAndAreConverted) {
    Use(R"({ "root": { "sequence": [ { "task": "WaitTime", "args": [2] }, { "task": "WaitTime", "args": [1, 3] },
                                     { "task": "Take", "args": [7, true, "x"] } ] } })");
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("WaitTime1", "WaitTime1", "WaitTime2", "7+x"));
}

TEST_F(BehaviorTreeTest, OneParsedTreeCallsEachObjectsOwnMethodsWithEachNodesArguments) {
    auto asset = BehaviorAsset::Parse(
        "Behaviors/Test", R"({ "root": { "sequence": [ { "task": "Act", "args": ["a"] }, { "task": "Act", "args": ["b"] } ] } })");
    // Bound first through a type's own binding, then through the base type's, then again.
    GameObject* special = GameObject::Create("Special");
    auto* sa = special->AddComponent<SpecialAgent>();
    special->AddComponent<BehaviorTree>()->SetTree(asset);
    tree->SetTree(asset);
    GameObject* other = GameObject::Create("Other");
    auto* oa = other->AddComponent<Agent>();
    other->AddComponent<BehaviorTree>()->SetTree(asset);
    for (GameObject* g : {special, go, other}) g->GetComponent<BehaviorTree>()->Tick();
    EXPECT_THAT(sa->trace, ElementsAre("special a", "special b"));
    EXPECT_THAT(TakeTrace(), ElementsAre("a", "b"));
    EXPECT_THAT(oa->trace, ElementsAre("a", "b"));
}

TEST_F(BehaviorTreeTest, TheComponentsOwnBindingWinsOverItsBaseTypes) {
    GameObject* special = GameObject::Create("Special");
    auto* sa = special->AddComponent<SpecialAgent>();
    auto* t = special->AddComponent<BehaviorTree>();
    t->SetTree(BehaviorAsset::Parse("Behaviors/Test", R"({ "root": { "task": "Act", "args": ["go"] } })"));
    t->Tick();
    EXPECT_THAT(sa->trace, ElementsAre("special go"));

    // Two components offering a name need "component".
    go->AddComponent<Helper>();
    Use(R"({ "root": { "condition": "Shared", "component": "Helper" } })");
    EXPECT_EQ(tree->Tick(), F);
    Use(R"({ "root": { "condition": "Shared", "component": "Agent" } })");
    EXPECT_EQ(tree->Tick(), S);
}

TEST_F(BehaviorTreeTest, FaultsInTasksFailTheTaskWithALogLine) {
    LogCapture capture;
    Use(R"({ "root": { "selector": [ { "task": "Throw" }, { "task": "Act", "args": ["fallback"] } ] } })");
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("fallback"));
    EXPECT_EQ(capture.Count("task 'Throw' (/root/selector/0) threw: task failed hard"), 1);

    Use(R"({ "root": { "task": "TickAgain" } })");
    tree->Tick();
    EXPECT_EQ(capture.Count("Tick called from inside its own tick"), 1);

    go->AddComponent<Helper>();
    Use(R"({ "root": { "condition": "HelperReady" } })");
    EXPECT_EQ(tree->Tick(), S);
    DestroyImmediate(go->GetComponent<Helper>());
    EXPECT_EQ(tree->Tick(), F);
    EXPECT_EQ(capture.Count("the component of task 'HelperReady' (/root) is gone"), 1);

    auto* bare = GameObject::Create("Bare")->AddComponent<BehaviorTree>();
    EXPECT_EQ(bare->Tick(), F);  // no tree set
    EXPECT_FALSE(bare->IsReady());
}

}  // namespace
