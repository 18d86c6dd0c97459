// libFuzzer target for the behaviour tree loader and runner.
//
// Build with the "fuzz" preset, which builds every *_fuzz.cpp with clang and -fsanitize=fuzzer:
//   cmake --preset fuzz && cmake --build --preset fuzz --target behavior_tree_fuzz
//   mkdir -p build/fuzz/corpus/behavior_tree
//   ./build/fuzz/tests/fuzz/behavior_tree_fuzz -max_len=262144 build/fuzz/corpus/behavior_tree \
//       tests/fuzz/corpus/behavior_tree
// (new inputs go to the first folder, so the committed seeds, copies of the shipped trees among
// them, stay read-only; tools/run-fuzzers runs it so.)
// or by hand against a host library built with clang (-fsanitize=address,fuzzer-no-link):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/fuzz/behavior_tree_fuzz.cpp \
//       -Lbuild/fuzz -lhost -lfmt -o behavior_tree_fuzz
//
// Any text must either parse or fail with BehaviorError; a parsed tree must either bind to the
// fuzz agent or fail with BehaviorError; a bound tree must tick, be completed from outside and be
// reset without crashing, and always answer a valid status.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/behavior/BehaviorAsset.h"
#include "host/behavior/BehaviorTree.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace {

using namespace Host;
using namespace Host::Behavior;

class FuzzAgent : public Component {
public:
    std::string_view script;  // the input's bytes steer the answers
    size_t at = 0;
    TaskHandle held;

    uint8_t Next() { return script.empty() ? 0 : static_cast<uint8_t>(script[at++ % script.size()]); }

    Status Succeed() { return Status::Success; }
    Status Fail() { return Status::Failure; }
    Status Run(TaskContext& ctx) {
        if (ctx.IsFirstTick()) held = ctx.Handle();
        ++ctx.Data<int>();
        return Status::Running;
    }
    Status Pick(TaskContext& ctx, int n) { return static_cast<Status>((Next() + n) % 3); }
    bool Flag(double threshold, bool invert, std::string label) { return ((Next() > threshold) != invert) && !label.empty(); }
    Status Reset(TaskContext& ctx) {
        ctx.tree().Reset();
        return Status::Success;
    }

    static void BindTasks(Tasks<FuzzAgent>& t) {
        t.Bind("Succeed", &FuzzAgent::Succeed)
            .Bind("Fail", &FuzzAgent::Fail)
            .Bind("Run", &FuzzAgent::Run)
            .Bind("Pick", &FuzzAgent::Pick)
            .Bind("Flag", &FuzzAgent::Flag)
            .Bind("Reset", &FuzzAgent::Reset);
    }
};

HOST_REGISTER_TASKS(FuzzAgent, "FuzzAgent");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HeadlessDriver* driver = [] {
        Log::SetConsoleEnabled(false);
        return new HeadlessDriver();
    }();
    (void)driver;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::shared_ptr<const BehaviorAsset> asset;
    try {
        asset = BehaviorAsset::Parse("Behaviors/Fuzz", text);
    } catch (const BehaviorError&) {
        return 0;
    }
    GameObject* go = GameObject::Create("Fuzz");
    auto* agent = go->AddComponent<FuzzAgent>();
    agent->script = text;
    auto* tree = go->AddComponent<BehaviorTree>();
    try {
        tree->SetTree(asset);
    } catch (const BehaviorError&) {
        DestroyImmediate(go);
        return 0;
    }
    for (int i = 0; i < 64; ++i) {
        Status s = tree->Tick();
        if (s != Status::Running && s != Status::Success && s != Status::Failure) std::abort();
        uint8_t b = agent->Next();
        if (b % 5 == 0) agent->held.Complete(b % 2 == 0);
        if (b == 255) tree->Reset();
    }
    (void)tree->RunningPath();
    DestroyImmediate(go);
    return 0;
}
