/*
 * Connects Unity Ads to the ad interfaces. Banners go through the shared AdTable, while
 * full-screen ads live in a core object that holds the bridge, the map of ads and the id of the
 * show in progress. A show runs on the shared displayer until a close or failure event arrives
 * from the bridge, and the core settles it only if this network started it. Handlers are
 * registered in the constructor and removed once, by Destroy or by the destructor, which also
 * empties the map because ads and core hold each other.
 */
#include "Runtime/Plugins/UnityAdsPlugin.h"

#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Services/PluginManager.h"
#include "Runtime/Services/Utils.h"
#include "host/json/Json.h"

namespace Plexo::Internal {

// Shared by the plug-in and its full-screen ads; the bridge handlers only watch it, so events that
// come after it is gone are dropped.
struct UnityAdsCore {
    struct Entry {
        std::shared_ptr<IFullScreenAd> guard;
        // The ad behind the guard, kept to check its kind and to pass events to it; weak, as the
        // guard is what the map owns.
        std::weak_ptr<UnityFullScreenAd> ad;
    };

    std::shared_ptr<IMessageBridge> bridge;
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<IAsyncHelper<AdResult>> displayer = MediationManager::Instance().AdDisplayer();
    /// The ad id of this network's show pending on the displayer; cleared however the show ends.
    std::shared_ptr<std::optional<std::string>> showing = std::make_shared<std::optional<std::string>>();
    std::map<std::string, Entry> fullScreenAds;

    Host::Task<AdResult> Show(const std::string& adId) {
        // The callbacks hold the flag and the bridge themselves, so they do not depend on the core
        // while the show is pending.
        auto flag = showing;
        auto b = bridge;
        return displayer->Process(
            [flag, b, adId] {
                *flag = adId;
                // The id is set before this call, so an event raised from inside it already finds
                // the show marked. Interstitials are shown through the same tag.
                b->Call(UnityAds::kShowRewardedAd, adId);
            },
            [flag](AdResult) { flag->reset(); });
    }

    /// This network's show is the one pending; else the event is not ours to settle.
    bool OursPending(const std::string& message, const char* tag) const {
        // Both tests are needed: the displayer is shared, so a busy one alone could mean another
        // network's show.
        if (displayer->IsProcessing() && showing->has_value()) return true;
        // Not this network's show: ending it here could reward an ad that was never watched.
        WarnOnce(tag, "an event for a show this network did not start, ignored", message);
        return false;
    }

    std::shared_ptr<UnityFullScreenAd> Find(const std::string& adId, const char* tag) const {
        auto it = fullScreenAds.find(adId);
        auto ad = it == fullScreenAds.end() ? nullptr : it->second.ad.lock();
        if (!ad) WarnOnce(tag, "an ad id without an ad", adId);
        return ad;
    }

    // A show failure ends the show as Failed whatever it carries; an unreadable close too.
    void OnFailedToShow(const std::string& message) {
        if (!OursPending(message, UnityAds::kOnFailedToShow)) return;
        // The event is read only for its warnings, about bad JSON or an unknown id; the result
        // does not depend on it.
        if (auto event = UnityAds::OnFailedToShowResponse::FromJson(message, UnityAds::kOnFailedToShow))
            Find(event->ad_id, UnityAds::kOnFailedToShow);
        displayer->Resolve(AdResult::Failed);
    }

