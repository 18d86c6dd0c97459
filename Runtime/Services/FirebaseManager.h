#pragma once

#include "host/task/Task.h"

namespace Plexo::Internal {

/// Brings up the framework's side of the Firebase SDK once per process: looks for the SDK's app,
/// runs its dependency check and answers true when the dependencies are available. An absent SDK
/// fails the task with std::invalid_argument "Cannot find Firebase.FirebaseApp". Main thread only.
class FirebaseManager {
public:
    /// Starts the work at the first call; later calls get the same task.
    static Host::Task<bool> Initialize();
    /// Forgets the task, so the next Initialize runs again (tests; a new runtime).
    static void Reset();
};

}  // namespace Plexo::Internal
