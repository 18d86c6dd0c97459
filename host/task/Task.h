#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Host {

/// Thrown when awaiting (or reading the result of) a cancelled task. Throwing it from a task
/// coroutine ends that task cancelled rather than failed.
class TaskCanceledException : public std::runtime_error {
public:
    TaskCanceledException() : std::runtime_error("A task was canceled.") {}
};

template <typename T = void>
class Task;

namespace Internal {

/// One thing to run when a task ends: a suspended coroutine to resume, or a callback.
/// Owns the coroutine it holds: dropped without running (its task can never end), it destroys the
/// frame, which is what lets a waiter chain that can never resume free itself.
class Continuation {
public:
    explicit Continuation(std::coroutine_handle<> frame) : frame_(frame) {}
    explicit Continuation(std::function<void()> callback) : callback_(std::move(callback)) {}
    Continuation(Continuation&& other) noexcept
        : frame_(std::exchange(other.frame_, {})), callback_(std::move(other.callback_)) {}
    Continuation(const Continuation&) = delete;
    Continuation& operator=(const Continuation&) = delete;
    Continuation& operator=(Continuation&&) = delete;
    ~Continuation();

    /// Resumes the frame or calls the callback (a throwing callback is written to the log).
    void Run();

private:
    std::coroutine_handle<> frame_;
    std::function<void()> callback_;
};

/// Shared state of a task: outcome, continuations and whether anyone looked at a failure.
/// Held by every Task handle, by the coroutine or source that will end it, and by awaiters.
class TaskStateBase {
public:
    enum class Status { Pending, Succeeded, Faulted, Canceled };

    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    /// Writes one exception entry for a failure that nobody observed.
    virtual ~TaskStateBase();

    Status GetStatus() const { return status_; }
    bool IsDone() const { return status_ != Status::Pending; }

    /// Ends the task successfully (the value, if any, is stored first) and runs the continuations.
    bool TrySucceed();
    /// Ends the task with `error`: cancelled when it is a TaskCanceledException and `classify` is
    /// set (how coroutines end), failed otherwise.
    bool TryFail(std::exception_ptr error, bool classify);
    bool TryCancel();

    /// Runs `continuation` when the task ends, or at once when it already has.
    void AddContinuation(Continuation continuation);
    /// The task can no longer end (its coroutine or last source went away): drops its waiters.
    void Abandon();

    /// Counts as looking at the outcome: an observed failure is not written to the log.
    void MarkObserved() { observed_ = true; }
    std::exception_ptr Error() const { return error_; }
    /// Rethrows a failure or cancellation; marks the outcome observed.
    void ThrowIfFailed();

private:
    bool Finish(Status status, std::exception_ptr error);

    Status status_ = Status::Pending;
    bool observed_ = false;
    std::exception_ptr error_;
    std::vector<Continuation> continuations_;
};

template <typename T>
class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

/// Ends `state`'s waiters when the last owner of a not-yet-ended task goes away. Kept in local
/// copies so that the state outlives the waiters it destroys.
inline void AbandonState(std::shared_ptr<TaskStateBase> state) {
    if (state) state->Abandon();
}

template <typename T>
class TaskPromise;

/// Shared part of task coroutine promises. Tasks start eagerly; at the end the frame is destroyed
/// first (its locals are already gone) and the waiters run after, inline.
template <typename T>
class TaskPromiseBase {
public:
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<TaskPromise<T>> frame) noexcept {
            TaskPromise<T>& promise = frame.promise();
            std::shared_ptr<TaskState<T>> state = std::move(promise.state_);
            std::exception_ptr error = promise.error_;
            frame.destroy();  // nothing of the frame (this awaiter included) is touched below
            if (error) {
                state->TryFail(error, true);
            } else {
                state->TrySucceed();
            }
        }
        void await_resume() const noexcept {}
    };

    TaskPromiseBase() : state_(std::make_shared<TaskState<T>>()) {}
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() { AbandonState(std::move(state_)); }  // destroyed before it finished

    Task<T> get_return_object();
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error_ = std::current_exception(); }

