/*
 * Declares the AppsFlyer calls; StartTracking is separate from Initialize, so a caller that wants
 * tracking makes both, Initialize first.
 */
#pragma once

#include <string>

#include "Runtime/Services/PluginManager.h"

namespace Plexo {

/// The AppsFlyer attribution plug-in.
class IAppsFlyer : public IPlugin {
public:
    virtual void Initialize(const std::string& devKey, const std::string& iosAppId) = 0;
    virtual void StartTracking() = 0;
    virtual std::string GetDeviceId() = 0;
    virtual void SetDebugEnabled(bool enabled) = 0;
    virtual void SetStopTracking(bool enabled) = 0;
};

}  // namespace Plexo
