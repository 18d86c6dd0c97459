#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Runtime/Ads/IIronSource.h"
#include "Runtime/Ads/NativeAds.h"
#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Services/Logger.h"
#include "Runtime/Services/MessageBridge.h"

namespace Plexo::Internal {

class IronSource;

/// What the plug-in and its two full-screen objects share: the bridge, the current objects and
/// which of this network's shows is pending. Events reach the objects through it.
struct IronSourceCore;

/// The interstitial: loads through a loader of its own, shows through the shared displayer.
class IronSourceInterstitialAd final : public AdObservers, public virtual IFullScreenAd {
public:
    IronSourceInterstitialAd(std::shared_ptr<IronSourceCore> core, std::string adId);
    ~IronSourceInterstitialAd() override;

    Host::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() override;
    Host::Task<bool> Load() override;

    void OnLoaded();
    void OnFailedToLoad(int32_t code, const std::string& message);
    void OnClicked() { DispatchClicked(); }

private:
    std::shared_ptr<IronSourceCore> _core;
    std::string _adId;
    AsyncHelper<bool> _loader;
};

/// The rewarded ad: always loading on the native side, so Load only asks whether one is ready.
class IronSourceRewardedAd final : public AdObservers, public virtual IFullScreenAd {
public:
    IronSourceRewardedAd(std::shared_ptr<IronSourceCore> core, std::string adId);

    Host::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() override;
    Host::Task<bool> Load() override;

    void OnLoaded() { DispatchLoaded(); }
    void OnClicked() { DispatchClicked(); }

private:
    std::shared_ptr<IronSourceCore> _core;
    std::string _adId;
};

/// At most one ad of each kind; the first create of a kind fixes its ad id. Nine plug-in-wide
/// event tags. A close or show failure settles the pending show only when this network started
/// it (with or without the object): another network's show is not this network's to end.
class IronSource final : public IIronSource {
public:
    static constexpr const char* kTag = "IronSource";
    static constexpr const char* kPrefix = "IronSourceBridge";
    static constexpr const char* kInitialize = "IronSourceBridgeInitialize";
    static constexpr const char* kGetBannerAdSize = "IronSourceBridgeGetBannerAdSize";
    static constexpr const char* kCreateBannerAd = "IronSourceBridgeCreateBannerAd";
    static constexpr const char* kDestroyAd = "IronSourceBridgeDestroyAd";
    static constexpr const char* kHasInterstitialAd = "IronSourceBridgeHasInterstitialAd";
    static constexpr const char* kLoadInterstitialAd = "IronSourceBridgeLoadInterstitialAd";
    static constexpr const char* kShowInterstitialAd = "IronSourceBridgeShowInterstitialAd";
    static constexpr const char* kHasRewardedAd = "IronSourceBridgeHasRewardedAd";
    static constexpr const char* kShowRewardedAd = "IronSourceBridgeShowRewardedAd";
    static constexpr const char* kOnInterstitialAdLoaded = "IronSourceBridgeOnInterstitialAdLoaded";
    static constexpr const char* kOnInterstitialAdFailedToLoad = "IronSourceBridgeOnInterstitialAdFailedToLoad";
    static constexpr const char* kOnInterstitialAdFailedToShow = "IronSourceBridgeOnInterstitialAdFailedToShow";
    static constexpr const char* kOnInterstitialAdClicked = "IronSourceBridgeOnInterstitialAdClicked";
    static constexpr const char* kOnInterstitialAdClosed = "IronSourceBridgeOnInterstitialAdClosed";
    static constexpr const char* kOnRewardedAdLoaded = "IronSourceBridgeOnRewardedAdLoaded";
    static constexpr const char* kOnRewardedAdFailedToShow = "IronSourceBridgeOnRewardedAdFailedToShow";
    static constexpr const char* kOnRewardedAdClicked = "IronSourceBridgeOnRewardedAdClicked";
    static constexpr const char* kOnRewardedAdClosed = "IronSourceBridgeOnRewardedAdClosed";

    using CreateBannerAdRequest = Internal::CreateBannerAdRequest;
    using GetBannerAdSizeResponse = Internal::GetBannerAdSizeResponse;

    IronSource(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
               std::function<void()> destroyer);
    ~IronSource() override;

    Host::Task<bool> Initialize(const std::string& appKey) override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, IronSourceBannerAdSize adSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    void Destroy() override;

private:
    void Deregister();

    std::shared_ptr<IronSourceCore> _core;
    std::function<void()> _destroyer;
    bool _registered = false;
};

class IronSourceImplEditor final : public IIronSource {
public:
    Host::Task<bool> Initialize(const std::string&) override { return Host::Task<bool>::FromResult(true); }
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, IronSourceBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
};

}  // namespace Plexo::Internal
