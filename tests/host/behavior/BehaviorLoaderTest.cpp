/*
 * Checks how behaviour tree files are parsed, cached and bound to an object's components, mostly
 * through the errors that bad input raises. SetTree takes a path or a parsed asset and resolves
 * its task names against the components on the object. Templates reach the same binding through
 * Instantiate, which reports a failure as a TemplateError that still carries the tree's own
 * message. AssetsDir points the assets folder at a temporary one and clears the asset cache, so it
 * has to exist before a test writes or loads tree files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/core/Scene.h"
#include "host/scene/Template.h"
#include "tests/host/behavior/BehaviorTestKit.h"

namespace {

using namespace BehaviorTestKit;
using ::testing::HasSubstr;

using BehaviorLoaderTest = BehaviorTest;

// Wraps a Wait leaf in `depth` inverters from the inside out, so the braces stay balanced.
// Nested(1) gives {"root": {"inverter": {"task": "Wait"}}}.
std::string Nested(int depth) {
    std::string s = R"({"task": "Wait"})";
    for (int i = 0; i < depth; ++i) s = R"({"inverter": )" + s + "}";
    return R"({"root": )" + s + "}";
}

// Every bad file fails when the tree is set, naming the file, the node and the fault.
TEST_F(BehaviorLoaderTest, BadFilesFailWithFileNodeAndReason) {
    struct Case {
        const char* text;     // null: no file at all
        const char* where;    // the node pointer expected in the message ("" for file-level faults)
        const char* reason;
    };
    // One inverter more than the limit allows. The string needs a name of its own because the
    // table keeps only its c_str() pointer, which must stay valid through the loop. The expected
    // message also pins the limit at 64.
    const std::string deep = Nested(BehaviorAsset::kMaxDepth + 1);
    const Case cases[] = {
        {nullptr, "", "no behaviour tree file at"},
        {R"({"root": {"task": "Wait"})", "", "not valid JSON"},
        {R"({"root": {"task": "Act", "args": [1e999]}})", "", "not valid JSON"},  // found by the fuzzer
        {R"([1, 2])", "", "must hold an object with \"root\""},
        {R"({})", "", "no \"root\" node"},
        {R"({"root": {"task": "Wait"}, "name": "x"})", "", "unknown key 'name'"},
        {R"({"root": 5})", "node /root:", "a node must be an object, not 5"},
        {R"({"root": {"sequense": []}})", "node /root:", "no node kind"},
        {R"({"root": {"task": "Wait", "selector": []}})", "node /root:", "it has both"},
        {R"({"root": {"sequence": [{"task": "Wait"}, {"task": "Wait", "arg": [1]}]}})", "node /root/sequence/1:",
         "unknown key 'arg' for a task node"},
        {R"({"root": {"parallel": []}})", "node /root:", "an empty parallel"},
        {R"({"root": {"selector": {"task": "Wait"}}})", "node /root:", "takes an array of nodes"},
        {R"({"root": {"repeat": {"task": "Wait"}, "count": 0}})", "node /root:", "\"count\" takes a whole number"},
        {R"({"root": {"repeat": {"task": "Wait"}, "count": "3"}})", "node /root:", "\"count\" takes a whole number"},
        {R"({"root": {"inverter": [{"task": "Wait"}]}})", "node /root/inverter:", "a node must be an object"},
        {R"({"root": {"task": ""}})", "node /root:", "takes the task's name"},
        {R"({"root": {"task": "Act", "args": {"a": 1}}})", "node /root:", "\"args\" takes an array"},
        {R"({"root": {"task": "Act", "args": [null]}})", "node /root:", "argument 1 must be a number"},
        {deep.c_str(), "node /root", "nested deeper than 64"},
        // Names checked against the object's components.
        {R"({"root": {"sequence": [{"task": "Wait"}, {"task": "Dance"}]}})", "node /root/sequence/1:",
         "unknown task 'Dance'"},
        {R"({"root": {"condition": "HelperReady"}})", "node /root:",
         "needs a component the object does not have ('Helper')"},
        {R"({"root": {"task": "WaitTime", "args": [1, 2, 3]}})", "node /root:", "takes 1 or 2 arguments, not 3"},
        {R"({"root": {"task": "WaitTime", "args": ["soon"]}})", "node /root:", "argument 1: expected a number"},
        {R"({"root": {"task": "Take", "args": [1.5, true, "x"]}})", "node /root:", "argument 1: expected a whole number"},
        {R"({"root": {"condition": "Wait"}})", "node /root:", "'Wait' is an action, not a condition"},
        {R"({"root": {"task": "Act", "component": "Nope", "args": ["a"]}})", "node /root:",
         "component type 'Nope' has no task 'Act'"},
    };
    AssetsDir assets;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing file)");
        // Each case gets its own path because assets are cached by path. The first case uses up
        // Bad0 without writing it, which makes it the missing file.
        std::string path = "Behaviors/Bad" + std::to_string(n++);
        if (c.text) assets.Write(path, c.text);
        try {
            // Loading and binding both happen in this call, so JSON faults, malformed nodes and
            // names that no component offers are all caught in the same place.
            tree->SetTree(path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const BehaviorError& e) {
            std::string what = e.what();
            // The path is given without its extension, but the message must open with the real
            // file name, such as "Behaviors/Bad3.json: ".
            EXPECT_THAT(what, ::testing::StartsWith(path + ".json: "));
            EXPECT_THAT(what, HasSubstr(c.where));
            EXPECT_THAT(what, HasSubstr(c.reason));
        }
        EXPECT_FALSE(tree->IsReady());  // a failed tree leaves nothing half bound
    }
}

TEST_F(BehaviorLoaderTest, AmbiguousTaskNamesBothComponents) {
    // The fixture's Agent already offers "Shared", so adding a Helper gives the name two owners
    // and the binding has no single match.
    go->AddComponent<Helper>();
    try {
        Use(R"({"root": {"condition": "Shared"}})");
        FAIL() << "no error";
    } catch (const BehaviorError& e) {
        EXPECT_THAT(e.what(), HasSubstr("node /root: task 'Shared' is offered by 'Agent', 'Helper'"));
        EXPECT_THAT(e.what(), HasSubstr("(object 'Unit')"));
    }
}

TEST_F(BehaviorLoaderTest, TreesAreParsedOncePerPathAndShared) {
    AssetsDir assets;
    assets.Write("Behaviors/Shared", R"({"root": {"task": "Wait"}})");
    auto first = BehaviorAsset::Load("Behaviors/Shared");
    // Compares pointers, not contents: the second load must return the very same asset.
    EXPECT_EQ(BehaviorAsset::Load("Behaviors/Shared"), first);
    tree->SetTree("Behaviors/Shared");
    EXPECT_EQ(tree->asset(), first.get());
    EXPECT_EQ(tree->treePath(), "Behaviors/Shared");
    // `first` keeps the old asset alive past the clear, so the reloaded one cannot land on the
    // same address and the inequality below is reliable.
    BehaviorAsset::ClearCache();
    EXPECT_NE(BehaviorAsset::Load("Behaviors/Shared"), first);
}

TEST_F(BehaviorLoaderTest, TemplatesBindTheTreeWhenInstantiatedOrFailNamingTheTree) {
    AssetsDir assets;
    assets.Write("Behaviors/Good", R"({"root": {"sequence": [{"task": "Act", "args": ["go"]}, {"task": "Wait"}]}})");
    assets.Write("Behaviors/Broken", R"({"root": {"sequence": [{"task": "Act"}]}})");
    assets.Write("Behaviors/Typo", R"({"root": {"sequence": [{"taks": "Act"}]}})");
    // Templates find the agent by its component name, "BehaviorTestAgent", while the task errors
    // above call it "Agent", because the test kit registers the class under both.
    auto Unit = [](const char* treePath) {
        return std::string(R"({ "name": "Soldier", "components": [
            { "type": "BehaviorTree", "tree": ")") + treePath + R"(" }, { "type": "BehaviorTestAgent" } ] })";
    };

    GameObject* unit = Instantiate(*Template::Parse("Prefabs/Test/Unit", Unit("Behaviors/Good")));
    auto* t = unit->GetComponent<BehaviorTree>();
    ASSERT_TRUE(t->IsReady());  // bound although the agent comes after the tree in the file
    // One tick covers both steps: Act has no script for "go", so it succeeds at once and the
    // sequence moves on to Wait, which stays Running.
    EXPECT_EQ(t->Tick(), Status::Running);
    EXPECT_THAT(unit->GetComponent<Agent>()->trace, ::testing::ElementsAre("go", "Wait"));

    // Copying a live object must bind the copy's tree to the copy's own components while still
    // sharing the one parsed asset.
    GameObject* copy = Instantiate(unit);
    EXPECT_TRUE(copy->GetComponent<BehaviorTree>()->IsReady());
    EXPECT_EQ(copy->GetComponent<BehaviorTree>()->asset(), t->asset());

    // Taken after `unit` and `copy` exist, so any growth in the loop comes from a failed
    // Instantiate.
    size_t before = driver.runtime().ActiveScene()->ObjectCount();
    struct Bad {
        const char* path;
        const char* reason;
    };
    // Act's TaskContext parameter is not counted as an argument, so the message asks for 1, the
    // label.
    for (const Bad& bad : {Bad{"Behaviors/Broken", "Behaviors/Broken.json: node /root/sequence/0: task 'Act' takes 1 argument, not 0"},
                           Bad{"Behaviors/Typo", "Behaviors/Typo.json: node /root/sequence/0: no node kind"},
                           Bad{"Behaviors/Absent", "Behaviors/Absent.json: no behaviour tree file"}}) {
        SCOPED_TRACE(bad.path);
        // Stays outside the try block: the template itself parses, and the tree's fault must
        // surface only from Instantiate.
        auto tpl = Template::Parse("Prefabs/Test/Bad", Unit(bad.path));
        try {
            Instantiate(*tpl);
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Prefabs/Test/Bad"));
            EXPECT_THAT(e.what(), HasSubstr(bad.reason));
        }
        EXPECT_EQ(driver.runtime().ActiveScene()->ObjectCount(), before);  // nothing left behind
    }
}

}  // namespace
