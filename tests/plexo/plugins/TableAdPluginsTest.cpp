/*
 * Drives the AdMob and Facebook ad plugins through a message bridge whose platform side is
 * scripted, so no ad SDK is involved. A call on a plugin travels through the shared bridge to the
 * script, which logs the tag and message and returns the prepared answer. Replies from the
 * platform are played in with CallCpp, which completes the waiting task. The tests compare that
 * log, the returned ads, the number of ads held and the show results. The editor versions are
 * checked apart, without a bridge.
 */
#include "Runtime/Plugins/TableAdPlugins.h"

#include <gtest/gtest.h>

#include "Runtime/Ads/GuardedAd.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo::Internal {
namespace {

using Testing::ScriptedBridgeImpl;

class TableAdPluginsTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the implementation is moved into the bridge, because
    // afterwards the bridge owns it. native_ is therefore valid only while bridge_ lives.
    TableAdPluginsTest() {
        Host::Log::SetConsoleEnabled(false);
        auto impl = std::make_unique<ScriptedBridgeImpl>();
        native_ = impl.get();
        bridge_ = std::make_shared<MessageBridge>(std::move(impl));
        // Both plugins get "true" for their create and destroy tags, for example
        // AdMobBridgeDestroyAd. A tag without an entry here is answered with an empty string, and
        // a test may overwrite an entry at any time because answers are looked up at each call.
        for (const char* prefix : {"AdMobBridge", "FacebookAdsBridge"}) {
            for (const char* verb : {"CreateBannerAd", "CreateAppOpenAd", "CreateInterstitialAd",
                                     "CreateRewardedInterstitialAd", "CreateRewardedAd", "DestroyAd"})
                native_->answers[std::string(prefix) + verb] = "true";
            native_->answers[std::string(prefix) + "GetBannerAdSize"] = R"({"width":320,"height":50})";
        }
    }
    ~TableAdPluginsTest() override {
        // The displayer is reached through a process-wide instance that outlives the fixture, so a
        // show left open by a test that stopped early is resolved here before the next test
        // starts.
        MediationManager::Instance().AdDisplayer()->Resolve(AdResult::Failed);
        Host::Log::SetConsoleEnabled(true);
    }
    template <typename T>
    std::shared_ptr<T> Make() {
        // The last argument is the plugin's destroy callback. It captures the fixture, so the
        // plugin must not call it after the fixture is gone.
        return std::make_shared<T>(bridge_, logger_, [this] { ++destroyed_; });
    }
    // Turns the log into pairs because the Sent struct has no equality operator, while EXPECT_EQ
    // on two vectors needs one.
    std::vector<std::pair<std::string, std::string>> Sent() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& s : native_->sent) out.emplace_back(s.tag, s.message);
        return out;
    }

    ScriptedBridgeImpl* native_;
    std::shared_ptr<MessageBridge> bridge_;
    std::shared_ptr<Logger> logger_ = std::make_shared<Logger>("Plexo");
    int destroyed_ = 0;
};

TEST_F(TableAdPluginsTest, EachOperationSendsItsTagAndMessage) {
    auto admob = Make<AdMob>();
    auto facebook = Make<FacebookAds>();
    native_->answers["AdMobBridgeGetEmulatorTestDeviceHash"] = "hash-1";
    EXPECT_EQ(admob->GetEmulatorTestDeviceHash(), "hash-1");
    admob->AddTestDevice("h");
    admob->OpenTestSuite();
    admob->CreateBannerAd("b", AdMobBannerAdSize::MediumRectangle);
    admob->CreateAppOpenAd("o");
    admob->CreateRewardedInterstitialAd("ri");
    facebook->GetTestDeviceHash();
    facebook->ClearTestDevices();
    facebook->CreateBannerAd("fb", FacebookBannerAdSize::BannerHeight50);
    facebook->CreateRewardedAd("fr");
    // The whole log is compared, so an extra, missing or reordered message fails. A banner
    // accounts for two entries: the create with id and size as JSON, then a size query carrying
    // the bare number, as in 3 for MediumRectangle.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"AdMobBridgeGetEmulatorTestDeviceHash", ""},
        {"AdMobBridgeAddTestDevice", "h"},
        {"AdMobBridgeOpenTestSuite", ""},
        {"AdMobBridgeCreateBannerAd", R"({"adId":"b","adSize":3})"},
        {"AdMobBridgeGetBannerAdSize", "3"},
        {"AdMobBridgeCreateAppOpenAd", "o"},
        {"AdMobBridgeCreateRewardedInterstitialAd", "ri"},
        {"FacebookAdsBridgeGetTestDeviceHash", ""},
        {"FacebookAdsBridgeClearTestDevices", ""},
        {"FacebookAdsBridgeCreateBannerAd", R"({"adId":"fb","adSize":0})"},
        {"FacebookAdsBridgeGetBannerAdSize", "0"},
        {"FacebookAdsBridgeCreateRewardedAd", "fr"},
    };
    EXPECT_EQ(Sent(), expected);

    // Initialisation is asynchronous and only "true" is success.
    auto started = facebook->Initialize();
    EXPECT_EQ(native_->sent.back().tag, "FacebookAdsBridgeInitialize");
    // The reply tag is the request tag with "0" appended. "True" with a capital completes the
    // task, but with false.
    bridge_->CallCpp("FacebookAdsBridgeInitialize0", "True");
    ASSERT_TRUE(started.IsCompleted());
    EXPECT_FALSE(started.Result());
}

