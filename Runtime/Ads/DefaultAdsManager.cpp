/*
 * Builds the ad slots empty and fills them once the networks have started. The constructor parses
 * the configuration and wires the slots, so callers can take an ad before Initialize. Run then
 * awaits the networks and puts the ads that the configuration creates into those same slots.
 */
#include "Runtime/Ads/DefaultAdsManager.h"

#include <exception>

#include "Runtime/Ads/AnalyticsFullScreenAd.h"
#include "Runtime/Ads/Capper.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

namespace Plexo {
namespace {

std::shared_ptr<Internal::AdsConfig> ParseOrEmpty(std::string_view text) {
    try {
        return Internal::AdsConfig::Parse(text);
    } catch (...) {
        Host::Log::Warningf("[Ads] The ads configuration was refused ({}); running without ads",
                            Host::Json::Excerpt(Host::Log::Describe(std::current_exception())));
        // This call runs outside the try block, so "{}" must stay a text that Parse accepts.
        return Internal::AdsConfig::Parse(std::string_view("{}"));
    }
}

}  // namespace

DefaultAdsManager::DefaultAdsManager(std::string_view configJson)
    : DefaultAdsManager(configJson,
                        std::make_shared<NullAnalyticsManager>(std::make_shared<NullLogManager>())) {}

DefaultAdsManager::DefaultAdsManager(std::string_view configJson,
                                     std::shared_ptr<IAnalyticsManager> analyticsManager)
    : _analyticsManager(std::move(analyticsManager)),
      _displayCapper(std::make_shared<Capper>(kDisplayGap)),
      _config(ParseOrEmpty(configJson)) {
    _bannerAds[AdFormat::Banner] = std::make_shared<LazyBannerAd>();
    _bannerAds[AdFormat::Rectangle] = std::make_shared<LazyBannerAd>();
    for (AdFormat format :
         {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::Rewarded}) {
        auto slot = std::make_shared<LazyFullScreenAd>(_displayCapper);
        AdEntry entry;
        entry.Ad = std::make_shared<AnalyticsFullScreenAd>(slot, _analyticsManager, format);
        // The lambda holds the same slot that the decorator wraps, so an ad set later is reached
        // through the decorator callers already have.
        entry.Initializer = [slot](std::shared_ptr<IFullScreenAd> ad) { slot->SetAd(std::move(ad)); };
        _fullScreenAds[format] = std::move(entry);
    }
}

Host::Task<bool> DefaultAdsManager::Initialize() {
    // lock() gives null when no shared_ptr owns the manager, so Run takes the raw pointer for
    // access and `keep` only to prolong the lifetime.
    if (!_initializer.IsValid()) _initializer = Run(weak_from_this().lock(), this);
    return _initializer;
}

Host::Task<bool> DefaultAdsManager::Run(std::shared_ptr<DefaultAdsManager> keep, DefaultAdsManager* self) {
    std::shared_ptr<Internal::AdsConfig> config = self->_config;
    Host::Task<void> networks = config->Initialize();
    co_await networks;
    for (AdFormat format : {AdFormat::Banner, AdFormat::Rectangle}) {
        // A null result or an ad of another type makes the cast null, and the slot then stays
        // empty. The at() lookup relies on the constructor having added both keys.
        if (auto banner = std::dynamic_pointer_cast<IBannerAd>(config->CreateAd(format)))
            self->_bannerAds.at(format)->SetAd(std::move(banner));
    }
    for (AdFormat format :
         {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::Rewarded}) {
        if (auto ad = std::dynamic_pointer_cast<IFullScreenAd>(config->CreateAd(format)))
            self->_fullScreenAds.at(format).Initializer(std::move(ad));
    }
    co_return true;
}

}  // namespace Plexo
