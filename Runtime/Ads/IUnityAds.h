#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/PluginManager.h"

namespace Plexo {

enum class UnityBannerAdSize : int32_t { Normal = 0 };

/// The Unity Ads plug-in: banners, interstitials and rewarded ads by ad id, guarded.
class IUnityAds : public IPlugin {
public:
    virtual Host::Task<bool> Initialize(const std::string& gameId, bool testModeEnabled) = 0;
    virtual void SetDebugModeEnabled(bool enabled) = 0;
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId, UnityBannerAdSize adSize) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;
};

}  // namespace Plexo
