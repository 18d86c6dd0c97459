/*
 * Ends tasks and hands their outcome to whatever waits on them. A state leaves pending once, in
 * Finish, which stores the error and then runs the waiting continuations inline; the Try calls
 * differ only in the outcome they pass. Abandon is the other way out: it drops the waiters and
 * leaves the state pending. OnTaskCompleted puts a plain callback in the same queue as suspended
 * coroutines, and WhenAll counts such callbacks down to end one joined task.
 */
#include "host/task/Task.h"

#include <string>

#include "host/core/Log.h"

namespace Host {
namespace Internal {

Continuation::~Continuation() {
    if (frame_) frame_.destroy();
}

void Continuation::Run() {
    if (frame_) {
        // The handle is emptied before resuming because the coroutine may finish and destroy its
        // own frame; a handle still held here would make the destructor destroy it a second time.
        std::exchange(frame_, {}).resume();  // a task coroutine keeps its own exceptions
        return;
    }
    if (!callback_) return;
    std::function<void()> callback = std::move(callback_);
    try {
        callback();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

TaskStateBase::~TaskStateBase() {
    // Only failures are reported: a cancellation nobody looked at stays silent.
    if (status_ == Status::Faulted && !observed_) {
        Log::Write(LogLevel::Exception, "Unobserved task failure: " + Log::Describe(error_));
    }
}

bool TaskStateBase::TrySucceed() {
    return Finish(Status::Succeeded, nullptr);
}

bool TaskStateBase::TryFail(std::exception_ptr error, bool classify) {
    // rethrow_exception needs a non-null pointer, both below and later in ThrowIfFailed.
    if (!error) error = std::make_exception_ptr(std::logic_error("Task failed without an exception"));
    Status status = Status::Faulted;
    if (classify) {
        try {
            std::rethrow_exception(error);
        } catch (const TaskCanceledException&) {
            status = Status::Canceled;
        } catch (...) {
        }
    }
    return Finish(status, std::move(error));
}

bool TaskStateBase::TryCancel() {
    return Finish(Status::Canceled, std::make_exception_ptr(TaskCanceledException()));
}

bool TaskStateBase::Finish(Status status, std::exception_ptr error) {
    // The first outcome wins; later attempts change nothing and return false.
    if (status_ != Status::Pending) return false;
    status_ = status;
    error_ = std::move(error);
    // Continuations added while these run find the task ended and run at once.
    std::vector<Continuation> waiting = std::move(continuations_);
    continuations_.clear();
    for (Continuation& c : waiting) c.Run();
    return true;
}

void TaskStateBase::AddContinuation(Continuation continuation) {
    if (IsDone()) {
        continuation.Run();
        return;
    }
    continuations_.push_back(std::move(continuation));
}

void TaskStateBase::Abandon() {
    if (IsDone()) return;
    std::vector<Continuation> waiting = std::move(continuations_);
    continuations_.clear();
    // `waiting` goes out of scope here and destroys the frames; the caller keeps this state alive.
}

void TaskStateBase::ThrowIfFailed() {
    // Set before the throw, so awaiting a failure counts as seeing it.
    observed_ = true;
    if (status_ == Status::Faulted || status_ == Status::Canceled) std::rethrow_exception(error_);
}

void OnTaskCompleted(const Task<void>& task, std::function<void()> callback) {
    if (!task.IsValid()) throw std::logic_error("Empty task");
    // Keeps the state alive even if the callback, run at once, drops the caller's task.
    std::shared_ptr<TaskStateBase> state = task.StateHandle();
    state->AddContinuation(Continuation(std::move(callback)));
}

}  // namespace Internal

Task<void> CompletedTask() {
    auto state = std::make_shared<Internal::TaskState<void>>();
    state->TrySucceed();
    return Task<void>(std::move(state));
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    for (const Task<void>& t : tasks) {
        if (!t.IsValid()) throw std::invalid_argument("WhenAll given an empty task");
    }
    struct Join {
        std::vector<Task<void>> tasks;
        size_t remaining = 0;
        TaskCompletionSource<void> source;
    };
    auto join = std::make_shared<Join>();
    join->tasks = std::move(tasks);
    // The full count is set before any callback is registered. With three tasks, two already
    // ended, the loop below takes it from 3 to 1 and the last task to end brings it to 0; counting
    // up inside the loop could reach 0 early. A task listed twice counts twice and registers two
    // callbacks.
    join->remaining = join->tasks.size();
    Task<void> result = join->source.Task();
    if (join->remaining == 0) {
        join->source.SetResult();
        return result;
    }
    // Copy the list: a callback that runs at once may finish the join while we walk it.
    std::vector<Task<void>> watched = join->tasks;
    for (const Task<void>& t : watched) {
        Internal::OnTaskCompleted(t, [join] {
            if (--join->remaining > 0) return;
            std::exception_ptr failure;
            bool canceled = false;
            for (const Task<void>& each : join->tasks) {
                if (each.IsFaulted()) {
                    std::exception_ptr e = each.Exception();  // observes every failure
                    if (!failure) failure = e;
                } else if (each.IsCanceled()) {
                    canceled = true;
                }
            }
            join->tasks.clear();
            if (failure) {
                join->source.TrySetException(failure);
            } else if (canceled) {
                join->source.TrySetCanceled();
            } else {
                join->source.TrySetResult();
            }
        });
    }
    return result;
}

}  // namespace Host