TEST_F(TableAdPluginsTest, OneAdIdGivesOneAdOfOneKind) {
    auto admob = Make<AdMob>();
    auto banner = admob->CreateBannerAd("b", AdMobBannerAdSize::Normal);
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<GuardedBannerAd>(banner), nullptr);
    native_->sent.clear();
    EXPECT_EQ(admob->CreateBannerAd("b", AdMobBannerAdSize::Large), banner) << "the second size is ignored";
    EXPECT_EQ(admob->CreateInterstitialAd("b"), nullptr) << "a banner's id gives no full-screen ad";
    auto interstitial = admob->CreateInterstitialAd("i");
    // Creating "i" sent a message, so the log is emptied again. The check below then covers the
    // three repeated or mismatched creates that follow, which must be settled without asking the
    // platform.
    native_->sent.clear();
    EXPECT_EQ(admob->CreateInterstitialAd("i"), interstitial);
    // A rewarded slot must not get an interstitial, whose every close completes.
    EXPECT_EQ(admob->CreateRewardedAd("i"), nullptr);
    EXPECT_EQ(admob->CreateBannerAd("i", AdMobBannerAdSize::Normal), nullptr);
    EXPECT_TRUE(native_->sent.empty());
    // Only "b" and "i" are held; asking again or asking for another kind adds no entry.
    EXPECT_EQ(admob->AdCount(), 2u);
}

TEST_F(TableAdPluginsTest, RefusedOrUnreadableCreatesGiveNothing) {
    auto admob = Make<AdMob>();
    native_->answers["AdMobBridgeCreateInterstitialAd"] = "false";
    EXPECT_EQ(admob->CreateInterstitialAd("i"), nullptr);
    // The create itself is still answered "true", but the width is text instead of a number, so
    // the failure comes after the native banner exists.
    native_->answers["AdMobBridgeGetBannerAdSize"] = R"({"width":"wide"})";
    EXPECT_EQ(admob->CreateBannerAd("b", AdMobBannerAdSize::Normal), nullptr);
    // The native banner made before the size was read is taken back, not left behind.
    EXPECT_EQ(native_->sent.back().tag, "AdMobBridgeDestroyAd");
    EXPECT_EQ(native_->sent.back().message, "b");
    EXPECT_EQ(admob->AdCount(), 0u);
}

