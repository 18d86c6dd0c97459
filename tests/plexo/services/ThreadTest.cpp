/*
 * Moves work between threads and checks where and when it runs. Work handed to the library thread
 * from elsewhere waits in a queue until the dispatcher drains it, which here happens in
 * driver_.Step(); the test's own thread plays the library thread. Work for the native main thread
 * goes the other way, through the installed implementation, and delayed work is found again by an
 * integer key. Tests that swap the implementation put null back at the end.
 */
#include "Runtime/Services/Thread.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/Services/MainThreadDispatcher.h"
#include "Runtime/Services/MessageBridge.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/native/NativeHost.h"
#include "host/task/Task.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

using Testing::NativeFixture;

// Joining before returning means the work is over when the call ends, so locals captured by
// reference need no lock, and whatever has not run by then is waiting in a queue.
void OnOtherThread(std::function<void()> work) { std::thread(std::move(work)).join(); }

class ThreadTest : public NativeFixture {};

TEST_F(ThreadTest, LibraryThreadRunsAtOnceOtherThreadsAtTheNextDrain) {
    std::vector<std::string> ran;
    EXPECT_TRUE(Thread::RunOnLibraryThread([&] { ran.push_back("main"); }));
    EXPECT_EQ(ran, std::vector<std::string>{"main"});

    bool queued = true;
    OnOtherThread([&] {
        EXPECT_FALSE(Thread::IsLibraryThread());
        // RunOnLibraryThread returns true when it ran the work at once and false when it queued
        // it, hence the negation.
        queued = !Thread::RunOnLibraryThread([&] {
            EXPECT_TRUE(Thread::IsLibraryThread());
            ran.push_back("other");
        });
    });
    EXPECT_TRUE(queued);
    EXPECT_EQ(ran.size(), 1u) << "nothing runs before the drain";
    driver_.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "other"}));
}

TEST_F(ThreadTest, TheDispatcherIsOnePersistentObject) {
    auto* object = driver_.runtime().Find("Plexo Main Thread Dispatcher");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<MainThreadDispatcher>(), nullptr);
    EXPECT_EQ(object->scene(), driver_.runtime().PersistentScene());
    // A repeated Initialize must find the existing dispatcher; the count below stays at one.
    Thread::Initialize();
    EXPECT_EQ(driver_.runtime().FindObjectsOfType<MainThreadDispatcher>().size(), 1u);
}

TEST_F(ThreadTest, SeveralProducersKeepTheirOrderAndAllRunInOneDrain) {
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&ran, p] {
            // The producers only enqueue. The vector is touched by the queued actions alone, which
            // run one after another in the drain, so it needs no lock. p and i are copied because
            // the loops have moved on by then.
            for (int i = 0; i < 50; ++i) Thread::RunOnLibraryThread([&ran, p, i] { ran.emplace_back(p, i); });
        });
    for (auto& t : producers) t.join();
    driver_.Step();
    ASSERT_EQ(ran.size(), 200u);
    // next[p] is the index expected from producer p. The producers may interleave freely: (0,0),
    // (2,0), (0,1) passes, whereas (0,1) before (0,0) fails.
    int next[4] = {0, 0, 0, 0};
    for (auto [p, i] : ran) EXPECT_EQ(i, next[p]++) << "producer " << p;
}

TEST_F(ThreadTest, AThrowingActionIsLoggedAndTheDrainGoesOn) {
    Host::LogCapture log;
    bool after = false;
    OnOtherThread([&] {
        Thread::RunOnLibraryThread([] { throw std::runtime_error("boom"); });
        // Queued behind the throwing action, so it runs only if the drain survives the exception.
        Thread::RunOnLibraryThread([&] { after = true; });
    });
    driver_.Step();
    EXPECT_TRUE(after);
    EXPECT_EQ(log.Count("boom"), 1);
}

