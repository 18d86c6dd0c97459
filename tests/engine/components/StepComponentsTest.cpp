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
