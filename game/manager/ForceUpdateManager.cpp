#include "game/manager/ForceUpdateManager.h"

#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/task/Task.h"
#include "Runtime/Services/Utils.h"

HOST_REGISTER_COMPONENT(ForceUpdateManager, "ForceUpdateManager");

namespace {

// Construction point: the framework's connectivity test (Platform.TestConnection against the
// well-known host of the settings, 1 s time-out). Until the framework's device queries are on
// main, the desktop counts as connected.
Host::Task<bool> TestConnection(float timeOutSeconds) { co_return true; }

// Construction point: ends the app through the window loop once it offers a quit request.
void QuitApplication() { Host::Log::Error("[ForceUpdateManager] the update failed; quitting"); }

// Keeps a task alive for a routine that waits on it frame by frame.
template <typename T>
bool Done(const Host::Task<T>& task) {
    return task.IsCompleted();
}

}  // namespace

void ForceUpdateManager::Awake() { _appUpdateManager = Host::Update::AppUpdateClient::Create(); }

void ForceUpdateManager::Init() {
    Host::Ref<ForceUpdateManager> self(this);
    Plexo::Utils::NoAwait([self] { return TestThenCheck(self); });
}

Host::Task<void> ForceUpdateManager::TestThenCheck(Host::Ref<ForceUpdateManager> self) {
    bool connected = co_await TestConnection(1.0f);
    if (!connected) co_return;
    if (auto* me = self.Get()) me->StartForceUpdate();
}

void ForceUpdateManager::StartForceUpdate() { Host::RoutineRunner::Start(this, CheckForUpdate(this)); }

void ForceUpdateManager::StartUpdateImmediately(Host::Update::AppUpdateInfo appUpdateInfo) {
    Host::RoutineRunner::Start(this, UpdateImmediately(this, appUpdateInfo));
}

void ForceUpdateManager::OnUpdateAvailable(const std::string&) {
    if (auto* dialog = UpdateDialog.Get()) dialog->SetActive(true);
}

Host::Routine ForceUpdateManager::CheckForUpdate(Host::Ref<ForceUpdateManager> self) {
    Host::Log::Info("FORCEUPDATE");
    Host::Task<Host::Update::AppUpdateInfoResult> request = self->_appUpdateManager->GetAppUpdateInfo();
    // Named first: g++ 12 destroys a temporary with captures inside a co_yield twice.
    Host::WaitForCondition answered{[request] { return Done(request); }};
    co_yield std::move(answered);
    if (request.IsFaulted() || request.IsCanceled()) {
        request.Exception();  // a failed request leaves the dialog hidden, silently
        co_return;
    }
    Host::Update::AppUpdateInfoResult answer = request.Result();
    if (!answer.success) co_return;
    if (answer.info.availability == Host::Update::UpdateAvailability::UpdateAvailable) {
        self->_appUpdateInfo = answer.info;
        if (auto* dialog = self->UpdateDialog.Get()) dialog->SetActive(true);
    } else {
        Host::Log::Info("FORCEUPDATE UpdateUnAvailable");
    }
}

Host::Routine ForceUpdateManager::UpdateImmediately(Host::Ref<ForceUpdateManager> self,
                                                    Host::Update::AppUpdateInfo info) {
    Host::Task<Host::Update::AppUpdateStatus> request = self->_appUpdateManager->StartImmediateUpdate(info);
    Host::WaitForCondition finished{[request] { return Done(request); }};
    co_yield std::move(finished);
    if (request.IsFaulted() || request.IsCanceled()) {
        if (request.IsFaulted()) Host::Log::Exception(request.Exception());
        co_return;
    }
    Host::Update::AppUpdateStatus status = request.Result();
    Host::Log::Info("FORCEUPDATE + " + std::string(Host::Update::StatusName(status)));
    if (status == Host::Update::AppUpdateStatus::Failed) QuitApplication();
}
