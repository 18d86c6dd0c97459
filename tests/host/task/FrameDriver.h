#pragma once

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/core/Object.h"
#include "host/core/Time.h"
#include "host/task/Routine.h"
#include "host/task/Scheduler.h"
#include "host/tween/Tweens.h"

namespace HostTest {

/// A plain scene object to own routines and be a tween target.
class Owner : public Host::Object {};

/// Fresh time, tasks, routines and tweens per test; frames stepped by hand in the loop's order.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        Host::Log::SetConsoleEnabled(false);
        ResetAll();
    }
    ~FrameTest() override {
        ResetAll();
        Host::Log::SetConsoleEnabled(true);
    }

    static void ResetAll() {
        Host::Tweens::Reset();
        Host::RoutineRunner::Reset();
        Host::TaskScheduler::Reset();
        Host::Time::Reset();
    }

    /// One frame of `dt` unscaled seconds: time, then tasks, routines and tweens.
    static void Frame(float dt = 0.1f) {
        Host::Time::BeginFrame(dt);
        Host::TaskScheduler::Pump();
        Host::RoutineRunner::Pump();
        Host::Tweens::Update();
    }
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    Host::LogCapture log;
};

}  // namespace HostTest
