#pragma once

#include <memory>
#include <string_view>

#include "host/task/Task.h"

namespace Host::Update {

/// Whether the store has a newer version of the app.
enum class UpdateAvailability { Unknown, UpdateNotAvailable, UpdateAvailable, DeveloperTriggeredUpdateInProgress };

/// Where an update that was started has got to when its request finishes.
enum class AppUpdateStatus { Unknown, Pending, Downloading, Downloaded, Installing, Installed, Failed, Canceled };

/// The store's answer about the installed app.
struct AppUpdateInfo {
    UpdateAvailability availability = UpdateAvailability::Unknown;
    int availableVersionCode = 0;
};

/// The answer of an update-information request.
struct AppUpdateInfoResult {
    bool success = false;
    AppUpdateInfo info;
};

/// The in-app update service of the store. The desktop build has no store behind it: the stand-in
/// answers, one frame after each request, that the installed version is current. Tests install
/// another client with SetFactory. Main thread only.
class AppUpdateClient {
public:
    virtual ~AppUpdateClient() = default;

    /// Asks for the update information of the installed app.
    virtual Task<AppUpdateInfoResult> GetAppUpdateInfo();
    /// Starts an immediate (blocking) update; ends with the update's final status.
    virtual Task<AppUpdateStatus> StartImmediateUpdate(const AppUpdateInfo& info);

    /// A new client: the stand-in, or what the installed factory makes.
    static std::unique_ptr<AppUpdateClient> Create();
    /// Installs a factory for Create (null goes back to the stand-in).
    static void SetFactory(std::unique_ptr<AppUpdateClient> (*factory)());
};

/// The status's name, as the update service spells it ("Failed").
std::string_view StatusName(AppUpdateStatus status);

}  // namespace Host::Update
