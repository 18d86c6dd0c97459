#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "host/native/NativeThreads.h"

namespace {

using namespace std::chrono_literals;

// Stopped while it waits for a work that is not due yet, the looper lets go of the queue it waits
// on (the sanitizer build catches a wait that still reads the cleared queue) and runs nothing more.
TEST(LooperThreadTest, StoppedWhileWaitingForALaterWorkItEndsWithoutRunningIt) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ran{0};
        Host::Native::LooperThread looper;
        looper.Start("looper-test");
        looper.Post([&] { ++ran; }, 10s);
        std::this_thread::sleep_for(1ms);  // most rounds find the looper inside its timed wait
        looper.Stop();
        looper.Post([&] { ++ran; });
        EXPECT_EQ(ran.load(), 0);
    }
}

}  // namespace