// Interstitial and app open ads complete whatever the close text says, while the rewarded kinds
// complete only on the exact text "true". Thus "True" and an empty text both give Canceled for a
// rewarded ad.
TEST_F(TableAdPluginsTest, CloseTextsGiveTheKindsResults) {
    struct Case {
        const char* kind;
        const char* close;
        AdResult result;
    };
    const Case cases[] = {
        {"AdMobInterstitialAd", "false", AdResult::Completed}, {"AdMobAppOpenAd", "", AdResult::Completed},
        {"AdMobRewardedAd", "true", AdResult::Completed},      {"AdMobRewardedAd", "false", AdResult::Canceled},
        {"AdMobRewardedAd", "True", AdResult::Canceled},       {"AdMobRewardedInterstitialAd", "", AdResult::Canceled},
        {"FacebookInterstitialAd", "x", AdResult::Completed},  {"FacebookRewardedAd", "true", AdResult::Completed},
        {"FacebookRewardedAd", "", AdResult::Canceled},
    };
    auto admob = Make<AdMob>();
    auto facebook = Make<FacebookAds>();
    // One ad per kind serves all its cases. AdMobRewardedAd is loaded, shown and closed three
    // times under id "3", so an ad must be usable again after a close.
    std::map<std::string, std::shared_ptr<IFullScreenAd>> ads = {
        {"AdMobInterstitialAd", admob->CreateInterstitialAd("1")},
        {"AdMobAppOpenAd", admob->CreateAppOpenAd("2")},
        {"AdMobRewardedAd", admob->CreateRewardedAd("3")},
        {"AdMobRewardedInterstitialAd", admob->CreateRewardedInterstitialAd("4")},
        {"FacebookInterstitialAd", facebook->CreateInterstitialAd("5")},
        {"FacebookRewardedAd", facebook->CreateRewardedAd("6")},
    };
    const std::map<std::string, std::string> ids = {{"AdMobInterstitialAd", "1"}, {"AdMobAppOpenAd", "2"},
                                                    {"AdMobRewardedAd", "3"}, {"AdMobRewardedInterstitialAd", "4"},
                                                    {"FacebookInterstitialAd", "5"}, {"FacebookRewardedAd", "6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.close + "'");
        const std::string id = ids.at(c.kind);
        auto guard = std::dynamic_pointer_cast<GuardedFullScreenAd>(ads.at(c.kind));
        // The guard shows only a loaded ad.
        guard->Load();
        // Event tags are built from kind, event and id, such as AdMobRewardedAd_onLoaded_3. The id
        // in the tag must match the one used at creation or the event reaches no ad.
        bridge_->CallCpp(std::string(c.kind) + "_onLoaded_" + id, "");
        auto show = guard->Show();
        EXPECT_EQ(native_->sent.back().tag, std::string(c.kind) + "_show_" + id);
        bridge_->CallCpp(std::string(c.kind) + "_onClosed_" + id, c.close);
        ASSERT_TRUE(show.IsCompleted());
        EXPECT_EQ(show.Result(), c.result);
    }
}

TEST_F(TableAdPluginsTest, DestroyRules) {
    auto admob = Make<AdMob>();
    admob->CreateBannerAd("b", AdMobBannerAdSize::Normal);
    admob->CreateInterstitialAd("i");
    // The local pointer keeps this ad alive to the end of the test, so the missing handler checked
    // last is the work of Destroy and not of the ad's destructor.
    auto rewarded = admob->CreateRewardedAd("r");
    // A refused destroy keeps the entry; an unknown id sends nothing.
    native_->answers["AdMobBridgeDestroyAd"] = "false";
    EXPECT_FALSE(admob->DestroyAd("r"));
    EXPECT_EQ(admob->AdCount(), 3u);
    native_->sent.clear();
    EXPECT_FALSE(admob->DestroyAd("nope"));
    EXPECT_TRUE(native_->sent.empty());
    native_->answers["AdMobBridgeDestroyAd"] = "true";
    admob->Destroy();
    int destroys = 0;
    for (const auto& s : native_->sent) destroys += s.tag == "AdMobBridgeDestroyAd";
    // The refused destroy of "r" was cleared from the log earlier, so the three messages are one
    // for each ad still held: "b", "i" and "r".
    EXPECT_EQ(destroys, 3);
    EXPECT_EQ(admob->AdCount(), 0u);
    EXPECT_EQ(destroyed_, 1);
    EXPECT_FALSE(bridge_->FindHandler("AdMobRewardedAd_onClosed_r"));
}

TEST(TableAdEditorTwinsTest, GiveANewNullAdAtEveryCall) {
    AdMobImplEditor admob;
    FacebookAdsImplEditor facebook;
    // Both temporaries live until the comparison ends, so two separate ads cannot share an address
    // and unequal pointers prove two objects.
    EXPECT_NE(admob.CreateInterstitialAd("i"), admob.CreateInterstitialAd("i"));
    EXPECT_NE(facebook.CreateBannerAd("b", FacebookBannerAdSize::BannerHeight50), nullptr);
    EXPECT_TRUE(admob.Initialize().Result());
    EXPECT_EQ(facebook.GetTestDeviceHash(), "");
}

}  // namespace
}  // namespace Plexo::Internal
