/*
 * Runs DefaultAdsManager through the fake plug-ins and checks it from outside: results of Show and
 * Load, the recorded analytics events, the log and the plug-in calls. A test makes a manager from
 * configuration text, starts it, then steps the fixture's clock until the returned tasks settle.
 * The slots share one display rule, so after a show a test must let time pass before the next one,
 * or it gets Capped. Most timing here turns on two waits of 0.1 s: one for a late load, one after
 * a show.
 */
#include "Runtime/Ads/DefaultAdsManager.h"

#include <gtest/gtest.h>

#include "plexo/ads/FakePlugins.h"

namespace Plexo {
namespace {

using Testing::FakePlatform;
using Testing::PluginBook;
using Testing::RecordingAnalytics;
using Testing::ResultOf;

// Every format on a network nobody configures: each slot ends up with a null ad under its chain.
constexpr const char* kNullAds = R"({"networks": [{"network": "none"}], "ads": [
    {"format": "banner", "instance": {"network": "none"}},
    {"format": "rect", "instance": {"network": "none"}},
    {"format": "app_open", "interval": 30, "instance": {"network": "none"}},
    {"format": "interstitial", "interval": 30, "instance": [{"network": "none"}, {"network": "none"}]},
    {"format": "rewarded_interstitial", "instance": {"network": "none"}},
    {"format": "rewarded", "reload_params": [1, 2, 8], "instance": {"network": "none"}}]})";

// Holds the analytics recorder next to the manager under test, which shares it, so a test can read
// the events after the shows have settled.
class DefaultAdsManagerTest : public Testing::PluginsFixture {
protected:
    // Each call puts a new recorder in analytics_, so events of a manager made earlier in the same
    // test can no longer be read through it.
    std::shared_ptr<DefaultAdsManager> Make(std::string_view text) {
        analytics_ = std::make_shared<RecordingAnalytics>();
        return std::make_shared<DefaultAdsManager>(text, analytics_);
    }
    // The ASSERT leaves only this helper, not the calling test, which goes on after a start that
    // timed out. Calling it after Initialize is fine, since the manager hands back the same task.
    void Start(DefaultAdsManager& manager) {
        Host::Task<bool> started = manager.Initialize();
        ASSERT_TRUE(RunUntil([&] { return started.IsCompleted(); }, 60, 0.5f));
        EXPECT_TRUE(started.Result());
    }
    /// Shows and steps until the show settles (at most `limit` seconds); the result and when.
    std::pair<AdResult, double> ShowAndWait(const std::shared_ptr<IFullScreenAd>& ad, double limit = 5) {
        // A show that does not settle in time gives NotConfigured and -1, a pair no test here
        // expects, so a timeout fails the caller's check.
        const double start = Now();
        Host::Task<AdResult> shown = ad->Show();
        if (!RunUntil([&] { return shown.IsCompleted(); }, limit)) return {AdResult::NotConfigured, -1};
        return {shown.Result(), Now() - start};
    }
    // The order counts: the first test compares the recorded events with this same sequence of
    // formats.
    static std::vector<std::shared_ptr<IFullScreenAd>> FullScreen(DefaultAdsManager& m) {
        return {m.AppOpenAd(), m.InterstitialAd(), m.RewardedInterstitialAd(), m.RewardedAd()};
    }

    // Null until Make is called; the test of the one-argument manager leaves it so.
    std::shared_ptr<RecordingAnalytics> analytics_;
};

// Callers may fetch a slot before Initialize and keep it. The last check compares pointers, so
// filling a slot must change what is inside the object and not replace it.
TEST_F(DefaultAdsManagerTest, SlotsExistFromConstructionAndAreEmptyUntilInitialised) {
    auto manager = Make(kNullAds);
    ASSERT_NE(manager->BannerAd(), nullptr);
    ASSERT_NE(manager->RectangleAd(), nullptr);
    EXPECT_NE(manager->BannerAd(), manager->RectangleAd());
    EXPECT_EQ(manager->BannerAd(), manager->BannerAd());
    const auto ads = FullScreen(*manager);
    for (const auto& ad : ads) {
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ResultOf(ad->Show()), AdResult::NotInitialized);
    }
    // The refused banner load adds no event: the list below holds just the four full-screen shows.
    EXPECT_EQ(ResultOf(manager->BannerAd()->Load()), false);
    EXPECT_EQ(analytics_->events, (std::vector<RecordingAnalytics::Event>{
                                      {AdFormat::AppOpen, AdResult::NotInitialized},
                                      {AdFormat::Interstitial, AdResult::NotInitialized},
                                      {AdFormat::RewardedInterstitial, AdResult::NotInitialized},
                                      {AdFormat::Rewarded, AdResult::NotInitialized}}));
    Start(*manager);
    EXPECT_EQ(FullScreen(*manager), ads) << "the same objects for the manager's whole life";
}