protected:
    std::shared_ptr<TaskState<T>> state_;
    std::exception_ptr error_;
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    void return_value(T value) { this->state_->value.emplace(std::move(value)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    void return_void() const noexcept {}
};

template <typename T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;

    bool await_ready() const noexcept { return state->IsDone(); }
    void await_suspend(std::coroutine_handle<> frame) { state->AddContinuation(Continuation(frame)); }
    T await_resume() {
        state->ThrowIfFailed();
        if constexpr (!std::is_void_v<T>) return *state->value;
    }
};

template <typename T>
class TaskSourceLink;

}  // namespace Internal

/// A C#-style asynchronous task: a copyable handle to a shared outcome that any number of awaiters
/// may wait for.
///
/// - A coroutine returning Task<T> starts at once and runs on the caller until it first suspends.
/// - Continuations run INLINE when the task ends: every awaiting coroutine resumes inside the call
///   that ended the task (a SetResult, a scheduler pump, the awaited coroutine's co_return), one
///   after another in the order in which they started waiting. Awaiting an ended task continues at
///   once. Code that ends a task must therefore expect arbitrary work to run before the call returns.
/// - An exception leaving a task coroutine fails the task (a TaskCanceledException cancels it);
///   awaiting the task rethrows the same exception in the awaiting coroutine.
/// - A failed task whose failure nobody observed (awaited, Result(), Exception(), or a helper that
///   looks at it) writes one exception entry to the log when its state is freed.
/// - A waiter whose task can never end (its coroutine was destroyed by a runtime reset, its last
///   TaskCompletionSource dropped unset) is destroyed without resuming: its locals are destroyed as
///   if it had returned, and its own task never ends either. A coroutine that keeps the only source
///   of the task it awaits is never freed.
///
/// Only task coroutines await tasks (a waiting frame belongs to what it waits for). Lambda
/// coroutines: the captures live in the lambda object, not in the frame; a coroutine lambda that
/// suspends must outlive its task (or take what it needs as parameters). Main thread only.
template <typename T>
class Task {
public:
    using promise_type = Internal::TaskPromise<T>;

    /// No task; only IsValid() may be asked.
    Task() = default;
    explicit Task(std::shared_ptr<Internal::TaskState<T>> state) : state_(std::move(state)) {}

    /// A task that has already succeeded with `value`.
    static Task FromResult(T value) {
        auto state = std::make_shared<Internal::TaskState<T>>();
        state->value.emplace(std::move(value));
        state->TrySucceed();
        return Task(std::move(state));
    }

    bool IsValid() const { return state_ != nullptr; }
    /// True once the task has ended in any way (succeeded, failed or cancelled).
    bool IsCompleted() const { return State().IsDone(); }
    bool IsFaulted() const { return State().GetStatus() == Internal::TaskStateBase::Status::Faulted; }
    bool IsCanceled() const { return State().GetStatus() == Internal::TaskStateBase::Status::Canceled; }

    /// The value; rethrows a failure or cancellation. Throws std::logic_error before the task ended
    /// (the main thread cannot block on it).
    T Result() const {
        if (!IsCompleted()) throw std::logic_error("Task result read before the task completed");
        state_->ThrowIfFailed();
        return *state_->value;
    }
    /// The failure, or null when the task did not fail; counts as observing it.
    std::exception_ptr Exception() const {
        if (!IsFaulted()) return nullptr;
        state_->MarkObserved();
        return state_->Error();
    }

    Internal::TaskAwaiter<T> operator co_await() const {
        if (!state_) throw std::logic_error("Awaiting an empty task");
        return Internal::TaskAwaiter<T>{state_};
    }

    /// The same task seen without its value (a Task<T> is a Task, as in C#).
    operator Task<void>() const;

    /// Same shared state.
    friend bool operator==(const Task& a, const Task& b) { return a.state_ == b.state_; }

    /// For the runtime's helpers (combinators, extensions); not for game code.
    const std::shared_ptr<Internal::TaskState<T>>& StateHandle() const { return state_; }

private:
    const Internal::TaskState<T>& State() const {
        if (!state_) throw std::logic_error("Empty task");
        return *state_;
    }

