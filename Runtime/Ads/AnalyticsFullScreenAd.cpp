/*
 * Shows the wrapped ad, waits for its result, and logs the format and result as one event before
 * the caller gets the result.
 */
#include "Runtime/Ads/AnalyticsFullScreenAd.h"

#include <exception>

#include "Runtime/Ads/AdTasks.h"
#include "host/core/Log.h"

namespace Plexo {

AnalyticsFullScreenAd::AnalyticsFullScreenAd(std::shared_ptr<IFullScreenAd> ad,
                                             std::shared_ptr<IAnalyticsManager> manager, AdFormat format)
    : _ad(std::move(ad)), _manager(std::move(manager)), _format(format) {
    _handle.Bind<AdObserver>(_ad).AddObserver(Relay());
}

void AnalyticsFullScreenAd::Destroy() {
    _ad->Destroy();
    _handle.Clear();
}

Host::Task<AdResult> AnalyticsFullScreenAd::Show() {
    // The pointer passed here lives in the coroutine frame, so the object stays alive while the
    // show is awaited, even if the caller drops the ad.
    return ShowWith(KeepAlive<AnalyticsFullScreenAd>(this));
}

Host::Task<AdResult> AnalyticsFullScreenAd::ShowWith(std::shared_ptr<AnalyticsFullScreenAd> keep) {
    Host::Task<AdResult> shown = Internal::ShowOrFailed(*_ad);
    const AdResult result = co_await shown;
    try {
        AdEvent event;
        event.Format = _format;
        event.Result = result;
        // Without a manager the event is dropped and the result is still returned.
        if (_manager) _manager->LogEvent(event);
    } catch (...) {
        Host::Log::Exception(std::current_exception());
    }
    co_return result;
}

}  // namespace Plexo
