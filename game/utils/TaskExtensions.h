#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "Runtime/Services/TaskExtensions.h"
#include "host/task/Task.h"

namespace Ironvale::Utils {

/// The game's task helpers. Then is the framework's (see Plexo::TaskExtensions); Forget writes a
/// failure as one exception entry.
class TaskExtensions {
public:
    /// Runs `action` after `task` succeeded; failure and cancellation pass through.
    static Host::Task<void> Then(Host::Task<void> task, std::function<void()> action) {
        return Plexo::TaskExtensions::Then(std::move(task), std::move(action));
    }

    /// Runs `action` with the result of `task`.
    template <typename T, typename F>
    requires(!std::is_void_v<T> &&
             std::is_void_v<std::invoke_result_t<F&, T>>) static Host::Task<void> Then(Host::Task<T> task,
                                                                                       F action) {
        return Plexo::TaskExtensions::Then(std::move(task), std::move(action));
    }

    /// Maps the result of `task` through `func`.
    template <typename T, typename F, typename R = std::invoke_result_t<F&, T>>
    requires(!std::is_void_v<T> && !std::is_void_v<R>) static Host::Task<R> Then(Host::Task<T> task, F func) {
        return Plexo::TaskExtensions::Then(std::move(task), std::move(func));
    }

    /// Lets `task` run unobserved; its failure writes one exception entry to the log. A success or
    /// cancellation writes nothing; never throws.
    static void Forget(Host::Task<void> task) noexcept;
};

}  // namespace Ironvale::Utils
