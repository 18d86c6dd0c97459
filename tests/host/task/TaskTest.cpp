/*
 * Checks that a coroutine task runs in its caller until it must wait, and that completing a source
 * resumes the waiters inside that same call. The small coroutines between the tests await a task
 * passed in and record what they saw in a trace or in their own result. The tests end the source
 * by value, failure or cancellation and compare order, status and log. Later ones cover waiting
 * for all or the first of several tasks, the log entry for a failure nobody observed, and
 * coroutine frames freed because their wait can no longer end.
 */
#include "host/task/Task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/task/FrameDriver.h"

namespace {

using Host::CompletedTask;
using Host::Task;
using Host::TaskCanceledException;
using Host::TaskCompletionSource;
using HostTest::FrameTest;

class TaskTest : public FrameTest {};

// The first entry is recorded during the call itself and the second once the input has ended, so
// the trace shows which side of the await has been reached.
Task<int> AddLater(Task<int> input, int add, std::vector<std::string>* trace) {
    trace->push_back("before");
    int v = co_await input;
    trace->push_back("after " + std::to_string(v));
    co_return v + add;
}

// No suspension point is reached, so the task has already ended when the call returns.
Task<int> Immediate(int v) {
    co_return v;
}

TEST_F(TaskTest, RunsEagerlyUntilFirstSuspensionAndCompletedAwaitsGoOnAtOnce) {
    std::vector<std::string> trace;
    Task<int> done = AddLater(Immediate(1), 1, &trace);
    EXPECT_TRUE(done.IsCompleted());
    EXPECT_EQ(done.Result(), 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after 1"}));

    trace.clear();
    TaskCompletionSource<int> source;
    Task<int> pending = AddLater(source.Task(), 10, &trace);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_FALSE(pending.IsCompleted());
    // Result does not wait: on a pending task it throws logic_error.
    EXPECT_THROW(pending.Result(), std::logic_error);
    // Resumes AddLater before returning, so 5 + 10 can be read on the next line without stepping a
    // frame.
    source.SetResult(5);
    EXPECT_EQ(pending.Result(), 15);
}

Task<void> Waiter(Task<int> t, std::string name, std::vector<std::string>* trace) {
    int v = co_await t;
    trace->push_back(name + std::to_string(v));
}

TEST_F(TaskTest, ContinuationsRunInlineInsideTheCompletingCallInRegistrationOrder) {
    std::vector<std::string> trace;
    TaskCompletionSource<int> source;
    Task<int> shared = source.Task();
    Task<void> a = Waiter(shared, "a", &trace);
    // b waits on a chain: shared -> c -> b, all resumed inside SetResult.
    Task<int> c = AddLater(shared, 100, &trace);
    Task<void> b = Waiter(c, "b", &trace);
    Task<void> d = Waiter(shared, "d", &trace);
    // Drops the entry AddLater recorded on creation, leaving just the completion order.
    trace.clear();

    // Waiters resume depth first: a, then c, whose end with 7 + 100 at once resumes b, and after
    // that d, which was registered on the shared task later than c.
    source.SetResult(7);
    trace.push_back("SetResult returned");
    EXPECT_EQ(trace, (std::vector<std::string>{"a7", "after 7", "b107", "d7", "SetResult returned"}));
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted() && d.IsCompleted());
    // A later awaiter of the same task continues at once.
    Task<void> late = Waiter(shared, "late", &trace);
    EXPECT_TRUE(late.IsCompleted());
    EXPECT_EQ(trace.back(), "late7");
}

// Ends in a throw on every path, so no co_return is needed; the gate decides whether that happens
// before or after a suspension.
Task<int> FailAfter(Task<void> gate, std::string message) {
    co_await gate;
    throw std::runtime_error(message);
}

// Turns the outcome into a string, so that a test can compare what reached each awaiter.
Task<std::string> Catch(Task<int> t) {
    try {
        co_await t;
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "no exception";
}

TEST_F(TaskTest, FailureReachesEveryAwaiterAndResultRethrows) {
    TaskCompletionSource<void> gate;
    Task<int> failing = FailAfter(gate.Task(), "boom");
    Task<std::string> first = Catch(failing);
    Task<std::string> second = Catch(failing);
    gate.SetResult();
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_EQ(first.Result(), "caught boom");
    EXPECT_EQ(second.Result(), "caught boom");
    EXPECT_THROW(failing.Result(), std::runtime_error);
    // A failure thrown before the first suspension also fails the task instead of escaping.
    TaskCompletionSource<void> done;
    // With the gate already set, co_await does not suspend and the throw happens inside the call
    // to FailAfter.
    done.SetResult();
    Task<int> early = FailAfter(done.Task(), "early");
    EXPECT_TRUE(early.IsFaulted());
    EXPECT_EQ(Host::Log::Describe(early.Exception()), "early");
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);
}

Task<void> ThrowCancel() {
    // The co_await is what makes this function a coroutine; without it the exception would leave
    // the call directly instead of ending a task.
    co_await CompletedTask();
    throw TaskCanceledException();
}

Task<bool> SeesCancel(Task<void> t) {
    try {
        co_await t;
    } catch (const TaskCanceledException&) {
        co_return true;
    }
    co_return false;
}

TEST_F(TaskTest, CancellationFromSourceOrCoroutineIsCancelledNotFailed) {
    TaskCompletionSource<void> source;
    Task<bool> sees = SeesCancel(source.Task());
    source.SetCanceled();
    EXPECT_TRUE(source.Task().IsCanceled());
    EXPECT_FALSE(source.Task().IsFaulted());
    EXPECT_TRUE(sees.Result());
    // A cancelled task has no exception to read, although awaiting it throws
    // TaskCanceledException.
    EXPECT_EQ(source.Task().Exception(), nullptr);

    Task<void> thrown = ThrowCancel();
    EXPECT_TRUE(thrown.IsCanceled());
    EXPECT_THROW(thrown.Result(), TaskCanceledException);
}

// The first completion wins: the Try forms answer a late attempt with false, SetException throws
// logic_error, and the value stays 1.
TEST_F(TaskTest, SourceCompletesOnce) {
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetException(std::make_exception_ptr(std::runtime_error("x"))), std::logic_error);
    EXPECT_EQ(source.Task().Result(), 1);
    EXPECT_EQ(Task<int>::FromResult(3).Result(), 3);
    EXPECT_TRUE(CompletedTask().IsCompleted());
}