TEST_F(ThreadTest, WorkQueuedDuringADrainRunsInTheSameDrainFromTheMainThreadAndNextFrameFromOthers) {
    auto* dispatcher = driver_.runtime().FindObjectOfType<MainThreadDispatcher>();
    std::vector<std::string> ran;
    OnOtherThread([&] {
        Thread::RunOnLibraryThread([&] {
            ran.push_back("first");
            // Three ways to add work during a drain. Dispatch queues even on the library thread,
            // so "joined" lands behind "second" but still in this drain. RunOnLibraryThread runs
            // "inline" on the spot. The same call from another thread leaves "native" for the next
            // Step.
            dispatcher->Dispatch([&] { ran.push_back("joined"); });
            Thread::RunOnLibraryThread([&] { ran.push_back("inline"); });
            OnOtherThread([&] { Thread::RunOnLibraryThread([&] { ran.push_back("native"); }); });
        });
        Thread::RunOnLibraryThread([&] { ran.push_back("second"); });
    });
    driver_.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "inline", "second", "joined"}));
    driver_.Step();
    EXPECT_EQ(ran.back(), "native");
}

// A native call made from a drained action, whose native side waits for a thread that dispatches:
// a drain that held the queue's lock would wait for that thread forever.
TEST_F(ThreadTest, ASynchronousNativeCallFromADrainedActionDoesNotDeadlock) {
    class Blocking final : public Host::Native::NativePlugin {
    public:
        void Attach(Host::Native::NativeHost& host) override {
            host.RegisterCall("BlockingCall", [&host](const std::string&) {
                // The join holds back the answer until Send has returned on the other thread, so
                // Call cannot finish unless Send gets through during the drain.
                std::thread([&host] { host.Send("BlockingEvent", "from native"); }).join();
                return std::string("answered");
            });
        }
        void Detach(Host::Native::NativeHost& host) override { host.Unregister("BlockingCall"); }
    };
    Host::Native::DesktopNativeHalf::RegisterPlugin("Blocking", [] { return std::make_unique<Blocking>(); });
    Host::Native::Interop::FindClass("com.plexo.internal.CorvanePluginManager")
        ->CallStatic("addPlugin", {std::string("Blocking")});
    Internal::MessageBridge bridge;
    std::string event;
    bridge.RegisterHandler([&](const std::string& m) { event = m; }, "BlockingEvent");

    std::string answer;
    // Queued from another thread so that Call happens inside the drain; made directly from the
    // test it would run outside one.
    OnOtherThread([&] { Thread::RunOnLibraryThread([&] { answer = bridge.Call("BlockingCall", ""); }); });
    driver_.Step();
    EXPECT_EQ(answer, "answered");
    EXPECT_EQ(event, "") << "the event raised on a native thread during the drain waits for the next one";
    driver_.Step();
    EXPECT_EQ(event, "from native");
}

// A new runtime without Thread::Initialize yet: the dispatcher of earlier start-ups is gone.
class ThreadStartTest : public Testing::RuntimeFixture {};

TEST_F(ThreadStartTest, WorkQueuedBeforeInitializeIsKeptForTheFirstDrain) {
    Host::Native::DesktopNativeHalf::Install();
    bool ran = false;
    // No dispatcher exists yet, so the queue itself has to hold the action until Initialize
    // creates one.
    OnOtherThread([&] { Thread::RunOnLibraryThread([&] { ran = true; }); });
    driver_.Step();
    EXPECT_FALSE(ran) << "no dispatcher yet";
    Thread::Initialize();
    driver_.Step();
    EXPECT_TRUE(ran);
    Host::Native::DesktopNativeHalf::Uninstall();
}

TEST_F(ThreadTest, SwitchToLibraryThreadResumesThereAtTheNextDrain) {
    struct Probe {
        // The parameters are copied into the coroutine's frame, but the pointers still refer to
        // the test's locals, which must outlive the resumption.
        static Host::Task<void> Run(int* mainThread, int* resumedOn) {
            co_await Thread::SwitchToLibraryThread();
            *resumedOn = Thread::GetCurrentThreadId();
        }
    };
    int mainThread = Thread::GetCurrentThreadId();
    int resumedOn = 0;
    Host::Task<void> task;
    OnOtherThread([&] { task = Probe::Run(&mainThread, &resumedOn); });
    EXPECT_FALSE(task.IsCompleted());
    driver_.Step();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(resumedOn, mainThread);

    resumedOn = 0;
    EXPECT_TRUE(Probe::Run(&mainThread, &resumedOn).IsCompleted()) << "already there: no wait";
}

