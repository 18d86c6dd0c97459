#include "host/task/Scheduler.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "host/core/Time.h"
#include "host/task/TimeTolerance.h"

namespace Host {
namespace {

enum class WaitKind { NextFrame, Delay, Until };

struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    int64_t frame = 0;  // frame in which it was registered, then the last frame it counted
    double seconds = 0;
    double elapsed = 0;
    bool unscaled = false;
    std::function<bool()> predicate;
    TaskCompletionSource<void> source;
};

struct SchedulerState {
    std::vector<Wait> waits;
    uint64_t epoch = 0;  // bumped by Reset, so a pump notices a reset made by what it resumed
    bool pumping = false;
};

SchedulerState& State() {
    static SchedulerState* state = new SchedulerState();  // never destroyed: frames may outlive exit order
    return *state;
}

Task<void> Register(Wait wait) {
    wait.frame = Time::FrameCount();
    Task<void> task = wait.source.Task();
    State().waits.push_back(std::move(wait));
    return task;
}

}  // namespace

void TaskScheduler::Pump() {
    SchedulerState& s = State();
    if (s.pumping) return;  // a pump resumed code that pumps again: the outer pump goes on
    s.pumping = true;
    const int64_t frame = Time::FrameCount();
    const uint64_t epoch = s.epoch;
    std::vector<Wait> current = std::move(s.waits);
    s.waits.clear();
    std::vector<Wait> kept;
    for (Wait& w : current) {
        if (s.epoch != epoch) break;  // reset from inside: the rest is dropped with `current`
        if (w.frame >= frame) {
            kept.push_back(std::move(w));
            continue;
        }
        bool done = false;
        std::exception_ptr error;
        switch (w.kind) {
            case WaitKind::NextFrame:
                done = true;
                break;
            case WaitKind::Delay:
                w.elapsed += w.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
                w.frame = frame;
                done = w.elapsed + Internal::kTimeTolerance >= w.seconds;
                break;
            case WaitKind::Until:
                w.frame = frame;
                try {
                    done = w.predicate();
                } catch (...) {
                    error = std::current_exception();
                }
                break;
        }
        if (!done && !error) {
            kept.push_back(std::move(w));
            continue;
        }
        TaskCompletionSource<void> source = std::move(w.source);
        if (error) {
            source.SetException(error);
        } else {
            source.SetResult();
        }
    }
    if (s.epoch == epoch) {
        // Waits registered during this pump come after the ones that were already waiting.
        kept.insert(kept.end(), std::make_move_iterator(s.waits.begin()),
                    std::make_move_iterator(s.waits.end()));
        s.waits = std::move(kept);
    }
    s.pumping = false;
    // Anything left in `current` or `kept` after a reset is destroyed here, outside the loop.
}

void TaskScheduler::Reset() {
    SchedulerState& s = State();
    ++s.epoch;
    std::vector<Wait> dropped = std::move(s.waits);
    s.waits.clear();
    // Destroying the waits destroys the coroutines waiting on them; they may register new waits,
    // which a reset also drops.
    dropped.clear();
    while (!s.waits.empty()) {
        dropped = std::move(s.waits);
        s.waits.clear();
        dropped.clear();
    }
}

size_t TaskScheduler::PendingCount() {
    return State().waits.size();
}

Task<void> NextFrame() {
    return Register(Wait{});
}

Task<void> Delay(float seconds, bool ignoreTimeScale) {
    Wait w;
    w.kind = WaitKind::Delay;
    w.seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    w.unscaled = ignoreTimeScale;
    return Register(std::move(w));
}

Task<void> WaitUntil(std::function<bool()> predicate) {
    if (!predicate) throw std::invalid_argument("WaitUntil needs a predicate");
    try {
        if (predicate()) return CompletedTask();
    } catch (...) {
        TaskCompletionSource<void> source;
        source.SetException(std::current_exception());
        return source.Task();
    }
    Wait w;
    w.kind = WaitKind::Until;
    w.predicate = std::move(predicate);
    return Register(std::move(w));
}

}  // namespace Host
