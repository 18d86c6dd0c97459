/*
 * Checks how Forget and Then carry a task's outcome onward, with each task settled by hand through
 * a TaskCompletionSource. The calls are made while the sources are still pending, so a result,
 * failure or cancellation reaches them only when the test sets it. Forget is judged by the
 * captured log entries, Then by the state of the tasks it returns.
 */
#include "game/utils/TaskExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/core/Log.h"
#include "host/task/Task.h"

namespace {

using Host::Task;
using Host::TaskCompletionSource;
using Ironvale::Utils::TaskExtensions;

class GameTaskExtensionsTest : public ::testing::Test {
protected:
    GameTaskExtensionsTest() { Host::Log::SetConsoleEnabled(false); }
    ~GameTaskExtensionsTest() override { Host::Log::SetConsoleEnabled(true); }

    Host::LogCapture log;
};

TEST_F(GameTaskExtensionsTest, ForgetWritesOneExceptionEntryForAFailureOnly) {
    TaskCompletionSource<void> failing, fine, canceled;
    TaskCompletionSource<int> valued;
    TaskExtensions::Forget(failing.Task());
    TaskExtensions::Forget(fine.Task());
    TaskExtensions::Forget(canceled.Task());
    TaskExtensions::Forget(valued.Task());
    fine.SetResult();
    canceled.SetCanceled();
    valued.SetResult(3);
    // Success, cancellation and a dropped int value must log nothing, so the single entry counted
    // below can only come from the failing source.
    EXPECT_TRUE(log.Entries().empty());
    failing.SetException(std::make_exception_ptr(std::runtime_error("tutorial step failed")));
    failing = {};  // observed by Forget: no second, unobserved-failure entry
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, Host::LogLevel::Exception);
    EXPECT_EQ(log.Entries()[0].message, "tutorial step failed");
    EXPECT_NO_THROW(TaskExtensions::Forget(Task<void>()));
}

// Turns either outcome into text, so the caller can read it with Result(): a value of 5 gives "5",
// a runtime_error its message after "rethrown: ".
Task<std::string> Await(Task<int> t) {
    try {
        co_return std::to_string(co_await t);
    } catch (const std::runtime_error& e) {
        co_return std::string("rethrown: ") + e.what();
    }
}

TEST_F(GameTaskExtensionsTest, ThenOfAFailedTaskNeverRunsItsActionAndRethrowsWhenAwaited) {
    TaskCompletionSource<int> source;
    bool called = false;
    Task<void> after = TaskExtensions::Then(source.Task(), [&](int) { called = true; });
    Task<int> mapped = TaskExtensions::Then(source.Task(), [&](int v) {
        called = true;
        return v + 1;
    });
    // Converting to Task<void> drops the value, which covers the form of Then whose action takes
    // no argument.
    Task<void> plain = TaskExtensions::Then(Task<void>(source.Task()), [&] { called = true; });
    Task<std::string> awaited = Await(mapped);
    source.SetException(std::make_exception_ptr(std::runtime_error("load failed")));
    EXPECT_FALSE(called);
    EXPECT_TRUE(after.IsFaulted());
    EXPECT_TRUE(plain.IsFaulted());
    EXPECT_EQ(awaited.Result(), "rethrown: load failed");
    (void)after.Exception();
    (void)plain.Exception();

    TaskCompletionSource<int> good;
    Task<int> doubled = TaskExtensions::Then(good.Task(), [](int v) { return v * 2; });
    good.SetResult(4);
    EXPECT_EQ(doubled.Result(), 8);
}

}  // namespace
