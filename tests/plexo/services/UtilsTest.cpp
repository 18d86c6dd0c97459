/*
 * Checks flag texts, starting tasks without awaiting them, and cancellation tokens. The NoAwait
 * tests open a gate task by hand to choose when the started work fails, before or after a
 * cancellation, and then count entries in the captured log. Continuations run inside SetResult, so
 * the counts can be read straight after it.
 */
#include "Runtime/Services/Utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Runtime/Services/CancellationToken.h"
#include "host/core/Log.h"
#include "host/task/Task.h"

namespace {

using Host::Task;
using Host::TaskCompletionSource;
using Plexo::Utils;

class UtilsTest : public ::testing::Test {
protected:
    UtilsTest() { Host::Log::SetConsoleEnabled(false); }
    ~UtilsTest() override { Host::Log::SetConsoleEnabled(true); }

    // Counts by level, so it also catches an entry whose text a test did not expect.
    int Exceptions() const { return log.Count(Host::LogLevel::Exception); }

    Host::LogCapture log;
};

TEST_F(UtilsTest, FlagTexts) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Only the exact lower-case word counts as true: other casing, a leading space, "1", empty and
    // null all give false.
    const Case cases[] = {{"true", true}, {"TRUE", false},  {"True", false},  {"1", false},
                          {"", false},    {"false", false}, {" true", false}, {nullptr, false}};
    for (const Case& c : cases) EXPECT_EQ(Utils::ToBool(c.text), c.expected) << (c.text ? c.text : "null");
    EXPECT_TRUE(Utils::ToBool(std::string("true")));
    EXPECT_EQ(Utils::ToString(true), "true");
    EXPECT_EQ(Utils::ToString(false), "false");
}

// Both parameters are taken by value and so live in the coroutine's frame. The message is still
// valid when the gate opens, long after the starting lambda has returned.
Task<void> FailsWhenOpened(Task<void> gate, std::string message) {
    co_await gate;
    throw std::runtime_error(message);
}

TEST_F(UtilsTest, NoAwaitLogsEachFailureOnceAndNeverFailsTheCaller) {
    TaskCompletionSource<void> gate;
    EXPECT_NO_THROW(Utils::NoAwait([&] { return FailsWhenOpened(gate.Task(), "later"); }));
    EXPECT_EQ(Exceptions(), 0);
    gate.SetResult();
    EXPECT_EQ(Exceptions(), 1);
    EXPECT_EQ(log.Count("later"), 1);

    log.Clear();
    // This one fails before its first suspension, so the failure is there before NoAwait can wait
    // on anything. It must be logged just the same and not reach the caller.
    EXPECT_NO_THROW(Utils::NoAwait([]() -> Task<void> { throw std::runtime_error("while starting"); }));
    EXPECT_EQ(log.Count("while starting"), 1);

    log.Clear();
    TaskCompletionSource<void> canceled;
    Utils::NoAwait([] { return Host::CompletedTask(); });
    Utils::NoAwait([&] { return canceled.Task(); });
    canceled.SetCanceled();
    EXPECT_EQ(Exceptions(), 0);
}

TEST_F(UtilsTest, NoAwaitKeepsTheCallableAliveAcrossSuspensions) {
    TaskCompletionSource<void> gate;
    std::string seen;
    {
        auto text = std::make_shared<std::string>("captured");
        // The lambda object holds the captures; the coroutine reads them after it resumes.
        Utils::NoAwait([text, &gate, &seen]() -> Task<void> {
            co_await gate.Task();
            seen = *text;
        });
    }
    gate.SetResult();
    EXPECT_EQ(seen, "captured");
}

TEST_F(UtilsTest, CancellableNoAwaitStopsWatchingOnCancelButLosesNoFailure) {
    {
        Plexo::CancellationTokenSource source;
        TaskCompletionSource<void> gate;
        Utils::NoAwait([&] { return FailsWhenOpened(gate.Task(), "before cancel"); }, source.Token());
        gate.SetResult();
        EXPECT_EQ(log.Count("before cancel"), 1);
        // Cancelling after the failure was logged must not report it again.
        source.Cancel();
    }
    {
        Plexo::CancellationTokenSource source;
        TaskCompletionSource<void> gate;
        Utils::NoAwait([&] { return FailsWhenOpened(gate.Task(), "after cancel"); }, source.Token());
        // Cancelled while the gate is still closed, so the failure arrives when NoAwait has
        // stopped watching.
        source.Cancel();
        gate.SetResult();
    }
    // Not watched after the cancellation: the task's own unobserved-failure entry reports it, once.
    EXPECT_EQ(log.Count("after cancel"), 1);
    EXPECT_NO_THROW(Utils::NoAwait([]() -> Task<void> { throw std::runtime_error("start"); },
                                   Plexo::CancellationToken()));
    EXPECT_EQ(log.Count("start"), 1);
    // One entry from each of the three cases; the unobserved-failure entry is written at the
    // Exception level too.
    EXPECT_EQ(Exceptions(), 3);
}

TEST_F(UtilsTest, CancellationRunsCallbacksOnceInOrder) {
    Plexo::CancellationTokenSource source;
    Plexo::CancellationToken token = source.Token();
    std::string order;
    token.Register([&] { order += "a"; });
    int removed = token.Register([&] { order += "x"; });
    token.Register([&] { order += "b"; });
    // Removing the middle callback must leave the order of the others alone: "ab", with no "x".
    token.Unregister(removed);
    EXPECT_FALSE(token.IsCancellationRequested());
    source.Cancel();
    // A second Cancel does nothing; if it ran the callbacks again, the order would read "abab".
    source.Cancel();
    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(token.IsCancellationRequested());
    // With cancellation already requested nothing is stored, so -1 comes back instead of a handle
    // for Unregister.
    EXPECT_EQ(token.Register([&] { order += "c"; }), -1);  // already cancelled: at once
    EXPECT_EQ(order, "abc");
    EXPECT_FALSE(Plexo::CancellationToken().CanBeCanceled());
}

}  // namespace