// Awaiting is what counts as observing a failure; that the catch discards it makes no difference.
Task<void> Swallow(Task<void> t) {
    try {
        co_await t;
    } catch (...) {
    }
}

TEST_F(TaskTest, UnobservedFailureLogsOnceWhenTheLastHandleGoes) {
    struct Case {
        const char* name;
        // A plain function pointer, so the cases are lambdas without captures. Each gets the task
        // after it has ended.
        void (*touch)(const Task<void>&);
        bool cancel;
        int expected;
    };
    const Case cases[] = {
        {"never looked at", [](const Task<void>&) {}, false, 1},
        {"status asked only", [](const Task<void>& t) { (void)t.IsFaulted(); }, false, 1},
        {"exception read", [](const Task<void>& t) { (void)t.Exception(); }, false, 0},
        {"result read", [](const Task<void>& t) { EXPECT_ANY_THROW(t.Result()); }, false, 0},
        {"awaited", [](const Task<void>& t) { (void)Swallow(t); }, false, 0},
        {"cancelled", [](const Task<void>&) {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        {
            // Source and task both hold on to the outcome, so this scope has to close before the
            // log entry can appear.
            TaskCompletionSource<void> source;
            Task<void> task = source.Task();
            if (c.cancel) {
                source.SetCanceled();
            } else {
                source.SetException(std::make_exception_ptr(std::runtime_error("lost failure")));
            }
            c.touch(task);
            EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);  // not while a handle lives
        }
        EXPECT_EQ(log.Count(Host::LogLevel::Exception), c.expected);
        EXPECT_EQ(log.Count("lost failure"), c.expected);
    }
}

TEST_F(TaskTest, WhenAllGivesValuesInOrderOrTheFirstFailure) {
    TaskCompletionSource<int> a, b, c;
    Task<std::vector<int>> all = Host::WhenAll(std::vector<Task<int>>{a.Task(), b.Task(), c.Task()});
    // Completed in the order c, a, b, yet the values come back in list order: 1, 2, 3.
    c.SetResult(3);
    a.SetResult(1);
    EXPECT_FALSE(all.IsCompleted());
    b.SetResult(2);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

    // With nothing to wait for, an empty list has ended on return. An empty WhenAny throws
    // instead, as no task could win it.
    EXPECT_TRUE(Host::WhenAll(std::vector<Task<void>>{}).IsCompleted());
    {
        TaskCompletionSource<int> good, bad;
        Task<std::vector<int>> failed = Host::WhenAll(std::vector<Task<int>>{good.Task(), bad.Task()});
        bad.SetException(std::make_exception_ptr(std::runtime_error("value failed")));
        good.SetResult(1);
        EXPECT_EQ(Host::Log::Describe(failed.Exception()), "value failed");
    }

    {
        TaskCompletionSource<void> ok, bad1, bad2;
        TaskCompletionSource<bool> flag;
        // Void and bool tasks can be mixed; what counts here is how each one ends, not the value
        // it gives.
        Task<void> mixed = Host::WhenAll(ok.Task(), bad1.Task(), flag.Task(), bad2.Task());
        bad2.SetException(std::make_exception_ptr(std::runtime_error("second")));
        bad1.SetException(std::make_exception_ptr(std::runtime_error("first")));
        ok.SetResult();
        // Two failures do not end it early: WhenAll waits until the last child has ended.
        EXPECT_FALSE(mixed.IsCompleted());
        flag.SetResult(true);
        ASSERT_TRUE(mixed.IsFaulted());
        EXPECT_EQ(Host::Log::Describe(mixed.Exception()), "first");  // list order, not time order
    }
    // The children's failures were observed by WhenAll: nothing is left unobserved.
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);

    TaskCompletionSource<void> done, canceled;
    Task<void> withCancel = Host::WhenAll(done.Task(), canceled.Task());
    canceled.SetCanceled();
    done.SetResult();
    EXPECT_TRUE(withCancel.IsCanceled());
}

