/*
 * Checks that coroutines can co_await a resource request and an awaiter completed by hand. Small
 * helper coroutines wrap each await in a Host::Task, so a test can look at IsCompleted and Result
 * from outside. A request's result arrives when the fixture's driver steps a frame, while a
 * SimpleCoroutineAwaiter ends when the test calls Complete with a value or an exception.
 */
#include "Runtime/Services/IEnumeratorAwaitExtensions.h"

#include <gtest/gtest.h>

#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

class AwaitExtensionsTest : public Testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Thread::SetImpl(Thread::MakeEditorImpl());
        Thread::Initialize();
    }
    void TearDown() override { Thread::SetImpl(nullptr); }
};

struct Clip {
    std::string path;
};

// Takes the request by value, so the coroutine frame holds its own copy while it is suspended and
// the caller's temporary may go.
Host::Task<std::string> LoadName(ResourceRequest<Clip> request) {
    std::shared_ptr<Clip> clip = co_await IEnumeratorAwaitExtensions::GetAwaiter(request);
    co_return clip ? clip->path : std::string("none");
}

TEST_F(AwaitExtensionsTest, AResourceRequestGivesTheLoadedObjectOrNothingAFrameLater) {
    Host::Task<std::string> found = LoadName({[] { return std::make_shared<Clip>(Clip{"Audio/hit"}); }});
    Host::Task<std::string> missing = LoadName({[] { return std::shared_ptr<Clip>(); }});
    EXPECT_FALSE(found.IsCompleted());
    driver_.Step();
    EXPECT_EQ(found.Result(), "Audio/hit");
    EXPECT_EQ(missing.Result(), "none");
}

// The awaiter is passed by value, yet completing the test's object resumes the waiters, so copies
// must share their state.
Host::Task<int> Wait(SimpleCoroutineAwaiter<int> awaiter) { co_return co_await awaiter; }

TEST_F(AwaitExtensionsTest, EveryWaiterResumesAndFailuresAreRethrown) {
    SimpleCoroutineAwaiter<int> awaiter;
    Host::Task<int> first = Wait(awaiter);
    Host::Task<int> second = Wait(awaiter);
    awaiter.Complete(7, nullptr);
    EXPECT_EQ(first.Result(), 7);
    EXPECT_EQ(second.Result(), 7) << "a second waiter is not lost";
    EXPECT_EQ(Wait(awaiter).Result(), 7) << "awaiting a completed awaiter goes on at once";

    SimpleCoroutineAwaiter<int> failing;
    Host::Task<int> failed = Wait(failing);
    failing.Complete(0, std::make_exception_ptr(std::runtime_error("load failed")));
    EXPECT_THROW(failed.Result(), std::runtime_error);
}

}  // namespace
}  // namespace Plexo
