/*
 * Creates, finds and destroys ads that the native side knows by id, for AdMob and Facebook Ads. A
 * create call passes its native tag, a prefix for the kind of ad and a close-text parser to the
 * plug-in's AdTable; the table asks the native side, wraps a proxy in a guard, stores the guard
 * under the ad id and hands it out. Destroying runs the other way: the proxy's destroyer leads
 * back to the table's closure, which asks the native side before it drops the entry. A static
 * initializer registers both plug-ins with their editor twins.
 */
#include "Runtime/Plugins/TableAdPlugins.h"

#include <fmt/format.h>

#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Services/PluginManager.h"
#include "Runtime/Services/Utils.h"

namespace Plexo::Internal {
namespace {

// The name serves the log line only; the native side gets the size as a number.
const char* NameOf(AdMobBannerAdSize size) {
    switch (size) {
        case AdMobBannerAdSize::Normal: return "Normal";
        case AdMobBannerAdSize::Large: return "Large";
        case AdMobBannerAdSize::Smart: return "Smart";
        case AdMobBannerAdSize::MediumRectangle: return "MediumRectangle";
    }
    // Reached only by a number cast to the enum that matches no enumerator. With no default case,
    // a compiler can warn when a new size is left out.
    return "Unknown";
}

const char* NameOf(FacebookBannerAdSize size) {
    switch (size) {
        case FacebookBannerAdSize::BannerHeight50: return "BannerHeight50";
        case FacebookBannerAdSize::BannerHeight90: return "BannerHeight90";
        case FacebookBannerAdSize::Interstitial: return "Interstitial";
        case FacebookBannerAdSize::RectangleHeight250: return "RectangleHeight250";
    }
    return "Unknown";
}

}  // namespace

AdResult AlwaysCompleted(const std::string&) { return AdResult::Completed; }

// The text "true" gives Completed and "false" gives Canceled; this parser never answers Failed.
AdResult CompletedWhenRewarded(const std::string& closeText) {
    return Utils::ToBool(closeText) ? AdResult::Completed : AdResult::Canceled;
}

// ---- AdTable ----------------------------------------------------------------------------------

AdTable::AdTable(std::string pluginTag, std::string network, std::shared_ptr<IMessageBridge> bridge,
                 std::shared_ptr<ILogger> logger, Tags tags)
    : _pluginTag(std::move(pluginTag)),
      _network(std::move(network)),
      _bridge(std::move(bridge)),
      _logger(std::move(logger)),
      _tags(std::move(tags)),
      _displayer(MediationManager::Instance().AdDisplayer()) {
    // The ads' destroyers hold the table weakly: an ad may outlive its plug-in.
    std::weak_ptr<State> weak = _state;
    // The closure captures copies of the members and not the table itself, since the ads that hold
    // it can live longer; the bridge and logger stay alive through these copies.
    auto bridge_ = _bridge;
    auto logger_ = _logger;
    auto tag = _pluginTag;
    auto destroyTag = _tags.destroy;
    _destroyAd = [weak, bridge_, logger_, tag, destroyTag](const std::string& adId) {
        logger_->Debug(fmt::format("{}: DestroyAd: id = {}", tag, adId));
        auto state = weak.lock();
        // An id already destroyed, or a table already gone, ends here without a native call, so a
        // second destroy of the same ad is a plain false.
        if (!state || !state->ads.count(adId)) return false;
        // A native refusal keeps the entry: the id stays taken, and a later destroy can ask again.
        if (!Utils::ToBool(bridge_->Call(destroyTag, adId))) return false;
        state->ads.erase(adId);
        return true;
    };
}

// A repeated id gives back the banner made first, and the new size is ignored: asking for Large
// under an id made as Normal returns the Normal one. A new id is stored only after the native
// create and the size query both succeed, so a nullptr leaves no new entry and the next call
// starts afresh.
std::shared_ptr<IBannerAd> AdTable::CreateBanner(const std::string& prefix, const std::string& adId, int32_t size,
                                                 const std::string& sizeName) {
    _logger->Debug(fmt::format("{}: CreateBannerAd: id = {} size = {}", _pluginTag, adId, sizeName));
    if (auto it = _state->ads.find(adId); it != _state->ads.end()) {
        if (it->second.kind != prefix)
            Host::Log::Warningf("[Ads] {}: ad id '{}' already holds another kind of ad; no banner", _pluginTag, adId);
        return it->second.kind == prefix ? std::dynamic_pointer_cast<IBannerAd>(it->second.ad) : nullptr;
    }
    if (!Utils::ToBool(_bridge->Call(_tags.createBanner, CreateBannerAdRequest{adId, size}.ToJson()))) return nullptr;
    // The size goes out again as decimal text, 2 as "2", and the reply gives the pixel width and
    // height that the proxy is built with.
    auto pixels =
        GetBannerAdSizeResponse::FromJson(_bridge->Call(_tags.bannerSize, std::to_string(size)), _tags.bannerSize);
    if (!pixels) {
        // The native banner exists: take it back rather than leave one behind for every retry.
        _bridge->Call(_tags.destroy, adId);
        return nullptr;
    }
    auto destroyAd = _destroyAd;
    auto proxy = std::make_shared<DefaultBannerAd>(prefix, _bridge, _logger, [destroyAd, adId] { destroyAd(adId); },
                                                   _network, adId, std::pair{pixels->width, pixels->height});
    auto guard = std::make_shared<GuardedBannerAd>(proxy);
    // Table and caller share the guard; a caller that drops its pointer does not end the ad, whose
    // entry stays until it is destroyed.
    _state->ads[adId] = {guard, prefix};
    return guard;
}

// Follows the same path as the banner but has no size to query. The create tag picks the native
// kind, the prefix keeps kinds apart in the table, and the parser later turns the close text into
// the result of a show.
std::shared_ptr<IFullScreenAd> AdTable::CreateFullScreen(const std::string& createTag, const std::string& prefix,
                                                         const std::string& adId,
                                                         DefaultFullScreenAd::ResultParser parser) {
    _logger->Debug(fmt::format("{}: CreateFullScreenAd: id = {}", _pluginTag, adId));
    if (auto it = _state->ads.find(adId); it != _state->ads.end()) {
        if (it->second.kind != prefix)
            Host::Log::Warningf("[Ads] {}: ad id '{}' already holds another kind of ad; none made for {}", _pluginTag,
                                adId, prefix);
        return it->second.kind == prefix ? std::dynamic_pointer_cast<IFullScreenAd>(it->second.ad) : nullptr;
    }
    if (!Utils::ToBool(_bridge->Call(createTag, adId))) return nullptr;
    auto destroyAd = _destroyAd;
    auto proxy = std::make_shared<DefaultFullScreenAd>(prefix, _bridge, _logger, _displayer,
                                                       [destroyAd, adId] { destroyAd(adId); }, std::move(parser),
                                                       _network, adId);
    auto guard = std::make_shared<GuardedFullScreenAd>(proxy);
    _state->ads[adId] = {guard, prefix};
    return guard;
}

bool AdTable::DestroyAd(const std::string& adId) { return _destroyAd(adId); }

void AdTable::DestroyAll() {
    const auto copy = _state->ads;
    // The copy also shares ownership, so an ad is not freed while its own Destroy is still
    // running.
    for (const auto& [id, entry] : copy) entry.ad->Destroy();
    // Drops the entries whose native half refused, which the loop leaves in place.
    _state->ads.clear();
}

// ---- AdMob ------------------------------------------------------------------------------------

AdMob::AdMob(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer)
    : _bridge(bridge),
      _logger(logger),
      _destroyer(std::move(destroyer)),
      _ads(kTag, "ad_mob", bridge, logger, {kCreateBannerAd, kGetBannerAdSize, kDestroyAd}) {
    _logger->Debug("AdMob: constructor");
}

Host::Task<bool> AdMob::Initialize() { return AskFlag(_bridge, kInitialize, ""); }
std::string AdMob::GetEmulatorTestDeviceHash() { return _bridge->Call(kGetEmulatorTestDeviceHash, ""); }
void AdMob::AddTestDevice(const std::string& hash) { _bridge->Call(kAddTestDevice, hash); }
void AdMob::OpenTestSuite() { _bridge->Call(kOpenTestSuite, ""); }

std::shared_ptr<IBannerAd> AdMob::CreateBannerAd(const std::string& adId, AdMobBannerAdSize adSize) {
    return _ads.CreateBanner("AdMobBannerAd", adId, static_cast<int32_t>(adSize), NameOf(adSize));
}
std::shared_ptr<IFullScreenAd> AdMob::CreateAppOpenAd(const std::string& adId) {
    return _ads.CreateFullScreen(kCreateAppOpenAd, "AdMobAppOpenAd", adId, AlwaysCompleted);
}
std::shared_ptr<IFullScreenAd> AdMob::CreateInterstitialAd(const std::string& adId) {
    return _ads.CreateFullScreen(kCreateInterstitialAd, "AdMobInterstitialAd", adId, AlwaysCompleted);
}
// Its own prefix keeps it apart from both the plain interstitial and the rewarded ad: an id held
// by this kind is refused to those two creators.
std::shared_ptr<IFullScreenAd> AdMob::CreateRewardedInterstitialAd(const std::string& adId) {
    return _ads.CreateFullScreen(kCreateRewardedInterstitialAd, "AdMobRewardedInterstitialAd", adId,
                                 CompletedWhenRewarded);
}
std::shared_ptr<IFullScreenAd> AdMob::CreateRewardedAd(const std::string& adId) {
    return _ads.CreateFullScreen(kCreateRewardedAd, "AdMobRewardedAd", adId, CompletedWhenRewarded);
}

// The ads go first and the destroyer last, as nothing here runs after it. An empty destroyer is
// skipped, because calling an empty std::function throws.
void AdMob::Destroy() {
    _ads.DestroyAll();
    if (_destroyer) _destroyer();
}

// ---- FacebookAds ------------------------------------------------------------------------------

FacebookAds::FacebookAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                         std::function<void()> destroyer)
    : _bridge(bridge),
      _logger(logger),
      _destroyer(std::move(destroyer)),
      _ads(kTag, "facebook_ads", bridge, logger, {kCreateBannerAd, kGetBannerAdSize, kDestroyAd}) {}

