// Updater lists and the behaviour accumulator.
#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"

using namespace BattleTest;
using Engine::Components::Updater;

TEST(Updater, RunsNewestFirstAndToleratesChangesWhileRunning) {
    World w;
    auto* updater = Host::GameObject::Create("U")->AddComponent<Updater>();
    std::string order;
    int key1 = 0, key2 = 0;
    updater->OnUpdate([&](float) { order += "1"; }, &key1)
        .OnUpdate(
            [&](float) {
                order += "2";
                updater->OnUpdate([&](float) { order += "3"; });  // joins from the next run
                updater->RemoveUpdateCallBack(&key1);            // takes effect at once
            },
            &key2);
    updater->ProcessUpdate(0.1f);
    EXPECT_EQ(order, "2");
    order.clear();
    updater->ProcessUpdate(0.1f);
    EXPECT_EQ(order, "32");
    EXPECT_EQ(updater->UpdateCallbackCount(), 3u) << "the second run added one more";
}

namespace {
// A component with a per-step method that, unlike the battle components, never takes it back.
class StepProbe : public Host::Component {
public:
    std::string* order = nullptr;
    char mark = '?';
    void Tick(float) { *order += mark; }
};
}  // namespace

TEST(Updater, MethodCallbacksKeepTheOrderAndStopWithTheirComponent) {
    World w;
    auto* go = Host::GameObject::Create("U");
    auto* updater = go->AddComponent<Updater>();
    std::string order;
    auto probe = [&](char mark) {
        auto* p = go->AddComponent<StepProbe>();
        p->order = &order;
        p->mark = mark;
        updater->OnUpdate<&StepProbe::Tick>(p);
        return p;
    };
    StepProbe* a = probe('a');
    int selfKey = 0;
    updater->OnUpdate(
        [&](float) {
            order += "s";
            updater->RemoveUpdateCallBack(&selfKey);  // the running callback removes itself
            order += "!";                             // and still runs to its end
        },
        &selfKey);
    StepProbe* b = probe('b');
    StepProbe* c = probe('c');
    updater->ProcessUpdate(0.1f);
    EXPECT_EQ(order, "cbs!a");

    // A component freed without taking its callback back is no longer called; its key removes
    // the entry of the live one only.
    order.clear();
    Host::DestroyImmediate(b);
    updater->RemoveUpdateCallBack(a);
    updater->ProcessUpdate(0.1f);
    EXPECT_EQ(order, "c");
    EXPECT_EQ(updater->UpdateCallbackCount(), 2u) << "c and the freed b's entry";
    updater->RemoveUpdateCallBack(c);
    order.clear();
    updater->ProcessUpdate(0.1f);
    EXPECT_EQ(order, "");
}

TEST(HasBehavior, TicksOncePerWholeTreeStep) {
    World w;
    auto* behavior = Host::GameObject::Create("B")->AddComponent<CountingBehavior>();
    behavior->SetTimeStep(0.016666668f);
    behavior->Tick(0.01f);
    EXPECT_EQ(behavior->ticks, 0) << "short of one tree step";
    behavior->Tick(0.01f);
    EXPECT_EQ(behavior->ticks, 1);
    for (int i = 0; i < 600; ++i) behavior->Tick(0.016666668f);
    EXPECT_EQ(behavior->ticks, 601) << "equal steps tick once each";
    behavior->SetTimeStep(0);
    behavior->Tick(0.016666668f);
    EXPECT_EQ(behavior->ticks, 602) << "a zero tree step ticks once, never loops";
}
