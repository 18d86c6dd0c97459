#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "game/manager/IService.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Plexo {
class DefaultAdsManager;
class IBannerAd;
class IFullScreenAd;
enum class AdResult : int32_t;
}  // namespace Plexo

namespace Ironvale::Manager {
class ConfigManager;
}
namespace Ironvale::Dialog {
class DialogWaiting;
}

namespace Ironvale::Services {

/// How a full-screen show ended, as the game sees it.
enum class AdsResult : int32_t { NoInternet = 0, NotInitialized = 1, NotLoaded = 2, ShowSuccess = 3, ShowCancel = 4, ShowError = 5 };

/// The game's two banner spaces.
enum class AdSpaceId : int32_t { bottom_banner = 0, rectangle_banner = 1 };

/// The game's ads service: readiness and shows of the interstitial and the rewarded video, and the
/// two banner spaces. Positions and anchors are screen pixels with the origin at the bottom left.
/// Registered as "AdsManager". Main thread only.
class AdsManager : public Manager::IService {
public:
    static constexpr std::string_view ServiceName = "AdsManager";
    using ResultCallback = std::function<void(AdsResult)>;

    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    /// `then` runs exactly once, after the ad has closed or failed (and the time scale and the music
    /// are back as they were before the show).
    virtual void ShowInterstitial(ResultCallback then) = 0;
    virtual void ShowRewardedAd(ResultCallback callback) = 0;
    virtual bool HasBannerAd(AdSpaceId space) = 0;
    /// Centred along the top edge, in whole pixels, keeping the space's anchor.
    virtual void ShowBannerAd(AdSpaceId space) = 0;
    virtual void HideBannerAd(AdSpaceId space) = 0;
    /// At (x, y) truncated to whole pixels.
    virtual void ShowBannerAd(AdSpaceId space, float x, float y) = 0;
    /// At (x, y) as given, with the anchor (a fraction of the banner's size).
    virtual void ShowBannerAd(AdSpaceId, float, float, float, float) {}
    /// Visible again where it was.
    virtual void ReshowBannerAd(AdSpaceId space) = 0;
    virtual Host::Vector2 getBannerSizeInPixels(AdSpaceId space) = 0;
    /// The size in world units.
    virtual std::pair<float, float> GetBannerSize(AdSpaceId space) = 0;
    /// Any banner space is visible.
    virtual bool BannerShowed() = 0;
};

/// The ads service start-up registers: the framework's ads manager built from the remote
/// "ads_config_v2", started in the background (Initialize completes at once with true; the game
/// never waits for a network). Until the framework has started, the banner spaces are absent
/// (no banner, size (0, 0)) and shows end as NotInitialized.
class MultiAdsManager final : public AdsManager, public std::enable_shared_from_this<MultiAdsManager> {
public:
    explicit MultiAdsManager(std::shared_ptr<Manager::ConfigManager> configManager);

    Host::Task<bool> Initialize() override;
    bool IsInterstitialReady() override;
    bool IsRewardedVideoAvailable() override;
    void ShowInterstitial(ResultCallback then) override;
    void ShowRewardedAd(ResultCallback callback) override;
    bool HasBannerAd(AdSpaceId space) override;
    void ShowBannerAd(AdSpaceId space) override;
    void HideBannerAd(AdSpaceId space) override;
    void ShowBannerAd(AdSpaceId space, float x, float y) override;
    void ShowBannerAd(AdSpaceId space, float x, float y, float anchorX, float anchorY) override;
    void ReshowBannerAd(AdSpaceId space) override;
    Host::Vector2 getBannerSizeInPixels(AdSpaceId space) override;
    std::pair<float, float> GetBannerSize(AdSpaceId space) override;
    bool BannerShowed() override;

    virtual void LoadInterstital();
    virtual void LoadVideoReward();

    /// The framework's result as the game's; NotInitialized, NotConfigured and Capped write an
    /// error line naming `flow` ("ShowInterstitial" / "ShowRewardedAd") and the result.
    static AdsResult Map(Plexo::AdResult result, std::string_view flow);

    std::shared_ptr<Plexo::IBannerAd> Banner320x50() const;
    std::shared_ptr<Plexo::IBannerAd> Banner300x250() const;
    std::shared_ptr<Plexo::IFullScreenAd> Interstitial() const;
    std::shared_ptr<Plexo::IFullScreenAd> Rewarded() const;
    /// The framework manager; null before Initialize.
    const std::shared_ptr<Plexo::DefaultAdsManager>& Framework() const { return m_Plexo; }

private:
    static Host::Task<void> Complete(std::weak_ptr<MultiAdsManager> weak);
    static Host::Task<void> InterstitialFlow(std::weak_ptr<MultiAdsManager> weak, std::shared_ptr<Plexo::IFullScreenAd> ad,
                                             Host::Ref<Dialog::DialogWaiting> dialog, float timeScale,
                                             ResultCallback then);
    static Host::Task<void> RewardedFlow(std::weak_ptr<MultiAdsManager> weak, std::shared_ptr<Plexo::IFullScreenAd> ad,
                                         float timeScale, ResultCallback callback);
    Plexo::IBannerAd* Space(AdSpaceId space);
    void HideVisibleSpaces();

    std::shared_ptr<Manager::ConfigManager> m_Config;
    bool started = false;
    Host::Task<bool> initializationTask;
    std::shared_ptr<Plexo::DefaultAdsManager> m_Plexo;
    std::map<AdSpaceId, std::shared_ptr<Plexo::IBannerAd>> _bannerAds;
    bool spacesReady = false;
};

/// A do-nothing ads service (not used by the game).
class NullAds final : public AdsManager {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    bool IsInterstitialReady() override { return false; }
    bool IsRewardedVideoAvailable() override { return true; }
    void ShowInterstitial(ResultCallback callback) override {
        if (callback) callback(AdsResult::NotInitialized);
    }
    void ShowRewardedAd(ResultCallback callback) override {
        if (callback) callback(AdsResult::ShowSuccess);
    }
    bool HasBannerAd(AdSpaceId) override { return false; }
    void ShowBannerAd(AdSpaceId) override {}
    void HideBannerAd(AdSpaceId) override {}
    void ShowBannerAd(AdSpaceId, float, float) override {}
    void ShowBannerAd(AdSpaceId, float, float, float, float) override {}
    void ReshowBannerAd(AdSpaceId) override {}
    Host::Vector2 getBannerSizeInPixels(AdSpaceId) override { return {}; }
    std::pair<float, float> GetBannerSize(AdSpaceId) override { return {0, 0}; }
    bool BannerShowed() override { return false; }
};

}  // namespace Ironvale::Services