Host::Task<bool> FacebookAds::Initialize() { return AskFlag(_bridge, kInitialize, ""); }
std::string FacebookAds::GetTestDeviceHash() { return _bridge->Call(kGetTestDeviceHash, ""); }
void FacebookAds::AddTestDevice(const std::string& hash) { _bridge->Call(kAddTestDevice, hash); }
void FacebookAds::ClearTestDevices() { _bridge->Call(kClearTestDevices, ""); }

std::shared_ptr<IBannerAd> FacebookAds::CreateBannerAd(const std::string& adId, FacebookBannerAdSize adSize) {
    return _ads.CreateBanner("FacebookBannerAd", adId, static_cast<int32_t>(adSize), NameOf(adSize));
}
std::shared_ptr<IFullScreenAd> FacebookAds::CreateInterstitialAd(const std::string& adId) {
    return _ads.CreateFullScreen(kCreateInterstitialAd, "FacebookInterstitialAd", adId, AlwaysCompleted);
}
std::shared_ptr<IFullScreenAd> FacebookAds::CreateRewardedAd(const std::string& adId) {
    return _ads.CreateFullScreen(kCreateRewardedAd, "FacebookRewardedAd", adId, CompletedWhenRewarded);
}

void FacebookAds::Destroy() {
    _ads.DestroyAll();
    if (_destroyer) _destroyer();
}

