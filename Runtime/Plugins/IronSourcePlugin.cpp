/*
 * Runs IronSource ads over the message bridge: create calls hand out guarded ad objects, shows and
 * loads become tasks, and native events finish them. The plug-in, its ads and its handlers meet in
 * one IronSourceCore. A show goes through the mediation manager's displayer, and a later closed or
 * failed event settles it if the kind matches. Interstitial loads wait for a loaded or failed
 * event; rewarded loads just report availability. Handlers are registered in the constructor and
 * removed by Destroy or the destructor, whichever comes first.
 */
#include "Runtime/Plugins/IronSourcePlugin.h"

#include <fmt/format.h>

#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Services/PluginManager.h"
#include "Runtime/Services/Utils.h"

namespace Plexo::Internal {

// State shared by the plug-in, its ads and its handlers. The ads hold it strongly, the handlers
// weakly, and it keeps the ads it handed out until they are destroyed.
struct IronSourceCore {
    enum class Kind { None, Interstitial, Rewarded };

    std::shared_ptr<IMessageBridge> bridge;
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<IAsyncHelper<AdResult>> displayer = MediationManager::Instance().AdDisplayer();
    /// The kind of this network's show pending on the displayer; cleared however the show ends.
    std::shared_ptr<Kind> showing = std::make_shared<Kind>(Kind::None);

    std::shared_ptr<IBannerAd> bannerAd;
    std::string bannerId;
    // The weak pointer lets handlers reach the concrete ad's event methods; the strong one below
    // is the guarded wrapper that callers share.
    std::weak_ptr<IronSourceInterstitialAd> interstitialAd;
    std::shared_ptr<IFullScreenAd> sharedInterstitialAd;
    std::weak_ptr<IronSourceRewardedAd> rewardedAd;
    std::shared_ptr<IFullScreenAd> sharedRewardedAd;

    // Sends no ad id, so the answer holds for the kind of ad that the tag names, not for one id.
    bool Ask(const char* tag) { return Utils::ToBool(bridge->Call(tag, "")); }

    // The callbacks capture copies of the flag, bridge and id instead of this, so they do not need
    // the core to outlive them. The tag must point to a lasting string, as the constants do.
    Host::Task<AdResult> Show(Kind kind, const char* tag, const std::string& adId) {
        auto flag = showing;
        auto b = bridge;
        return displayer->Process(
            [flag, kind, b, tag, adId] {
                *flag = kind;
                // The flag is set first, so an event raised during this call already matches its
                // kind.
                b->Call(tag, adId);
            },
            [flag](AdResult) { *flag = Kind::None; });
    }

