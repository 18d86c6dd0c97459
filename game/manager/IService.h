#pragma once

#include "host/task/Task.h"

namespace Ironvale::Manager {

/// Contract of every game service held by ServiceLocator.
class IService {
public:
    virtual ~IService() = default;

    /// Brings the service up; true on success. A service with real work starts it on the first
    /// call, keeps the task and hands the same task to every later caller; one with nothing to
    /// prepare returns a completed task of true.
    virtual Host::Task<bool> Initialize() = 0;
};

}  // namespace Ironvale::Manager
