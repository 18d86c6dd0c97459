#pragma once

#include "host/task/Task.h"

namespace Plexo {

/// Contract of every service that the framework's registry holds (see ServiceLocator). A service
/// interface derives from it virtually, so that one class may implement several interfaces.
class IService {
public:
    virtual ~IService() = default;

    /// Brings the service up; the result is true when it is ready. The registry never calls it:
    /// whoever creates a service initialises it, before or after providing it.
    virtual Host::Task<bool> Initialize() = 0;
    /// Releases the service. The registry calls it when another service takes the same name.
    virtual void Destroy() = 0;
};

}  // namespace Plexo
