/*
 * Turns an ad's show and load into awaits that end in a plain value even when the ad throws, and
 * starts loads that nobody waits for.
 */
#include "Runtime/Ads/AdTasks.h"

#include <exception>

#include "Runtime/Services/Utils.h"
#include "host/core/Log.h"

namespace Plexo::Internal {

Host::Task<AdResult> ShowOrFailed(IFullScreenAd& ad) {
    try {
        // Show() is called inside the try, so a throw before there is a task is caught too.
        Host::Task<AdResult> shown = ad.Show();
        const AdResult result = co_await shown;
        co_return result;
    } catch (...) {
        Host::Log::Exception(std::current_exception());
    }
    co_return AdResult::Failed;
}

Host::Task<bool> LoadOrFalse(IAd& ad) {
    try {
        Host::Task<bool> load = ad.Load();
        const bool result = co_await load;
        co_return result;
    } catch (...) {
        Host::Log::Exception(std::current_exception());
    }
    co_return false;
}

void LoadWithoutWaiting(const std::shared_ptr<IAd>& ad) {
    std::weak_ptr<IAd> weak = ad;
    Utils::NoAwait([weak] {
        // The lock lasts only for the call to Load; an ad already gone yields a completed task.
        std::shared_ptr<IAd> inner = weak.lock();
        return inner ? Host::Task<void>(inner->Load()) : Host::CompletedTask();
    });
}

}  // namespace Plexo::Internal
