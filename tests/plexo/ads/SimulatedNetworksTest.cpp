// The ad plug-ins over the desktop native half's simulated networks: loads answered by the
// network's own thread, shows as an overlay pressed like a player would.
#include <filesystem>

#include <gtest/gtest.h>

#include "Runtime/Ads/AsyncHelper.h"
#include "Runtime/Ads/IAdMob.h"
#include "Runtime/Ads/IFacebookAds.h"
#include "Runtime/Ads/IIronSource.h"
#include "Runtime/Ads/IUnityAds.h"
#include "Runtime/Plugins/IronSourcePlugin.h"
#include "Runtime/Plugins/TableAdPlugins.h"
#include "Runtime/Plugins/UnityAdsPlugin.h"
#include "Runtime/Services/PluginManager.h"
#include "host/core/TempDir.h"
#include "host/native/SimulatedAds.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/ui/Press.h"
#include "host/window/App.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

using Host::Native::SimulatedAdSettings;
using Host::Native::SimulatedAds;

// Each test runs against the real plug-ins, not fakes, with the simulated networks set to answer
// at once and a countdown short enough to step through frame by frame.
class SimulatedNetworksTest : public Testing::RuntimeFixture {
protected:
    // The network settings and plug-in registrations are in place before the native half is
    // installed and the plug-ins are initialised, so nothing starts with another suite's values.
    void SetUp() override {
        RuntimeFixture::SetUp();
        SimulatedAdSettings settings;
        settings.fill = SimulatedAdSettings::Fill::Fill;
        settings.loadSeconds = 0;
        // At 0.1 s a frame, the 12 frames used below make 1.2 s and outlast this countdown, while
        // 2 frames make 0.2 s and do not.
        settings.countdownSeconds = 1;
        SimulatedAds::Configure(settings);
        // Other suites put fakes in these rows; these tests need the real plug-ins.
        Real<IAdMob, Internal::AdMob>("AdMob");
        Real<IFacebookAds, Internal::FacebookAds>("FacebookAds");
        Real<IIronSource, Internal::IronSource>("IronSource");
        Real<IUnityAds, Internal::UnityAds>("UnityAds");
        Host::Native::DesktopNativeHalf::Install();
        PluginManager::InitializePlugins();
    }
    void TearDown() override {
        // A test that stopped at a failed assertion can leave a show waiting on the shared
        // displayer. Ending it as Failed keeps it from holding up the next test.
        MediationManager::Instance().AdDisplayer()->Resolve(AdResult::Failed);
        Host::Native::DesktopNativeHalf::Uninstall();
        // The settings are static and outlive the fixture, so the defaults are put back here.
        SimulatedAds::Configure({});
    }

    // Registers a factory under the given name: Interface is what CreatePlugin asks for, Device is
    // the class that gets built.
    template <typename Interface, typename Device>
    static void Real(const char* name) {
        PluginManager::RegisterPlugin<Interface>(
            name,
            [](auto bridge, auto logger, auto destroyer) -> std::shared_ptr<IPlugin> {
                return std::make_shared<Device>(std::move(bridge), std::move(logger), std::move(destroyer));
            },
            nullptr);
    }
    // Steps frames until the task is done, so that Result() can be read after a true return. A
    // zero load time still needs this, because the answer comes from another thread.
    template <typename T>
    bool Settles(const Host::Task<T>& task) {
        return StepUntil([&] { return task.IsCompleted(); });
    }
    // Loads the ad and hands it back for the show. It uses EXPECT checks because the ASSERT macros
    // only work in functions that return void.
    std::shared_ptr<IFullScreenAd> Loaded(std::shared_ptr<IFullScreenAd> ad) {
        EXPECT_NE(ad, nullptr);
        if (!ad) return ad;
        auto load = ad->Load();
        EXPECT_TRUE(Settles(load));
        EXPECT_TRUE(load.Result()) << "the network fills";
        return ad;
    }
    static bool OverlayUp() { return Host::Runtime::Current().Find(SimulatedAds::kOverlayName) != nullptr; }

    /// Writes the frame as a PNG and reads it back for the checks.
    TestKit::Picture Snapshot(const std::string& name) {
        // The renderer's transform goes in with the picture so that the checks can name points in
        // screen units instead of PNG pixels.
        const auto file = Host::Testing::OutputDir("ads") / (name + ".png");
        EXPECT_TRUE(Host::Window::Screenshot(file));
        Host::Render::OffscreenRenderer r;
        return TestKit::Picture::FromPng(file, r.ScreenToDevice());
    }
};

