/*
 * Declares the abstract interface for starting Facebook Ads, managing its test devices and
 * creating ads, which are returned as the general banner and full-screen types so that callers
 * need not know the network's own classes.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/PluginManager.h"

namespace Plexo {

// Interstitial is a banner size here; full-screen interstitials come from CreateInterstitialAd.
enum class FacebookBannerAdSize : int32_t {
    BannerHeight50 = 0,
    BannerHeight90 = 1,
    Interstitial = 2,
    RectangleHeight250 = 3
};

/// The Facebook Ads plug-in: banners, interstitials and rewarded ads, guarded like AdMob's.
class IFacebookAds : public IPlugin {
public:
    virtual Host::Task<bool> Initialize() = 0;
    virtual std::string GetTestDeviceHash() = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void ClearTestDevices() = 0;
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId,
                                                      FacebookBannerAdSize adSize) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;
};

}  // namespace Plexo
