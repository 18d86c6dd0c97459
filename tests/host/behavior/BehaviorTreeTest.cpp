/*
 * Runs behavior trees parsed from JSON text one tick at a time and checks the root's answer, the
 * calls the ticks made and what is left running. A typical test loads a tree with Use, queues
 * answers per label in agent->script, ticks, and compares TakeTrace, which hands over the calls
 * since it was last taken. Tasks that finish later are driven through the handle kept in
 * agent->waiting. The last test sets the tree against FullWalk, a plain recursive model given the
 * same answers, so a change to the tick rules has to be made in both.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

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
    // B answers Running on ticks 1 and 2 and Success on tick 3, so the sequence rests on its
    // second child for two ticks and reaches C within the third.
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
    // An unset flag fails the check, so tick 1 falls through to B. Tick 2 goes straight back to B,
    // whose Failure moves the selector on to C; C has no script and succeeds.
    agent->script["B"] = {R, F};
    EXPECT_EQ(tree->Tick(), R);
    EXPECT_THAT(TakeTrace(), ElementsAre("?retreat", "B"));
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("B", "C"));
    // The flag changes between runs: the selector completed on the last tick, so this one begins
    // at the condition again and B is not reached.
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
    // The completion is picked up by the next tick without a call to Wait's method, so that trace
    // holds only C. C gives its third answer, Success, and with B long finished the parallel
    // succeeds.
    agent->waiting.Succeed();
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("C"));

    // A failing child fails the parallel and stops the running ones.
    agent->script["B"] = {F};
    agent->script["C"] = {R};
    // Children are ticked in order: Wait starts, B fails, and C is not reached in this tick. Wait
    // had already answered Running, so it is the one that has to be stopped.
    EXPECT_EQ(tree->Tick(), F);
    TaskHandle stopped = agent->waiting;
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_THAT(TakeTrace(), ElementsAre("Wait", "B"));
    agent->script["B"] = {S};
    EXPECT_EQ(tree->Tick(), R);
    // One first tick for each run of Wait: the run that succeeded, the run stopped by B's failure,
    // and the present one.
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
    // A repeat spends one tick on each child success: with count 3, three successes give Running,
    // Running, Success, and the fourth opens a new run. In the last two rows both leaves draw from
    // the one queue "X". The sequence takes S, then S inverted to F, and fails; its next tick
    // takes S, then F inverted to S, and succeeds.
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
        // The number of ticks comes from the expected answers, not the child's, because one tick
        // may use up two child answers.
        for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(tree->Tick());
        EXPECT_EQ(got, c.expected);
        TakeTrace();
    }
}

// Covers the life of a handle: it acts on the run it was taken from, once, and loses its effect
// when that run or the whole tree is gone.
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
    // The handle is read from the agent again, since the new run of Wait stored a new one there; h
    // still belongs to the finished run. The failure ends the sequence before "next" is called.
    agent->waiting.Fail();
    EXPECT_EQ(tree->Tick(), F);
    EXPECT_THAT(TakeTrace(), ElementsAre("Wait", "Wait"));

    // Completing from inside its own tick overrides the Running answer.
    Use(R"({ "root": { "task": "SelfFail" } })");
    EXPECT_EQ(tree->Tick(), F);

    // Handles of a tree that is gone do nothing.
    Use(R"({ "root": { "task": "Wait" } })");
    tree->Tick();
    // The handle is copied out before the tree is destroyed, so both calls below are made on a
    // handle that has outlived its tree.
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
    // The sequence begins at A again. Without the reset it would have resumed at Wait, and the
    // trace would lack A.
    tree->Tick();
    EXPECT_THAT(TakeTrace(), ElementsAre("A", "Wait"));

    // From inside a task it waits for the tick to end.
    Use(R"({ "root": { "parallel": [ { "task": "Wait" }, { "task": "ResetTree" } ] } })");
    // The tick still answers Running, because Wait was running when the parallel was evaluated.
    // The reset shows only afterwards, as a dead handle and an empty running path.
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
    // One tick here against seven on the first tree: if the two shared slots, the counts checked
    // below would be off by one.
    otherTree->Tick();

    // Count succeeds on the third tick of a run; the repeated one needs two runs of three.
    std::vector<Status> got;
    // The plain Count finishes on tick 3 and is then left alone, while the repeat completes its
    // first run on tick 3 and its second on tick 6, which ends the parallel. Tick 7 starts both
    // afresh, hence n=1 in each path.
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
    // Counts the calls, so each tick performs the next case; from the fifth call on the slot is
    // only read.
    int step = 0;
    Status Use(TaskContext& ctx) {
        // The typed write happens first and the general view is fetched after it, so what gets
        // recorded is how the general view shows a value stored through the typed one.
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
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, which
        // lets this chain probe one type after another.
        if (const int* i = std::any_cast<int>(&any)) seen.push_back("int " + std::to_string(*i));
        else if (const double* d = std::any_cast<double>(&any)) seen.push_back("double " + std::to_string(*d));
        else if (const std::string* text = std::any_cast<std::string>(&any)) seen.push_back("string " + *text);
        else seen.push_back("empty");
        // Answering Running keeps the node in a single run, so the steps act one after another on
        // the same slot.
        return Status::Running;
    }
    static void BindTasks(Tasks<SlotUser>& t) { t.Bind("UseSlot", &SlotUser::Use); }
};
HOST_REGISTER_TASKS(SlotUser, "TreeTestSlotUser");

TEST_F(BehaviorTreeTest, TheDataSlotShowsOneValueThroughBothViews) {
    auto* user = go->AddComponent<SlotUser>();
    Use(R"({ "root": { "task": "UseSlot" } })");
    for (int i = 0; i < 5; ++i) tree->Tick();
    // The fourth entry is 1 and not 8: the 7 from the first step was dropped when the double
    // replaced it. The fifth tick writes nothing and finds the same int. std::to_string prints a
    // double with six decimals.
    EXPECT_THAT(user->seen, ElementsAre("int 7", "double 2.500000", "string text", "int 1", "int 1"));
}

TEST_F(BehaviorTreeTest, ArgumentsChooseTheBindingByCountAndAreConverted) {
    // WaitTime is bound once for one argument and once for two, and the trace label tells which
    // was called. With 2 it runs on tick 1 and succeeds on tick 2; the two-argument form and Take
    // then finish within that same tick.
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
    // Ticking starts only after the shared asset has been given to all three objects. A method
    // remembered in the asset for the first object would turn up as "special" in another object's
    // trace.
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
    // The two components answer Shared differently, Failure from Helper and Success from Agent, so
    // the status shows which one was asked.
    Use(R"({ "root": { "condition": "Shared", "component": "Helper" } })");
    EXPECT_EQ(tree->Tick(), F);
    Use(R"({ "root": { "condition": "Shared", "component": "Agent" } })");
    EXPECT_EQ(tree->Tick(), S);
}

TEST_F(BehaviorTreeTest, FaultsInTasksFailTheTaskWithALogLine) {
    LogCapture capture;
    Use(R"({ "root": { "selector": [ { "task": "Throw" }, { "task": "Act", "args": ["fallback"] } ] } })");
    // The exception does not leave Tick: the throwing task counts as failed and the selector moves
    // on to its fallback. The log line names the node by its path, with child indexes from 0.
    EXPECT_EQ(tree->Tick(), S);
    EXPECT_THAT(TakeTrace(), ElementsAre("fallback"));
    EXPECT_EQ(capture.Count("task 'Throw' (/root/selector/0) threw: task failed hard"), 1);

    Use(R"({ "root": { "task": "TickAgain" } })");
    tree->Tick();
    EXPECT_EQ(capture.Count("Tick called from inside its own tick"), 1);

    go->AddComponent<Helper>();
    Use(R"({ "root": { "condition": "HelperReady" } })");
    EXPECT_EQ(tree->Tick(), S);
    // The component goes away after the tree has already ticked with it. The next tick must notice
    // that and fail the task, not call a method on the destroyed object.
    DestroyImmediate(go->GetComponent<Helper>());
    EXPECT_EQ(tree->Tick(), F);
    EXPECT_EQ(capture.Count("the component of task 'HelperReady' (/root) is gone"), 1);

    auto* bare = GameObject::Create("Bare")->AddComponent<BehaviorTree>();
    EXPECT_EQ(bare->Tick(), F);  // no tree set
    EXPECT_FALSE(bare->IsReady());
}

// Walks from the root on every tick, each node asking its children afresh: what the tree's ticks
// must answer and call whatever it skips.
class FullWalk {
public:
    // The script is taken by value because ticking uses it up. The asset is only referenced and
    // must outlive the walk.
    FullWalk(const BehaviorAsset& asset, std::map<std::string, std::deque<Status>> script)
        : a_(asset), script_(std::move(script)), runs_(asset.nodes().size()) {}

    Status Tick(std::vector<std::string>& trace) { return Node(0, trace); }
    void Reset() { Abort(0); }

private:
    // State of one node, at the same index as in the asset. The step is the current child of a
    // sequence or selector, or the successes so far of a repeat; finished and result are set by a
    // parent parallel to remember a child that is done.
    struct Run {
        bool running = false, finished = false;
        Status result = R;
        uint32_t step = 0;
    };

    Status Node(uint32_t i, std::vector<std::string>& trace) {
        const NodeDef& d = a_.nodes()[i];
        std::span<const uint32_t> ch = a_.children(i);
        // The reference stays valid through the recursive calls because runs_ keeps the size set
        // in the constructor.
        Run& s = runs_[i];
        if (!s.running) {
            // A new run starts at step 0. A parallel also has to clear its children's finished
            // marks: it does not enter finished children, so they would never clear the marks
            // themselves and the old results would count again.
            s = Run{true};
            if (d.kind == NodeKind::Parallel)
                for (uint32_t c : ch) runs_[c].finished = false;
        }
        Status r = R;
        switch (d.kind) {
            case NodeKind::Sequence:
            case NodeKind::Selector: {
                // The answer that passes control to the next child. Any other answer, Running
                // included, is returned at once; if the children run out, this one is the result.
                Status goOn = d.kind == NodeKind::Sequence ? S : F;
                r = goOn;
                // The loop continues from the stored step, so a child that answered Running is
                // entered again without asking those before it.
                for (; s.step < ch.size(); ++s.step) {
                    Status c = Node(ch[s.step], trace);
                    if (c != goOn) {
                        r = c;
                        break;
                    }
                }
                break;
            }
            case NodeKind::Parallel: {
                bool allDone = true, failed = false;
                for (uint32_t c : ch) {
                    if (!runs_[c].finished) {
                        Status cr = Node(c, trace);
                        if (cr != R) runs_[c].finished = true, runs_[c].result = cr;
                    }
                    if (!runs_[c].finished)
                        allDone = false;
                    else if (runs_[c].result == F)
                        failed = true;
                    // A failure ends the pass, so later children are not called in this tick. The
                    // children still running are then aborted, so that the next run does not
                    // resume them halfway.
                    if (failed) break;
                }
                if (failed)
                    for (uint32_t c : ch) Abort(c);
                r = failed ? F : allDone ? S : R;
                break;
            }
            // The child is entered once per tick. With count 2 the first success makes step 1 and
            // answers Running, the second makes step 2 and answers Success. Without a positive
            // count it goes on until the child fails.
            case NodeKind::Repeat: {
                Status c = Node(ch[0], trace);
                if (c == F) r = F;
                if (c == S) r = d.count > 0 && ++s.step >= d.count ? S : R;
                break;
            }
            case NodeKind::UntilFail: r = Node(ch[0], trace) == F ? S : R; break;
            case NodeKind::Inverter: {
                Status c = Node(ch[0], trace);
                r = c == S ? F : c == F ? S : R;
                break;
            }
            case NodeKind::Succeeder: r = Node(ch[0], trace) == R ? R : S; break;
            case NodeKind::Task:
            case NodeKind::Condition: {
                // Leaves are known by their first argument alone, so a tree given to this walk
                // needs a string there in every leaf; std::get throws on another type.
                const std::string& label = std::get<std::string>(a_.leaves()[static_cast<size_t>(d.leaf)].args[0]);
                trace.push_back(label);
                auto& q = script_[label];
                if (!q.empty()) {
                    r = q.front();
                    // The last answer stays in the queue and is repeated from then on. A label
                    // without answers succeeds.
                    if (q.size() > 1) q.pop_front();
                } else {
                    r = S;
                }
                break;
            }
        }
        if (r != R) s.running = false;
        return r;
    }
    // Stopping at an idle node is enough: a node answers Running whenever a child it leaves
    // running does, so nothing below an idle node is running.
    void Abort(uint32_t i) {
        if (!runs_[i].running) return;
        runs_[i].running = false;
        for (uint32_t c : a_.children(i)) Abort(c);
    }

    const BehaviorAsset& a_;
    std::map<std::string, std::deque<Status>> script_;
    std::vector<Run> runs_;
};

// Trees whose running tasks sit under long chains of composites and decorators, some inside
// parallels: random answers drive them through every way a chain can change under a running task.
TEST_F(BehaviorTreeTest, TicksAnswerAndCallAsAWalkFromTheRootWould) {
    const char* trees[] = {
        R"({"selector": [{"inverter": {"task": "Act", "args": ["alive"]}},
            {"sequence": [{"task": "Act", "args": ["command"]},
              {"parallel": [{"repeat": {"task": "Act", "args": ["still"]}},
                {"repeat": {"succeeder": {"selector": [{"task": "Act", "args": ["beaten"]},
                  {"sequence": [{"task": "Act", "args": ["find"]}, {"untilFail": {"task": "Act", "args": ["fight"]}}]},
                  {"sequence": [{"task": "Act", "args": ["walk"]}, {"task": "Act", "args": ["wait"]}]}]}}}]}]}]})",
        R"({"sequence": [{"repeat": {"sequence": [{"task": "Act", "args": ["a"]},
              {"selector": [{"task": "Act", "args": ["b"]}, {"task": "Act", "args": ["c"]}]}]}, "count": 3},
            {"untilFail": {"inverter": {"sequence": [{"task": "Act", "args": ["d"]}, {"task": "Act", "args": ["e"]}]}}},
            {"task": "Act", "args": ["f"]}]})",
        R"({"parallel": [{"sequence": [{"task": "Act", "args": ["a"]},
              {"untilFail": {"sequence": [{"task": "Act", "args": ["b"]}, {"task": "Act", "args": ["c"]}]}}]},
            {"selector": [{"task": "Act", "args": ["d"]}, {"repeat": {"parallel": [{"task": "Act", "args": ["e"]},
              {"succeeder": {"task": "Act", "args": ["f"]}}]}, "count": 2}]}]})",
    };
    // Has to name every label used in the trees, as one left out would succeed each time. Within a
    // tree no label occurs twice, so a trace entry points to one leaf.
    const char* labels[] = {"alive", "command", "still", "beaten", "find", "fight", "walk", "wait",
                            "a", "b", "c", "d", "e", "f"};
    for (const char* text : trees) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(text).substr(0, 60) + " seed " + std::to_string(seed));
            Use(std::string(R"({"root": )") + text + "}");
            std::mt19937 random(seed);
            std::map<std::string, std::deque<Status>> script;
            for (const char* label : labels)
                for (int i = 0; i < 400; ++i) {
                    // Of the ten rolls, 0 to 3 give Running, 4 to 7 Success, and 8 and 9 Failure.
                    // A leaf is called at most once per tick, so 400 answers outlast the 300
                    // ticks. The output of mt19937 is fixed by the standard, so a failing seed can
                    // be repeated.
                    uint32_t roll = random() % 10;
                    script[label].push_back(roll < 4 ? R : roll < 8 ? S : F);
                }
            // The tree and the walk each use up their own copy of the same answers.
            agent->script = script;
            FullWalk walk(*tree->asset(), script);
            for (int tick = 0; tick < 300; ++tick) {
                // Even seeds also reset both sides, before ticks 36, 73, 110 and so on; odd seeds
                // run undisturbed.
                if (seed % 2 == 0 && tick % 37 == 36) {
                    tree->Reset();
                    walk.Reset();
                }
                std::vector<std::string> expected;
                Status want = walk.Tick(expected);
                // Stops at the first difference, since after it the two queues would be out of
                // step and later mismatches would tell nothing.
                ASSERT_EQ(tree->Tick(), want) << "tick " << tick;
                ASSERT_EQ(TakeTrace(), expected) << "tick " << tick;
            }
        }
    }
}

}  // namespace