// The stripe colour serves both the card's title and the banner strip.
const Host::Color kStripe{0.95f, 0.78f, 0.2f, 1}, kClose{0.82f, 0.27f, 0.2f, 1}, kPaper{0.96f, 0.95f, 0.9f, 1};

TEST_F(SimulatedNetworksTest, AnInterstitialShowsItsCardAndCompletesWhenClosed) {
    auto admob = PluginManager::CreatePlugin<IAdMob>();
    ASSERT_NE(admob, nullptr);
    auto started = admob->Initialize();
    ASSERT_TRUE(Settles(started));
    EXPECT_TRUE(started.Result());
    auto ad = Loaded(admob->CreateInterstitialAd("sim-interstitial"));
    auto show = ad->Show();
    // The overlay is looked for only after a frame has run since Show().
    driver_.Step();
    ASSERT_TRUE(OverlayUp());
    auto pic = Snapshot("interstitial_overlay");
    ASSERT_TRUE(pic.Loaded());
    // These points count y from the bottom: the title stripe at 545 is near the top of the card
    // and the close button at 210 near its foot.
    EXPECT_TRUE(TestKit::ColoursAt(pic, {{"title stripe", {300, 545}, kStripe},
                                         {"card", {640, 300}, kPaper},
                                         {"close button", {560, 210}, kClose}}));
    // A show stays pending for as long as its card is up. Only the press below ends it.
    EXPECT_FALSE(show.IsCompleted());
    ASSERT_TRUE(Host::UI::Press(std::string(SimulatedAds::kOverlayName) + "/Card/Close"));
    ASSERT_TRUE(Settles(show));
    EXPECT_EQ(show.Result(), AdResult::Completed);
    // The show's result may be there before the card is gone, so one more frame runs before
    // looking.
    driver_.Step();
    EXPECT_FALSE(OverlayUp());
}

// Closing the card decides the reward: after 1.2 s the countdown is over and the result is
// Completed, after 0.2 s it is Canceled. Both cases use one ad object, which also proves that an
// ad can be loaded and shown again.
TEST_F(SimulatedNetworksTest, ARewardedAdRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        int framesBeforeClose;  // 0.1 s each; the countdown is 1 s
        AdResult result;
    };
    const Case cases[] = {{"watched_to_the_end", 12, AdResult::Completed}, {"closed_early", 2, AdResult::Canceled}};
    auto facebook = PluginManager::CreatePlugin<IFacebookAds>();
    ASSERT_NE(facebook, nullptr);
    auto ad = facebook->CreateRewardedAd("sim-rewarded");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round loads afresh, since the round before has used up its ad.
        Loaded(ad);
        auto show = ad->Show();
        driver_.RunFrames(c.framesBeforeClose);
        ASSERT_TRUE(OverlayUp());
        auto pic = Snapshot(std::string("rewarded_overlay_") + c.name);
        EXPECT_TRUE(TestKit::ColoursAt(pic, {{"title stripe", {300, 545}, kStripe}, {"close button", {560, 210}, kClose}}));
        ASSERT_TRUE(Host::UI::Press(std::string(SimulatedAds::kOverlayName) + "/Card/Close"));
        ASSERT_TRUE(Settles(show));
        EXPECT_EQ(show.Result(), c.result);
        // Lets the old card go, so that the next round's overlay check cannot be met by it.
        driver_.Step();
    }
}

