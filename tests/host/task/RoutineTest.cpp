/*
 * Runs coroutines through the routine runner and checks in which frame each of their steps
 * happens. A routine is started for an owner, runs its first step inside Start, and then goes on
 * from one pump to the next until it ends, throws, is stopped or loses its owner. The small
 * coroutines here write to traces, counters and flags through pointers, and the tests compare
 * these after stepping frames by hand. The runner is shared by all tests, so routines that never
 * end have to be cleared before the locals they point to go away.
 */
#include "host/task/Routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/task/FrameDriver.h"

namespace {

using Host::Routine;
using Host::RoutineHandle;
using Host::RoutineRunner;
using HostTest::FrameTest;
using HostTest::Owner;

class RoutineTest : public FrameTest {
protected:
    // Held by pointer so that a test can destroy the owner while its routines are still waiting.
    std::unique_ptr<Owner> owner = std::make_unique<Owner>();
    // Destroyed before the base class resets the runner, so a routine still waiting at that point
    // must not write here while it is torn down.
    std::vector<std::string> trace;
};

// Adds the frame number to an entry: "step0@1" is a step run after one Frame since the reset.
std::string At(const std::string& what) {
    return what + "@" + std::to_string(Host::Time::FrameCount());
}

// Takes one step more than the count: with 2 it runs step0, step1 and then a last step that writes
// the end.
Routine Counter(std::vector<std::string>* trace, int steps) {
    for (int i = 0; i < steps; ++i) {
        trace->push_back(At("step" + std::to_string(i)));
        co_yield Host::WaitForNextFrame{};
    }
    trace->push_back(At("end"));
}

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOneStepPerFrame) {
    Frame();
    RoutineHandle h = RoutineRunner::Start(owner.get(), Counter(&trace, 2));
    EXPECT_EQ(trace, std::vector<std::string>{"step0@1"});
    RoutineRunner::Pump();  // same frame: the routine yielded in it, so it waits
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_TRUE(RoutineRunner::IsRunning(h));
    Frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0@1", "step1@2", "end@3"}));
    EXPECT_FALSE(RoutineRunner::IsRunning(h));

    // An empty owner gives an invalid handle, and the coroutine's body is never entered.
    EXPECT_FALSE(RoutineRunner::Start(Host::Ref<Host::Object>(), Counter(&trace, 1)).IsValid());
    EXPECT_EQ(trace.size(), 3u);  // nothing ran for a missing owner
}

Routine WaitThenMark(float seconds, bool realtime, bool* done) {
    if (realtime) {
        co_yield Host::WaitForSecondsRealtime{seconds};
    } else {
        co_yield Host::WaitForSeconds{seconds};
    }
    *done = true;
}

TEST_F(RoutineTest, WaitsInSecondsFollowOrIgnoreTheTimeScale) {
    struct Case {
        float seconds;
        bool realtime;
        float timeScale;
        int frames;  // -1: never
    };
    // A frame is 0.1 s, so 0.3 s takes three frames and 0.4 s at double speed only two. A wait of
    // 0 still takes one frame, even when scaled time stands still.
    const Case cases[] = {
        {0.3f, false, 1, 3}, {0.3f, true, 1, 3}, {0.3f, false, 0, -1},
        {0.3f, true, 0, 3},  {0, false, 0, 1},   {0.4f, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.seconds << (c.realtime ? " realtime" : " scaled") << " scale " << c.timeScale);
        // The case that never finishes leaves a routine pointing at its own iteration's flag, so
        // it is dropped here. The time scale is set after this, since time is reset too.
        ResetAll();
        Host::Time::SetTimeScale(c.timeScale);
        bool done = false;
        RoutineRunner::Start(owner.get(), WaitThenMark(c.seconds, c.realtime, &done));
        int frames = -1;
        // Fifty frames without an end count as never, and the result stays -1.
        for (int i = 1; i <= 50 && frames < 0; ++i) {
            Frame();
            if (done) frames = i;
        }
        EXPECT_EQ(frames, c.frames);
    }
}

Routine Inner(std::vector<std::string>* trace) {
    trace->push_back(At("inner start"));
    co_yield Host::WaitForNextFrame{};
    trace->push_back(At("inner end"));
}

// The co_return is what makes this a coroutine, as nothing else in the body does.
Routine Empty(std::vector<std::string>* trace) {
    trace->push_back(At("empty"));
    co_return;
}

