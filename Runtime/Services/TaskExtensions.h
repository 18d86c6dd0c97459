#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "host/task/Task.h"

namespace Plexo {

/// Chaining and fire-and-forget helpers for tasks.
///
/// Then waits for the task and, when it succeeded, runs the action (inline, in the context that
/// ended the task); the returned task ends after the action. When the task failed or was
/// cancelled the action does not run and the returned task ends the same way; an exception from
/// the action fails the returned task.
class TaskExtensions {
public:
    /// Runs `action` after `task` succeeded.
    static Host::Task<void> Then(Host::Task<void> task, std::function<void()> action) {
        co_await task;
        action();
    }

    /// Runs `action` with the result of `task`.
    template <typename T, typename F>
    requires(!std::is_void_v<T> &&
             std::is_void_v<std::invoke_result_t<F&, T>>) static Host::Task<void> Then(Host::Task<T> task,
                                                                                       F action) {
        T value = co_await task;
        action(std::move(value));
    }

    /// Maps the result of `task` through `func`.
    template <typename T, typename F, typename R = std::invoke_result_t<F&, T>>
    requires(!std::is_void_v<T> && !std::is_void_v<R>) static Host::Task<R> Then(Host::Task<T> task, F func) {
        T value = co_await task;
        co_return func(std::move(value));
    }

    /// Lets `task` run unobserved; when it fails, writes two error lines to the log: the
    /// exception's message, then its type (the closest thing to a stack trace C++ keeps). A
    /// success or cancellation writes nothing.
    static void Forget(Host::Task<void> task);
};

}  // namespace Plexo
