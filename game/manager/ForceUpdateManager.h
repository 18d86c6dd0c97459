#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"
#include "host/update/AppUpdateClient.h"

/// Asks the store's in-app update service whether a newer version exists and shows the screen's
/// update dialog when one does; an immediate update that fails closes the app. Its entry points are
/// bound to the screen's controls. Main thread only.
class ForceUpdateManager : public Host::Component {
public:
    static void Reflect(Host::Fields<ForceUpdateManager>& f) { f.Field("UpdateDialog", &ForceUpdateManager::UpdateDialog); }

    /// The screen's update dialog, hidden until an update is found.
    Host::Ref<Host::GameObject> UpdateDialog;

    /// Tests the connection (1 s time-out), then checks for an update; returns at once.
    void Init();
    /// Checks for an update without the connection test.
    void StartForceUpdate();
    /// Starts an immediate update; the app quits when it ends in the failed state.
    void StartUpdateImmediately(Host::Update::AppUpdateInfo appUpdateInfo);
    void OnUpdateAvailable(const std::string& version);
    void OnUpdateNotAvailable(const std::string& version) {}
    void OnClickedOK() {}

    /// The information of the last available update found, if any.
    const std::optional<Host::Update::AppUpdateInfo>& AppUpdateInfo() const { return _appUpdateInfo; }

protected:
    void Awake() override;

private:
    static Host::Task<void> TestThenCheck(Host::Ref<ForceUpdateManager> self);
    static Host::Routine CheckForUpdate(Host::Ref<ForceUpdateManager> self);
    static Host::Routine UpdateImmediately(Host::Ref<ForceUpdateManager> self, Host::Update::AppUpdateInfo info);

    // The store's update service and its last answer.
    std::unique_ptr<Host::Update::AppUpdateClient> _appUpdateManager;
    std::optional<Host::Update::AppUpdateInfo> _appUpdateInfo;
};
