/*
 * Provides ad slots that can be used before their real ad exists. Setters on the banner slot store
 * the value first and forward it if an ad is present, and SetAd later replays the stored values.
 * The full-screen slot has no such state; it guards each show with a shared display capper and a
 * time-out instead.
 */
#include "Runtime/Ads/LazyAd.h"

#include "Runtime/Ads/AdTasks.h"
#include "Runtime/Ads/Capper.h"
#include "host/core/Log.h"

namespace Plexo {
namespace {

// Unlocks the shared capper if the show's frame ends without reaching its normal end.
struct UnlockOnExit {
    std::shared_ptr<ICapper> capper;
    bool armed = true;
    ~UnlockOnExit() {
        if (armed) capper->Unlock();
    }
};

}  // namespace

void LazyBannerAd::SetVisible(bool visible) {
    _visible = visible;
    if (_ad) _ad->SetVisible(visible);
}

void LazyBannerAd::SetAnchor(Host::Vector2 anchor) {
    _anchor = anchor;
    if (_ad) _ad->SetAnchor(anchor);
}

void LazyBannerAd::SetPosition(Host::Vector2 position) {
    _position = position;
    if (_ad) _ad->SetPosition(position);
}

// A size that was set wins over what the inner ad reports, even after the ad has arrived.
Host::Vector2 LazyBannerAd::Size() {
    if (_size) return *_size;
    if (_ad) return _ad->Size();
    return {};
}

void LazyBannerAd::SetSize(Host::Vector2 size) {
    _size = size;
    if (_ad) _ad->SetSize(size);
}

void LazyBannerAd::Destroy() {
    if (_ad) _ad->Destroy();
    _handle.Clear();
}

Host::Task<bool> LazyBannerAd::Load() {
    if (!_ad) return Host::Task<bool>::FromResult(false);
    return _ad->Load();
}

void LazyBannerAd::SetAd(std::shared_ptr<IBannerAd> ad) {
    // The old relay goes first, even for a null argument, so a replaced ad's events no longer
    // reach this slot's observers.
    _handle.Clear();
    if (!ad) return;
    // A freshly loaded banner is hidden and shown again so that it appears.
    _handle.Bind<AdObserver>(ad).AddObserver(RelayAfter([this] {
        if (_visible && _ad) {
            _ad->SetVisible(false);
            _ad->SetVisible(true);
        }
    }));
    _ad = std::move(ad);
    _ad->SetVisible(_visible);
    _ad->SetAnchor(_anchor);
    _ad->SetPosition(_position);
    // Without a stored size the inner ad keeps its own, rather than being forced to (0, 0).
    if (_size) _ad->SetSize(*_size);
    // Started last, so the ad already has its visibility and placement when the load begins.
    Internal::LoadWithoutWaiting(_ad);
}

LazyFullScreenAd::LazyFullScreenAd(std::shared_ptr<ICapper> displayCapper, float showTimeOut)
    : _displayCapper(std::move(displayCapper)), _showTimeOut(showTimeOut) {}

Host::Task<AdResult> LazyFullScreenAd::Show() {
    if (!_ad) return Host::Task<AdResult>::FromResult(AdResult::NotInitialized);
    if (_displayCapper->IsCapped()) return Host::Task<AdResult>::FromResult(AdResult::Capped);
    // Locked before the coroutine starts, so a second show from any slot sharing the capper is
    // turned away while this one runs.
    _displayCapper->Lock();
    return ShowWith(KeepAlive<LazyFullScreenAd>(this), _ad, _displayCapper, _showTimeOut);
}

// Takes its own references to the ad and capper, so a SetAd during the show does not affect the
// show in progress.
Host::Task<AdResult> LazyFullScreenAd::ShowWith(std::shared_ptr<LazyFullScreenAd> keep,
                                                std::shared_ptr<IFullScreenAd> ad,
                                                std::shared_ptr<ICapper> capper, float showTimeOut) {
    UnlockOnExit unlock{capper};
    AdResult result = AdResult::Failed;
    Host::Task<AdResult> shown = Internal::ShowOrFailed(*ad);
    if (!shown.IsCompleted()) {
        Host::Task<void> timer = Internal::WaitMilliseconds(Internal::WholeMilliseconds(showTimeOut));
        Host::Task<Host::Task<void>> first = Host::WhenAny(shown, timer);
        co_await first;
    }
    // Looks at the show itself rather than at which task won, so a show that finished together
    // with the timer still delivers its real result.
    if (shown.IsCompleted()) {
        result = shown.Result();
    } else {
        Host::Log::Warningf("[Ads] A full-screen show did not end within {} s; it ends as failed", showTimeOut);
    }
    // Disarmed before the explicit unlock, otherwise the guard would unlock a second time and
    // could release a lock taken by a later show.
    unlock.armed = false;
    capper->Unlock();
    capper->Cap();
    co_return result;
}

void LazyFullScreenAd::Destroy() {
    if (_ad) _ad->Destroy();
    _handle.Clear();
}

Host::Task<bool> LazyFullScreenAd::Load() {
    if (!_ad) return Host::Task<bool>::FromResult(false);
    return _ad->Load();
}

void LazyFullScreenAd::SetAd(std::shared_ptr<IFullScreenAd> ad) {
    _handle.Clear();
    if (!ad) return;
    _handle.Bind<AdObserver>(ad).AddObserver(Relay());
    _ad = std::move(ad);
    Internal::LoadWithoutWaiting(_ad);
}

}  // namespace Plexo
