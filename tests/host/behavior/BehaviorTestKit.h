#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/behavior/BehaviorAsset.h"
#include "host/behavior/BehaviorTree.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "tests/host/core/TempDir.h"

namespace BehaviorTestKit {

using namespace Host;
using namespace Host::Behavior;

/// Scripted tasks: each label answers from its queue (the last answer repeats), and every call is
/// written to `trace`.
class Agent : public Component {
public:
    std::vector<std::string> trace;
    std::map<std::string, std::deque<Status>> script;
    std::map<std::string, bool> flags;
    TaskHandle waiting;  // the last handle Wait handed out
    int firstTicks = 0;

    Status Act(TaskContext& ctx, std::string label) {
        trace.push_back(label);
        auto& q = script[label];
        if (q.empty()) return Status::Success;
        Status s = q.front();
        if (q.size() > 1) q.pop_front();
        return s;
    }
    bool Check(std::string label) {
        trace.push_back("?" + label);
        return flags[label];
    }
    /// Runs until completed through its handle.
    Status Wait(TaskContext& ctx) {
        trace.push_back("Wait");
        if (ctx.IsFirstTick()) {
            ++firstTicks;
            waiting = ctx.Handle();
        }
        return Status::Running;
    }
    /// Counts its own ticks in its data slot; succeeds on the third tick of a run.
    Status Count(TaskContext& ctx) {
        int& n = ctx.Data<int>();
        if (ctx.IsFirstTick()) n = 0;
        ++n;
        ctx.SetDebugText("n=" + std::to_string(n));
        return n >= 3 ? Status::Success : Status::Running;
    }
    Status WaitTime(TaskContext& ctx, float duration) {
        float& t = ctx.Data<float>();
        if (ctx.IsFirstTick()) t = 0;
        t += 1;
        trace.push_back("WaitTime1");
        return duration <= t ? Status::Success : Status::Running;
    }
    Status WaitTime(TaskContext& ctx, float lo, float hi) {
        trace.push_back("WaitTime2");
        return lo <= hi ? Status::Success : Status::Failure;
    }
    Status Take(int whole, bool flag, const std::string& text) {
        trace.push_back(std::to_string(whole) + (flag ? "+" : "-") + text);
        return Status::Success;
    }
    /// Completes itself from inside its tick, and says Running anyway.
    Status SelfFail(TaskContext& ctx) {
        ctx.Fail();
        return Status::Running;
    }
    Status Throw(TaskContext&) { throw std::runtime_error("task failed hard"); }
    Status ResetTree(TaskContext& ctx) {
        ctx.tree().Reset();
        return Status::Success;
    }
    Status TickAgain(TaskContext& ctx) { return ctx.tree().Tick(); }
    bool Shared() { return true; }

    static void BindTasks(Tasks<Agent>& t) {
        t.Bind("Act", &Agent::Act)
            .Bind("Check", &Agent::Check)
            .Bind("Wait", &Agent::Wait)
            .Bind("Count", &Agent::Count)
            .Bind("WaitTime", static_cast<Status (Agent::*)(TaskContext&, float)>(&Agent::WaitTime))
            .Bind("WaitTime", static_cast<Status (Agent::*)(TaskContext&, float, float)>(&Agent::WaitTime))
            .Bind("Take", &Agent::Take)
            .Bind("SelfFail", &Agent::SelfFail)
            .Bind("Throw", &Agent::Throw)
            .Bind("ResetTree", &Agent::ResetTree)
            .Bind("TickAgain", &Agent::TickAgain)
            .Bind("Shared", &Agent::Shared);
    }
};

/// A second task holder; "Shared" makes a name two components offer.
class Helper : public Component {
public:
    bool Shared() { return false; }
    bool Ready() const { return true; }
    static void BindTasks(Tasks<Helper>& t) { t.Bind("Shared", &Helper::Shared).Bind("HelperReady", &Helper::Ready); }
};

/// Binds "Act" again for itself: on a SpecialAgent its own binding wins over Agent's.
class SpecialAgent : public Agent {
public:
    Status SpecialAct(TaskContext&, std::string label) {
        trace.push_back("special " + label);
        return Status::Success;
    }
    static void BindTasks(Tasks<SpecialAgent>& t) { t.Bind("Act", &SpecialAgent::SpecialAct); }
};

/// Behaviour tests: a headless runtime, an object with an Agent and a BehaviorTree.
class BehaviorTest : public ::testing::Test {
protected:
    BehaviorTest() {
        Log::SetConsoleEnabled(false);
        go = GameObject::Create("Unit");
        agent = go->AddComponent<Agent>();
        tree = go->AddComponent<BehaviorTree>();
    }
    ~BehaviorTest() override { Log::SetConsoleEnabled(true); }

    /// Parses `text` as "Behaviors/Test" and sets it on the tree.
    void Use(const std::string& text) { tree->SetTree(BehaviorAsset::Parse("Behaviors/Test", text)); }
    std::vector<std::string> TakeTrace() {
        std::vector<std::string> out;
        out.swap(agent->trace);
        return out;
    }

    HeadlessDriver driver;
    GameObject* go = nullptr;
    Agent* agent = nullptr;
    BehaviorTree* tree = nullptr;
};

/// An assets folder of its own, with tree files written by the test.
class AssetsDir {
public:
    AssetsDir() {
        Paths::SetAssetsDir(dir_.Path());
        BehaviorAsset::ClearCache();
    }
    ~AssetsDir() {
        Paths::SetAssetsDir({});
        BehaviorAsset::ClearCache();
    }
    void Write(const std::string& resourcePath, const std::string& text) {
        std::filesystem::path file = dir_.Path() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

private:
    Host::Testing::TempDir dir_;
};

}  // namespace BehaviorTestKit