Task<std::string> Race(Task<bool> fetch, float timeout) {
    // The coroutine starts eagerly, so the timeout runs from the call to Race, not from a later
    // await of its task.
    Task<void> timer = Host::Delay(timeout);
    Task<void> winner = co_await Host::WhenAny(fetch, timer);
    // Converting to Task<void> keeps the task's identity, so equality tells which one won. A fetch
    // that won has ended, so Result does not find it pending.
    if (winner == Task<void>(fetch)) co_return fetch.Result() ? "fetched" : "refused";
    co_return "timed out";
}

TEST_F(TaskTest, WhenAnyRacesAFetchAgainstADelay) {
    TaskCompletionSource<bool> quick;
    Task<std::string> won = Race(quick.Task(), 1.0f);
    Frames(3);
    quick.SetResult(true);
    EXPECT_EQ(won.Result(), "fetched");

    TaskCompletionSource<bool> slow;
    Task<std::string> lost = Race(slow.Task(), 0.5f);
    // Four frames give 0.4 s of the 0.5 s timeout; the fifth reaches it.
    Frames(4);
    EXPECT_FALSE(lost.IsCompleted());
    Frame();
    EXPECT_EQ(lost.Result(), "timed out");
    // The loser fails later; nobody awaits it, so its failure is logged as unobserved.
    slow.SetException(std::make_exception_ptr(std::runtime_error("late fetch failure")));
    // The failure is logged when the last handle goes, so the race's task and the source are both
    // let go of before the log is read.
    lost = {};
    slow = {};
    EXPECT_EQ(log.Count("late fetch failure"), 1);

    // Already-ended tasks: the first of them in list order.
    Task<Task<void>> any = Host::WhenAny(Task<void>(Task<int>::FromResult(1)), CompletedTask());
    EXPECT_TRUE(any.IsCompleted());
    EXPECT_THROW(Host::WhenAny(std::vector<Task<void>>{}), std::invalid_argument);
}

// The destructor tells a test when the coroutine frame holding this object has been destroyed.
struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
};

Task<void> HoldsFlagWhileWaiting(Task<void> wait, bool* destroyed, bool* resumed) {
    // Built before the wait, so it lives in the suspended frame and is destroyed with it.
    Flag flag{destroyed};
    co_await wait;
    *resumed = true;
}

TEST_F(TaskTest, WaitersOfATaskThatCanNeverEndAreDestroyedWithoutResuming) {
    bool destroyed = false, resumed = false;
    // Declared outside the block so that it can still be asked after the source is gone.
    Task<void> outer;
    {
        TaskCompletionSource<void> source;
        // The waiting frame holds a handle to the very task it waits on. That does not keep the
        // frame alive: what counts is whether a source is left to end the wait.
        outer = HoldsFlagWhileWaiting(source.Task(), &destroyed, &resumed);
        EXPECT_FALSE(destroyed);
    }
    // The last source went away unset: the waiting frame is freed, its locals destroyed.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(outer.IsCompleted());

    // The same when the scheduler drops its waits; a chain of waiters goes with it.
    destroyed = false;
    bool innerDestroyed = false, innerResumed = false;
    Task<void> inner = HoldsFlagWhileWaiting(Host::NextFrame(), &innerDestroyed, &innerResumed);
    Task<void> chained = HoldsFlagWhileWaiting(inner, &destroyed, &resumed);
    // Leaves the parameter inside the chained coroutine as a handle on inner; the reset still
    // frees both frames.
    inner = {};
    Host::TaskScheduler::Reset();
    EXPECT_TRUE(innerDestroyed);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(innerResumed || resumed);
    Frame();
    EXPECT_FALSE(chained.IsCompleted());
}

}  // namespace