TEST_F(ThreadTest, NativeMainThreadRunnablesRunThereAndDelayedKeysCount) {
    // These are atomic because the native main thread writes them while the test thread polls.
    std::atomic<int> instantOn{0};
    std::atomic<int> delayedRuns{0};
    std::atomic<bool> sawMain{false};
    EXPECT_FALSE(Thread::IsMainThread());
    EXPECT_TRUE(Thread::RunOnMainThread([&] {
        instantOn = Thread::GetCurrentThreadId();
        sawMain = Thread::IsMainThread();
    }));
    Thread::RunOnMainThreadDelayed([&] { ++delayedRuns; }, 0.01f);
    // Waits at most 1000 * 5 ms, about five seconds, and stops as soon as both runnables have been
    // seen.
    for (int i = 0; i < 1000 && (instantOn == 0 || delayedRuns == 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(instantOn.load(), 0);
    EXPECT_NE(instantOn.load(), Thread::GetCurrentThreadId());
    EXPECT_TRUE(sawMain.load());
    EXPECT_EQ(delayedRuns.load(), 1);
}

TEST_F(ThreadTest, DelayedKeysStartAtOneAndAStaleKeyRunsNothing) {
    // A native side that only records the keys it is given.
    struct Keys final : Internal::IThreadImpl {
        std::vector<int>* keys;
        explicit Keys(std::vector<int>* k) : keys(k) {}
        bool IsMainThread() override { return false; }
        bool RunOnMainThread() override { return true; }
        void RunOnMainThreadDelayed(int key, float) override { keys->push_back(key); }
    };
    std::vector<int> keys;
    Thread::SetImpl(std::make_unique<Keys>(&keys));
    int runs = 0;
    Thread::RunOnMainThreadDelayed([&] { ++runs; }, 1);
    Thread::RunOnMainThreadDelayed([&] { ++runs; }, 1);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1], keys[0] + 1);
    // A key is used up by its first callback. Repeating keys[1] finds nothing, -5 was never handed
    // out, so runs stays at 1; keys[0] still works afterwards, which shows that order does not
    // matter.
    Thread::plexo_runOnMainThreadDelayedCallback(keys[1]);
    Thread::plexo_runOnMainThreadDelayedCallback(keys[1]);
    Thread::plexo_runOnMainThreadDelayedCallback(-5);
    EXPECT_EQ(runs, 1);
    Thread::plexo_runOnMainThreadDelayedCallback(keys[0]);
    EXPECT_EQ(runs, 2);
    Thread::plexo_runOnMainThreadCallback();  // empty instant queue: nothing
    // The recorder holds a raw pointer to the local vector, so it is taken out before that vector
    // goes.
    Thread::SetImpl(nullptr);
}

TEST_F(ThreadTest, EditorSideRunsAtOnceAndDelaysByWholeMilliseconds) {
    Thread::SetImpl(Thread::MakeEditorImpl());
    bool instant = false;
    EXPECT_TRUE(Thread::IsMainThread());
    EXPECT_TRUE(Thread::RunOnMainThread([&] { instant = true; }));
    EXPECT_TRUE(instant);

    bool delayed = false;
    // 0.25 s is 250 ms. Four frames of 0.05 s reach 200 ms and must not fire it; the fifth reaches
    // 250 ms and does.
    Thread::RunOnMainThreadDelayed([&] { delayed = true; }, 0.25f);
    Host::Time::SetTimeScale(0);  // the timer is unscaled time
    driver_.RunFrames(4, 0.05f);
    EXPECT_FALSE(delayed);
    driver_.Step(0.05f);
    EXPECT_TRUE(delayed);
    Host::Time::SetTimeScale(1);
    Thread::SetImpl(nullptr);
}

}  // namespace
}  // namespace Plexo
