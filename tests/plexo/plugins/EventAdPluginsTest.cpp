/*
 * Checks how the IronSource and UnityAds plugins turn native events into the result of a
 * full-screen show. A show runs through the displayer of the MediationManager singleton, which
 * other networks share, so an event may settle the pending show only if the plugin started it. The
 * tests create and load an ad, start a show, inject an event with CallCpp and read the task.
 * Displayer and bridge outlive a single case, so the table loops resolve any open show and destroy
 * the plugin before the next one.
 */
#include <gtest/gtest.h>

#include "Runtime/Ads/GuardedAd.h"
#include "Runtime/Plugins/IronSourcePlugin.h"
#include "Runtime/Plugins/UnityAdsPlugin.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo::Internal {
namespace {

using Testing::ScriptedBridgeImpl;

/// A pending show of this network, of another network's ad, or none.
enum class Pending { None, Ours, Other };

class EventAdPluginsTest : public ::testing::Test {
protected:
    EventAdPluginsTest() {
        Host::Log::SetConsoleEnabled(false);
        auto impl = std::make_unique<ScriptedBridgeImpl>();
        native_ = impl.get();
        bridge_ = std::make_shared<MessageBridge>(std::move(impl));
        // Both networks answer as if ads were ready, so that Load can leave an ad showable; tests
        // that need a refusal overwrite single entries.
        native_->answers = {{"IronSourceBridgeHasInterstitialAd", "true"}, {"IronSourceBridgeHasRewardedAd", "true"},
                            {"IronSourceBridgeCreateBannerAd", "true"}, {"IronSourceBridgeDestroyAd", "true"},
                            {"IronSourceBridgeGetBannerAdSize", R"({"width":320,"height":50})"},
                            {"UnityAdsBridgeHasRewardedAd", "true"}, {"UnityAdsBridgeCreateBannerAd", "true"},
                            {"UnityAdsBridgeDestroyAd", "true"},
                            {"UnityAdsBridgeGetBannerAdSize", R"({"width":320,"height":50})"}};
    }
    ~EventAdPluginsTest() override {
        // The displayer belongs to a singleton, so a show left pending here would still be there
        // for the next test.
        displayer_->Resolve(AdResult::Failed);
        Host::Log::SetConsoleEnabled(true);
    }
    template <typename T>
    std::shared_ptr<T> Make() {
        return std::make_shared<T>(bridge_, logger_, [this] { ++destroyed_; });
    }
    /// Starts the pending show a case asks for and returns its task.
    std::optional<Host::Task<AdResult>> Start(Pending pending, const std::shared_ptr<IFullScreenAd>& ours) {
        if (pending == Pending::None) return std::nullopt;
        // An empty action run through the shared displayer looks like a show that another network
        // started: it is pending, but the plugin under test did not begin it.
        if (pending == Pending::Other) return displayer_->Process([] {}, {});
        return ours->Show();
    }
    static std::string Describe(const std::optional<Host::Task<AdResult>>& show) {
        if (!show) return "none";
        if (!show->IsCompleted()) return "pending";
        switch (show->Result()) {
            case AdResult::Completed: return "Completed";
            case AdResult::Canceled: return "Canceled";
            case AdResult::Failed: return "Failed";
            default: return "other";
        }
    }

