#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/PluginManager.h"

namespace Plexo {

enum class AdMobBannerAdSize : int32_t { Normal = 0, Large = 1, Smart = 2, MediumRectangle = 3 };

/// The AdMob plug-in: initialisation, test devices and ads by ad-unit id. The ads it hands out are
/// guarded (GuardedBannerAd, GuardedFullScreenAd); a create the native half refuses gives null.
class IAdMob : public IPlugin {
public:
    virtual Host::Task<bool> Initialize() = 0;
    virtual std::string GetEmulatorTestDeviceHash() = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void OpenTestSuite() = 0;
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, AdMobBannerAdSize adSize) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateAppOpenAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;
};

}  // namespace Plexo
