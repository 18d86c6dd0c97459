#pragma once

#include <cstddef>
#include <functional>

#include "host/task/Task.h"

namespace Host {

/// Resumes the timing waits below once per frame. Main thread only.
///
/// A wait registered while frame N runs (Time::FrameCount() == N: during its Update, during this
/// pump, anywhere) is first looked at by the pump of frame N + 1, so every resumption happens in a
/// later frame than the one that asked for it, and a frame's time is never counted for a wait
/// that started inside that frame. Waits are resumed in registration order, inline (see Task).
class TaskScheduler {
public:
    /// The frame loop calls this once per frame after Update, when Host::Time already holds the
    /// frame's times. Ends the NextFrame waits and the expired delays and true wait-untils of earlier
    /// frames. Waits registered by the code it resumes are looked at in the next frame.
    static void Pump();
    /// Drops every wait without resuming it (a new runtime): the coroutines waiting on them are
    /// destroyed (see Task).
    static void Reset();
    /// Number of waits not yet ended.
    static size_t PendingCount();
};

/// Ends at the pump of the next frame.
Task<void> NextFrame();

/// Ends at the first pump where the frame times summed since the frame after this call reach
/// `seconds` (within a microsecond, so float frame times that add up to it count): scaled frame
/// times (Time::DeltaTime) by default, unscaled ones when `ignoreTimeScale`. Under time scale 0 a
/// scaled delay above 0 never ends; a delay of 0 (or less) ends at the next frame's pump.
Task<void> Delay(float seconds, bool ignoreTimeScale = false);

/// Ends once `predicate` is true: asked at once (already ended when it holds), then once per pump
/// from the next frame on. A predicate that throws fails the task with its exception.
Task<void> WaitUntil(std::function<bool()> predicate);

}  // namespace Host
