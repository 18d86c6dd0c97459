// The engine systems as the real frame loop drives them: tasks, routines and tweens through
// HeadlessDriver, owned by components.
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/task/Scheduler.h"
#include "host/task/Task.h"
#include "host/tween/Tweens.h"

namespace {

using Host::GameObject;
using Host::HeadlessDriver;

// The lambdas take their pointers as parameters, which are copied into the coroutine frame.
// Captures would live in the temporary lambda, which is gone before the delays end.
Host::Task<void> WaitBoth(int* scaledDone, int* unscaledDone) {
    auto scaled = [](int* out) -> Host::Task<void> {
        co_await Host::Delay(0.5f);
        ++*out;
    }(scaledDone);
    auto unscaled = [](int* out) -> Host::Task<void> {
        co_await Host::Delay(0.5f, true);
        ++*out;
    }(unscaledDone);
    // The unscaled delay is awaited first, so at time scale 0 the outer task gets past it and then
    // stays suspended on the scaled one.
    co_await unscaled;
    co_await scaled;
}

TEST(FrameLoopTest, ScaledDelaysStopAtTimeScaleZeroWhileUnscaledOnesRun) {
    HeadlessDriver driver(0.1f);
    int scaled = 0, unscaled = 0;
    Host::Time::SetTimeScale(0);
    Host::Task<void> both = WaitBoth(&scaled, &unscaled);
    // Ten frames of 0.1 s cover the 0.5 s unscaled delay twice over, while scaled time stands
    // still.
    driver.RunFrames(10);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    EXPECT_FALSE(both.IsCompleted());
    Host::Time::SetTimeScale(1);
    // Six frames give 0.6 s, a margin over 0.5 s for rounding in the 0.1 steps.
    driver.RunFrames(6);
    EXPECT_EQ(scaled, 1);
    EXPECT_TRUE(both.IsCompleted());
}

class Ticker : public Host::Component {
public:
    int ticks = 0;
    float alpha = 0;

protected:
    void Start() override {
        StartCoroutine(Count(this));
        // Both lambdas use this, so the tween must stop when the component dies; SetTarget ties it
        // to that lifetime.
        Host::Tweens::To([this] { return alpha; }, [this](float v) { alpha = v; }, 1.0f, 1.0f)
            .SetEase(Host::Ease::Linear)
            .SetUpdate(true)
            .SetTarget(Host::Ref<Host::Object>(this));
    }

private:
    static Host::Routine Count(Ticker* self) {
        for (;;) {
            ++self->ticks;
            co_yield Host::WaitForNextFrame{};
        }
    }
};

TEST(FrameLoopTest, RoutinesAndTweensDieWithTheirOwner) {
    HeadlessDriver driver(0.25f);
    GameObject* go = GameObject::Create("ticker");
    auto* t = go->AddComponent<Ticker>();
    Host::Time::SetTimeScale(0);  // the tween ignores it
    driver.RunFrames(3);
    EXPECT_EQ(t->ticks, 3);
    // Two of the three frames advance the one-second linear tween: 2 * 0.25 = 0.5.
    EXPECT_NEAR(t->alpha, 0.5f, 1e-4);

    go->SetActive(false);  // deactivation ends routines
    driver.RunFrames(2);
    EXPECT_EQ(t->ticks, 3);

    Host::Ref<Host::Object> owner(t);
    Host::Destroy(go);
    driver.RunFrames(5);  // the tween's target is gone: nothing touches freed memory (ASan)
    EXPECT_EQ(Host::Tweens::Kill(owner), 0);
}

Host::Task<int> Fails() {
    // The wait puts the throw in a later frame, after the caller has dropped its task.
    co_await Host::NextFrame();
    throw std::runtime_error("lost");
}

TEST(FrameLoopTest, UnobservedFailureIsLoggedOnceAndTheLoopGoesOn) {
    Host::Log::SetConsoleEnabled(false);
    Host::LogCapture log;
    {
        // The driver is destroyed before the count, so a second report during its teardown would
        // be noticed.
        HeadlessDriver driver;
        { auto t = Fails(); }
        driver.RunFrames(3);
    }
    EXPECT_EQ(log.Count("lost"), 1);
}

}  // namespace