    /// Ends this network's pending show of `kind`; anything else is not this event's to end.
    void Settle(Kind kind, AdResult result, const char* tag) {
        if (!displayer->IsProcessing()) return;
        // The displayer is not this network's alone. While an interstitial is showing, a rewarded
        // event finds Interstitial here and is ignored; while another network's show is pending,
        // it finds None.
        if (*showing != kind) {
            WarnOnce(tag, "an event for a show this network did not start, ignored", "");
            return;
        }
        displayer->Resolve(result);
    }
};

namespace {

const char* NameOf(IronSourceBannerAdSize size) {
    switch (size) {
        case IronSourceBannerAdSize::Banner: return "Banner";
        case IronSourceBannerAdSize::Large: return "Large";
        case IronSourceBannerAdSize::Rectangle: return "Rectangle";
    }
    return "Unknown";
}

using Kind = IronSourceCore::Kind;

}  // namespace

// ---- IronSourceInterstitialAd -----------------------------------------------------------------

IronSourceInterstitialAd::IronSourceInterstitialAd(std::shared_ptr<IronSourceCore> core, std::string adId)
    : _core(std::move(core)), _adId(std::move(adId)) {}

// A load still pending ends with false, so that whoever awaits it is not left waiting.
IronSourceInterstitialAd::~IronSourceInterstitialAd() { _loader.Resolve(false); }

Host::Task<AdResult> IronSourceInterstitialAd::Show() {
    return _core->Show(Kind::Interstitial, IronSource::kShowInterstitialAd, _adId);
}

void IronSourceInterstitialAd::Destroy() {
    _core->logger->Debug("IronSource: DestroyInterstitialAd: id = " + _adId);
    // From here on handlers find no ad, so late events are dropped, and the next create call
    // builds a new one.
    _core->interstitialAd.reset();
    // Must stay last: it can release the wrapper and with it this object.
    _core->sharedInterstitialAd.reset();
}

bool IronSourceInterstitialAd::IsLoaded() { return _core->Ask(IronSource::kHasInterstitialAd); }

// The task ends with the loaded or failed event, not with the bridge call.
Host::Task<bool> IronSourceInterstitialAd::Load() {
    auto core = _core;
    return _loader.Process([core] { core->bridge->Call(IronSource::kLoadInterstitialAd, ""); }, {});
}

// A loaded event without a pending load still reaches DispatchLoaded; the load result goes out
// only for a load asked for here.
void IronSourceInterstitialAd::OnLoaded() {
    auto token = Token().lock();
    if (_loader.IsProcessing()) {
        _loader.Resolve(true);
        DispatchLoadResult(AdLoadResult{"iron_source", true, 0, std::nullopt});
    }
    DispatchLoaded();
}

void IronSourceInterstitialAd::OnFailedToLoad(int32_t code, const std::string& message) {
    // A failure nobody waits for is dropped, listeners included.
    if (!_loader.IsProcessing()) return;
    _loader.Resolve(false);
    DispatchLoadResult(AdLoadResult{"iron_source", false, code, message});
}

// ---- IronSourceRewardedAd ---------------------------------------------------------------------

IronSourceRewardedAd::IronSourceRewardedAd(std::shared_ptr<IronSourceCore> core, std::string adId)
    : _core(std::move(core)), _adId(std::move(adId)) {}

Host::Task<AdResult> IronSourceRewardedAd::Show() {
    return _core->Show(Kind::Rewarded, IronSource::kShowRewardedAd, _adId);
}

void IronSourceRewardedAd::Destroy() {
    _core->logger->Debug("IronSource: DestroyRewardedAd: id = " + _adId);
    _core->rewardedAd.reset();
    _core->sharedRewardedAd.reset();
}

bool IronSourceRewardedAd::IsLoaded() { return _core->Ask(IronSource::kHasRewardedAd); }

// Sends no load request: the task is complete at once with the availability of this moment.
Host::Task<bool> IronSourceRewardedAd::Load() { return Host::Task<bool>::FromResult(IsLoaded()); }

// ---- IronSource -------------------------------------------------------------------------------

IronSource::IronSource(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                       std::function<void()> destroyer)
    : _core(std::make_shared<IronSourceCore>()), _destroyer(std::move(destroyer)) {
    _core->bridge = std::move(bridge);
    _core->logger = std::move(logger);
    _core->logger->Debug("IronSource: constructor");
    // The bridge keeps the handlers; a strong pointer in them would keep the core alive until they
    // are removed. Each wrapped body runs with the core locked, and not at all once it is gone.
    std::weak_ptr<IronSourceCore> weak = _core;
    auto on = [weak](auto body) {
        return [weak, body](const std::string& message) {
            if (auto core = weak.lock()) body(*core, message);
        };
    };
    auto& b = *_core->bridge;
    b.RegisterHandler(on([](IronSourceCore& c, const std::string&) {
                          if (auto ad = c.interstitialAd.lock()) ad->OnLoaded();
                      }),
                      kOnInterstitialAdLoaded);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string& m) {
                          auto failure = ReadFailure(m, kOnInterstitialAdFailedToLoad);
                          // Unreadable, it still ends the load: a pending load blocks every later one.
                          if (auto ad = c.interstitialAd.lock())
                              ad->OnFailedToLoad(failure ? failure->code : -1,
                                                 failure ? failure->message : "unreadable native failure");
                      }),
                      kOnInterstitialAdFailedToLoad);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string& m) {
                          // The parsed failure is not used: whatever the text says, the show ends
                          // as Failed.
                          ReadFailure(m, kOnInterstitialAdFailedToShow);
                          c.Settle(Kind::Interstitial, AdResult::Failed, kOnInterstitialAdFailedToShow);
                      }),
                      kOnInterstitialAdFailedToShow);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string&) {
                          if (auto ad = c.interstitialAd.lock()) ad->OnClicked();
                      }),
                      kOnInterstitialAdClicked);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string&) {
                          // An interstitial has no reward to miss, so closing it counts as
                          // Completed.
                          c.Settle(Kind::Interstitial, AdResult::Completed, kOnInterstitialAdClosed);
                      }),
                      kOnInterstitialAdClosed);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string&) {
                          if (auto ad = c.rewardedAd.lock()) ad->OnLoaded();
                      }),
                      kOnRewardedAdLoaded);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string& m) {
                          ReadFailure(m, kOnRewardedAdFailedToShow);
                          c.Settle(Kind::Rewarded, AdResult::Failed, kOnRewardedAdFailedToShow);
                      }),
                      kOnRewardedAdFailedToShow);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string&) {
                          if (auto ad = c.rewardedAd.lock()) ad->OnClicked();
                      }),
                      kOnRewardedAdClicked);
    b.RegisterHandler(on([](IronSourceCore& c, const std::string& m) {
                          // Unlike an interstitial's, this closing message carries a flag that
                          // tells Completed from Canceled.
                          c.Settle(Kind::Rewarded, Utils::ToBool(m) ? AdResult::Completed : AdResult::Canceled,
                                   kOnRewardedAdClosed);
                      }),
                      kOnRewardedAdClosed);
    _registered = true;
}

