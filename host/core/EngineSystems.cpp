#include "host/core/Runtime.h"
#include "host/task/Routine.h"
#include "host/task/Scheduler.h"
#include "host/tween/Tweens.h"

namespace Host {

void Runtime::PumpEngineSystems() {
    TaskScheduler::Pump();
    RoutineRunner::Pump();
    Tweens::Update();
}

void Runtime::ResetEngineSystems() {
    // The scheduler last: it also drops what the other two register while freeing their frames.
    Tweens::Reset();
    RoutineRunner::Reset();
    TaskScheduler::Reset();
}

}  // namespace Host
