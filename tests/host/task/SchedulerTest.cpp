/*
 * Checks when waits on the frame scheduler end: delays, next-frame waits and polled conditions.
 * The tests create waits, which come back as tasks, and then step the fixture's frames; the pump
 * in a frame ends the waits that are due and resumes the coroutines awaiting them. Results are
 * read from a trace of names and frame numbers, from call counts or from the number of frames
 * taken. Extra explicit pumps show that waits advance per frame, not per pump.
 */
#include "host/task/Scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/task/FrameDriver.h"

namespace {

using Host::Task;
using HostTest::FrameTest;

class SchedulerTest : public FrameTest {
protected:
    // Frames (of `dt`) until `task` ends, at most `limit`; -1 when it did not.
    static int FramesUntil(const Task<void>& task, float dt, int limit = 200) {
        // Counting starts at 1, so the result is the number of the frame that ended the task. The
        // limit keeps a paused delay, which would wait forever, from hanging the test.
        for (int i = 1; i <= limit; ++i) {
            Frame(dt);
            if (task.IsCompleted()) return i;
        }
        return -1;
    }
};

TEST_F(SchedulerTest, DelayCountsFrameTimesFromTheNextFrame) {
    struct Case {
        float seconds;
        float dt;
        float timeScale;
        bool ignoreTimeScale;
        int frames;  // -1: never
    };
    // A delay ends in the first frame whose summed time reaches it: 0.25 s at 0.1 s ends in frame
    // 3 (0.3), and 0.5 s at half speed gains 0.05 s a frame and takes 10.
    const Case cases[] = {
        {0, 0.1f, 1, false, 1},  // a delay of 0 still waits for the next pump
        {-1, 0.1f, 1, false, 1},
        {0.3f, 0.1f, 1, false, 3},  // float frames that sum to the delay reach it
        {1, 1 / 60.0f, 1, false, 60},
        {0.25f, 0.1f, 1, false, 3},
        {0.5f, 0.1f, 0.5f, false, 10},  // scaled time runs at half speed
        {0.5f, 0.1f, 0.5f, true, 5},
        {0.5f, 0.1f, 0, false, -1},  // paused: a scaled delay never ends
        {0.5f, 0.1f, 0, true, 5},    // an unscaled one does
        {0, 0.1f, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << "s dt " << c.dt << " scale " << c.timeScale
                                        << (c.ignoreTimeScale ? " unscaled" : " scaled"));
        ResetAll();
        Host::Time::SetTimeScale(c.timeScale);
        Frame();  // the registering frame's own time must not count
        Task<void> delay = Host::Delay(c.seconds, c.ignoreTimeScale);
        EXPECT_FALSE(delay.IsCompleted());
        Host::TaskScheduler::Pump();  // a second pump in the same frame changes nothing
        EXPECT_FALSE(delay.IsCompleted());
        EXPECT_EQ(FramesUntil(delay, c.dt), c.frames);
    }
}

Task<void> Steps(std::vector<std::string>* trace) {
    trace->push_back("start");
    co_await Host::NextFrame();
    trace->push_back("frame " + std::to_string(Host::Time::FrameCount()));
    co_await Host::NextFrame();
    trace->push_back("frame " + std::to_string(Host::Time::FrameCount()));
    // A zero delay costs a frame just as NextFrame does, hence frame 4 in the test below.
    co_await Host::Delay(0);
    trace->push_back("frame " + std::to_string(Host::Time::FrameCount()));
}

TEST_F(SchedulerTest, WaitsRegisteredDuringAPumpWaitForTheNextFrame) {
    std::vector<std::string> trace;
    Frame();
    Task<void> steps = Steps(&trace);  // registered during frame 1
    Host::TaskScheduler::Pump();       // frame 1's own pump: not yet
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "frame 2", "frame 3", "frame 4"}));
    EXPECT_TRUE(steps.IsCompleted());
    EXPECT_EQ(Host::TaskScheduler::PendingCount(), 0u);
}

// The wait is taken by value, so the coroutine frame keeps its own handle while suspended and the
// caller can pass a temporary.
Task<void> Named(Task<void> wait, std::string name, std::vector<std::string>* trace) {
    co_await wait;
    trace->push_back(name);
}

TEST_F(SchedulerTest, WaitsEndingInOnePumpResumeInRegistrationOrder) {
    std::vector<std::string> trace;
    int calls = 0;
    Task<void> a = Named(Host::Delay(0.2f), "delay", &trace);
    // Creation makes call 1, frame 1 call 2 and frame 2 call 3, so this ends in the same pump as
    // the 0.2 s delay registered before it.
    Task<void> b = Named(Host::WaitUntil([&] { return ++calls >= 3; }), "until", &trace);
    Task<void> c = Named(Host::NextFrame(), "next", &trace);
    Frame();
    EXPECT_EQ(trace, std::vector<std::string>{"next"});
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"next", "delay", "until"}));
}

TEST_F(SchedulerTest, WaitUntilIsAskedAtOnceThenOncePerFrame) {
    int calls = 0;
    bool ready = true;
    Task<void> at_once = Host::WaitUntil([&] {
        ++calls;
        return ready;
    });
    EXPECT_TRUE(at_once.IsCompleted());
    EXPECT_EQ(calls, 1);

    calls = 0;
    ready = false;
    Task<void> later = Host::WaitUntil([&] {
        ++calls;
        return ready;
    });
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 4);
    Host::TaskScheduler::Pump();
    EXPECT_EQ(calls, 4);  // not twice in one frame
    ready = true;
    Frame();
    EXPECT_TRUE(later.IsCompleted());
    // One more frame after the end: a finished wait no longer asks its predicate, so the count
    // stays at 5.
    Frame();
    EXPECT_EQ(calls, 5);

    // The first ask happens inside WaitUntil itself, so the predicate stays quiet until armed and
    // the throw comes from a pump.
    bool armed = false;
    Task<void> failing = Host::WaitUntil([&]() -> bool {
        if (armed) throw std::runtime_error("predicate failed");
        return false;
    });
    armed = true;
    Frame();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_EQ(Host::Log::Describe(failing.Exception()), "predicate failed");
}

TEST_F(SchedulerTest, ResetDropsWaitsAndTheirWaiters) {
    std::vector<std::string> trace;
    Task<void> a = Named(Host::Delay(1), "a", &trace);
    Task<void> b = Named(Host::NextFrame(), "b", &trace);
    EXPECT_EQ(Host::TaskScheduler::PendingCount(), 2u);
    Host::TaskScheduler::Reset();
    EXPECT_EQ(Host::TaskScheduler::PendingCount(), 0u);
    // Twenty frames outlast the 1 s delay, so a wait that survived the reset would show up in the
    // trace.
    Frames(20);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(a.IsCompleted());
}

}  // namespace