    std::shared_ptr<Internal::TaskState<T>> state_;
};

/// A task without a value; also the view of any Task<T> without its value.
template <>
class Task<void> {
public:
    using promise_type = Internal::TaskPromise<void>;

    Task() = default;
    explicit Task(std::shared_ptr<Internal::TaskStateBase> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    bool IsCompleted() const { return State().IsDone(); }
    bool IsFaulted() const { return State().GetStatus() == Internal::TaskStateBase::Status::Faulted; }
    bool IsCanceled() const { return State().GetStatus() == Internal::TaskStateBase::Status::Canceled; }

    /// Rethrows a failure or cancellation; std::logic_error before the task ended.
    void Result() const {
        if (!IsCompleted()) throw std::logic_error("Task result read before the task completed");
        state_->ThrowIfFailed();
    }
    std::exception_ptr Exception() const {
        if (!IsFaulted()) return nullptr;
        state_->MarkObserved();
        return state_->Error();
    }

    struct Awaiter {
        std::shared_ptr<Internal::TaskStateBase> state;
        bool await_ready() const noexcept { return state->IsDone(); }
        void await_suspend(std::coroutine_handle<> frame) {
            state->AddContinuation(Internal::Continuation(frame));
        }
        void await_resume() { state->ThrowIfFailed(); }
    };
    Awaiter operator co_await() const {
        if (!state_) throw std::logic_error("Awaiting an empty task");
        return Awaiter{state_};
    }

    friend bool operator==(const Task& a, const Task& b) { return a.state_ == b.state_; }

    const std::shared_ptr<Internal::TaskStateBase>& StateHandle() const { return state_; }

private:
    const Internal::TaskStateBase& State() const {
        if (!state_) throw std::logic_error("Empty task");
        return *state_;
    }

    std::shared_ptr<Internal::TaskStateBase> state_;
};

template <typename T>
Task<T>::operator Task<void>() const {
    return Task<void>(state_);
}

/// A task that has already succeeded.
Task<void> CompletedTask();

namespace Internal {

template <typename T>
Task<T> TaskPromiseBase<T>::get_return_object() {
    return Task<T>(state_);
}

/// Keeps a source's state; the last copy of a source to go away while the task is still pending
/// abandons it (see Task).
template <typename T>
class TaskSourceLink {
public:
    TaskSourceLink() : state(std::make_shared<TaskState<T>>()) {}
    TaskSourceLink(const TaskSourceLink&) = delete;
    TaskSourceLink& operator=(const TaskSourceLink&) = delete;
    ~TaskSourceLink() { AbandonState(std::move(state)); }

    std::shared_ptr<TaskState<T>> state;
};

/// Calls `callback` when `task` ends (at once when it has); the callback does not observe it.
void OnTaskCompleted(const Task<void>& task, std::function<void()> callback);

}  // namespace Internal

/// The producer side of a task. Copies share one task. The Set... calls end the task and run its
/// continuations inline before they return; they throw std::logic_error when the task has already
/// ended, the TrySet... forms return false instead. When the last copy goes away unset, the task's
/// waiters are destroyed without resuming (see Task).
template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : link_(std::make_shared<Internal::TaskSourceLink<T>>()) {}

    Host::Task<T> Task() const { return Host::Task<T>(link_->state); }

    bool TrySetResult(T value) {
        std::shared_ptr<Internal::TaskState<T>> state = link_->state;
        if (state->IsDone()) return false;
        state->value.emplace(std::move(value));
        return state->TrySucceed();
    }
    bool TrySetException(std::exception_ptr error) {
        std::shared_ptr<Internal::TaskState<T>> state = link_->state;
        return state->TryFail(std::move(error), false);
    }
    bool TrySetCanceled() {
        std::shared_ptr<Internal::TaskState<T>> state = link_->state;
        return state->TryCancel();
    }
    void SetResult(T value) {
        if (!TrySetResult(std::move(value))) throw std::logic_error("Task already completed");
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) throw std::logic_error("Task already completed");
    }
    void SetCanceled() {
        if (!TrySetCanceled()) throw std::logic_error("Task already completed");
    }

