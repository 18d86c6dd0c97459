/*
 * Tracks loading, loaded and displaying flags around a network's ad so that loads and shows do not
 * overlap. The public methods check and set the flags before starting a coroutine, and a scope
 * guard in that coroutine clears the busy flag.
 */
#include "Runtime/Ads/GuardedAd.h"

#include "Runtime/Ads/AdTasks.h"

namespace Plexo {
namespace {

// Clears a flag when the coroutine frame holding it ends, whichever way.
struct ClearOnExit {
    // Points into the ad itself. That is valid because the coroutine's `keep` parameter outlives
    // the locals of its body.
    bool* flag;
    ~ClearOnExit() { *flag = false; }
};

}  // namespace

GuardedAd::GuardedAd(std::shared_ptr<IAd> ad) : _ad(std::move(ad)) {
    _handle.Bind<AdObserver>(_ad).AddObserver(RelayAfter([this] {
        if (!IsDisplaying()) _loaded = true;
    }));
}

void GuardedAd::Destroy() {
    _ad->Destroy();
    _handle.Clear();
}

Host::Task<bool> GuardedAd::Load() {
    if (_loaded) return Host::Task<bool>::FromResult(true);
    if (IsDisplaying() || _loading) return Host::Task<bool>::FromResult(false);
    _loading = true;
    return LoadWith(KeepAlive<GuardedAd>(this));
}

Host::Task<bool> GuardedAd::LoadWith(std::shared_ptr<GuardedAd> keep) {
    ClearOnExit loading{&_loading};
    Host::Task<bool> load = Internal::LoadOrFalse(*_ad);
    const bool result = co_await load;
    _loaded = result;
    co_return result;
}

GuardedBannerAd::GuardedBannerAd(std::shared_ptr<IBannerAd> ad) : GuardedAd(ad), _banner(std::move(ad)) {}

GuardedFullScreenAd::GuardedFullScreenAd(std::shared_ptr<IFullScreenAd> ad)
    : GuardedAd(ad), _fullScreen(std::move(ad)) {}

Host::Task<AdResult> GuardedFullScreenAd::Show() {
    // Loaded and loading can both be true when the loaded event arrives before the load task ends;
    // a show is refused until that task is over.
    if (!IsLoaded() || IsLoading() || _displaying) return Host::Task<AdResult>::FromResult(AdResult::Failed);
    _displaying = true;
    SetLoaded(false);
    return ShowWith(KeepAlive<GuardedFullScreenAd>(this));
}

Host::Task<AdResult> GuardedFullScreenAd::ShowWith(std::shared_ptr<GuardedFullScreenAd> keep) {
    ClearOnExit displaying{&_displaying};
    Host::Task<AdResult> shown = Internal::ShowOrFailed(*_fullScreen);
    const AdResult result = co_await shown;
    co_return result;
}

}  // namespace Plexo
