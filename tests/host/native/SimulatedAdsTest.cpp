/*
 * Drives the simulated ads through the string bridge: a plugin is added, requests go out with
 * `Call`, and events come back on a recording callback. Events are read by their position in the
 * recorded list, so a test has to account for those that come before the one it checks. `Use`
 * picks how the following loads end; that setting is process-wide and is reset after each test.
 */
#include "host/native/SimulatedAds.h"

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/native/NativeTestSupport.h"

namespace Host::Native {
namespace {

using Testing::RecordingCallback;

class SimulatedAdsTest : public Testing::NativeHalfFixture {
protected:
    // The base class goes first because it finds `bridge_`, through which the callback is then
    // handed over.
    void SetUp() override {
        NativeHalfFixture::SetUp();
        callback_ = std::make_shared<RecordingCallback>();
        bridge_->CallStatic("initialize", {ObjectRef(callback_)});
        manager_ = Interop::FindClass("com.plexo.internal.CorvanePluginManager");
    }
    void TearDown() override {
        NativeHalfFixture::TearDown();
        SimulatedAds::Configure({});
    }
    void Use(SimulatedAdSettings::Fill fill) {
        SimulatedAdSettings settings;
        settings.fill = fill;
        settings.loadSeconds = 0;
        SimulatedAds::Configure(settings);
    }
    // Waits for the event at `index` and gives its tag and message. If it does not arrive in time
    // the pair is empty, so the comparison fails instead of reading past the end.
    std::pair<std::string, std::string> Event(size_t index) {
        auto calls = callback_->WaitFor(index + 1);
        if (calls.size() <= index) return {};
        return {std::get<std::string>(calls[index].args[0]), std::get<std::string>(calls[index].args[1])};
    }

    std::shared_ptr<RecordingCallback> callback_;
    std::shared_ptr<NativeClass> manager_;
};

TEST_F(SimulatedAdsTest, LoadsEndAsTheSettingSays) {
    struct Case {
        SimulatedAdSettings::Fill fill;
        std::string tag;
        std::string message;
        const char* loaded;
    };
    // The order matters, since all cases use the one ad "i": the first two leave it unloaded, the
    // third loads it, and the fourth finds it still loaded, so NoFill has no effect.
    const Case cases[] = {
        {SimulatedAdSettings::Fill::NoFill, "AdMobInterstitialAd_onFailedToLoad_i", R"({"code":3,"message":"No fill"})",
         "false"},
        {SimulatedAdSettings::Fill::Fail, "AdMobInterstitialAd_onFailedToLoad_i",
         R"({"code":0,"message":"Internal error"})", "false"},
        // A loaded ad stays loaded until shown: a further load answers at once.
        {SimulatedAdSettings::Fill::Fill, "AdMobInterstitialAd_onLoaded_i", "", "true"},
        {SimulatedAdSettings::Fill::NoFill, "AdMobInterstitialAd_onLoaded_i", "", "true"},
    };
    manager_->CallStatic("addPlugin", {std::string("AdMob")});
    ASSERT_EQ(Call("AdMobBridgeCreateInterstitialAd", "i"), "true");
    EXPECT_EQ(Call("AdMobBridgeCreateInterstitialAd", "i"), "false") << "one ad per id";
    size_t events = 0;
    for (const Case& c : cases) {
        Use(c.fill);
        Call("AdMobInterstitialAd_load_i");
        // One event per load: the first case reads event 0, the last event 3. A load that answered
        // twice would upset the next comparison.
        EXPECT_EQ(Event(events++), std::make_pair(c.tag, c.message));
        EXPECT_EQ(Call("AdMobInterstitialAd_isLoaded_i"), c.loaded);
    }
}

TEST_F(SimulatedAdsTest, ShowsThatCannotHappenFailWithAFailureRecord) {
    Use(SimulatedAdSettings::Fill::Fill);
    manager_->CallStatic("addPlugin", {std::string("UnityAds")});
    // Nothing loaded yet.
    Call("UnityAdsBridgeShowRewardedAd", "u");
    EXPECT_EQ(Event(0), std::make_pair(std::string("UnityAdsBridgeOnFailedToShow"),
                                       std::string(R"({"ad_id":"u","message":"No ad loaded"})")));
    // Loaded, but this half has no screen (no runtime): it says so instead of hanging.
    EXPECT_EQ(Call("UnityAdsBridgeLoadRewardedAd", R"({"callback_tag":"cb0","message":"u"})"), "");
    // The load answers twice, once under the tag "cb0" given in the request and once as OnLoaded,
    // in either order. If event 1 is the "cb0" answer, OnLoaded is event 2.
    auto loaded = Event(1).first == "cb0" ? Event(2) : Event(1);
    EXPECT_EQ(loaded, std::make_pair(std::string("UnityAdsBridgeOnLoaded"), std::string("u")));
    Event(2);  // both answers of the load are in before the show, whichever came first
    EXPECT_EQ(Call("UnityAdsBridgeHasRewardedAd", "u"), "true");
    Call("UnityAdsBridgeShowRewardedAd", "u");
    EXPECT_EQ(Event(3), std::make_pair(std::string("UnityAdsBridgeOnFailedToShow"),
                                       std::string(R"({"ad_id":"u","message":"No screen to show on"})")));
}

TEST_F(SimulatedAdsTest, BannersAnswerTheirSizesAndRefuseMalformedRequests) {
    manager_->CallStatic("addPlugin", {std::string("IronSource")});
    EXPECT_EQ(Call("IronSourceBridgeGetBannerAdSize", "2"), R"({"width":300,"height":250})");
    EXPECT_EQ(Call("IronSourceBridgeGetBannerAdSize", "junk"), R"({"width":320,"height":50})");
    LogCapture log;
    // Valid JSON is not enough: an `adId` that is a number is refused just like text that does not
    // parse, and each logs one line.
    EXPECT_EQ(Call("IronSourceBridgeCreateBannerAd", "{\"adId\":7}"), "false");
    EXPECT_EQ(Call("IronSourceBridgeCreateBannerAd", "not json"), "false");
    EXPECT_EQ(log.Count("malformed banner request"), 2);
    ASSERT_EQ(Call("IronSourceBridgeCreateBannerAd", R"({"adId":"b","adSize":0})"), "true");
    EXPECT_EQ(Call("IronSourceBannerAd_setPosition_b", "[1,2]"), "") << "ignored, not fatal";
    EXPECT_EQ(Call("IronSourceBridgeDestroyAd", "b"), "true");
    EXPECT_EQ(Call("IronSourceBridgeDestroyAd", "b"), "false");
    EXPECT_EQ(Call("IronSourceBannerAd_isLoaded_b"), "") << "its tags went with it";
    // Size numbers depend on the network: 300 by 250 is 3 for AdMob but 2 for IronSource above.
    EXPECT_EQ(SimulatedAds::BannerSize("AdMob", 3), std::make_pair(300, 250));
}

}  // namespace
}  // namespace Host::Native
