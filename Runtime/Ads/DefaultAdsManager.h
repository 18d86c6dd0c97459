#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Ads/LazyAd.h"
#include "Runtime/Analytics/AnalyticsManagers.h"
#include "Runtime/Services/IService.h"

namespace Plexo {

/// The framework's ads service: two banner slots and four full-screen ads, there from construction.
class IAdsManager : public virtual IService {
public:
    static constexpr std::string_view ServiceName = "PlexoIAdsManager";

    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void OpenTestSuite() = 0;
    virtual std::shared_ptr<IBannerAd> BannerAd() = 0;
    virtual std::shared_ptr<IBannerAd> RectangleAd() = 0;
    virtual std::shared_ptr<IFullScreenAd> AppOpenAd() = 0;
    virtual std::shared_ptr<IFullScreenAd> InterstitialAd() = 0;
    virtual std::shared_ptr<IFullScreenAd> RewardedInterstitialAd() = 0;
    virtual std::shared_ptr<IFullScreenAd> RewardedAd() = 0;
};

/// The ads manager built from the ads configuration text.
///
/// The slots are lazy and filled by Initialize, which starts every configured network and then
/// creates each format's ad. All four full-screen slots share one Capper(0.1): one full-screen show
/// at a time, and none within 0.1 s after the last one ended. A full-screen slot is reached through
/// its analytics decorator, which reports every show.
///
/// The text is outside data: one that the configuration refuses is logged (one line) and the
/// manager runs on "{}" instead, with every slot empty; start-up goes on. Keep it in a shared_ptr.
class DefaultAdsManager final : public IAdsManager, public std::enable_shared_from_this<DefaultAdsManager> {
public:
    /// The display gap of the shared full-screen capper, in seconds.
    static constexpr float kDisplayGap = 0.1f;

    /// Over a null analytics manager that is never initialised, so the ad events go nowhere.
    explicit DefaultAdsManager(std::string_view configJson);
    DefaultAdsManager(std::string_view configJson, std::shared_ptr<IAnalyticsManager> analyticsManager);

    void AddTestDevice(const std::string& hash) override { _config->AddTestDevice(hash); }
    /// The ad_mob network's test suite, when that network is configured and started.
    void OpenTestSuite() override { _config->OpenTestSuite(AdNetwork::AdMob); }
    std::shared_ptr<IBannerAd> BannerAd() override { return _bannerAds.at(AdFormat::Banner); }
    std::shared_ptr<IBannerAd> RectangleAd() override { return _bannerAds.at(AdFormat::Rectangle); }
    std::shared_ptr<IFullScreenAd> AppOpenAd() override { return _fullScreenAds.at(AdFormat::AppOpen).Ad; }
    std::shared_ptr<IFullScreenAd> InterstitialAd() override {
        return _fullScreenAds.at(AdFormat::Interstitial).Ad;
    }
    std::shared_ptr<IFullScreenAd> RewardedInterstitialAd() override {
        return _fullScreenAds.at(AdFormat::RewardedInterstitial).Ad;
    }
    std::shared_ptr<IFullScreenAd> RewardedAd() override { return _fullScreenAds.at(AdFormat::Rewarded).Ad; }

    /// The first call starts the initialisation; every call returns that task. It completes with
    /// true, or ends with the error of a network's start (the slots filled before stay filled).
    Host::Task<bool> Initialize() override;
    void Destroy() override {}

    const std::shared_ptr<Internal::AdsConfig>& Config() const { return _config; }
    const std::shared_ptr<ICapper>& DisplayCapper() const { return _displayCapper; }

private:
    struct AdEntry {
        std::shared_ptr<IFullScreenAd> Ad;
        std::function<void(std::shared_ptr<IFullScreenAd>)> Initializer;
    };

    static Host::Task<bool> Run(std::shared_ptr<DefaultAdsManager> keep, DefaultAdsManager* self);

    Host::Task<bool> _initializer;
    std::shared_ptr<IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ICapper> _displayCapper;
    std::shared_ptr<Internal::AdsConfig> _config;
    std::map<AdFormat, std::shared_ptr<LazyBannerAd>> _bannerAds;
    std::map<AdFormat, AdEntry> _fullScreenAds;
};

}  // namespace Plexo