Routine Outer(std::vector<std::string>* trace, bool* ready) {
    trace->push_back(At("outer start"));
    co_yield Inner(trace);
    trace->push_back(At("outer after inner"));
    co_yield Empty(trace);  // ends in its first step: the outer goes on in the same step
    trace->push_back(At("outer after empty"));
    co_yield Host::WaitForCondition{[ready] { return *ready; }};
    trace->push_back(At("outer end"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirstAndConditionsAreAskedAtOnce) {
    bool ready = false;
    RoutineRunner::Start(owner.get(), Outer(&trace, &ready));
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start@0", "inner start@0"}));
    // A single step carries the inner routine to its end, the outer past it, through the empty one
    // and up to the condition, which does not hold yet.
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start@0", "inner start@0", "inner end@1",
                                               "outer after inner@1", "empty@1", "outer after empty@1"}));
    Frame();
    EXPECT_EQ(trace.size(), 6u);
    ready = true;
    Frame();
    EXPECT_EQ(trace.back(), "outer end@3");

    trace.clear();
    ready = true;
    RoutineRunner::Start(owner.get(), Outer(&trace, &ready));
    Frame();
    EXPECT_EQ(trace.back(), "outer end@4");  // a condition that already holds does not wait
}

// Lives inside a coroutine's frame, so its destructor shows when that frame is destroyed.
struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
};

Routine Forever(int* steps, bool* destroyed) {
    Flag flag{destroyed};
    while (true) {
        ++*steps;
        co_yield Host::WaitForNextFrame{};
    }
}

TEST_F(RoutineTest, RoutineOfAGoneOwnerIsDroppedWithoutRunningFurther) {
    int steps = 0, otherSteps = 0;
    bool destroyed = false, otherDestroyed = false;
    auto other = std::make_unique<Owner>();
    RoutineRunner::Start(owner.get(), Forever(&steps, &destroyed));
    RoutineRunner::Start(other.get(), Forever(&otherSteps, &otherDestroyed));
    Frames(2);
    // One step inside Start and one in each of the two frames.
    EXPECT_EQ(steps, 3);
    owner.reset();
    Frames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(otherSteps, 5);
    EXPECT_FALSE(otherDestroyed);
    ResetAll();  // the routines left point at this test's locals
    EXPECT_TRUE(otherDestroyed);
}

Routine Throws(std::vector<std::string>* trace) {
    trace->push_back("before");
    co_yield Host::WaitForNextFrame{};
    co_yield Inner(trace);
    throw std::runtime_error("step failed");
}

TEST_F(RoutineTest, ExceptionInAStepLogsOnceAndEndsOnlyThatRoutine) {
    int steps = 0;
    bool destroyed = false;
    RoutineHandle failing = RoutineRunner::Start(owner.get(), Throws(&trace));
    RoutineRunner::Start(owner.get(), Forever(&steps, &destroyed));
    // The exception comes in the second frame, once the nested routine has ended. The other
    // routine keeps its pace: one step in Start and four in the frames.
    Frames(4);
    EXPECT_FALSE(RoutineRunner::IsRunning(failing));
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 1);
    EXPECT_EQ(log.Count("step failed"), 1);
    EXPECT_EQ(steps, 5);
    ResetAll();
}

// The first step runs inside Start, before the caller has stored the handle, so the pointer may be
// read only after the first yield.
Routine StopsItself(RoutineHandle* self, int* steps) {
    ++*steps;
    co_yield Host::WaitForNextFrame{};
    ++*steps;
    // The coroutine is running at this moment, and a frame may be destroyed only while suspended,
    // so the step still goes on to its next yield.
    RoutineRunner::Stop(*self);
    co_yield Host::WaitForNextFrame{};
    ++*steps;
}

TEST_F(RoutineTest, StopFromOutsideOrInsideAndStopAllByOwner) {
    int a = 0, b = 0, c = 0, selfSteps = 0;
    bool da = false, db = false, dc = false;
    auto other = std::make_unique<Owner>();
    RoutineHandle ha = RoutineRunner::Start(owner.get(), Forever(&a, &da));
    RoutineRunner::Start(owner.get(), Forever(&b, &db));
    RoutineRunner::Start(other.get(), Forever(&c, &dc));
    RoutineHandle self;
    self = RoutineRunner::Start(other.get(), StopsItself(&self, &selfSteps));

    // Stopping a waiting routine destroys its frame at once, without a further pump.
    RoutineRunner::Stop(ha);
    EXPECT_TRUE(da);
    Frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(selfSteps, 2);
    Frame();
    EXPECT_EQ(selfSteps, 2);  // stopped from its own step: no step after that

    // Ends the routines of this owner only. The second counter stays at 3, one step in Start and
    // two in frames, while the other owner's goes on to 4.
    RoutineRunner::StopAll(owner.get());
    EXPECT_TRUE(db);
    EXPECT_FALSE(dc);
    Frame();
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 4);
    ResetAll();
    EXPECT_TRUE(dc);
}

}  // namespace
