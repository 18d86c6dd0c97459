/*
 * Drives the helper that turns a callback-style operation into a task several callers can wait on.
 * Process starts an operation, or joins the one already running, and Resolve ends it, runs the
 * finalizer and hands the result to the waiters. The tests play the part of whoever answers, so an
 * operation stays open until they call Resolve or, where the helper has a time-out, until
 * simulated frames carry the clock past it. The last test looks at the shared displayer that
 * MediationManager hands out.
 */
#include "Runtime/Ads/AsyncHelper.h"

#include <gtest/gtest.h>

#include "plexo/ads/AdSupport.h"

namespace Plexo {
namespace {

using Testing::AdsFixture;
using Testing::ResultOf;

class AsyncHelperTest : public AdsFixture {};

TEST_F(AsyncHelperTest, CallersWhileInFlightShareOneOperationAndOnlyTheFirstFinalizerRuns) {
    AsyncHelper<AdResult> helper;
    int processed = 0;
    std::vector<std::string> finalized;
    Host::Task<AdResult> first =
        helper.Process([&] { ++processed; }, [&](AdResult) { finalized.push_back("first"); });
    // This call joins the open operation, so its processor is not run and its finalizer is
    // dropped. A caller can't count on its own callbacks being used, only on getting the shared
    // result.
    Host::Task<AdResult> second =
        helper.Process([&] { ++processed; }, [&](AdResult) { finalized.push_back("second"); });
    EXPECT_TRUE(first == second);
    EXPECT_EQ(processed, 1);
    EXPECT_TRUE(helper.IsProcessing());
    EXPECT_FALSE(first.IsCompleted());

    helper.Resolve(AdResult::Canceled);
    EXPECT_EQ(ResultOf(first), AdResult::Canceled);
    EXPECT_EQ(ResultOf(second), AdResult::Canceled);
    EXPECT_EQ(finalized, std::vector<std::string>{"first"});
    EXPECT_FALSE(helper.IsProcessing());
}

TEST_F(AsyncHelperTest, AfterItSettlesTheNextCallStartsAfresh) {
    AsyncHelper<bool> helper;
    int processed = 0;
    Host::Task<bool> first = helper.Process([&] { ++processed; }, nullptr);
    helper.Resolve(true);
    Host::Task<bool> second = helper.Process([&] { ++processed; }, nullptr);
    EXPECT_FALSE(first == second);
    EXPECT_EQ(processed, 2);
    EXPECT_FALSE(second.IsCompleted()) << "a new operation, not the settled one";
    helper.Resolve(false);
    // Results belong to the operation, so resolving the second with false must leave the true of
    // the first alone.
    EXPECT_EQ(ResultOf(first), true);
    EXPECT_EQ(ResultOf(second), false);
}

// An awaiter that reacts to the result by starting the next operation (a waterfall trying its next
// child) must start a real one, not be handed the one that just ended.
Host::Task<AdResult> ShowTwice(IAsyncHelper<AdResult>* helper, int* processed, bool* busyWhenResumed) {
    Host::Task<AdResult> first = helper->Process([processed] { ++*processed; }, nullptr);
    // The coroutine resumes here inside the test's call to Resolve, with no frame in between, so
    // the next Process runs before Resolve has returned.
    co_await first;
    *busyWhenResumed = helper->IsProcessing();
    Host::Task<AdResult> second = helper->Process([processed] { ++*processed; }, nullptr);
    const AdResult result = co_await second;
    co_return result;
}

TEST_F(AsyncHelperTest, AnAwaiterStartingTheNextOperationInsideResolveStartsARealOne) {
    AsyncHelper<AdResult> helper;
    int processed = 0;
    // Starts as true so the check below also fails if the coroutine never resumed and never wrote
    // to it.
    bool busyWhenResumed = true;
    Host::Task<AdResult> both = ShowTwice(&helper, &processed, &busyWhenResumed);
    helper.Resolve(AdResult::Failed);
    EXPECT_FALSE(busyWhenResumed) << "idle before the awaiters run";
    EXPECT_EQ(processed, 2);
    // The helper must not clear its state after resuming the waiters, since that would wipe out
    // the operation they have just started.
    EXPECT_TRUE(helper.IsProcessing());
    EXPECT_FALSE(both.IsCompleted()) << "the second operation waits for its own result";
    helper.Resolve(AdResult::Completed);
    EXPECT_EQ(ResultOf(both), AdResult::Completed);
}

TEST_F(AsyncHelperTest, ResolveWhileIdleDoesNothing) {
    AsyncHelper<AdResult> helper;
    helper.Resolve(AdResult::Completed);
    EXPECT_FALSE(helper.IsProcessing());
    // Both callbacks may be null; the operation is still open and waits for a Resolve.
    Host::Task<AdResult> next = helper.Process(nullptr, nullptr);
    EXPECT_FALSE(next.IsCompleted()) << "a stray resolve left nothing behind";
}

TEST_F(AsyncHelperTest, AThrowingProcessorOrFinalizerIsLoggedAndTheOperationStillSettles) {
    struct Case {
        const char* name;
        bool processorThrows;
        bool finalizerThrows;
        AdResult resolved;  // by the test, when the processor did not throw
        AdResult expected;
    } const cases[] = {
        {"processor throws: settles at once as failed", true, false, AdResult::Completed, AdResult::Failed},
        {"finalizer throws: the result still arrives", false, true, AdResult::Completed, AdResult::Completed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::LogCapture log;
        AsyncHelper<AdResult> helper;
        Host::Task<AdResult> task = helper.Process(
            [&] {
                if (c.processorThrows) throw std::runtime_error("native call failed");
            },
            [&](AdResult) {
                if (c.finalizerThrows) throw std::runtime_error("finalizer failed");
            });
        // A throwing processor has settled the task as Failed inside Process, so only the other
        // case needs an answer from the test.
        if (!c.processorThrows) helper.Resolve(c.resolved);
        EXPECT_EQ(ResultOf(task), c.expected);
        EXPECT_FALSE(helper.IsProcessing());
        EXPECT_EQ(log.Count(Host::LogLevel::Exception), 1);
        int processed = 0;
        Host::Task<AdResult> next = helper.Process([&] { ++processed; }, nullptr);
        EXPECT_EQ(processed, 1) << "the helper is free again";
    }
}

TEST_F(AsyncHelperTest, ATimeOutSettlesAnUnansweredOperationAndOnlyThatOne) {
    Host::LogCapture log;
    AsyncHelper<AdResult> helper(5.0f, AdResult::Failed);
    Host::Task<AdResult> lost = helper.Process(nullptr, nullptr);
    // 4.9 s is one frame short of the 5 s limit and the next 0.1 s frame reaches it, which pins
    // the time-out to that frame.
    Run(4.9, 0.1f);
    EXPECT_FALSE(lost.IsCompleted());
    Run(0.1, 0.1f);
    EXPECT_EQ(ResultOf(lost), AdResult::Failed);
    EXPECT_FALSE(helper.IsProcessing());
    EXPECT_EQ(log.Count("not answered within 5000 ms"), 1);

    // An operation resolved in time is not touched by its timer, nor is the next one by the old timer.
    Host::Task<AdResult> answered = helper.Process(nullptr, nullptr);  // at 5 s; its timer ends at 10 s
    Run(1.0, 0.1f);
    helper.Resolve(AdResult::Completed);
    Run(2.0, 0.1f);
    Host::Task<AdResult> next = helper.Process(nullptr, nullptr);  // at 8 s
    // The clock goes 5, 6, 8 and now 10.5 s. The first timer ended at 10 s while the later
    // operation, due at 13 s, was running, so a timer that only asked whether the helper is busy
    // would have failed the wrong one.
    Run(2.5, 0.1f);                                                // past the first timer's end
    EXPECT_EQ(ResultOf(answered), AdResult::Completed);
    EXPECT_FALSE(next.IsCompleted()) << "the earlier timer belongs to an earlier operation";
    Run(2.5, 0.1f);
    EXPECT_EQ(ResultOf(next), AdResult::Failed) << "its own timer, 5 s after it started";
    helper.Resolve(AdResult::Completed);  // a late close finds the helper idle
    EXPECT_FALSE(helper.IsProcessing());
}

TEST_F(AsyncHelperTest, TheSharedDisplayerIsOneForTheProcessAndHasTheShowTimeOut) {
    auto& manager = MediationManager::Instance();
    EXPECT_EQ(&manager, &MediationManager::Instance());
    ASSERT_NE(manager.AdDisplayer(), nullptr);
    EXPECT_EQ(manager.AdDisplayer(), MediationManager::Instance().AdDisplayer());
    auto* helper = dynamic_cast<AsyncHelper<AdResult>*>(manager.AdDisplayer().get());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->TimeOut(), MediationManager::kShowTimeOut);
    EXPECT_FALSE(helper->IsProcessing());
}

}  // namespace
}  // namespace Plexo
