#include "game/utils/TaskExtensions.h"

#include "host/core/Log.h"

namespace Ironvale::Utils {

void TaskExtensions::Forget(Host::Task<void> task) noexcept {
    try {
        if (!task.IsValid()) return;
        Host::Internal::OnTaskCompleted(task, [task] {
            if (task.IsFaulted()) Host::Log::Exception(task.Exception());
        });
    } catch (...) {
        // Only an allocation can fail here; the game goes on without the entry.
    }
}

}  // namespace Ironvale::Utils
