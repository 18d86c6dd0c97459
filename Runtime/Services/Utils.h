#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Runtime/Services/CancellationToken.h"
#include "host/task/Task.h"

namespace Plexo {

/// Small helpers of the framework: flag texts for the native bridge and fire-and-forget starts.
class Utils {
public:
    /// "true" or "false".
    static std::string ToString(bool flag);
    /// True exactly for "true" (case-sensitive); anything else, a null text included, is false.
    static bool ToBool(std::string_view text);
    static bool ToBool(const char* text);

    /// Calls `callable` at once and returns without waiting for its task. A failure of the task,
    /// or an exception thrown by `callable` itself, writes one exception entry to the log; nothing
    /// is rethrown and a success or cancellation writes nothing. The callable is kept until its
    /// task ends, so a coroutine lambda may use its captures across suspensions.
    static void NoAwait(std::function<Host::Task<void>()> callable);

    /// As NoAwait, except that once `cancelToken` is cancelled the task is no longer watched (the
    /// task itself goes on). A failure that ends the task first is logged as above; one after the
    /// cancellation is left to the task's own unobserved-failure entry. The registration on the
    /// token is removed when the task ends.
    static void NoAwait(std::function<Host::Task<void>()> callable, CancellationToken cancelToken);
};

}  // namespace Plexo
