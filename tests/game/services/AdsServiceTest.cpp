// The game's ads service and facade over the simulated networks, through the real start-up.
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/Platform.h"
#include "game/Record.h"
#include "game/manager/StoreManager.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/AudioPlayer.h"
#include "game/manager/ServiceLocator.h"
#include "game/services/AdsManager.h"
#include "game/utils/IronvaleUI.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/native/SimulatedAds.h"
#include "host/scene/Template.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"
#include "tests/game/services/AdsRun.h"
#include "tests/game/services/GameRun.h"

namespace {

using namespace Ironvale;
using namespace Ironvale::Testing;
using Host::Native::SimulatedAdSettings;
using Host::Native::SimulatedAds;
using Manager::AdsContoller;
using Services::AdSpaceId;

class AdsServiceTest : public AdsRunTest {};

// Between battles: the end-of-battle gate decides; a shown interstitial pauses the game and the music
// until it closes, the battle goes on after it in every outcome, and a second one straight after is
// held back by the display interval.
TEST_F(AdsServiceTest, AnInterstitialBetweenBattlesShowsWhenItsGateAllowsAndTheGameGoesOnAfterEveryOutcome) {
    auto& facade = AdsContoller::GetInstance();
    size_t from = ReadEvents(dir.Path()).size();
    int continued = 0;
    facade.ShowEndGameInterstitial(0, "dialog_victory", [&] { ++continued; });  // the won gate is not set
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(OverlayUp());
    EXPECT_TRUE(AdEvents(from).empty());

    facade.ShowEndGameInterstitial(7, "dialog_victory", [&] { ++continued; });
    ASSERT_TRUE(StepUntil(OverlayUp));
    EXPECT_EQ(Host::Time::TimeScale(), 0);
    EXPECT_TRUE(MusicPaused());
    EXPECT_EQ(continued, 1) << "the battle waits for the ad";
    WatchToTheEnd();
    ASSERT_TRUE(StepUntil([&] { return continued == 2; }));
    run->driver->RunFrames(5);
    EXPECT_EQ(continued, 2);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_FALSE(MusicPaused());
    EXPECT_EQ(Record::CompleteInterstitial(), 1);
    EXPECT_EQ(AdEvents(from), (std::vector<std::string>{"interstitial ad_start", "interstitial ad_done",
                                                         "conversion_complete_interstitial",
                                                         "conversion_complete_interstitial_times_1"}));

    from = ReadEvents(dir.Path()).size();
    facade.ShowEndGameInterstitial(7, "dialog_defeat", [&] { ++continued; });
    ASSERT_TRUE(StepUntil([&] { return continued == 3; }));
    EXPECT_FALSE(OverlayUp());
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_FALSE(MusicPaused());
    EXPECT_EQ(AdEvents(from), (std::vector<std::string>{"interstitial ad_start", "interstitial ad_not_initialized"}));
    EXPECT_EQ(Record::CompleteInterstitial(), 1);
}

// A rewarded ad pays once when watched to the end and nothing when closed early; the game and the
// music come back after each, also when the caller's screen had paused the game before.
TEST_F(AdsServiceTest, ARewardedAdPaysOnceWhenWatchedAndNothingWhenClosedEarly) {
    auto& facade = AdsContoller::GetInstance();
    struct Case {
        const char* name;
        bool watch;
        float scaleBefore;
        int reward, close;
    };
    const Case cases[] = {{"watched", true, 1, 1, 0}, {"closed early", false, 1, 0, 1}, {"watched over a pause", true, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedVideoAvailable(); }));
        Host::Time::SetTimeScale(c.scaleBefore);
        int noVideo = 0, reward = 0, close = 0;
        facade.ShowRewardedAd(nullptr, "dialog_watch_more_coin", [&] { ++noVideo; }, [&] { ++reward; }, [&] { ++close; });
        ASSERT_TRUE(StepUntil(OverlayUp));
        EXPECT_EQ(Host::Time::TimeScale(), 0);
        EXPECT_TRUE(MusicPaused());
        if (c.watch) {
            WatchToTheEnd();
        } else {
            run->driver->RunFrames(3);
            ASSERT_TRUE(Host::UI::Press(std::string(SimulatedAds::kOverlayName) + "/Card/Close"));
        }
        ASSERT_TRUE(StepUntil([&] { return reward + close + noVideo > 0; }));
        run->driver->RunFrames(10);
        EXPECT_EQ(reward, c.reward);
        EXPECT_EQ(close, c.close);
        EXPECT_EQ(noVideo, 0);
        EXPECT_EQ(Host::Time::TimeScale(), c.scaleBefore);
        EXPECT_FALSE(MusicPaused());
        Host::Time::SetTimeScale(1);
        run->driver->RunFrames(5);  // the shared display gap
    }
    EXPECT_EQ(Record::CompleteRewarded(), 2);
}

// The bottom banner in battle: shown at the bottom centre, hidden, shown again; the rectangle
// shown in its place hides it.
TEST_F(AdsServiceTest, TheBannerIsShownHiddenAndShownAgain) {
    auto& facade = AdsContoller::GetInstance();
    ASSERT_TRUE(facade.HasBannerAds(AdSpaceId::bottom_banner));
    const float x = static_cast<float>(static_cast<int>(Host::Render::Screen::width()) / 2);
    facade.ShowBannerAd(AdSpaceId::bottom_banner, x, 0, 0.5f, 0);
    EXPECT_TRUE(facade.BannerShowed());
    facade.HideBannerAd(AdSpaceId::bottom_banner);
    EXPECT_FALSE(facade.BannerShowed());
    facade.ShowBannerAd(AdSpaceId::bottom_banner, x, 0, 0.5f, 0);
    EXPECT_TRUE(facade.BannerShowed());
    run->driver->RunFrames(3);
    auto* strip = Host::Runtime::Current().Find(std::string(SimulatedAds::kBannerPrefix) + "banner-main");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeInHierarchy());

    auto service = std::dynamic_pointer_cast<Services::MultiAdsManager>(ads);
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(StepUntil([&] { return ads->HasBannerAd(AdSpaceId::rectangle_banner); }));
    facade.ShowBannerAd(AdSpaceId::rectangle_banner, 100.9f, 20.5f);
    EXPECT_FALSE(service->Banner320x50()->IsVisible());
    EXPECT_TRUE(service->Banner300x250()->IsVisible());
    EXPECT_EQ(service->Banner300x250()->Position(), (Host::Vector2{100, 20}));

    // The one-argument form: centred along the top edge in whole pixels.
    Host::Render::Screen::SetSize(1080, 1920);
    ads->ShowBannerAd(AdSpaceId::bottom_banner);
    const Host::Vector2 size = service->Banner320x50()->Size();
    EXPECT_EQ(size, (Host::Vector2{320, 50}));
    EXPECT_EQ(service->Banner320x50()->Position(), (Host::Vector2{380, 1870}));
    EXPECT_FALSE(service->Banner300x250()->IsVisible());

    // With no-ads bought a show only hides.
    Manager::ServiceLocator::Resolve<Manager::StoreManager>()->SetNoAds(true);
    facade.ShowBannerAd(AdSpaceId::bottom_banner, x, 0, 0.5f, 0);
    EXPECT_FALSE(facade.BannerShowed());
    EXPECT_FALSE(facade.HasBannerAds(AdSpaceId::bottom_banner));
}

}  // namespace