    void OnClosed(const std::string& message) {
        if (!OursPending(message, UnityAds::kOnClosed)) return;
        auto event = UnityAds::OnClosedResponse::FromJson(message, UnityAds::kOnClosed);
        auto ad = event ? Find(event->ad_id, UnityAds::kOnClosed) : nullptr;
        // An event with "ad_id" "x" and "rewarded" false passes false to the ClosedResult of ad x,
        // which judges the close; if x is unknown, the show ends as Failed.
        displayer->Resolve(ad ? ad->ClosedResult(event->rewarded) : AdResult::Failed);
    }
};

namespace {

/// An event as a JSON object with a text "ad_id", or nothing (one warning per reason).
std::optional<std::pair<Host::Json::OrderedJson, std::string>> ReadEvent(std::string_view text,
                                                                        std::string_view source) {
    auto json = Host::Json::TryParse(text);
    if (!json || !json->is_object()) {
        WarnOnce(source, "not a JSON object", text);
        return std::nullopt;
    }
    auto id = TextMember(*json, "ad_id");
    if (!id) {
        WarnOnce(source, "no text \"ad_id\"", text);
        return std::nullopt;
    }
    return std::pair{std::move(*json), std::move(*id)};
}

}  // namespace

// ---- records ----------------------------------------------------------------------------------

std::string UnityAds::InitializeRequest::ToJson() const {
    return Host::Json::Dump(
        Host::Json::OrderedJson::object({{"gameId", gameId}, {"testModeEnabled", testModeEnabled}}));
}

std::optional<UnityAds::InitializeRequest> UnityAds::InitializeRequest::FromJson(std::string_view text,
                                                                                 std::string_view source) {
    auto json = ReadJsonObject(text, source);
    if (!json) return std::nullopt;
    auto gameId = TextMember(*json, "gameId");
    if (!gameId) {
        WarnOnce(source, "no text \"gameId\"", text);
        return std::nullopt;
    }
    // Only the game id is required; the flag cannot make the record fail.
    return InitializeRequest{std::move(*gameId), FlagMember(*json, "testModeEnabled")};
}

std::string UnityAds::OnFailedToShowResponse::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"ad_id", ad_id}, {"message", message}}));
}

std::optional<UnityAds::OnFailedToShowResponse> UnityAds::OnFailedToShowResponse::FromJson(std::string_view text,
                                                                                           std::string_view source) {
    auto event = ReadEvent(text, source);
    if (!event) return std::nullopt;
    // A missing message becomes empty text, while a missing ad id rejects the event.
    return OnFailedToShowResponse{std::move(event->second), TextMember(event->first, "message").value_or("")};
}

std::string UnityAds::OnClosedResponse::ToJson() const {
    return Host::Json::Dump(Host::Json::OrderedJson::object({{"ad_id", ad_id}, {"rewarded", rewarded}}));
}

std::optional<UnityAds::OnClosedResponse> UnityAds::OnClosedResponse::FromJson(std::string_view text,
                                                                               std::string_view source) {
    auto event = ReadEvent(text, source);
    if (!event) return std::nullopt;
    return OnClosedResponse{std::move(event->second), FlagMember(event->first, "rewarded")};
}

// ---- UnityFullScreenAd ------------------------------------------------------------------------

UnityFullScreenAd::UnityFullScreenAd(std::shared_ptr<UnityAdsCore> core, std::string adId)
    : _core(std::move(core)), _adId(std::move(adId)) {}

// Sends the request and answers at once with whether an ad is ready now, so false on a first call
// does not mean that loading failed; readiness is reported later by the loaded event.
Host::Task<bool> UnityFullScreenAd::Load() {
    // Its answer is not used, so nothing waits on it (a coroutine waiting would hold the bridge).
    Host::Task<std::string> request = _core->bridge->CallAsync(UnityAds::kLoadRewardedAd, _adId);
    (void)request;
    return Host::Task<bool>::FromResult(IsLoaded());
}

bool UnityFullScreenAd::IsLoaded() { return Utils::ToBool(_core->bridge->Call(UnityAds::kHasRewardedAd, _adId)); }

Host::Task<AdResult> UnityFullScreenAd::Show() { return _core->Show(_adId); }

// Only the map entry goes and no native call is made; the id can then be used for either kind.
void UnityFullScreenAd::Destroy() { _core->fullScreenAds.erase(_adId); }

// ---- UnityAds ---------------------------------------------------------------------------------

