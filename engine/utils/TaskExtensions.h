#pragma once

#include <cstdint>

#include "host/behavior/TaskContext.h"

namespace Engine::Utils {

/// The per-task record waiting tasks keep in their data slot.
struct TaskData {
    float ElapsedTime = 0;
    uint64_t run = 0;  // the run the elapsed time belongs to
};

/// Helpers for behaviour-tree tasks that wait.
struct TaskExtensions {
    /// The task's record, made on first use; its elapsed time starts at 0 on each run's first tick
    /// (once: a step taken during that tick counts).
    static TaskData& GetData(Host::Behavior::TaskContext& task);
    /// Adds `timeStep` to the elapsed time.
    static void Step(Host::Behavior::TaskContext& task, float timeStep);
    static float GetElapsedTime(Host::Behavior::TaskContext& task);
    /// Writes the remaining time ("t-1.234") to the task's debug text while the tree is inspected.
    static void FormatDebugInfo(Host::Behavior::TaskContext& task, float duration);
};

}  // namespace Engine::Utils
