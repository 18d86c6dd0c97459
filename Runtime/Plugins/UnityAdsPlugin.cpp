#include "Runtime/Plugins/UnityAdsPlugin.h"

#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Services/PluginManager.h"
#include "Runtime/Services/Utils.h"
#include "host/json/Json.h"

namespace Plexo::Internal {

struct UnityAdsCore {
    struct Entry {
        std::shared_ptr<IFullScreenAd> guard;
        std::weak_ptr<UnityFullScreenAd> ad;
    };

    std::shared_ptr<IMessageBridge> bridge;
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<IAsyncHelper<AdResult>> displayer = MediationManager::Instance().AdDisplayer();
    /// The ad id of this network's show pending on the displayer; cleared however the show ends.
    std::shared_ptr<std::optional<std::string>> showing = std::make_shared<std::optional<std::string>>();
    std::map<std::string, Entry> fullScreenAds;

    Host::Task<AdResult> Show(const std::string& adId) {
        auto flag = showing;
        auto b = bridge;
        return displayer->Process(
            [flag, b, adId] {
                *flag = adId;
                b->Call(UnityAds::kShowRewardedAd, adId);
            },
            [flag](AdResult) { flag->reset(); });
    }

    /// The event's record, or nothing (logged once) when it is not a JSON object with a text "ad_id".
    static std::optional<Host::Json::OrderedJson> Read(const std::string& message, const char* tag) {
        auto json = Host::Json::TryParse(message);
        if (!json || !json->is_object()) {
            WarnOnce(tag, "not a JSON object", message);
            return std::nullopt;
        }
        auto id = json->find("ad_id");
        if (id == json->end() || !id->is_string()) {
            WarnOnce(tag, "no text \"ad_id\"", message);
            return std::nullopt;
        }
        return json;
    }

    void OnEnded(const std::string& message, const char* tag, bool closed) {
        if (!displayer->IsProcessing() || !showing->has_value()) {
            // Not this network's show: ending it here could reward an ad that was never watched.
            WarnOnce(tag, "an event for a show this network did not start, ignored", message);
            return;
        }
        auto json = Read(message, tag);
        if (!json) return displayer->Resolve(AdResult::Failed);
        const std::string id = (*json)["ad_id"].get<std::string>();
        auto it = fullScreenAds.find(id);
        auto ad = it == fullScreenAds.end() ? nullptr : it->second.ad.lock();
        if (!ad) {
            WarnOnce(tag, "an ad id without an ad", id);
            return displayer->Resolve(AdResult::Failed);
        }
        if (!closed) return displayer->Resolve(AdResult::Failed);
        auto rewarded = json->find("rewarded");
        const bool earned = rewarded != json->end() && rewarded->is_boolean() && rewarded->get<bool>();
        displayer->Resolve(!ad->Rewarded() || earned ? AdResult::Completed : AdResult::Canceled);
    }
};

namespace {

Host::Task<bool> AskFlag(std::shared_ptr<IMessageBridge> bridge, std::string tag, std::string message) {
    co_return Utils::ToBool(co_await bridge->CallAsync(tag, message));
}

}  // namespace

// ---- UnityFullScreenAd ------------------------------------------------------------------------

UnityFullScreenAd::UnityFullScreenAd(std::shared_ptr<UnityAdsCore> core, std::string adId, bool rewarded)
    : _core(std::move(core)), _adId(std::move(adId)), _rewarded(rewarded) {}

Host::Task<bool> UnityFullScreenAd::Load() {
    // Its answer is not used, so nothing waits on it (a coroutine waiting would hold the bridge).
    Host::Task<std::string> request = _core->bridge->CallAsync(UnityAds::kLoadRewardedAd, _adId);
    (void)request;
    return Host::Task<bool>::FromResult(IsLoaded());
}

bool UnityFullScreenAd::IsLoaded() { return Utils::ToBool(_core->bridge->Call(UnityAds::kHasRewardedAd, _adId)); }

Host::Task<AdResult> UnityFullScreenAd::Show() { return _core->Show(_adId); }

void UnityFullScreenAd::Destroy() { _core->fullScreenAds.erase(_adId); }

// ---- UnityAds ---------------------------------------------------------------------------------

UnityAds::UnityAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                   std::function<void()> destroyer)
    : _core(std::make_shared<UnityAdsCore>()),
      _destroyer(std::move(destroyer)),
      _ads(kTag, "unity_ads", bridge, logger, {kCreateBannerAd, kGetBannerAdSize, kDestroyAd}) {
    _core->bridge = std::move(bridge);
    _core->logger = std::move(logger);
    _core->logger->Debug("UnityAds: constructor");
    std::weak_ptr<UnityAdsCore> weak = _core;
    _core->bridge->RegisterHandler(
        [weak](const std::string& id) {
            auto core = weak.lock();
            if (!core) return;
            auto it = core->fullScreenAds.find(id);
            if (auto ad = it == core->fullScreenAds.end() ? nullptr : it->second.ad.lock()) ad->OnLoaded();
        },
        kOnLoaded);
    _core->bridge->RegisterHandler(
        [weak](const std::string& m) {
            if (auto core = weak.lock()) core->OnEnded(m, kOnFailedToShow, false);
        },
        kOnFailedToShow);
    _core->bridge->RegisterHandler(
        [weak](const std::string& m) {
            if (auto core = weak.lock()) core->OnEnded(m, kOnClosed, true);
        },
        kOnClosed);
    _registered = true;
}