// A null ad must settle by itself as NotLoaded. The queued draws would let a fake ad's outcome
// through if one were asked, so the result also shows that no random outcome is used.
TEST_F(DefaultAdsManagerTest, NullAdsNeverShowAndEveryShowSettles) {
    random_->queue = std::deque<int>(64, 2);  // a null show would draw Completed, a null load a failure
    auto manager = Make(kNullAds);
    Start(*manager);
    EXPECT_FALSE(manager->InterstitialAd()->IsLoaded());
    for (const auto& ad : FullScreen(*manager)) {
        const auto [result, took] = ShowAndWait(ad);
        EXPECT_EQ(result, AdResult::NotLoaded);
        EXPECT_NEAR(took, 0.1, 0.011) << "the short wait for a late load, no more";
        // Without this pause the next slot would answer Capped, not NotLoaded.
        Run(0.2);  // past the shared display gap
    }
    manager->BannerAd()->SetVisible(true);
    manager->BannerAd()->SetPosition({540, 0});
    EXPECT_EQ(manager->BannerAd()->Size(), (Host::Vector2{0, 0}));
    EXPECT_FALSE(manager->BannerAd()->IsLoaded());
}

// With the time scale at 0, scaled time stands still, so both the wait for a load and the gap
// after a show have to run on unscaled time for this test to pass.
TEST_F(DefaultAdsManagerTest, OneFullScreenShowAtATimeAcrossSlotsWithAGapAfter) {
    auto manager = Make(kNullAds);
    Start(*manager);
    Host::Time::SetTimeScale(0);  // as the game does around a show
    Host::Task<AdResult> interstitial = manager->InterstitialAd()->Show();
    // Half of the 0.1 s load wait, so the interstitial is still being shown when the rewarded slot
    // is asked.
    Run(0.05);
    EXPECT_EQ(ResultOf(manager->RewardedAd()->Show()), AdResult::Capped) << "while another slot shows";
    ASSERT_TRUE(RunUntil([&] { return interstitial.IsCompleted(); }, 1));
    EXPECT_EQ(interstitial.Result(), AdResult::NotLoaded);
    EXPECT_EQ(ResultOf(manager->AppOpenAd()->Show()), AdResult::Capped) << "within 0.1 s after it ended";
    Run(0.1);
    const auto [later, took] = ShowAndWait(manager->RewardedAd());
    EXPECT_EQ(later, AdResult::NotLoaded) << "after the gap the show goes ahead";
    // The four are rewarded Capped, interstitial NotLoaded, app open Capped and rewarded
    // NotLoaded. An event is recorded when a show settles, so the refused rewarded show comes
    // first although the interstitial started earlier.
    EXPECT_EQ(analytics_->events.size(), 4u);
    EXPECT_EQ(analytics_->events[0], (RecordingAnalytics::Event{AdFormat::Rewarded, AdResult::Capped}));
}

// The ads are the same null ads as before; only the connection differs, and it turns NotLoaded
// into NoInternet.
TEST_F(DefaultAdsManagerTest, WithoutAConnectionTheShowSaysSo) {
    platform_->connection = FakePlatform::Connection::Offline;
    auto manager = Make(kNullAds);
    Start(*manager);
    EXPECT_EQ(ShowAndWait(manager->RewardedAd()).first, AdResult::NoInternet);
}

