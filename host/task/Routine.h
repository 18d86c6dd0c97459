#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "host/core/Object.h"

namespace Host {

/// What a routine waits for when it yields (co_yield one of these, or a nested Routine).
/// Resume at the next frame's pump.
struct WaitForNextFrame {};
/// Resume once the scaled frame times summed from the next frame on reach `seconds`.
struct WaitForSeconds {
    float seconds = 0;
};
/// As WaitForSeconds with unscaled frame times: also runs while the time scale is 0.
struct WaitForSecondsRealtime {
    float seconds = 0;
};
/// Resume once `predicate` is true: asked at once (the routine goes on in the same step when it
/// holds), then once per pump from the next frame on.
/// Name the predicate before yielding it: g++ 12 destroys a capturing lambda temporary inside
/// `co_yield WaitForCondition{[x] {...}}` twice.
struct WaitForCondition {
    std::function<bool()> predicate;
};

class Routine;

namespace Internal {

struct RoutineYield {
    enum class Kind { NextFrame, Seconds, Realtime, Condition, Nested };
    Kind kind = Kind::NextFrame;
    float seconds = 0;
    std::function<bool()> predicate;
    std::coroutine_handle<> nested;  // owned here until the runner takes it
};

struct RoutineAccess;

}  // namespace Internal

/// A frame-stepped routine: a coroutine that co_yields what it waits for between its steps, run by
/// RoutineRunner. Calling a routine function only creates it; nothing runs before Start. Routines
/// cannot co_await tasks (start a task from a step instead).
///
/// Owns its coroutine frame. A lambda routine's captures live in the lambda, not in the frame:
/// write routines as functions that take what they need by value.
class Routine {
public:
    class promise_type {
    public:
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_always final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always yield_value(WaitForNextFrame) {
            yielded = Internal::RoutineYield{};
            return {};
        }
        std::suspend_always yield_value(WaitForSeconds w) {
            yielded = Internal::RoutineYield{Internal::RoutineYield::Kind::Seconds, w.seconds, {}, {}};
            return {};
        }
        std::suspend_always yield_value(WaitForSecondsRealtime w) {
            yielded = Internal::RoutineYield{Internal::RoutineYield::Kind::Realtime, w.seconds, {}, {}};
            return {};
        }
        std::suspend_always yield_value(WaitForCondition w) {
            yielded = Internal::RoutineYield{
                Internal::RoutineYield::Kind::Condition, 0, std::move(w.predicate), {}};
            return {};
        }
        /// The nested routine runs to its end before this one goes on.
        std::suspend_always yield_value(Routine nested);

        template <typename U>
        void await_transform(U&&) = delete;  // routines wait by yielding

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type() {
            if (yielded.nested) yielded.nested.destroy();
        }

        Internal::RoutineYield yielded;
        std::exception_ptr error;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (frame_) frame_.destroy();
            frame_ = std::exchange(other.frame_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (frame_) frame_.destroy();
    }

    bool IsValid() const { return static_cast<bool>(frame_); }

private:
    friend struct Internal::RoutineAccess;
    explicit Routine(std::coroutine_handle<promise_type> frame) : frame_(frame) {}

    std::coroutine_handle<promise_type> frame_;
};

inline std::suspend_always Routine::promise_type::yield_value(Routine nested) {
    yielded =
        Internal::RoutineYield{Internal::RoutineYield::Kind::Nested, 0, {}, std::exchange(nested.frame_, {})};
    return {};
}

namespace Internal {

/// The runner's way to the frames of routines.
struct RoutineAccess {
    static std::coroutine_handle<Routine::promise_type> Frame(const Routine& routine) {
        return routine.frame_;
    }
    static Routine Adopt(std::coroutine_handle<> frame) {
        return Routine(std::coroutine_handle<Routine::promise_type>::from_address(frame.address()));
    }
};

}  // namespace Internal

/// Names one started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;

    bool IsValid() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

/// Runs routines, each bound to an owner. Main thread only.
///
/// - Start runs the routine's first step at once, inside the call.
/// - A routine that yielded in frame N is looked at by the pump of frame N + 1 or later; waits in
///   seconds sum the frame times from the frame after the yield (see TaskScheduler for the exact
///   rule). Routines started or resumed during a pump wait for the next one.
/// - Before each step the owner is checked: a routine whose owner reads null is dropped without
///   running further (its frame is destroyed).
/// - An exception leaving a step writes one exception entry to the log and ends the routine (with
///   the routines it nested); the other routines go on.
/// - Stop, StopAll and Reset may be called from inside a step, also for the running routine: it
///   ends when the step returns.
class RoutineRunner {
public:
    /// Starts `routine` for `owner`; returns an empty handle (and runs nothing) when the owner is gone.
    static RoutineHandle Start(Ref<Object> owner, Routine routine);
    /// Ends a routine without running it further; nothing for an ended or empty handle.
    static void Stop(RoutineHandle handle);
    /// Ends every routine of `owner` (also once the owner is gone).
    static void StopAll(Ref<Object> owner);
    static bool IsRunning(RoutineHandle handle);
    /// The frame loop calls this once per frame, right after TaskScheduler::Pump.
    static void Pump();
    /// Ends every routine without running it further (a new runtime).
    static void Reset();
};

}  // namespace Host