private:
    std::shared_ptr<Internal::TaskSourceLink<T>> link_;
};

template <>
class TaskCompletionSource<void> {
public:
    TaskCompletionSource() : link_(std::make_shared<Internal::TaskSourceLink<void>>()) {}

    Host::Task<void> Task() const { return Host::Task<void>(link_->state); }

    bool TrySetResult() {
        std::shared_ptr<Internal::TaskStateBase> state = link_->state;
        return state->TrySucceed();
    }
    bool TrySetException(std::exception_ptr error) {
        std::shared_ptr<Internal::TaskStateBase> state = link_->state;
        return state->TryFail(std::move(error), false);
    }
    bool TrySetCanceled() {
        std::shared_ptr<Internal::TaskStateBase> state = link_->state;
        return state->TryCancel();
    }
    void SetResult() {
        if (!TrySetResult()) throw std::logic_error("Task already completed");
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) throw std::logic_error("Task already completed");
    }
    void SetCanceled() {
        if (!TrySetCanceled()) throw std::logic_error("Task already completed");
    }

private:
    std::shared_ptr<Internal::TaskSourceLink<void>> link_;
};

// ---- Combinators ---------------------------------------------------------------------------------

/// Ends when every task has ended: failed with the failure of the first failed task (in list
/// order) when any failed, else cancelled when any was cancelled, else succeeded. Observes the
/// failures of the tasks it was given. An empty list gives a completed task.
Task<void> WhenAll(std::vector<Task<void>> tasks);

/// As WhenAll above, with the values in list order.
template <typename T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<Task<void>> plain(tasks.begin(), tasks.end());
    TaskCompletionSource<std::vector<T>> source;
    Task<std::vector<T>> result = source.Task();
    Task<void> all = WhenAll(std::move(plain));
    Internal::OnTaskCompleted(all, [source, all, tasks = std::move(tasks)]() mutable {
        (void)all.Exception();  // its failure is passed on below, not lost
        for (const Task<T>& t : tasks) {
            if (t.IsFaulted()) {
                source.TrySetException(t.Exception());
                return;
            }
        }
        for (const Task<T>& t : tasks) {
            if (t.IsCanceled()) {
                source.TrySetCanceled();
                return;
            }
        }
        std::vector<T> values;
        values.reserve(tasks.size());
        for (const Task<T>& t : tasks) values.push_back(t.Result());
        source.TrySetResult(std::move(values));
    });
    return result;
}

/// WhenAll over tasks of any value types.
template <typename... Ts>
Task<void> WhenAll(const Task<Ts>&... tasks) {
    return WhenAll(std::vector<Task<void>>{Task<void>(tasks)...});
}

/// Ends when the first of `tasks` ends (in whatever way), with that task as its value; when some
/// have already ended, the first of those in list order. Does not observe the tasks: a loser that
/// fails later and is never awaited is logged as unobserved. Throws std::invalid_argument when empty.
template <typename T>
Task<Task<T>> WhenAny(std::vector<Task<T>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    for (const Task<T>& t : tasks) {
        if (t.IsCompleted()) return Task<Task<T>>::FromResult(t);
    }
    TaskCompletionSource<Task<T>> source;
    Task<Task<T>> result = source.Task();
    for (const Task<T>& t : tasks) {
        // The callback keeps only the source; each task keeps its own callback.
        std::weak_ptr<typename std::remove_cvref_t<decltype(t.StateHandle())>::element_type> weak =
            t.StateHandle();
        Internal::OnTaskCompleted(t, [source, weak]() mutable {
            if (auto state = weak.lock()) source.TrySetResult(Task<T>(std::move(state)));
        });
    }
    return result;
}

/// WhenAny over tasks of any value types; the winner is given without its value.
template <typename... Ts>
Task<Task<void>> WhenAny(const Task<Ts>&... tasks) {
    return WhenAny(std::vector<Task<void>>{Task<void>(tasks)...});
}

}  // namespace Host