IronSource::~IronSource() {
    Deregister();
    // The objects hold the core; the core lets go of them so neither keeps the other.
    _core->bannerAd.reset();
    _core->sharedInterstitialAd.reset();
    _core->sharedRewardedAd.reset();
}

// The flag makes a second call do nothing, as when the destructor follows Destroy. The list has to
// name each tag registered in the constructor.
void IronSource::Deregister() {
    if (!_registered) return;
    _registered = false;
    DeregisterEach(*_core->bridge,
                   {kOnInterstitialAdLoaded, kOnInterstitialAdFailedToLoad, kOnInterstitialAdFailedToShow,
                    kOnInterstitialAdClicked, kOnInterstitialAdClosed, kOnRewardedAdLoaded,
                    kOnRewardedAdFailedToShow, kOnRewardedAdClicked, kOnRewardedAdClosed});
}

Host::Task<bool> IronSource::Initialize(const std::string& appKey) { return AskFlag(_core->bridge, kInitialize, appKey); }

std::shared_ptr<IBannerAd> IronSource::CreateBannerAd(const std::string& adId, IronSourceBannerAdSize adSize) {
    _core->logger->Debug(fmt::format("IronSource: CreateBannerAd: id = {} size = {}", adId, NameOf(adSize)));
    // One banner at a time: while "a" exists, asking for "b" in another size returns "a".
    if (_core->bannerAd) return _core->bannerAd;
    const auto sizeValue = static_cast<int32_t>(adSize);
    if (!Utils::ToBool(_core->bridge->Call(kCreateBannerAd, CreateBannerAdRequest{adId, sizeValue}.ToJson())))
        return nullptr;
    auto size = GetBannerAdSizeResponse::FromJson(
        _core->bridge->Call(kGetBannerAdSize, std::to_string(sizeValue)), kGetBannerAdSize);
    // The native banner exists by now, so it is destroyed again rather than left without an owner.
    if (!size) {
        _core->bridge->Call(kDestroyAd, adId);
        return nullptr;
    }
    // The core holds the banner, which holds this callback; a strong capture would close a cycle.
    std::weak_ptr<IronSourceCore> weak = _core;
    auto destroyer = [weak, adId] {
        auto core = weak.lock();
        if (!core) return;
        core->logger->Debug("IronSource: DestroyBannerAd: id = " + adId);
        if (!core->bannerAd) return;
        // The core lets go only when the native half confirms; otherwise the next create call
        // returns the same banner.
        if (Utils::ToBool(core->bridge->Call(kDestroyAd, adId))) core->bannerAd.reset();
    };
    auto proxy = std::make_shared<DefaultBannerAd>("IronSourceBannerAd", _core->bridge, _core->logger, destroyer,
                                                   "iron_source", adId, std::pair{size->width, size->height});
    _core->bannerAd = std::make_shared<GuardedBannerAd>(proxy);
    _core->bannerId = adId;
    return _core->bannerAd;
}

std::shared_ptr<IFullScreenAd> IronSource::CreateInterstitialAd(const std::string& adId) {
    _core->logger->Debug("IronSource: CreateInterstitialAd: id = " + adId);
    // The existing ad is returned whatever id is asked for, until its Destroy.
    if (_core->sharedInterstitialAd) return _core->sharedInterstitialAd;
    auto ad = std::make_shared<IronSourceInterstitialAd>(_core, adId);
    _core->interstitialAd = ad;
    _core->sharedInterstitialAd = std::make_shared<GuardedFullScreenAd>(ad);
    return _core->sharedInterstitialAd;
}

std::shared_ptr<IFullScreenAd> IronSource::CreateRewardedAd(const std::string& adId) {
    if (_core->sharedRewardedAd) return _core->sharedRewardedAd;
    auto ad = std::make_shared<IronSourceRewardedAd>(_core, adId);
    _core->rewardedAd = ad;
    _core->sharedRewardedAd = std::make_shared<GuardedFullScreenAd>(ad);
    return _core->sharedRewardedAd;
}

void IronSource::Destroy() {
    // Handlers are removed before the native half is told, so events raised by the removal do not
    // reach them. The ads stay with the core until the destructor.
    Deregister();
    if (_destroyer) _destroyer();
}

std::shared_ptr<IBannerAd> IronSourceImplEditor::CreateBannerAd(const std::string&, IronSourceBannerAdSize) {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> IronSourceImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> IronSourceImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}

namespace {

// Registers the class and its editor twin while statics are initialised; the value itself is not
// read.
[[maybe_unused]] const bool kRegistered =
    PluginManager::RegisterPlugin<IIronSource, IronSource, IronSourceImplEditor>(IronSource::kTag);

}  // namespace
}  // namespace Plexo::Internal
