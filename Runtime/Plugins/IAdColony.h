#pragma once

#include <string>
#include <vector>

#include "Runtime/Services/PluginManager.h"
#include "host/task/Task.h"

namespace Plexo {

/// The AdColony plug-in: initialisation only.
class IAdColony : public IPlugin {
public:
    /// True when the native SDK reports that it started.
    virtual Host::Task<bool> Initialize(const std::string& appId, const std::vector<std::string>& zoneIds) = 0;
};

}  // namespace Plexo
