/*
 * Answers update requests with fixed results, one frame after they are made, unless a factory
 * supplies another client. Create reads g_factory at the moment it is called, so SetFactory
 * affects later clients and leaves existing ones as they are.
 */
#include "host/update/AppUpdateClient.h"

#include "host/task/Scheduler.h"

namespace Host::Update {
namespace {

// A plain function pointer, so an installed factory cannot carry captured state.
std::unique_ptr<AppUpdateClient> (*g_factory)() = nullptr;

}  // namespace

Task<AppUpdateInfoResult> AppUpdateClient::GetAppUpdateInfo() {
    co_await NextFrame();
    co_return AppUpdateInfoResult{true, AppUpdateInfo{UpdateAvailability::UpdateNotAvailable, 0}};
}

Task<AppUpdateStatus> AppUpdateClient::StartImmediateUpdate(const AppUpdateInfo&) {
    co_await NextFrame();
    // Nothing to install from: the request ends as a store without an update would end it.
    co_return AppUpdateStatus::Canceled;
}

std::unique_ptr<AppUpdateClient> AppUpdateClient::Create() {
    return g_factory ? g_factory() : std::make_unique<AppUpdateClient>();
}

void AppUpdateClient::SetFactory(std::unique_ptr<AppUpdateClient> (*factory)()) { g_factory = factory; }

std::string_view StatusName(AppUpdateStatus status) {
    switch (status) {
        case AppUpdateStatus::Unknown: return "Unknown";
        case AppUpdateStatus::Pending: return "Pending";
        case AppUpdateStatus::Downloading: return "Downloading";
        case AppUpdateStatus::Downloaded: return "Downloaded";
        case AppUpdateStatus::Installing: return "Installing";
        case AppUpdateStatus::Installed: return "Installed";
        case AppUpdateStatus::Failed: return "Failed";
        case AppUpdateStatus::Canceled: return "Canceled";
    }
    // Reached only by a value outside the enum, such as one cast from an integer, as the switch
    // covers each named status.
    return "Unknown";
}

}  // namespace Host::Update