UnityAds::UnityAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                   std::function<void()> destroyer)
    : _core(std::make_shared<UnityAdsCore>()),
      _destroyer(std::move(destroyer)),
      _ads(kTag, "unity_ads", bridge, logger, {kCreateBannerAd, kGetBannerAdSize, kDestroyAd}) {
    // The parameters are moved only now, because _ads was built from them in the initializer list.
    _core->bridge = std::move(bridge);
    _core->logger = std::move(logger);
    _core->logger->Debug("UnityAds: constructor");
    // A strong pointer in the handlers would close a ring: the core holds the bridge, and the
    // bridge holds the handlers.
    std::weak_ptr<UnityAdsCore> weak = _core;
    _core->bridge->RegisterHandler(
        [weak](const std::string& id) {
            auto core = weak.lock();
            if (!core) return;
            // This event carries the bare ad id, not JSON, and an unknown id is passed over
            // without a warning.
            auto it = core->fullScreenAds.find(id);
            if (auto ad = it == core->fullScreenAds.end() ? nullptr : it->second.ad.lock()) ad->OnLoaded();
        },
        kOnLoaded);
    _core->bridge->RegisterHandler(
        [weak](const std::string& m) {
            if (auto core = weak.lock()) core->OnFailedToShow(m);
        },
        kOnFailedToShow);
    _core->bridge->RegisterHandler(
        [weak](const std::string& m) {
            if (auto core = weak.lock()) core->OnClosed(m);
        },
        kOnClosed);
    _registered = true;
}

UnityAds::~UnityAds() {
    Deregister();
    _core->fullScreenAds.clear();  // the ads hold the core
}

// May run twice, from Destroy and then from the destructor: the flag lets the handlers be removed
// only once.
void UnityAds::Deregister() {
    if (!_registered) return;
    _registered = false;
    DeregisterEach(*_core->bridge, {kOnLoaded, kOnFailedToShow, kOnClosed});
}

Host::Task<bool> UnityAds::Initialize(const std::string& gameId, bool testModeEnabled) {
    return AskFlag(_core->bridge, kInitialize, InitializeRequest{gameId, testModeEnabled}.ToJson());
}

void UnityAds::SetDebugModeEnabled(bool enabled) { _core->bridge->Call(kSetDebugModeEnabled, Utils::ToString(enabled)); }

std::shared_ptr<IBannerAd> UnityAds::CreateBannerAd(const std::string& adId, UnityBannerAdSize adSize) {
    return _ads.CreateBanner("UnityBannerAd", adId, static_cast<int32_t>(adSize), "Normal");
}

// Creating an ad makes no native call; the first one comes from Load, IsLoaded or Show.
template <typename Ad>
std::shared_ptr<IFullScreenAd> UnityAds::CreateFullScreen(const std::string& adId) {
    if (auto it = _core->fullScreenAds.find(adId); it != _core->fullScreenAds.end()) {
        // The stored guard does not tell which kind it wraps, so the test is on the ad itself. An
        // id made as interstitial and asked for as rewarded gives nullptr.
        if (std::dynamic_pointer_cast<Ad>(it->second.ad.lock())) return it->second.guard;
        Host::Log::Warningf("[Ads] UnityAds: ad id '{}' already holds another kind of ad; none made", adId);
        return nullptr;
    }
    // The ad holds the core and the core holds the guard; erasing the entry breaks this ring.
    auto ad = std::make_shared<Ad>(_core, adId);
    auto guard = std::make_shared<GuardedFullScreenAd>(ad);
    _core->fullScreenAds[adId] = {guard, ad};
    return guard;
}

std::shared_ptr<IFullScreenAd> UnityAds::CreateInterstitialAd(const std::string& adId) {
    return CreateFullScreen<UnityInterstitialAd>(adId);
}

std::shared_ptr<IFullScreenAd> UnityAds::CreateRewardedAd(const std::string& adId) {
    return CreateFullScreen<UnityRewardedAd>(adId);
}

// Handlers go first so that no event is handled during the teardown; the destroyer runs last.
// Full-screen entries are not touched here; the destructor clears them.
void UnityAds::Destroy() {
    Deregister();
    _ads.DestroyAll();
    if (_destroyer) _destroyer();
}

// Empty when no show of this network is pending; otherwise a copy of the id being shown.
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

// Set during static initialization; nothing reads the value, and the registration is its side
// effect.
[[maybe_unused]] const bool kRegistered =
    PluginManager::RegisterPlugin<IUnityAds, UnityAds, UnityAdsImplEditor>(UnityAds::kTag);

}  // namespace
}  // namespace Plexo::Internal