// The texts are broken JSON, a list at the root, a banner without an instance, and a word as
// load_interval. Each is refused as a whole with one log line, the constructor does not throw, and
// Initialize still ends with true. The log capture is made anew for each text, so the count stays
// 1.
TEST_F(DefaultAdsManagerTest, ARefusedConfigurationLeavesEverySlotEmptyAndStartUpGoesOn) {
    for (const char* text :
         {"{not json", "[]", R"({"ads": [{"format": "banner"}]})", R"({"ads": [{"format": "interstitial",
             "load_interval": "soon", "instance": []}]})"}) {
        SCOPED_TRACE(text);
        Host::LogCapture log;
        std::shared_ptr<DefaultAdsManager> manager;
        ASSERT_NO_THROW(manager = Make(text));
        EXPECT_EQ(log.Count("ads configuration was refused"), 1);
        Start(*manager);
        for (const auto& ad : FullScreen(*manager)) EXPECT_EQ(ResultOf(ad->Show()), AdResult::NotInitialized);
        EXPECT_EQ(ResultOf(manager->BannerAd()->Load()), false);
    }
}

// Start calls Initialize a third time, yet the book holds a single network start. A slot with no
// entry in the configuration answers NotInitialized even after start-up.
TEST_F(DefaultAdsManagerTest, InitializeRunsOnceAndAConfigurationWithoutAdsLeavesTheSlotsEmpty) {
    auto manager = Make(R"({"networks": [{"network": "ad_mob"}]})");
    Host::Task<bool> first = manager->Initialize();
    Host::Task<bool> second = manager->Initialize();
    EXPECT_TRUE(first == second);
    Start(*manager);
    EXPECT_EQ(PluginBook::Get().calls, std::vector<std::string>{"ad_mob.Initialize"})
        << "the networks start once";
    EXPECT_EQ(ResultOf(manager->InterstitialAd()->Show()), AdResult::NotInitialized);
}

// Nothing here calls Load, so the interstitial can be ready only because start-up began loading
// it. The gap applies after a Completed show just as after a failed one.
TEST_F(DefaultAdsManagerTest, ACompletedShowCapsTheOtherSlotsForAMoment) {
    auto manager = Make(R"({"networks": [{"network": "ad_mob"}], "ads": [
        {"format": "interstitial", "instance": {"network": "ad_mob", "id": "i"}},
        {"format": "rewarded", "instance": {"network": "ad_mob", "id": "r"}}]})");
    Start(*manager);
    EXPECT_TRUE(manager->InterstitialAd()->IsLoaded()) << "the first load started when the slot was filled";
    EXPECT_EQ(ShowAndWait(manager->InterstitialAd()).first, AdResult::Completed);
    EXPECT_EQ(ResultOf(manager->RewardedAd()->Show()), AdResult::Capped);
    Run(0.1);
    EXPECT_EQ(ShowAndWait(manager->RewardedAd()).first, AdResult::Completed);
    EXPECT_EQ(analytics_->events.back(),
              (RecordingAnalytics::Event{AdFormat::Rewarded, AdResult::Completed}));
}

// The book is not cleared between the two managers, so the second half looks only at the last
// call. With only facebook_ads configured, OpenTestSuite leaves no call behind.
TEST_F(DefaultAdsManagerTest, TestDevicesAndTheTestSuiteGoToTheConfiguredNetworks) {
    auto without = Make(R"({"networks": [{"network": "facebook_ads"}]})");
    Start(*without);
    without->OpenTestSuite();
    without->AddTestDevice("h");
    EXPECT_EQ(PluginBook::Get().calls,
              (std::vector<std::string>{"facebook_ads.Initialize", "facebook_ads.AddTestDevice h"}));
    auto with = Make(R"({"networks": [{"network": "ad_mob"}]})");
    Start(*with);
    with->OpenTestSuite();
    EXPECT_EQ(PluginBook::Get().calls.back(), "ad_mob.OpenTestSuite");
}

// The show still settles as usual without a recorder, and no log line mentioning plexo_ad may
// appear in its place.
TEST_F(DefaultAdsManagerTest, TheOneArgumentManagerSendsItsEventsNowhere) {
    Host::LogCapture log;
    auto manager = std::make_shared<DefaultAdsManager>(kNullAds);
    Start(*manager);
    EXPECT_EQ(ShowAndWait(manager->InterstitialAd()).first, AdResult::NotLoaded);
    EXPECT_EQ(log.Count("plexo_ad"), 0);
}

}  // namespace
}  // namespace Plexo