// ---- Editor twins -----------------------------------------------------------------------------

std::shared_ptr<IBannerAd> AdMobImplEditor::CreateBannerAd(const std::string&, AdMobBannerAdSize) {
    // A null ad instead of a null pointer: editor callers do not meet the result that a refused
    // native create gives.
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateAppOpenAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateRewardedInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> AdMobImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IBannerAd> FacebookAdsImplEditor::CreateBannerAd(const std::string&, FacebookBannerAdSize) {
    return std::make_shared<NullBannerAd>();
}
std::shared_ptr<IFullScreenAd> FacebookAdsImplEditor::CreateInterstitialAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}
std::shared_ptr<IFullScreenAd> FacebookAdsImplEditor::CreateRewardedAd(const std::string&) {
    return std::make_shared<NullFullScreenAd>();
}

namespace {

// Nothing reads the value; its initializer does the work during static initialization. The &&
// registers Facebook Ads only if the AdMob registration returned true.
[[maybe_unused]] const bool kRegistered =
    PluginManager::RegisterPlugin<IAdMob, AdMob, AdMobImplEditor>(AdMob::kTag) &&
    PluginManager::RegisterPlugin<IFacebookAds, FacebookAds, FacebookAdsImplEditor>(FacebookAds::kTag);

}  // namespace
}  // namespace Plexo::Internal