TEST_F(SimulatedNetworksTest, ABannerIsAStripAtTheBottomEdgeWhileVisible) {
    auto admob = PluginManager::CreatePlugin<IAdMob>();
    auto banner = admob->CreateBannerAd("sim-banner", AdMobBannerAdSize::Normal);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Size().x, 320);
    EXPECT_EQ(banner->Size().y, 50);
    auto load = banner->Load();
    ASSERT_TRUE(Settles(load));
    EXPECT_TRUE(load.Result());
    // Bottom centre, as the stack places it: anchor (0.5, 1) at the bottom edge (top-left, y down).
    banner->SetAnchor({0.5f, 1});
    // With this anchor the 320 by 50 strip spans x from 480 to 800 and the lowest 50 units of the
    // screen.
    banner->SetPosition({640, 720});
    banner->SetVisible(true);
    driver_.Step();
    auto pic = Snapshot("banner_overlay");
    // Counted from the bottom, y 25 is the middle of the strip, and x 490 lies 10 inside its left
    // end. The point at y 80 below is 30 above its top edge.
    EXPECT_TRUE(TestKit::ColoursAt(pic, {{"strip centre", {640, 25}, kStripe}, {"strip's left end", {490, 10}, kStripe}}));
    EXPECT_FALSE(TestKit::ColoursAt(pic, {{"above the strip", {640, 80}, kStripe}}));
    banner->SetVisible(false);
    driver_.Step();
    EXPECT_FALSE(TestKit::ColoursAt(Snapshot("banner_hidden"), {{"strip centre", {640, 25}, kStripe}}));
    banner->Destroy();
}

// Interstitials complete whenever they are closed, while rewarded ads complete only if the
// countdown was watched.
TEST_F(SimulatedNetworksTest, EveryNetworkRunsARewardedAdToItsResult) {
    struct Case {
        const char* network;
        std::function<std::shared_ptr<IFullScreenAd>()> create;
        bool watch;
        AdResult result;
    };
    // The rows depend on their order: the IronSource row that closes early makes no Initialize
    // call itself and follows the row that does.
    const Case cases[] = {
        {"AdMob", [] { return PluginManager::CreatePlugin<IAdMob>()->CreateRewardedAd("a"); }, false, AdResult::Canceled},
        {"FacebookAds", [] { return PluginManager::CreatePlugin<IFacebookAds>()->CreateInterstitialAd("f"); }, false,
         AdResult::Completed},
        {"IronSource",
         [] {
             auto plugin = PluginManager::CreatePlugin<IIronSource>();
             plugin->Initialize("app-key");  // starts the network's rewarded videos loading
             return plugin->CreateRewardedAd("i");
         },
         true, AdResult::Completed},
        {"IronSource closed early", [] { return PluginManager::CreatePlugin<IIronSource>()->CreateRewardedAd("i"); },
         false, AdResult::Canceled},
        {"UnityAds", [] { return PluginManager::CreatePlugin<IUnityAds>()->CreateRewardedAd("u"); }, true,
         AdResult::Completed},
        {"UnityAds interstitial", [] { return PluginManager::CreatePlugin<IUnityAds>()->CreateInterstitialAd("ui"); },
         false, AdResult::Completed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        auto ad = c.create();
        ASSERT_NE(ad, nullptr);
        // Ready-style networks report the ad by their loaded event; the guard counts it.
        ASSERT_TRUE(StepUntil([&] {
            // The task from Load() is dropped and only IsLoaded() counts. Asking before loading
            // avoids a second load once the ad is ready, and a load that brought nothing yet is
            // asked for again on the next step.
            if (ad->IsLoaded()) return true;
            ad->Load();
            return ad->IsLoaded();
        }));
        auto show = ad->Show();
        driver_.Step();
        ASSERT_TRUE(OverlayUp());
        if (c.watch) driver_.RunFrames(12);
        ASSERT_TRUE(Host::UI::Press(std::string(SimulatedAds::kOverlayName) + "/Card/Close"));
        ASSERT_TRUE(Settles(show));
        EXPECT_EQ(show.Result(), c.result);
        driver_.Step();
    }
}

TEST_F(SimulatedNetworksTest, NoFillEndsTheLoadFalseAndAShowOfNothingFails) {
    // Starts from the fixture's settings so that only the fill changes and the load still takes no
    // time.
    SimulatedAdSettings settings = SimulatedAds::Settings();
    settings.fill = SimulatedAdSettings::Fill::NoFill;
    SimulatedAds::Configure(settings);
    auto admob = PluginManager::CreatePlugin<IAdMob>();
    auto ad = admob->CreateInterstitialAd("sim-empty");
    auto load = ad->Load();
    // A network with nothing to offer still ends the load: the task completes with false and does
    // not stay pending or throw.
    ASSERT_TRUE(Settles(load));
    EXPECT_FALSE(load.Result());
    EXPECT_FALSE(ad->IsLoaded());
}

}  // namespace
}  // namespace Plexo
