#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Runtime/Ads/IUnityAds.h"
#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Plugins/TableAdPlugins.h"

namespace Plexo::Internal {

struct UnityAdsCore;

/// An interstitial or rewarded ad of the Unity Ads network; both use the network's rewarded-ad
/// tags and differ only in what a close gives.
class UnityFullScreenAd : public AdObservers, public virtual IFullScreenAd {
public:
    /// Starts a load without waiting and answers whether an ad is ready now; the network's loaded
    /// event reaches the observers (and so the guard) later.
    Host::Task<bool> Load() override;
    bool IsLoaded() override;
    Host::Task<AdResult> Show() override;
    void Destroy() override;

    /// What a close of this ad's show gives, `rewarded` being the close's flag.
    virtual AdResult ClosedResult(bool rewarded) const = 0;
    void OnLoaded() { DispatchLoaded(); }

protected:
    UnityFullScreenAd(std::shared_ptr<UnityAdsCore> core, std::string adId);

private:
    std::shared_ptr<UnityAdsCore> _core;
    std::string _adId;
};

/// Every close completes its show.
class UnityInterstitialAd final : public UnityFullScreenAd {
public:
    UnityInterstitialAd(std::shared_ptr<UnityAdsCore> core, std::string adId)
        : UnityFullScreenAd(std::move(core), std::move(adId)) {}
    AdResult ClosedResult(bool) const override { return AdResult::Completed; }
};

/// A close completes its show only when the ad was watched to its reward.
class UnityRewardedAd final : public UnityFullScreenAd {
public:
    UnityRewardedAd(std::shared_ptr<UnityAdsCore> core, std::string adId)
        : UnityFullScreenAd(std::move(core), std::move(adId)) {}
    AdResult ClosedResult(bool rewarded) const override { return rewarded ? AdResult::Completed : AdResult::Canceled; }
};

/// Banners are per-ad proxies in a table; full-screen ads are kept by id in one key space, a
/// reused id of the other kind giving nothing. The three events name the ad id in their text.
/// A close or show failure settles the pending show only when this network started it; then an
/// event that is not JSON, lacks "ad_id" or names an id without an ad ends that show as Failed
/// (one log line), so a show never hangs on a bad answer and never rewards on one.
class UnityAds final : public IUnityAds {
public:
    static constexpr const char* kTag = "UnityAds";
    static constexpr const char* kPrefix = "UnityAdsBridge";
    static constexpr const char* kInitialize = "UnityAdsBridgeInitialize";
    static constexpr const char* kSetDebugModeEnabled = "UnityAdsBridgeSetDebugModeEnabled";
    static constexpr const char* kGetBannerAdSize = "UnityAdsBridgeGetBannerAdSize";
    static constexpr const char* kCreateBannerAd = "UnityAdsBridgeCreateBannerAd";
    static constexpr const char* kDestroyAd = "UnityAdsBridgeDestroyAd";
    static constexpr const char* kHasRewardedAd = "UnityAdsBridgeHasRewardedAd";
    static constexpr const char* kLoadRewardedAd = "UnityAdsBridgeLoadRewardedAd";
    static constexpr const char* kShowRewardedAd = "UnityAdsBridgeShowRewardedAd";
    static constexpr const char* kOnLoaded = "UnityAdsBridgeOnLoaded";
    static constexpr const char* kOnFailedToShow = "UnityAdsBridgeOnFailedToShow";
    static constexpr const char* kOnClosed = "UnityAdsBridgeOnClosed";

    using CreateBannerAdRequest = Internal::CreateBannerAdRequest;
    using GetBannerAdSizeResponse = Internal::GetBannerAdSizeResponse;

    struct InitializeRequest {
        std::string gameId;
        bool testModeEnabled = false;

        std::string ToJson() const;
        static std::optional<InitializeRequest> FromJson(std::string_view text, std::string_view source);
        bool operator==(const InitializeRequest&) const = default;
    };

    /// A missing "message" reads as empty.
    struct OnFailedToShowResponse {
        std::string ad_id;
        std::string message;

        std::string ToJson() const;
        /// Nothing (one warning per reason) unless a JSON object with a text "ad_id".
        static std::optional<OnFailedToShowResponse> FromJson(std::string_view text, std::string_view source);
        bool operator==(const OnFailedToShowResponse&) const = default;
    };

    /// A missing "rewarded" reads as false.
    struct OnClosedResponse {
        std::string ad_id;
        bool rewarded = false;

        std::string ToJson() const;
        /// Nothing (one warning per reason) unless a JSON object with a text "ad_id".
        static std::optional<OnClosedResponse> FromJson(std::string_view text, std::string_view source);
        bool operator==(const OnClosedResponse&) const = default;
    };

    UnityAds(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);
    ~UnityAds() override;

    Host::Task<bool> Initialize(const std::string& gameId, bool testModeEnabled) override;
    void SetDebugModeEnabled(bool enabled) override;
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, UnityBannerAdSize adSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) override;
    void Destroy() override;

    /// The ad id whose show this network has pending, if any.
    std::optional<std::string> Showing() const;

private:
    template <typename Ad>
    std::shared_ptr<IFullScreenAd> CreateFullScreen(const std::string& adId);
    void Deregister();

    std::shared_ptr<UnityAdsCore> _core;
    std::function<void()> _destroyer;
    AdTable _ads;
    bool _registered = false;
};

class UnityAdsImplEditor final : public IUnityAds {
public:
    Host::Task<bool> Initialize(const std::string&, bool) override { return Host::Task<bool>::FromResult(true); }
    void SetDebugModeEnabled(bool) override {}
    std::shared_ptr<IBannerAd> CreateBannerAd(const std::string&, UnityBannerAdSize) override;
    std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string&) override;
    std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string&) override;
    void Destroy() override {}
};

}  // namespace Plexo::Internal
