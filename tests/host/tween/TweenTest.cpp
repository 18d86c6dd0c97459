/*
 * Plays tweens frame by frame and checks the values they write, the frames in which they end and
 * the callbacks they run. A value tween reads its start through a getter, writes through a setter
 * as it is updated, and is paused, killed or completed through a handle. Delayed calls and
 * sequences are driven by the same frames, so expected results are mostly counts of 0.1 s steps.
 * Later tests change the set of tweens from inside callbacks, and the last ones follow the
 * lifetime of a delayed call's callable.
 */
#include "host/tween/Tweens.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/task/FrameDriver.h"

namespace {

using Host::Ease;
using Host::LoopType;
using Host::Tween;
using Host::Tweens;
using HostTest::FrameTest;
using HostTest::Owner;

// Tweens made by FloatTo capture the fixture and drive its one value, so two of them playing at
// once write over each other.
class TweenTest : public FrameTest {
protected:
    float value = 0;
    // The start value is not passed: the tween reads it through the getter when it begins to play,
    // after any delay.
    Tween FloatTo(float end, float duration) {
        return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, EveryEaseStartsAndEndsExactly) {
    const Ease eases[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
                          Ease::OutCubic, Ease::InOutCubic, Ease::InBack,   Ease::OutBack,   Ease::OutBounce,
                          Ease::InSine,   Ease::OutSine,    Ease::InOutSine};
    for (Ease ease : eases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(Host::EvaluateEase(ease, 0), 0.0f);
        EXPECT_EQ(Host::EvaluateEase(ease, 1), 1.0f);
        ResetAll();
        // In floats, 0.1 + (0.7 - 0.1) need not give 0.7, so the exact check below can catch an
        // end value computed from the difference.
        value = 0.1f;
        FloatTo(0.7f, 0.3f).SetEase(ease);
        Frames(3);
        EXPECT_EQ(value, 0.7f);  // exactly, not approximately
    }
    // Single points on the curves: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InOutCubic at
    // 0.75 is 1 - 4 * 0.25 * 0.25 * 0.25 = 0.9375. The Back eases leave the range from 0 to 1 and
    // are checked by the inequalities below instead.
    struct Mid {
        Ease ease;
        float at;
        float expected;
    };
    const Mid mids[] = {{Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
                        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
                        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
                        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.29289322f},
                        {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::InOutSine, 0.5f, 0.5f},
                        {Ease::OutBounce, 0.5f, 0.765625f}};
    for (const Mid& m : mids)
        EXPECT_NEAR(Host::EvaluateEase(m.ease, m.at), m.expected, 1e-6f) << static_cast<int>(m.ease);
    EXPECT_GT(Host::EvaluateEase(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(Host::EvaluateEase(Ease::InBack, 0.3f), 0.0f);
}

TEST_F(TweenTest, ValueTweenStartsFromTheValueAfterItsDelayAndEndsOnTime) {
    std::vector<int> completedAt;
    value = 1;
    Frame();
    // Made in frame 1 with a delay of 0.2 s, so it starts in frame 3 and has played its 0.4 s by
    // frame 7.
    FloatTo(3, 0.4f).SetEase(Ease::Linear).SetDelay(0.2f).OnComplete([&] {
        completedAt.push_back(static_cast<int>(Host::Time::FrameCount()));
    });
    Tweens::Update();  // made in this frame: this frame's time does not count for it
    Frame();
    value = 2;  // changed during the delay: the tween starts from here
    Frame();
    EXPECT_EQ(value, 2);
    // Plays 0.1 of the 0.4 s on the way from 2 to 3, which gives 2 + 0.25.
    Frame();
    EXPECT_FLOAT_EQ(value, 2.25f);
    Frames(3);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completedAt, std::vector<int>{7});
    Frames(2);
    EXPECT_EQ(completedAt.size(), 1u);

    Host::Vector2 pos{0, 0};
    Host::Color color{1, 1, 1, 1};
    Tweens::To<Host::Vector2>([&] { return pos; }, [&](Host::Vector2 v) { pos = v; }, {4, -2}, 0.2f)
        .SetEase(Ease::Linear);
    Tweens::To<Host::Color>([&] { return color; }, [&](Host::Color c) { color = c; }, {1, 0, 0, 0}, 0.2f)
        .SetEase(Ease::Linear);
    // Half of 0.2 s: the components move separately, y from 0 to -1 and alpha from 1 to 0.5.
    Frame();
    EXPECT_FLOAT_EQ(pos.x, 2);
    EXPECT_FLOAT_EQ(pos.y, -1);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    Frame();
    EXPECT_EQ(pos, (Host::Vector2{4, -2}));
    EXPECT_EQ(color, (Host::Color{1, 0, 0, 0}));
}

TEST_F(TweenTest, UnscaledTweensPlayWhileTheGameIsPaused) {
    float scaled = 0, unscaled = 0, byDefault = 0;
    bool called = false;
    Host::Time::SetTimeScale(0);
    Tweens::To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.2f);
    Tweens::To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 0.2f).SetUpdate(true);
    // The default is taken when a tween is made. The first tween above stays scaled, and the two
    // made below keep ignoring the time scale after the default is put back.
    Tweens::SetDefaultIgnoreTimeScale(true);
    Tweens::To<float>([&] { return byDefault; }, [&](float v) { byDefault = v; }, 1, 0.2f);
    Tweens::DelayedCall(0.1f, [&] { called = true; });
    Tweens::SetDefaultIgnoreTimeScale(false);
    Frames(2);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(byDefault, 1);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, TweensOfAGoneTargetAreKilledSilentlyAndKillByTargetStopsTheRest) {
    auto target = std::make_unique<Owner>();
    auto other = std::make_unique<Owner>();
    int setterCalls = 0, completes = 0;
    Tween bound = Tweens::To<float>([] { return 0.0f; }, [&](float) { ++setterCalls; }, 1, 1)
                      .SetTarget(target.get())
                      .OnComplete([&] { ++completes; });
    // Taken while the tween is still active. The silent kill has to end this task too, or a
    // coroutine awaiting the tween would hang.
    Host::Task<void> awaited = bound.AsTask();
    Frame();
    EXPECT_EQ(setterCalls, 1);
    // The next update finds the target gone and ends the tween before calling the setter, so the
    // count stays at 1.
    target.reset();
    Frames(20);
    EXPECT_EQ(setterCalls, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(bound.IsActive());
    EXPECT_TRUE(awaited.IsCompleted());

    value = 0;
    Tween a = FloatTo(1, 1).SetTarget(other.get()).OnComplete([&] { ++completes; });
    Tween b = Tweens::DelayedCall(1, [&] { ++completes; }).SetTarget(other.get());
    Tween free = FloatTo(5, 1);
    // Returns how many tweens it ended, here a and b; the third has no target and plays on.
    EXPECT_EQ(Tweens::Kill(other.get()), 2);
    EXPECT_FALSE(a.IsActive() || b.IsActive());
    EXPECT_TRUE(free.IsActive());
    EXPECT_EQ(completes, 0);
    // No frame runs from here to the end of the test, so the untargeted tween, which drives the
    // same value, cannot overwrite the 9.
    Tween c = FloatTo(9, 1).SetTarget(other.get()).OnComplete([&] { ++completes; });
    EXPECT_EQ(Tweens::Kill(other.get(), true), 1);  // completing: jumps to the end, runs OnComplete
    EXPECT_EQ(value, 9);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, SequenceTimeline) {
    std::vector<std::string> trace;
    // The returned callback outlives this call, so it copies the name and refers to the trace,
    // which lives as long as the test.
    auto mark = [&](std::string name) {
        return [&trace, name] { trace.push_back(name + "@" + std::to_string(Host::Time::FrameCount())); };
    };
    // The duration of a delayed call is its wait, so a step leaves its mark at the end of its
    // span, not at the start.
    auto step = [&](std::string name, float duration) { return Tweens::DelayedCall(duration, mark(name)); };
    // The prepended step shifts the rest by 0.1 s: A ends at 0.3 (frame 3) and C at 0.9 (frame 9).
    // B, D and the callback all fall at 0.5 and fire in that order, although D was inserted after
    // the callback.
    Host::Sequence seq = Tweens::Sequence();
    seq.Append(step("A", 0.2f))      // A [0, 0.2]
        .Join(step("B", 0.4f))       // B [0, 0.4]
        .AppendCallback(mark("cb"))  // at 0.4
        .AppendInterval(0.2f)        // to 0.6
        .Append(step("C", 0.2f))     // C [0.6, 0.8]
        .Insert(0.3f, step("D", 0.1f))
        .Prepend(step("P", 0.1f));  // everything 0.1 later
    seq.OnComplete(mark("seq"));
    // Three frames more than the 0.9 s timeline needs, so a step firing twice would show in the
    // trace.
    Frames(12);
    EXPECT_EQ(trace, (std::vector<std::string>{"P@1", "A@3", "B@5", "D@5", "cb@5", "C@9", "seq@9"}));

    // Two tweens of one value in a row, restarting without end: 1 -> 0.8 -> 1 -> 0.8 ...
    value = 1;
    // Made in frame 12, so its cycles of 0.4 s end in frames 16 and 20.
    Host::Sequence glow = Tweens::Sequence();
    std::vector<int64_t> cycleStarts, cycleEnds;
    glow.AppendCallback([&] { cycleStarts.push_back(Host::Time::FrameCount()); })
        .Append(FloatTo(0.8f, 0.2f).SetEase(Ease::Linear))
        .Append(FloatTo(1.0f, 0.2f).SetEase(Ease::Linear))
        .AppendCallback([&] { cycleEnds.push_back(Host::Time::FrameCount()); });
    glow.SetLoops(-1);
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        Frame();
        seen.push_back(value);
    }
    const std::vector<float> expected{0.9f, 0.8f, 0.9f, 1.0f, 0.9f, 0.8f, 0.9f, 1.0f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6f) << i;
    // Callbacks run in every cycle, in the frame the timeline reaches them: where one cycle ends
    // exactly, the next one's start is reached in the same frame, after the end.
    EXPECT_EQ(cycleStarts, (std::vector<int64_t>{13, 16, 20}));
    EXPECT_EQ(cycleEnds, (std::vector<int64_t>{16, 20}));
    // Endless loops do not end by themselves, and the callbacks refer to locals of this test.
    glow.Kill();
    EXPECT_FALSE(glow.IsActive());

    // Back and forth: a tween the timeline passes backwards goes back to where it started.
    float a = 0, b = 0;
    Host::Sequence yoyo = Tweens::Sequence();
    yoyo.Append(Tweens::To<float>([&] { return a; }, [&](float v) { a = v; }, 1, 0.2f).SetEase(Ease::Linear))
        .Append(Tweens::To<float>([&] { return b; }, [&](float v) { b = v; }, 1, 0.2f).SetEase(Ease::Linear));
    // After three frames 0.6 s have passed, 0.5 s of them on the timeline. Folded back at its end
    // of 0.4 s that is position 0.3, halfway through the tween of b.
    yoyo.SetDelay(0.1f).SetLoops(2, LoopType::Yoyo);
    Frames(3, 0.2f);  // timeline at 0.1, 0.3, then back at 0.3
    EXPECT_NEAR(a, 1, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    Frame(0.2f);  // back at 0.1: b's tween is passed backwards in one step
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_EQ(b, 0);
    // The timeline has now run 0.9 s, more than its two passes of 0.4 s, so it stops at the start
    // instead of going past it.
    Frame(0.2f);
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(TweenTest, LoopsPauseKillAndComplete) {
    struct Case {
        LoopType type;
        int loops;
        int frames;
        float expected;
        bool active;
    };
    // One cycle is two frames. Three frames are halfway through the second cycle, 0.5 in both
    // directions; four end it, at 1 for Restart and 0 for Yoyo. 41 frames are 20 full cycles and
    // half of a forward one, so 0.5 again.
    const Case cases[] = {
        {LoopType::Restart, 2, 3, 0.5f, true}, {LoopType::Restart, 2, 4, 1, false},
        {LoopType::Yoyo, 2, 3, 0.5f, true},    {LoopType::Yoyo, 2, 4, 0, false},
        {LoopType::Yoyo, 3, 6, 1, false},      {LoopType::Yoyo, -1, 41, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.loops
                                        << " after " << c.frames);
        ResetAll();
        value = 0;
        Tween t = FloatTo(1, 0.2f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Frames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-5f);
        EXPECT_EQ(t.IsActive(), c.active);
    }

    ResetAll();
    int completes = 0;
    value = 0;
    Tween t = FloatTo(1, 0.4f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Frame();
    // Paused time does not count: five frames later the value is still 0.25, and one frame after
    // Play it is 0.5.
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Frames(5);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    Frame();
    EXPECT_FLOAT_EQ(value, 0.5f);
    // A plain kill leaves the value where it is and does not run OnComplete.
    t.Kill();
    Frames(5);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(completes, 0);

    Tween endless = FloatTo(2, 0.4f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completes; });
    Frame();
    endless.Complete();  // ends the cycle it is in
    EXPECT_EQ(value, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(endless.IsActive());
}

// The frame number is written after the await, so a -1 left in place means that the coroutine has
// not resumed.
Host::Task<int> AwaitTween(Tween t, int* resumedAt) {
    co_await t.AsTask();
    *resumedAt = static_cast<int>(Host::Time::FrameCount());
    co_return 1;
}

TEST_F(TweenTest, AwaitingATweenResumesWhenItCompletesOrIsKilled) {
    int completedAt = -1, killedAt = -1;
    Host::Task<int> done = AwaitTween(FloatTo(1, 0.3f), &completedAt);
    // Both tweens write the same value; this test looks at when they end, not at what they write.
    Tween victim = FloatTo(2, 5);
    Host::Task<int> killed = AwaitTween(victim, &killedAt);
    Frame();
    // Resumes the awaiting coroutine before returning, so killedAt is already 1 without another
    // frame.
    victim.Kill();
    EXPECT_EQ(killedAt, 1);
    Frames(3);
    EXPECT_EQ(completedAt, 3);
    EXPECT_TRUE(done.IsCompleted() && killed.IsCompleted());
    int never = -1;
    EXPECT_TRUE(AwaitTween(victim, &never).IsCompleted());  // an ended tween: at once
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenAndFailuresAreLoggedOnce) {
    int updates = 0;
    // Declared before it is assigned so that the callback can refer to the handle, which is set by
    // the time the first update runs.
    Tween self;
    self = FloatTo(1, 1).OnUpdate([&] {
        if (++updates == 2) self.Kill();
    });
    bool zero = false;
    Tweens::DelayedCall(0, [&] { zero = true; });
    Tween failing = Tweens::DelayedCall(0.1f, [] { throw std::runtime_error("callback failed"); });
    float other = 0;
    Tweens::To<float>([&] { return other; }, [&](float v) { other = v; }, 3, 0.1f);
    // Five frames leave room for a third update or a second log entry, should the kill or the
    // failure not end its tween.
    Frames(5);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(zero);
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 1);
    EXPECT_EQ(log.Count("callback failed"), 1);
    EXPECT_FALSE(failing.IsActive());
    EXPECT_EQ(other, 3);  // the others went on
}

// Delayed calls by the dozen, made, killed and dropped from inside each other's callbacks: each
// fires once, in time then making order, and a reset from inside a callback stops the update.
TEST_F(TweenTest, DelayedCallsFireOnceInOrderWhileCallbacksMakeKillAndDropThem) {
    std::vector<std::string> fired;
    std::vector<Tween> held;
    Tween dropsItself;
    // Each round plays the same four frames: a and c fire in the first, a+ in the second and b,
    // due at 0.25 s, in the third.
    for (int round = 0; round < 3; ++round) {
        const std::string r = std::to_string(round);
        // The returned handle is dropped at once and the call still fires, so a handle is not what
        // keeps a tween alive.
        Tweens::DelayedCall(0.25f, [&fired, r] { fired.push_back(r + "b"); });
        Tweens::DelayedCall(0, [&fired, &held, r] {
            fired.push_back(r + "a");
            // Made now: fires from the next update, after the ones already waiting that are due.
            held.push_back(Tweens::DelayedCall(0, [&fired, r] { fired.push_back(r + "a+"); }));
        });
        Tween killed = Tweens::DelayedCall(0.2f, [&fired, r] { fired.push_back(r + "killed"); });
        // Fires in the first frame of the round, before the 0.2 s call it kills is due.
        Tweens::DelayedCall(0, [killed]() mutable { killed.Kill(); });
        dropsItself = Tweens::DelayedCall(0.1f, [&fired, &dropsItself, r] {
            dropsItself = Tween();  // the last handle goes while the call runs
            // The captures are still read after the last handle has gone, so the callable has to
            // stay alive until its call returns.
            fired.push_back(r + "c");
        });
        Frames(4);
        held.clear();
    }
    std::vector<std::string> expected;
    for (const char* r : {"0", "1", "2"})
        for (const char* what : {"a", "c", "a+", "b"}) expected.push_back(std::string(r) + what);
    EXPECT_EQ(fired, expected);

    fired.clear();
    // The call made next is due in the same update but exists before the reset, so it does not
    // fire. The one made after the reset does, in the following frame.
    Tweens::DelayedCall(0, [&fired] {
        fired.push_back("resets");
        Tweens::Reset();
        Tweens::DelayedCall(0, [&fired] { fired.push_back("after the reset"); });
    });
    Tweens::DelayedCall(0, [&fired] { fired.push_back("dropped"); });
    Frames(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"resets", "after the reset"}));
}

TEST_F(TweenTest, KillByTargetCompletesEveryTweenThereWhileCompletionsMakeAndKillOthers) {
    auto target = std::make_unique<Owner>();
    auto other = std::make_unique<Owner>();
    std::vector<std::string> fired;
    // Made ahead of the three, with another made behind them, so the kill inside a's completion
    // ends tweens on both sides of the one being completed.
    Tween before = Tweens::DelayedCall(1, [&] { fired.push_back("other's, killed first"); }).SetTarget(other.get());
    for (const char* name : {"a", "b", "c"}) {
        // Copied into a string that the lambdas capture by value, since they run after this loop
        // has ended.
        std::string n = name;
        Tweens::DelayedCall(1, [&fired, n] { fired.push_back(n); })
            .SetTarget(target.get())
            .OnComplete([&, n] {
                if (n != "a") return;
                // Killing another target's tweens ends (and would sweep) while this kill walks.
                EXPECT_EQ(Tweens::Kill(other.get()), 2);
                // Made now: not this kill's, it plays on.
                Tweens::DelayedCall(0.05f, [&] { fired.push_back("made by a"); }).SetTarget(target.get());
            });
    }
    Tween after = Tweens::DelayedCall(1, [&] { fired.push_back("other's, killed last"); }).SetTarget(other.get());
    // Counts the three tweens that were there when it began. The call made by a has the same
    // target but is neither counted nor ended.
    EXPECT_EQ(Tweens::Kill(target.get(), true), 3);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(before.IsActive() || after.IsActive());
    Frames(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c", "made by a"}));
}

// Delayed calls keep their callable in the tween when it is small and on the heap when not:
// either way it runs once and is destroyed once, when it has run or the tween is killed.
template <size_t Pad>
struct Counted {
    // Each live copy of the callable holds one reference, so use_count shows how many copies
    // exist.
    std::shared_ptr<int> calls;
    // Sets the size of the object, and with it where the tween keeps it.
    std::array<char, Pad> pad{};
    void operator()() const { ++*calls; }
};

class DelayedCallTest : public FrameTest {
protected:
    template <size_t Pad>
    void Check();
};

template <size_t Pad>
void DelayedCallTest::Check() {
    SCOPED_TRACE(sizeof(Counted<Pad>));
    auto calls = std::make_shared<int>(0);
    Counted<Pad> call{calls};
    Tween fires = Tweens::DelayedCall(0.05f, call);  // copied from an lvalue
    Tween killed = Tweens::DelayedCall(0.05f, Counted<Pad>{calls});
    // The four are the local pointer, the local callable and one copy in each of the two tweens.
    EXPECT_EQ(calls.use_count(), 4);
    killed.Kill();
    EXPECT_EQ(calls.use_count(), 3);  // let go of at once, never run
    Frames(2);
    EXPECT_EQ(*calls, 1);
    // The local pointer and the local callable remain: the tween let its copy go after the run,
    // even though a handle to it is still in scope.
    EXPECT_EQ(calls.use_count(), 2);  // the one that ran is gone too
    Tweens::DelayedCall(0.05f, Counted<Pad>{calls});
    // Destroys the waiting copy without running it, so the reference count falls back to 2 and the
    // run count stays at 1.
    Tweens::Reset();
    EXPECT_EQ(calls.use_count(), 2);
    EXPECT_EQ(*calls, 1);
}

TEST_F(DelayedCallTest, EverySizeRunsOnceAndIsDestroyedOnce) {
    Check<1>();
    Check<40>();   // past std::function's own slot, inside the tween's
    Check<200>();  // too big for the tween: kept on the heap
    bool called = false;
    Tweens::DelayedCall(0, std::function<void()>());  // empty: nothing to run
    Tweens::DelayedCall(0, nullptr);
    // A null of function pointer type, which is a different argument type from the bare nullptr
    // above.
    void (*none)() = nullptr;
    Tweens::DelayedCall(0, none);
    // Made after the three empty calls, so its firing shows that they did not stop the update.
    Tweens::DelayedCall(0, [&called] { called = true; });
    Frames(2);
    EXPECT_TRUE(called);
}

}  // namespace