    ScriptedBridgeImpl* native_;
    std::shared_ptr<MessageBridge> bridge_;
    std::shared_ptr<Logger> logger_ = std::make_shared<Logger>("Plexo");
    std::shared_ptr<IAsyncHelper<AdResult>> displayer_ = MediationManager::Instance().AdDisplayer();
    int destroyed_ = 0;
};

TEST_F(EventAdPluginsTest, IronSourceEventsSettleOnlyItsOwnShowOfTheirKind) {
    struct Case {
        const char* name;
        bool rewardedObject;  // which object's show is "ours"
        bool objectKept;      // the object still exists when the event arrives
        Pending pending;
        const char* tag;
        const char* message;
        const char* expected;
    };
    // The kind of the event has to match the kind of the show: an interstitial close leaves a
    // rewarded show pending. For a rewarded close the message decides, true giving Completed and
    // false Canceled. A failure event ends the show as Failed even when its text is not JSON.
    const Case cases[] = {
        {"interstitial close", false, true, Pending::Ours, "OnInterstitialAdClosed", "", "Completed"},
        {"interstitial close, object gone", false, false, Pending::Ours, "OnInterstitialAdClosed", "", "Completed"},
        {"rewarded close earned", true, true, Pending::Ours, "OnRewardedAdClosed", "true", "Completed"},
        {"rewarded close not earned", true, true, Pending::Ours, "OnRewardedAdClosed", "false", "Canceled"},
        {"rewarded close, object gone", true, false, Pending::Ours, "OnRewardedAdClosed", "false", "Canceled"},
        {"interstitial close during our rewarded show", true, true, Pending::Ours, "OnInterstitialAdClosed", "",
         "pending"},
        {"interstitial close during another network's show", false, true, Pending::Other, "OnInterstitialAdClosed", "",
         "pending"},
        {"rewarded close during another network's show", true, true, Pending::Other, "OnRewardedAdClosed", "true",
         "pending"},
        {"show failure", false, true, Pending::Ours, "OnInterstitialAdFailedToShow", R"({"code":1,"message":"m"})",
         "Failed"},
        {"unreadable show failure", true, true, Pending::Ours, "OnRewardedAdFailedToShow", "<html>", "Failed"},
        {"close with nothing pending", false, true, Pending::None, "OnInterstitialAdClosed", "", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plugin = Make<IronSource>();
        auto ad = c.rewardedObject ? plugin->CreateRewardedAd("r") : plugin->CreateInterstitialAd("i");
        // The interstitial is loaded by a native event, while the rewarded ad relies on the answer
        // to its HasRewardedAd query, scripted as true in the constructor.
        if (!c.rewardedObject) {
            ad->Load();
            bridge_->CallCpp("IronSourceBridgeOnInterstitialAdLoaded", "");
        } else {
            ad->Load();
        }
        ASSERT_TRUE(ad->IsLoaded());
        auto show = Start(c.pending, ad);
        // The ad goes away between show and close, yet the close must still complete the task, so
        // settling cannot depend on the ad object.
        if (!c.objectKept) ad->Destroy();
        bridge_->CallCpp(std::string("IronSourceBridge") + c.tag, c.message);
        EXPECT_EQ(Describe(show), c.expected);
        displayer_->Resolve(AdResult::Failed);
        plugin->Destroy();
    }
}

TEST_F(EventAdPluginsTest, IronSourceHoldsOneAdOfEachKind) {
    auto plugin = Make<IronSource>();
    auto banner = plugin->CreateBannerAd("b1", IronSourceBannerAdSize::Banner);
    native_->sent.clear();
    // The second request gets the existing banner; its own id and size are dropped without a
    // native call.
    EXPECT_EQ(plugin->CreateBannerAd("b2", IronSourceBannerAdSize::Rectangle), banner);
    EXPECT_TRUE(native_->sent.empty());
    auto interstitial = plugin->CreateInterstitialAd("i1");
    EXPECT_EQ(plugin->CreateInterstitialAd("i2"), interstitial);
    // Loads: the interstitial sends one call for two loads; the rewarded ad only asks.
    auto first = interstitial->Load();
    interstitial->Load();
    auto rewarded = plugin->CreateRewardedAd("r1");
    // With this answer the rewarded load finishes at once with false instead of waiting for an
    // event.
    native_->answers["IronSourceBridgeHasRewardedAd"] = "false";
    auto ready = rewarded->Load();
    ASSERT_TRUE(ready.IsCompleted());
    EXPECT_FALSE(ready.Result());
    std::vector<std::string> tags;
    for (const auto& s : native_->sent) tags.push_back(s.tag);
    // The second interstitial load sent nothing because the first was still waiting, and the
    // rewarded load appears as a query alone.
    EXPECT_EQ(tags, (std::vector<std::string>{"IronSourceBridgeLoadInterstitialAd", "IronSourceBridgeHasRewardedAd"}));
    // Here code is text, where the table above has the number 1. The load must still end, or its
    // caller would keep waiting.
    bridge_->CallCpp("IronSourceBridgeOnInterstitialAdFailedToLoad", R"({"code":"x"})");
    ASSERT_TRUE(first.IsCompleted()) << "an unreadable failure still ends the load";
    EXPECT_FALSE(first.Result());
    // Shows carry the first ad id; the banner's destroy carries its first id.
    bridge_->CallCpp("IronSourceBridgeOnInterstitialAdLoaded", "");
    interstitial->Show();
    EXPECT_EQ(native_->sent.back().tag, "IronSourceBridgeShowInterstitialAd");
    EXPECT_EQ(native_->sent.back().message, "i1");
    bridge_->CallCpp("IronSourceBridgeOnInterstitialAdClosed", "");
    banner->Destroy();
    EXPECT_EQ(native_->sent.back().tag, "IronSourceBridgeDestroyAd");
    EXPECT_EQ(native_->sent.back().message, "b1");
    plugin->Destroy();
    // Destroy also takes the plugin's event handlers off the bridge, which lives on after it.
    EXPECT_FALSE(bridge_->FindHandler("IronSourceBridgeOnRewardedAdClosed"));
    EXPECT_EQ(destroyed_, 1);
}

TEST_F(EventAdPluginsTest, UnityEventsSettleItsOwnShowAndNeverHangOrRewardOnBadInput) {
    struct Case {
        const char* name;
        bool rewarded;
        Pending pending;
        const char* tag;
        const char* message;
        const char* expected;
    };
    // The same flag reads differently by kind: rewarded false is Completed for an interstitial but
    // Canceled for a rewarded ad, where a missing flag counts as false too. A close that cannot be
    // parsed or tied to a known id ends our show as Failed, so the caller neither hangs nor hands
    // out a reward. If the pending show is another network's, the event leaves it pending.
    const Case cases[] = {
        {"interstitial close", false, Pending::Ours, "OnClosed", R"({"ad_id":"u","rewarded":false})", "Completed"},
        {"rewarded close earned", true, Pending::Ours, "OnClosed", R"({"ad_id":"u","rewarded":true})", "Completed"},
        {"rewarded close not earned", true, Pending::Ours, "OnClosed", R"({"ad_id":"u","rewarded":false})",
         "Canceled"},
        {"rewarded close without the flag", true, Pending::Ours, "OnClosed", R"({"ad_id":"u"})", "Canceled"},
        {"show failure", true, Pending::Ours, "OnFailedToShow", R"({"ad_id":"u","message":"m"})", "Failed"},
        {"close that is not JSON", true, Pending::Ours, "OnClosed", "closed", "Failed"},
        {"close without an ad id", true, Pending::Ours, "OnClosed", R"({"rewarded":true})", "Failed"},
        {"close naming an unknown id", true, Pending::Ours, "OnClosed", R"({"ad_id":"zz","rewarded":true})",
         "Failed"},
        {"failure naming an unknown id", false, Pending::Ours, "OnFailedToShow", R"({"ad_id":"zz"})", "Failed"},
        {"close during another network's show", true, Pending::Other, "OnClosed", R"({"ad_id":"u","rewarded":true})",
         "pending"},
        {"failure during another network's show", true, Pending::Other, "OnFailedToShow", "{}", "pending"},
        {"close with nothing pending", true, Pending::None, "OnClosed", R"({"ad_id":"u","rewarded":true})", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plugin = Make<UnityAds>();
        auto ad = c.rewarded ? plugin->CreateRewardedAd("u") : plugin->CreateInterstitialAd("u");
        ad->Load();
        ASSERT_TRUE(ad->IsLoaded());
        auto show = Start(c.pending, ad);
        if (c.pending == Pending::Ours) {
            // Interstitials are shown under the rewarded tag as well, so one check covers both
            // kinds.
            EXPECT_EQ(native_->sent.back().tag, "UnityAdsBridgeShowRewardedAd");
            EXPECT_EQ(plugin->Showing(), std::optional<std::string>("u"));
        }
        bridge_->CallCpp(std::string("UnityAdsBridge") + c.tag, c.message);
        EXPECT_EQ(Describe(show), c.expected);
        displayer_->Resolve(AdResult::Failed);
        // However the case ended, the plugin must have dropped the id it was showing once the show
        // is resolved.
        EXPECT_FALSE(plugin->Showing());
        plugin->Destroy();
    }
}

TEST_F(EventAdPluginsTest, AnUnreadableAnswerIsLoggedOnceAndEachEndsItsShowAsFailed) {
    // Warnings already given are remembered outside this fixture, so they are cleared before the
    // log line can be counted.
    ForgetWarnings();
    Host::LogCapture log;
    auto plugin = Make<UnityAds>();
    auto ad = plugin->CreateRewardedAd("u");
    // Three refused messages give three Failed results but one log line. Each round loads and
    // shows again, since the refused close has ended the previous show.
    for (const char* text : {"<html>", "{\"rewarded\":true", "\u0000"}) {
        ad->Load();
        auto show = ad->Show();
        bridge_->CallCpp("UnityAdsBridgeOnClosed", text);
        ASSERT_TRUE(show.IsCompleted()) << text;
        EXPECT_EQ(show.Result(), AdResult::Failed) << text;
    }
    EXPECT_EQ(log.Count("UnityAdsBridgeOnClosed: native answer refused, not a JSON object"), 1);
    plugin->Destroy();
}

TEST_F(EventAdPluginsTest, UnityLoadsWithoutWaitingAndKeepsOneKindPerId) {
    auto plugin = Make<UnityAds>();
    auto interstitial = plugin->CreateInterstitialAd("u");
    // An id is bound to the kind that first used it: the same kind gets the same object back, the
    // other kind gets nullptr.
    EXPECT_EQ(plugin->CreateInterstitialAd("u"), interstitial);
    EXPECT_EQ(plugin->CreateRewardedAd("u"), nullptr) << "a rewarded slot never gets an interstitial";
    // Load reports what the query answers right away, false here; the loaded event reaches the
    // observer later.
    native_->answers["UnityAdsBridgeHasRewardedAd"] = "false";
    int loaded = 0;
    interstitial->AddObserver({[&] { ++loaded; }, {}, {}});
    auto ready = interstitial->Load();
    ASSERT_TRUE(ready.IsCompleted());
    EXPECT_FALSE(ready.Result());
    ASSERT_GE(native_->sent.size(), 2u);
    // The query is the last call sent, so the load sits one before it; the size check above keeps
    // the unsigned index from wrapping around.
    EXPECT_EQ(native_->sent[native_->sent.size() - 2].tag, "UnityAdsBridgeLoadRewardedAd") << "load before the query";
    bridge_->CallCpp("UnityAdsBridgeOnLoaded", "u");
    bridge_->CallCpp("UnityAdsBridgeOnLoaded", "someone-else");
    EXPECT_EQ(loaded, 1);

    // Destroy: handlers go, the two banners are destroyed, the full-screen ads are left.
    plugin->CreateBannerAd("b1", UnityBannerAdSize::Normal);
    plugin->CreateBannerAd("b2", UnityBannerAdSize::Normal);
    native_->sent.clear();
    plugin->Destroy();
    int destroys = 0;
    // Adds 1 for each matching tag: b1 and b2 give 2, which leaves no destroy call for the
    // interstitial.
    for (const auto& s : native_->sent) destroys += s.tag == "UnityAdsBridgeDestroyAd";
    EXPECT_EQ(destroys, 2);
    EXPECT_EQ(destroyed_, 1);
    EXPECT_FALSE(bridge_->FindHandler("UnityAdsBridgeOnClosed"));

    auto unity = Make<UnityAds>();
    auto init = unity->Initialize("game-1", false);
    ASSERT_EQ(native_->sent.back().tag, "UnityAdsBridgeInitialize");
    // The settings are JSON inside the message string of a JSON envelope, so their quotes arrive
    // escaped; the raw literal keeps those backslashes.
    EXPECT_NE(native_->sent.back().message.find(R"({\"gameId\":\"game-1\",\"testModeEnabled\":false})"),
              std::string::npos)
        << native_->sent.back().message;
    // The task waits for this reply, whose tag is the call's tag followed by a number, 1 here.
    bridge_->CallCpp("UnityAdsBridgeInitialize1", "true");
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_TRUE(init.Result());
}

}  // namespace
}  // namespace Plexo::Internal
