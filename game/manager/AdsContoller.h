#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/services/AdsManager.h"
#include "host/core/Math.h"

namespace Host::UI {
class Canvas;
}

namespace Ironvale::Manager {

/// The ads facade every screen calls: rewarded ads with a few seconds' wait for the video to load,
/// the interstitial gates of a battle's start and end, and the banners. It adds to the ads service
/// ("AdsManager") the remote switches of "ads_settings" ("interstitial_on", "banner_on", the gates)
/// and "option_config_v2" ("show_watch_more_video"), the wallet's no-ads flag, the "track_ad" event
/// of every step and the player record's ad counters and conversions.
///
/// Each request keeps its own callbacks: a request made while another runs does not take over the
/// first one's outcome. The time scale is back to what it was before the request when a callback
/// runs, whatever the outcome. One facade serves the process; tests install a double with
/// SetInstance. Main thread only.
class AdsContoller {
public:
    using Callback = std::function<void()>;
    using AdSpaceId = Services::AdSpaceId;
    using AdsResult = Services::AdsResult;

    /// Frames of waiting for a rewarded video: the counter grows by 0.02 a frame and gives up once
    /// past 3 (on the 151st frame).
    static constexpr float kMaxWaitingTime = 3;
    static constexpr float kWaitingStep = 0.02f;

    virtual ~AdsContoller() = default;

    /// The installed facade, else the game's own.
    static AdsContoller& GetInstance();
    /// Installs `facade` (null brings the game's own back); gives the previous one.
    static std::shared_ptr<AdsContoller> SetInstance(std::shared_ptr<AdsContoller> facade);
    /// A debug switch: every rewarded ad is granted and every interstitial skipped at once.
    static bool& UseCheatSkipAds();

    /// Shows a rewarded ad over `canvas` (the UI root's when null) for the analytics `category`.
    /// Exactly one of the three callbacks runs, at once or on a later frame: `noVideoCallback` when
    /// no ad can be shown (none loaded within the wait, no connection), `showRewardCallback` when
    /// the reward was earned, `closeRewardCallback` when the ad was closed before it or failed.
    /// Callers check that what they act on still exists.
    virtual void ShowRewardedAd(Host::UI::Canvas* canvas, const std::string& category, Callback noVideoCallback,
                                Callback showRewardCallback, Callback closeRewardCallback);
    /// "show_watch_more_video" of "option_config_v2" is 1 and a rewarded video is loaded.
    virtual bool IsRewardedVideoAvailableForShowWatchMore();

    /// Shows an interstitial when "interstitial_on" is 1 and the player has not bought no-ads;
    /// `callback` runs once in every outcome (at once when no ad is shown).
    virtual void ShowInterstitial(const std::string& category, Callback callback);
    /// The gates: ShowInterstitial when the gate's member of "ads_settings" is 1, else `callback`
    /// at once. The end of a battle: `type` 0 won, 1 lost, 2 quit, any other the general gate.
    virtual void ShowStartGameInterstitial(const std::string& category, Callback callback);
    virtual void ShowIntroGameInterstitial(const std::string& category, Callback callback);
    virtual void ShowEndGameInterstitial(int type, const std::string& category, Callback callback);

    /// "banner_on" is 1, no no-ads, and the service has the banner loaded.
    virtual bool HasBannerAds(AdSpaceId spaceId);
    virtual void HideBannerAd(AdSpaceId spaceId);
    /// Each hides both spaces first; with no-ads set that is all they do.
    virtual void ShowBannerAd(AdSpaceId spaceId);
    virtual void ShowBannerAd(AdSpaceId spaceId, float x, float y);
    virtual void ShowBannerAd(AdSpaceId spaceId, float x, float y, float anchorX, float anchorY);
    virtual void ReshowBannerAd(AdSpaceId spaceId);
    /// A ShowBannerAd of `spaceId` would show it: no no-ads, and the service has the banner loaded.
    virtual bool CanShowBannerAd(AdSpaceId spaceId);
    virtual bool BannerShowed();
    /// The loaded banner's size; without one, 300 x 250 points for the rectangle (density 1.5 when
    /// the device reports none), (0, 0) for the bottom banner.
    virtual Host::Vector2 getBannerSizeInPixels(AdSpaceId spaceId);
    virtual std::pair<float, float> GetBannerSize(AdSpaceId id);
    /// World units left under a dialog of `dialogHeight` for the bottom banner; 0 when none.
    virtual float GetBottomRemainSpaceForBannerStart(float dialogHeight);

    /// The outcome word of "track_ad" ("ad_done", ...); the empty text (and an error line) for
    /// any other value.
    static std::string Convert(AdsResult result);

private:
    struct RewardedRequest;
    static void WaitForVideo(std::shared_ptr<RewardedRequest> request);
    static void StopWaiting(std::shared_ptr<RewardedRequest> request, bool loaded);
    static void FinishRewarded(std::shared_ptr<RewardedRequest> request, AdsResult result);
};

}  // namespace Ironvale::Manager
