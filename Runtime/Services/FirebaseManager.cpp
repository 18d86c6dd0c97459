/*
 * Keeps one dependency-check task for the whole process, so callers share its outcome, a false or
 * failed one included, until Reset drops it.
 */
#include "Runtime/Services/FirebaseManager.h"

#include <stdexcept>

#include "host/core/Log.h"
#include "host/firebase/Firebase.h"

namespace Plexo::Internal {
namespace {

Host::Task<bool>& Initializer() {
    static Host::Task<bool> task;
    return task;
}

Host::Task<bool> InitializeImpl() {
    Host::Log::Info("FirebaseManager: InitializeImpl");
    // Throwing inside the coroutine stores the failure in the task, so it surfaces where the task
    // is awaited.
    if (!Host::Firebase::App::IsPresent()) throw std::invalid_argument("Cannot find Firebase.FirebaseApp");
    const Host::Firebase::DependencyStatus status = co_await Host::Firebase::App::CheckAndFixDependenciesAsync();
    Host::Log::Infof("FirebaseManager: CheckAndFixDependenciesAsync result = {}", Host::Firebase::DependencyStatusName(status));
    if (status == Host::Firebase::DependencyStatus::Available) co_return true;
    Host::Log::Error("Could not resolve all Firebase dependencies");
    co_return false;
}

}  // namespace

Host::Task<bool> FirebaseManager::Initialize() {
    // The default-made task is not valid, which marks work not yet started.
    if (!Initializer().IsValid()) Initializer() = InitializeImpl();
    return Initializer();
}

void FirebaseManager::Reset() { Initializer() = {}; }

}  // namespace Plexo::Internal
