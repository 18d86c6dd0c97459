/*
 * Converts flags to and from text and starts tasks that no caller awaits. Both NoAwait forms move
 * the callable into shared storage, start it through one helper, and attach a completion callback
 * that logs a fault. The cancellable form also shares a small record between that callback and the
 * token's.
 */
#include "Runtime/Services/Utils.h"

#include <memory>

#include "host/core/Log.h"

namespace Plexo {
namespace {

using Callable = std::function<Host::Task<void>()>;

// Starts the callable; an exception while starting is logged and gives an empty task.
Host::Task<void> Start(const std::shared_ptr<Callable>& callable) {
    try {
        // An empty std::function is skipped, because calling it would throw and log a failure.
        if (*callable) return (*callable)();
        return {};
    } catch (...) {
        Host::Log::Exception(std::current_exception());
        return {};
    }
}

}  // namespace

std::string Utils::ToString(bool flag) {
    return flag ? "true" : "false";
}

bool Utils::ToBool(std::string_view text) {
    return text == "true";
}

bool Utils::ToBool(const char* text) {
    // The null test must come first: building a string_view from a null pointer is undefined.
    return text != nullptr && std::string_view(text) == "true";
}

void Utils::NoAwait(std::function<Host::Task<void>()> callable) {
    auto keep = std::make_shared<Callable>(std::move(callable));
    Host::Task<void> task = Start(keep);
    if (!task.IsValid()) return;
    Host::Internal::OnTaskCompleted(task, [keep, task] {
        if (task.IsFaulted()) Host::Log::Exception(task.Exception());
    });
}

void Utils::NoAwait(std::function<Host::Task<void>()> callable, CancellationToken cancelToken) {
    struct Watch {
        bool over = false;
        int registration = -1;
    };
    // Shared because both callbacks may run after NoAwait has returned; whichever runs first sets
    // over, and completion does nothing once cancellation has set it.
    auto watch = std::make_shared<Watch>();
    watch->registration = cancelToken.Register([watch] { watch->over = true; });
    auto keep = std::make_shared<Callable>(std::move(callable));
    Host::Task<void> task = Start(keep);
    if (!task.IsValid()) {
        cancelToken.Unregister(watch->registration);
        return;
    }
    Host::Internal::OnTaskCompleted(task, [keep, task, watch, cancelToken] {
        if (watch->over) return;
        watch->over = true;
        cancelToken.Unregister(watch->registration);
        if (task.IsFaulted()) Host::Log::Exception(task.Exception());
    });
}

}  // namespace Plexo
