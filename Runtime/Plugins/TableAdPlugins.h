/*
 * Declares the table of ads kept by id, and two plug-ins built on it. A plug-in holds the tags of
 * its network's native calls and one AdTable; its create methods add the kind of ad and go through
 * that table, which keeps one guard per ad id. The ads reach back through a closure that holds the
 * table's state weakly, so either side can go first. Each plug-in has an editor twin with the same
 * interface.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Runtime/Ads/IAdMob.h"
#include "Runtime/Ads/IFacebookAds.h"
#include "Runtime/Ads/NativeAds.h"
#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Services/Logger.h"
#include "Runtime/Services/MessageBridge.h"

namespace Plexo::Internal {

/// Close text -> result of a show: interstitials and app-open ads always complete; rewarded kinds
/// complete only on the exact text "true".
AdResult AlwaysCompleted(const std::string& closeText);
AdResult CompletedWhenRewarded(const std::string& closeText);

/// The ad table of a plug-in whose ads each have their own native tags (AdMob, Facebook Ads, and
/// Unity Ads' banners): guarded proxies by ad id, one key space. An ad id held by an ad of another
/// kind gives nothing (with a log line): handing a rewarded slot an interstitial, whose closes
/// always complete, would reward shows that were never watched.
class AdTable {
public:
    // Native tags that one network uses for all ads in its table; the create tags of full-screen
    // ads differ by kind and so come with each call.
    struct Tags {
        std::string createBanner;
        std::string bannerSize;
        std::string destroy;
    };

    // Takes the full-screen displayer from the MediationManager singleton, so constructing a table
    // needs that instance. The plug-in tag heads the log lines, and the network name goes to each
    // proxy.
    AdTable(std::string pluginTag, std::string network, std::shared_ptr<IMessageBridge> bridge,
            std::shared_ptr<ILogger> logger, Tags tags);

    // Gives nullptr when the id holds another kind, the native side refuses, or the size reply
    // cannot be read.
    std::shared_ptr<IBannerAd> CreateBanner(const std::string& prefix, const std::string& adId, int32_t size,
                                            const std::string& sizeName);
    // The prefix must differ for each kind of ad, since it decides whether an id already held may
    // be handed out again.
    std::shared_ptr<IFullScreenAd> CreateFullScreen(const std::string& createTag, const std::string& prefix,
                                                    const std::string& adId,
                                                    DefaultFullScreenAd::ResultParser parser);
    /// The destroyer of each ad: the native half must agree before the entry goes.
    bool DestroyAd(const std::string& adId);
    /// Destroys every ad held (over a copy: each destroy removes its own entry), then forgets all.
    void DestroyAll();
    size_t Size() const { return _state->ads.size(); }

private:
    struct Entry {
        // Held by the common base, because banners and full-screen ads share the map; a lookup
        // casts back to the interface wanted.
        std::shared_ptr<IAd> ad;
        std::string kind;  // the prefix: one per kind of ad
    };
    // A heap object of its own, so that the ads' closures can watch it with a weak pointer while
    // the table owns it.
    struct State {
        std::map<std::string, Entry> ads;
    };

    std::string _pluginTag;
    std::string _network;
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    Tags _tags;
    std::shared_ptr<IAsyncHelper<AdResult>> _displayer;
    // Set before the constructor body runs, which takes its weak pointer from it. Copying an
    // AdTable would share this state and not duplicate the ads.
    std::shared_ptr<State> _state = std::make_shared<State>();
    // Answers true only if the id was held and the native side agreed; also copied into each ad's
    // destroyer.
    std::function<bool(const std::string&)> _destroyAd;
};

// Settings go straight to the bridge, ads go through the table. All five kinds share one set of
// ids, so an id used for a banner cannot also name an app-open ad until the banner is destroyed.
class AdMob final : public IAdMob {
public:
    // Also the name this plug-in is registered under, and the head of its table's log lines.
    static constexpr const char* kTag = "AdMob";
    static constexpr const char* kPrefix = "AdMobBridge";
    // These texts are the contract with the native side: changing one here alone breaks the call
    // it names.
    static constexpr const char* kInitialize = "AdMobBridgeInitialize";
    static constexpr const char* kGetEmulatorTestDeviceHash = "AdMobBridgeGetEmulatorTestDeviceHash";
    static constexpr const char* kAddTestDevice = "AdMobBridgeAddTestDevice";
    static constexpr const char* kOpenTestSuite = "AdMobBridgeOpenTestSuite";
    static constexpr const char* kGetBannerAdSize = "AdMobBridgeGetBannerAdSize";
    static constexpr const char* kCreateBannerAd = "AdMobBridgeCreateBannerAd";
    static constexpr const char* kCreateAppOpenAd = "AdMobBridgeCreateAppOpenAd";
    static constexpr const char* kCreateInterstitialAd = "AdMobBridgeCreateInterstitialAd";
    static constexpr const char* kCreateRewardedInterstitialAd = "AdMobBridgeCreateRewardedInterstitialAd";
    static constexpr const char* kCreateRewardedAd = "AdMobBridgeCreateRewardedAd";
    static constexpr const char* kDestroyAd = "AdMobBridgeDestroyAd";

    using CreateBannerAdRequest = Internal::CreateBannerAdRequest;
    using GetBannerAdSizeResponse = Internal::GetBannerAdSizeResponse;

    AdMob(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    Host::Task<bool> Initialize() override;
    std::string GetEmulatorTestDeviceHash() override;
    void AddTestDevice(const std::string& hash) override;
    void OpenTestSuite() override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, AdMobBannerAdSize adSize) override;
    std::shared_ptr<IFullScreenAd> CreateAppOpenAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    void Destroy() override;

    // Asks the native side and drops the entry without calling Destroy on the held ad.
    bool DestroyAd(const std::string& adId) { return _ads.DestroyAd(adId); }
    size_t AdCount() const { return _ads.Size(); }

private:
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
    AdTable _ads;
};

// Same shape as AdMob, with three kinds of ad and a table of its own, so the same id may be held
// by both networks at once.
class FacebookAds final : public IFacebookAds {
public:
    static constexpr const char* kTag = "FacebookAds";
    static constexpr const char* kPrefix = "FacebookAdsBridge";
    static constexpr const char* kInitialize = "FacebookAdsBridgeInitialize";
    static constexpr const char* kGetTestDeviceHash = "FacebookAdsBridgeGetTestDeviceHash";
    static constexpr const char* kAddTestDevice = "FacebookAdsBridgeAddTestDevice";
    static constexpr const char* kClearTestDevices = "FacebookAdsBridgeClearTestDevices";
    static constexpr const char* kGetBannerAdSize = "FacebookAdsBridgeGetBannerAdSize";
    static constexpr const char* kCreateBannerAd = "FacebookAdsBridgeCreateBannerAd";
    static constexpr const char* kCreateInterstitialAd = "FacebookAdsBridgeCreateInterstitialAd";
    static constexpr const char* kCreateRewardedAd = "FacebookAdsBridgeCreateRewardedAd";
    static constexpr const char* kDestroyAd = "FacebookAdsBridgeDestroyAd";

    using CreateBannerAdRequest = Internal::CreateBannerAdRequest;
    using GetBannerAdSizeResponse = Internal::GetBannerAdSizeResponse;

    FacebookAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                std::function<void()> destroyer);

    Host::Task<bool> Initialize() override;
    std::string GetTestDeviceHash() override;
    void AddTestDevice(const std::string& hash) override;
    void ClearTestDevices() override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, FacebookBannerAdSize adSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    void Destroy() override;

    bool DestroyAd(const std::string& adId) { return _ads.DestroyAd(adId); }
    size_t AdCount() const { return _ads.Size(); }

private:
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
    AdTable _ads;
};

// Editor twins: no native calls; a new null ad at every create.

class AdMobImplEditor final : public IAdMob {
public:
    // Already completed with true, so code that waits on it goes on without a native answer.
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    std::string GetEmulatorTestDeviceHash() override { return {}; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, AdMobBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateAppOpenAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
};

// The test-device calls do nothing and the hash is empty; no id is remembered, so two creates with
// one id give two separate ads.
class FacebookAdsImplEditor final : public IFacebookAds {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    std::string GetTestDeviceHash() override { return {}; }
    void AddTestDevice(const std::string&) override {}
    void ClearTestDevices() override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, FacebookBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
};

}  // namespace Plexo::Internal
