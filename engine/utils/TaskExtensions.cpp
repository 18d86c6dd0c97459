/*
 * Keeps a waiting task's clock in the task's own data slot. Step and GetElapsedTime both go
 * through GetData, so whichever runs first in a new run starts the clock afresh.
 */
#include "engine/utils/TaskExtensions.h"

#include <fmt/format.h>

namespace Engine::Utils {

TaskData& TaskExtensions::GetData(Host::Behavior::TaskContext& task) {
    TaskData& data = task.Data<TaskData>();
    if (task.IsFirstTick() && data.run != task.RunId()) {
        data.ElapsedTime = 0;
        data.run = task.RunId();
    }
    return data;
}

void TaskExtensions::Step(Host::Behavior::TaskContext& task, float timeStep) { GetData(task).ElapsedTime += timeStep; }

float TaskExtensions::GetElapsedTime(Host::Behavior::TaskContext& task) { return GetData(task).ElapsedTime; }

void TaskExtensions::FormatDebugInfo(Host::Behavior::TaskContext& task, float duration) {
    if (!task.IsInspected()) return;
    float elapsed = GetElapsedTime(task);
    // A duration of 1.5 with 0.266 elapsed shows "t-1.234"; an overrun stays at zero.
    task.SetDebugText(duration <= elapsed ? std::string("t-0.000") : fmt::format("t-{:.3f}", duration - elapsed));
}

}  // namespace Engine::Utils
