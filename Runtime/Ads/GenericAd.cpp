/*
 * Decorates a configured ad with load limits, retries and checks before a show. A load passes the
 * load capper before it reaches the inner ad, and a false outcome hands further attempts to the
 * retrier in the background. The banner variant mirrors y coordinates in both directions, while
 * the full-screen variant chains display capper, connectivity test, inner show and reload. Member
 * coroutines take a shared_ptr to their own object as a parameter, so the object lives as long as
 * the coroutine frame does.
 */
#include "Runtime/Ads/GenericAd.h"

#include <exception>
#include <vector>

#include "Runtime/Ads/AdTasks.h"
#include "Runtime/Ads/Capper.h"
#include "Runtime/Services/Platform.h"
#include "Runtime/Services/Utils.h"
#include "host/core/Log.h"
#include "host/task/Scheduler.h"

namespace Plexo {
namespace {

// One string for the whole process, built on first use, so a changed host applies to the later
// tests of every full-screen ad.
std::string& TestHost() {
    static std::string host = "www.example.com";
    return host;
}

Host::Task<bool> FalseAfter(int64_t milliseconds) {
    co_await Internal::WaitMilliseconds(milliseconds);
    co_return false;
}

// An answer that is already complete skips the timer. Otherwise whichever task ends first decides,
// and a timer win reads as false, the same as a test that answered no.
Host::Task<bool> RaceAnswer(Host::Task<bool> answer, int64_t milliseconds) {
    Host::Task<bool> winner = answer;
    if (!answer.IsCompleted()) {
        Host::Task<bool> timer = FalseAfter(milliseconds);
        std::vector<Host::Task<bool>> racers{answer, timer};
        winner = co_await Host::WhenAny(std::move(racers));
    }
    // This check has to come before Result(), because a faulted or canceled winner has no value to
    // give.
    if (winner.IsFaulted() || winner.IsCanceled()) {
        Host::Log::Warningf(
            "[Ads] The connectivity test failed: {}",
            winner.IsCanceled() ? std::string("canceled") : Host::Log::Describe(winner.Exception()));
        co_return false;
    }
    co_return winner.Result();
}

}  // namespace

GenericAd::GenericAd(std::shared_ptr<IAd> ad, std::shared_ptr<ICapper> loadCapper,
                     std::shared_ptr<IRetrier> loadRetrier)
    : _ad(std::move(ad)), _loadCapper(std::move(loadCapper)), _loadRetrier(std::move(loadRetrier)) {
    _handle.Bind<AdObserver>(_ad).AddObserver(Relay());
}

void GenericAd::Destroy() {
    _ad->Destroy();
    _handle.Clear();
    _loadRetrier->Stop();
}

Host::Task<bool> GenericAd::Load() {
    return LoadWith(KeepAlive<GenericAd>(this));
}

// The caller gets the first attempt's result at once; retries run on their own and never change
// it. A capped load also comes back false and so reaches the retrier too.
Host::Task<bool> GenericAd::LoadWith(std::shared_ptr<GenericAd> keep) {
    const bool result = co_await LoadInternal();
    if (result) {
        _loadRetrier->Stop();
    } else {
        // The retry closure holds the ad weakly, so a long retry loop does not keep a dropped ad
        // alive. The retrier itself is held strongly, since the closure calls it.
        std::weak_ptr<GenericAd> weak = keep;
        std::shared_ptr<IRetrier> retrier = _loadRetrier;
        Utils::NoAwait([retrier, weak] { return retrier->Process([weak] { return RetryLoad(weak); }); });
    }
    co_return result;
}

// Calls LoadInternal rather than Load, because Load would hand each failed attempt to the retrier
// again from inside the retrier's own loop.
Host::Task<bool> GenericAd::RetryLoad(std::weak_ptr<GenericAd> weak) {
    std::shared_ptr<GenericAd> self = weak.lock();
    if (!self) co_return true;  // the ad is gone: nothing left to retry
    const bool result = co_await self->LoadInternal();
    co_return result;
}

// Caps before the outcome is known, so an attempt counts against the capper even when it fails.
Host::Task<bool> GenericAd::LoadInternal() {
    if (_loadCapper->IsCapped()) return Host::Task<bool>::FromResult(false);
    _loadCapper->Cap();
    return _ad->Load();
}

void GenericAd::StartLoad() {
    Internal::LoadWithoutWaiting(KeepAlive<GenericAd>(this));
}

// The base takes a copy of `ad` because bases are initialised before members; moving it there
// would leave _banner null.
GenericBannerAd::GenericBannerAd(std::shared_ptr<IBannerAd> ad, std::shared_ptr<ICapper> loadCapper,
                                 std::shared_ptr<IRetrier> loadRetrier)
    : GenericAd(ad, std::move(loadCapper), std::move(loadRetrier)),
      _banner(std::move(ad)),
      _screenHeight(Platform::GetViewSize().second) {}

// Mirroring is its own inverse, so getter and setter share one formula: an inner y of 0.25 reads
// as 0.75 outside, and setting 0.75 sends 0.25 back in.
Host::Vector2 GenericBannerAd::Anchor() {
    const Host::Vector2 inner = _banner->Anchor();
    return {inner.x, 1 - inner.y};
}

void GenericBannerAd::SetAnchor(Host::Vector2 anchor) {
    _banner->SetAnchor({anchor.x, 1 - anchor.y});
}

// With a view height of 1920, an inner y of 100 from the top becomes 1820 from the bottom.
Host::Vector2 GenericBannerAd::Position() {
    const Host::Vector2 inner = _banner->Position();
    return {inner.x, static_cast<float>(_screenHeight) - inner.y};
}

void GenericBannerAd::SetPosition(Host::Vector2 position) {
    _banner->SetPosition({position.x, static_cast<float>(_screenHeight) - position.y});
}

GenericFullScreenAd::GenericFullScreenAd(std::shared_ptr<IFullScreenAd> ad,
                                         std::shared_ptr<ICapper> displayCapper,
                                         std::shared_ptr<ICapper> loadCapper,
                                         std::shared_ptr<IRetrier> loadRetrier)
    : GenericAd(ad, std::move(loadCapper), std::move(loadRetrier)),
      _fullScreen(std::move(ad)),
      _displayCapper(std::move(displayCapper)) {}

Host::Task<AdResult> GenericFullScreenAd::Show() {
    return ShowWith(KeepAlive<GenericFullScreenAd>(this));
}

// The display capper is asked first, so a capped show starts neither a connectivity test nor a
// load.
Host::Task<AdResult> GenericFullScreenAd::ShowWith(std::shared_ptr<GenericFullScreenAd> keep) {
    if (_displayCapper->IsCapped()) co_return AdResult::Capped;
    if (_fullScreen->IsLoaded()) {
        const bool online = co_await TestConnection(kConnectionTimeOut);
        if (!online) co_return AdResult::NoInternet;
    } else {
        StartLoad();
        // The pause and the test are awaited together, so this branch takes about as long as the
        // slower of the two, not their sum.
        Host::Task<void> pause = Internal::WaitMilliseconds(kLateLoadWaitMilliseconds);
        Host::Task<bool> test = TestConnection(kConnectionTimeOut);
        Host::Task<void> both = Host::WhenAll(pause, test);
        co_await both;
        if (!test.Result()) co_return AdResult::NoInternet;
    }
    // Asked again after the waits: a late load may have arrived, and an ad that was ready before
    // may no longer be.
    if (!_fullScreen->IsLoaded()) co_return AdResult::NotLoaded;

    Host::Task<AdResult> shown = Internal::ShowOrFailed(*_fullScreen);
    const AdResult result = co_await shown;
    // The reload starts whatever the result was, whereas the display capper is charged for
    // Completed alone.
    StartLoad();
    if (result == AdResult::Completed) _displayCapper->Cap();
    co_return result;
}

// A throw while starting the test is caught here; a failure that arrives later is handled in
// RaceAnswer. The limit goes to the platform call and also to the race, so a late platform answer
// cannot hold up the show.
Host::Task<bool> GenericFullScreenAd::TestConnection(float timeOut) {
    Host::Task<bool> answer;
    try {
        answer = Platform::TestConnection(TestHost(), timeOut);
    } catch (...) {
        Host::Log::Exception(std::current_exception());
        return Host::Task<bool>::FromResult(false);
    }
    return RaceAnswer(std::move(answer), Internal::WholeMilliseconds(timeOut));
}

const std::string& GenericFullScreenAd::ConnectionTestHost() {
    return TestHost();
}

void GenericFullScreenAd::SetConnectionTestHost(std::string host) {
    TestHost() = std::move(host);
}

}  // namespace Plexo