UnityAds::~UnityAds() {
    Deregister();
    _core->fullScreenAds.clear();  // the ads hold the core
}

void UnityAds::Deregister() {
    if (!_registered) return;
    _registered = false;
    for (const char* tag : {kOnLoaded, kOnFailedToShow, kOnClosed}) {
        try {
            _core->bridge->DeregisterHandler(tag);
        } catch (const std::exception& e) {
            Host::Log::Warningf("[Ads] {}", e.what());
        }
    }
}

Host::Task<bool> UnityAds::Initialize(const std::string& gameId, bool testModeEnabled) {
    Host::Json::OrderedJson request;
    request["gameId"] = gameId;
    request["testModeEnabled"] = testModeEnabled;
    return AskFlag(_core->bridge, kInitialize, Host::Json::Dump(request));
}

void UnityAds::SetDebugModeEnabled(bool enabled) { _core->bridge->Call(kSetDebugModeEnabled, Utils::ToString(enabled)); }

std::shared_ptr<IBannerAd> UnityAds::CreateBannerAd(const std::string& adId, UnityBannerAdSize adSize) {
    return _ads.CreateBanner("UnityBannerAd", adId, static_cast<int32_t>(adSize), "Normal");
}

std::shared_ptr<IFullScreenAd> UnityAds::CreateFullScreen(const std::string& adId, bool rewarded) {
    if (auto it = _core->fullScreenAds.find(adId); it != _core->fullScreenAds.end()) {
        auto ad = it->second.ad.lock();
        if (ad && ad->Rewarded() == rewarded) return it->second.guard;
        Host::Log::Warningf("[Ads] UnityAds: ad id '{}' already holds another kind of ad; none made", adId);
        return nullptr;
    }
    auto ad = std::make_shared<UnityFullScreenAd>(_core, adId, rewarded);
    auto guard = std::make_shared<GuardedFullScreenAd>(ad);
    _core->fullScreenAds[adId] = {guard, ad};
    return guard;
}

std::shared_ptr<IFullScreenAd> UnityAds::CreateInterstitialAd(const std::string& adId) {
    return CreateFullScreen(adId, false);
}

std::shared_ptr<IFullScreenAd> UnityAds::CreateRewardedAd(const std::string& adId) {
    return CreateFullScreen(adId, true);
}

void UnityAds::Destroy() {
    Deregister();
    _ads.DestroyAll();
    if (_destroyer) _destroyer();
}

std::optional<std::string> UnityAds::Showing() const { return *_core->showing; }

std::shared_ptr<IBannerAd> UnityAdsImplEditor::CreateBannerAd(const std::string&, UnityBannerAdSize) {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> UnityAdsImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> UnityAdsImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}

namespace {

[[maybe_unused]] const bool kRegistered = PluginManager::RegisterPlugin<IUnityAds>(
    UnityAds::kTag,
    [](auto bridge, auto logger, auto destroyer) -> std::shared_ptr<IPlugin> {
        return std::make_shared<UnityAds>(std::move(bridge), std::move(logger), std::move(destroyer));
    },
    [](auto, auto, auto) -> std::shared_ptr<IPlugin> { return std::make_shared<UnityAdsImplEditor>(); });

}  // namespace
}  // namespace Plexo::Internal
