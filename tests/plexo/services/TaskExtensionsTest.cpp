/*
 * Chains actions onto tasks and drops tasks unawaited, then checks what becomes of success,
 * failure and cancellation. The tests hold a TaskCompletionSource for each input, attach the
 * continuation while it is still pending, then complete it by hand. No loop or frame is driven in
 * between, so continuations must run inside the completing call. Failures are compared by their
 * text in the task or in the captured log.
 */
#include "Runtime/Services/TaskExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/task/Task.h"

namespace {

using Host::Task;
using Host::TaskCompletionSource;
using Plexo::TaskExtensions;

class TaskExtensionsTest : public ::testing::Test {
protected:
    // The console switch is static and would stay off for later tests, so the destructor turns it
    // back on. The capture member is built before this body runs and still records with the
    // console off.
    TaskExtensionsTest() { Host::Log::SetConsoleEnabled(false); }
    ~TaskExtensionsTest() override { Host::Log::SetConsoleEnabled(true); }

    Host::LogCapture log;
};

enum class Outcome { Succeed, Fail, Cancel };

// The value is used only for Succeed; the other two outcomes ignore it. A void source has no value
// to set, which is why the test below spells out the same three cases for it.
template <typename T>
void End(TaskCompletionSource<T>& source, Outcome outcome, T value) {
    switch (outcome) {
        case Outcome::Succeed:
            source.SetResult(value);
            break;
        case Outcome::Fail:
            source.SetException(std::make_exception_ptr(std::runtime_error("input failed")));
            break;
        case Outcome::Cancel:
            source.SetCanceled();
            break;
    }
}

// Exactly one of the three end states may show: for Fail, IsFaulted is true and IsCanceled false,
// for Cancel the reverse, and for Succeed both are false. The exception is read only when there
// should be one.
void ExpectLike(const Task<void>& chained, Outcome outcome) {
    ASSERT_TRUE(chained.IsCompleted());
    EXPECT_EQ(chained.IsFaulted(), outcome == Outcome::Fail);
    EXPECT_EQ(chained.IsCanceled(), outcome == Outcome::Cancel);
    if (outcome == Outcome::Fail) {
        EXPECT_EQ(Host::Log::Describe(chained.Exception()), "input failed");
    }
}

TEST_F(TaskExtensionsTest, ThenRunsOnlyAfterSuccessAndPassesFailureAndCancellationOn) {
    for (Outcome outcome : {Outcome::Succeed, Outcome::Fail, Outcome::Cancel}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        std::vector<std::string> calls;
        TaskCompletionSource<void> plain;
        TaskCompletionSource<int> valued;
        Task<void> a = TaskExtensions::Then(plain.Task(), [&] { calls.push_back("action"); });
        Task<void> b =
            TaskExtensions::Then(valued.Task(), [&](int v) { calls.push_back("with " + std::to_string(v)); });
        // A second continuation on the same task as the one above: a single completion has to
        // serve both.
        Task<std::string> c =
            TaskExtensions::Then(valued.Task(), [&](int v) { return std::to_string(v * 2); });
        EXPECT_TRUE(calls.empty());
        if (outcome == Outcome::Succeed) {
            plain.SetResult();
        } else if (outcome == Outcome::Fail) {
            plain.SetException(std::make_exception_ptr(std::runtime_error("input failed")));
        } else {
            plain.SetCanceled();
        }
        // With 21 as input, the void action records "with 21" and the returning one yields 21 * 2,
        // the text "42". The plain source was completed earlier, so "action" comes first in the
        // list.
        End(valued, outcome, 21);
        ExpectLike(a, outcome);
        ExpectLike(b, outcome);
        ExpectLike(c, outcome);
        if (outcome == Outcome::Succeed) {
            EXPECT_EQ(calls, (std::vector<std::string>{"action", "with 21"}));
            EXPECT_EQ(c.Result(), "42");
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    TaskCompletionSource<void> ok;
    // Here the input succeeds and the action itself throws. The exception must end up in the
    // chained task, not escape from SetResult.
    Task<void> throwing = TaskExtensions::Then(ok.Task(), [] { throw std::logic_error("action failed"); });
    ok.SetResult();
    ASSERT_TRUE(throwing.IsFaulted());
    EXPECT_EQ(Host::Log::Describe(throwing.Exception()), "action failed");
}

TEST_F(TaskExtensionsTest, ForgetWritesTwoErrorLinesForAFailureOnly) {
    TaskCompletionSource<void> failing, fine, canceled;
    TaskExtensions::Forget(failing.Task());
    TaskExtensions::Forget(fine.Task());
    TaskExtensions::Forget(canceled.Task());
    fine.SetResult();
    canceled.SetCanceled();
    // Read before the failure is set, so it proves that success and cancellation write nothing.
    EXPECT_TRUE(log.Entries().empty());
    failing.SetException(std::make_exception_ptr(std::out_of_range("index 7 past the end")));
    // Replacing the source gives up the test's hold on the failed task. A failure that nobody had
    // observed would be reported by now, and the count of two below would be exceeded.
    failing = {};
    std::vector<Host::LogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);  // and no unobserved-failure entry afterwards
    EXPECT_EQ(entries[0].level, Host::LogLevel::Error);
    EXPECT_EQ(entries[0].message, "index 7 past the end");
    EXPECT_EQ(entries[1].level, Host::LogLevel::Error);
    EXPECT_EQ(entries[1].message, "exception type: std::out_of_range");
}

}  // namespace
