/*
 * Declares the abstract interface for ironSource: an asynchronous start with an app key, and
 * creation of ads behind the general banner and full-screen types.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/PluginManager.h"

namespace Plexo {

enum class IronSourceBannerAdSize : int32_t { Banner = 0, Large = 1, Rectangle = 2 };

/// The ironSource plug-in: at most one ad of each kind, guarded.
class IIronSource : public IPlugin {
public:
    // The app key belongs to the plug-in as a whole; ad ids are given per create call.
    virtual Host::Task<bool> Initialize(const std::string& appKey) = 0;
    virtual std::shared_ptr<IBannerAd> CreateBannerAd(const std::string& adId,
                                                      IronSourceBannerAdSize adSize) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateInterstitialAd(const std::string& adId) = 0;
    virtual std::shared_ptr<IFullScreenAd> CreateRewardedAd(const std::string& adId) = 0;
};

}  // namespace Plexo
