/*
 * Runs the banner and full-screen proxies over a scripted bridge, with no native half present.
 * Calls going out are recorded in native_->sent and answered from native_->answers, while events
 * coming in are injected through bridge_->CallCpp. Both directions are matched by a tag made from
 * the ad's prefix, a verb and its id, so a proxy owns its tags until Destroy and an id cannot be
 * reused before that. The full-screen proxies share one displayer, which lets a single show run at
 * a time.
 */
#include "Runtime/Ads/NativeAds.h"

#include <gtest/gtest.h>

#include "Runtime/Services/Utils.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo::Internal {
namespace {

using Testing::ScriptedBridgeImpl;

/// A logger that keeps its debug lines.
class RecordingLogger final : public ILogger {
public:
    // Errors and warnings go into the same list as debug lines, so a test that compares the whole
    // list also fails when one of them is logged unexpectedly.
    void Error(std::string_view m) override { lines.emplace_back(m); }
    void Warn(std::string_view m) override { lines.emplace_back(m); }
    void Debug(std::string_view m) override { lines.emplace_back(m); }
    std::vector<std::string> lines;
};

class NativeAdsTest : public ::testing::Test {
protected:
    NativeAdsTest() {
        Host::Log::SetConsoleEnabled(false);
        auto impl = std::make_unique<ScriptedBridgeImpl>();
        // Taken before the move, because the bridge owns the implementation afterwards. The
        // pointer is valid for as long as bridge_ keeps that object alive.
        native_ = impl.get();
        bridge_ = std::make_shared<MessageBridge>(std::move(impl));
    }
    ~NativeAdsTest() override { Host::Log::SetConsoleEnabled(true); }

    std::shared_ptr<DefaultBannerAd> Banner(const std::string& id = "b1", std::pair<int32_t, int32_t> size = {320, 50}) {
        // The callback is the proxy's destroyer and counts its calls in destroyed_. It captures
        // the fixture, so a banner must not be destroyed after the test has ended.
        return std::make_shared<DefaultBannerAd>("AdMobBannerAd", bridge_, logger_, [this] { ++destroyed_; }, "ad_mob",
                                                 id, size);
    }
    std::shared_ptr<DefaultFullScreenAd> FullScreen(const std::string& id, bool rewarded = false) {
        // The parser turns the text of a close event into a result. A rewarded ad completes just
        // when the text reads as true and is otherwise Canceled, while an interstitial completes
        // whatever the text says.
        return std::make_shared<DefaultFullScreenAd>(
            rewarded ? "AdMobRewardedAd" : "AdMobInterstitialAd", bridge_, logger_, displayer_,
            [this] { ++destroyed_; },
            rewarded ? DefaultFullScreenAd::ResultParser([](const std::string& t) {
                return Utils::ToBool(t) ? AdResult::Completed : AdResult::Canceled;
            })
                     : DefaultFullScreenAd::ResultParser([](const std::string&) { return AdResult::Completed; }),
            "ad_mob", id);
    }
    // The tags alone, in the order they were sent, for tests that care which calls went out and
    // not what they carried.
    std::vector<std::string> SentTags() const {
        std::vector<std::string> tags;
        for (const auto& s : native_->sent) tags.push_back(s.tag);
        return tags;
    }

    ScriptedBridgeImpl* native_;
    std::shared_ptr<MessageBridge> bridge_;
    std::shared_ptr<RecordingLogger> logger_ = std::make_shared<RecordingLogger>();
    // One displayer for the full-screen ads that this fixture makes, so a show of one of them
    // makes the others wait on it.
    std::shared_ptr<AsyncHelper<AdResult>> displayer_ = std::make_shared<AsyncHelper<AdResult>>();
    int destroyed_ = 0;
};

TEST(MessageHelperTest, EachTagIsPrefixVerbAndAdId) {
    const MessageHelper h("AdMobInterstitialAd", "unit-7");
    const std::pair<std::string, const char*> cases[] = {
        {h.IsLoaded(), "AdMobInterstitialAd_isLoaded_unit-7"},
        {h.Load(), "AdMobInterstitialAd_load_unit-7"},
        {h.Show(), "AdMobInterstitialAd_show_unit-7"},
        {h.SetVisible(), "AdMobInterstitialAd_setVisible_unit-7"},
        {h.SetPosition(), "AdMobInterstitialAd_setPosition_unit-7"},
        {h.SetSize(), "AdMobInterstitialAd_setSize_unit-7"},
        {h.OnLoaded(), "AdMobInterstitialAd_onLoaded_unit-7"},
        {h.OnFailedToLoad(), "AdMobInterstitialAd_onFailedToLoad_unit-7"},
        {h.OnFailedToShow(), "AdMobInterstitialAd_onFailedToShow_unit-7"},
        {h.OnClicked(), "AdMobInterstitialAd_onClicked_unit-7"},
        {h.OnClosed(), "AdMobInterstitialAd_onClosed_unit-7"},
    };
    // The id closes the tag, which keeps two ads of the same kind apart on the one bridge.
    for (const auto& [tag, expected] : cases) EXPECT_EQ(tag, expected);
}

TEST_F(NativeAdsTest, BannerGeometryBecomesTheExactJsonSentAndKeepsTheAnchorPoint) {
    // Each case starts at a top-left of (0, 0), anchor (0, 0) and size 320 x 50.
    struct Case {
        const char* name;
        // setup brings the banner to its starting state and its messages are thrown away. The
        // messages caused by change are the ones compared with sent.
        std::function<void(DefaultBannerAd&)> setup, change;
        std::vector<std::pair<std::string, std::string>> sent;
        Host::Vector2 positionBefore, positionAfter;
    };
    // With this anchor on a 320 x 50 banner, the point (160, 50) puts the top-left at (160 - 160,
    // 50 - 50) = (0, 0).
    auto bottomCentre = [](DefaultBannerAd& b) { b.SetAnchor({0.5f, 1}); b.SetPosition({160, 50}); };
    // The bridge is sent the top-left, which is the position minus anchor times size. The first
    // case gives 100 - 0.5 * 320 = -60 and 200 - 1 * 50 = 150. In the size case the point (160,
    // 50) stays put and 728 x 90 gives 160 - 364 = -204 and 50 - 90 = -40, so a resize has to send
    // a new position as well, ahead of the size. Truncation applies to what is sent: Position()
    // still returns 10.9 and -3.7.
    const Case cases[] = {
        {"position with a bottom-centre anchor", bottomCentre, [](auto& b) { b.SetPosition({100, 200}); },
         {{"AdMobBannerAd_setPosition_b1", R"({"x":-60,"y":150})"}}, {160, 50}, {100, 200}},
        {"anchor moves the banner, not its point", [](auto& b) { b.SetPosition({10, 20}); },
         [](auto& b) { b.SetAnchor({0.5f, 0.5f}); }, {{"AdMobBannerAd_setPosition_b1", R"({"x":-150,"y":-5})"}},
         {10, 20}, {10, 20}},
        {"size grows around the anchor", bottomCentre, [](auto& b) { b.SetSize({728, 90}); },
         {{"AdMobBannerAd_setPosition_b1", R"({"x":-204,"y":-40})"},
          {"AdMobBannerAd_setSize_b1", R"({"width":728,"height":90})"}},
         {160, 50}, {160, 50}},
        {"coordinates truncate toward zero", [](auto&) {}, [](auto& b) { b.SetPosition({10.9f, -3.7f}); },
         {{"AdMobBannerAd_setPosition_b1", R"({"x":10,"y":-3})"}}, {0, 0}, {10.9f, -3.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto banner = Banner();
        c.setup(*banner);
        EXPECT_FLOAT_EQ(banner->Position().x, c.positionBefore.x);
        EXPECT_FLOAT_EQ(banner->Position().y, c.positionBefore.y);
        native_->sent.clear();
        c.change(*banner);
        // An assertion, because the loop below indexes both lists by this count.
        ASSERT_EQ(native_->sent.size(), c.sent.size());
        for (size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(native_->sent[i].tag, c.sent[i].first);
            EXPECT_EQ(native_->sent[i].message, c.sent[i].second);
        }
        EXPECT_FLOAT_EQ(banner->Position().x, c.positionAfter.x);
        EXPECT_FLOAT_EQ(banner->Position().y, c.positionAfter.y);
        // Frees the tags of b1, which the next case registers again.
        banner->Destroy();
    }
}

TEST_F(NativeAdsTest, VisibilityAndLoadedStateComeFromTheRightPlace) {
    auto banner = Banner();
    // A contrary answer, so the check below can tell the proxy's own flag from what the bridge
    // replied.
    native_->answers["AdMobBannerAd_setVisible_b1"] = "false";
    banner->SetVisible(true);
    EXPECT_TRUE(banner->IsVisible()) << "the flag set, whatever the native half answered";
    EXPECT_EQ(native_->sent.back().message, "true");
    // The loaded state is asked of the native half on each call, and nothing but the exact text
    // "true" counts. An empty answer, another case or "1" means not loaded.
    const std::pair<const char*, bool> answers[] = {{"true", true}, {"", false}, {"True", false}, {"1", false}};
    for (const auto& [answer, loaded] : answers) {
        native_->answers["AdMobBannerAd_isLoaded_b1"] = answer;
        EXPECT_EQ(banner->IsLoaded(), loaded) << answer;
    }
    banner->Destroy();
}

TEST_F(NativeAdsTest, LoaderSharesAPendingLoadAndReportsInOrder) {
    auto ad = FullScreen("i1");
    std::vector<std::string> events;
    // The observer has three callbacks: loaded, load result and an empty third one, which no event
    // in this test reaches.
    ad->AddObserver({[&] { events.push_back("loaded"); },
                     [&](const AdLoadResult& r) {
                         events.push_back(fmt::format("result {} {} {} {}", r.Network, r.Result, r.ErrorCode,
                                                      r.ErrorMessage.value_or("-")));
                     },
                     {}});
    // Two loads, one call; the loaded callback settles both, then reports.
    auto first = ad->Load();
    // Joins the load already pending instead of sending a second message, so one native answer
    // settles both tasks.
    auto second = ad->Load();
    EXPECT_EQ(SentTags(), std::vector<std::string>{"AdMobInterstitialAd_load_i1"});
    bridge_->CallCpp("AdMobInterstitialAd_onLoaded_i1", "");
    ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
    EXPECT_TRUE(first.Result());
    // The load result is reported before the loaded event. The 0 and the dash are the error code
    // and the absent message of a success.
    EXPECT_EQ(events, (std::vector<std::string>{"result ad_mob true 0 -", "loaded"}));

    // A loaded event nobody asked for reaches OnLoaded only; the next load sends again.
    events.clear();
    // An ad may load without a request from this side. No load is pending, so there is no result
    // to report and just the loaded event goes out.
    bridge_->CallCpp("AdMobInterstitialAd_onLoaded_i1", "");
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    // A failure with no load pending changes nothing.
    events.clear();
    bridge_->CallCpp("AdMobInterstitialAd_onFailedToLoad_i1", R"({"code":3,"message":"no fill"})");
    EXPECT_TRUE(events.empty());

    auto third = ad->Load();
    // The first and third loads each sent one message and the shared second load sent none. The
    // stray events in between must not leave the loader believing that a load is still pending.
    EXPECT_EQ(native_->sent.size(), 2u);
    bridge_->CallCpp("AdMobInterstitialAd_onFailedToLoad_i1", R"({"code":3,"message":"no fill"})");
    ASSERT_TRUE(third.IsCompleted());
    EXPECT_FALSE(third.Result());
    EXPECT_EQ(events, std::vector<std::string>{"result ad_mob false 3 no fill"});
    ad->Destroy();
}

TEST_F(NativeAdsTest, DisplayerIsSharedAndOnlyTheShowingAdSettlesIt) {
    auto interstitial = FullScreen("i1");
    auto rewarded = FullScreen("r1", true);
    auto shown = rewarded->Show();
    // The displayer is busy, so nothing is sent for the interstitial. Its caller receives the task
    // of the running show's result.
    auto meanwhile = interstitial->Show();
    EXPECT_EQ(SentTags(), std::vector<std::string>{"AdMobRewardedAd_show_r1"}) << "one show at a time";
    // A stray interstitial close (always Completed) must not complete the rewarded show.
    bridge_->CallCpp("AdMobInterstitialAd_onClosed_i1", "");
    EXPECT_FALSE(shown.IsCompleted());
    bridge_->CallCpp("AdMobRewardedAd_onClosed_r1", "false");
    ASSERT_TRUE(shown.IsCompleted() && meanwhile.IsCompleted());
    EXPECT_EQ(shown.Result(), AdResult::Canceled);
    // Canceled comes from the rewarded ad's "false". The interstitial's own parser would have said
    // Completed, so this shows that the waiting caller got the other show's result.
    EXPECT_EQ(meanwhile.Result(), AdResult::Canceled);
    EXPECT_FALSE(rewarded->IsShowing());

    struct Case {
        const char* tag;
        const char* message;
        AdResult result;
    };
    // Closes count as rewarded for the exact text "true" and nothing looser. A failed show ends as
    // Failed even when its message is not JSON or lacks the code, because ignoring such a message
    // would leave the show pending.
    const Case closes[] = {
        {"AdMobRewardedAd_onClosed_r1", "true", AdResult::Completed},
        {"AdMobRewardedAd_onClosed_r1", "True", AdResult::Canceled},
        {"AdMobRewardedAd_onClosed_r1", "", AdResult::Canceled},
        {"AdMobRewardedAd_onFailedToShow_r1", R"({"code":1,"message":"gone"})", AdResult::Failed},
        {"AdMobRewardedAd_onFailedToShow_r1", "not json", AdResult::Failed},
        {"AdMobRewardedAd_onFailedToShow_r1", R"({"message":"no code"})", AdResult::Failed},
    };
    for (const Case& c : closes) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.message);
        auto show = rewarded->Show();
        bridge_->CallCpp(c.tag, c.message);
        ASSERT_TRUE(show.IsCompleted());
        EXPECT_EQ(show.Result(), c.result);
        // The next case starts a show on the same displayer, which would join the old one if it
        // were still processing.
        EXPECT_FALSE(displayer_->IsProcessing());
    }
    interstitial->Destroy();
    rewarded->Destroy();
}

TEST(NativeFailureTest, ReaderAcceptsOnlyAnIntegerCodeAndATextMessage) {
    Host::Log::SetConsoleEnabled(false);
    struct Case {
        const char* text;
        bool ok;
        int32_t code;
    };
    // The number 4294967296 is 2 to the power 32 and does not fit the 32-bit code, so it must be
    // refused rather than wrapped to 0. A fraction is refused too, not cut to 3. Key order does
    // not matter and a repeated message is tolerated, but a missing or null message makes the
    // whole failure unreadable.
    const Case cases[] = {
        {R"({"code":3,"message":"no fill"})", true, 3},
        {R"({"message":"m","code":-2})", true, -2},
        {R"({"code":3,"message":"a","message":"b"})", true, 3},
        {R"({"code":3.5,"message":"m"})", false, 0},
        {R"({"code":"3","message":"m"})", false, 0},
        {R"({"code":4294967296,"message":"m"})", false, 0},
        {R"({"code":3})", false, 0},
        {R"({"code":3,"message":null})", false, 0},
        {R"([3,"m"])", false, 0},
        {"", false, 0},
        {"{", false, 0},
    };
    for (const Case& c : cases) {
        auto failure = ReadFailure(c.text, "test");
        EXPECT_EQ(failure.has_value(), c.ok) << c.text;
        if (failure) {
            EXPECT_EQ(failure->code, c.code) << c.text;
        }
    }
    Host::Log::SetConsoleEnabled(true);
}

TEST_F(NativeAdsTest, DestroyRemovesHandlersThenCallsTheDestroyerAndEndsWhatWasPending) {
    auto banner = Banner();
    auto ad = FullScreen("i1");
    // Leaves a load and a show pending on purpose, with no native answer to come.
    auto load = ad->Load();
    auto show = ad->Show();
    ad->Destroy();
    banner->Destroy();
    EXPECT_EQ(destroyed_, 2);
    // Destroy has to settle both tasks itself. With the handlers gone, a later event could no
    // longer reach them and their callers would wait for good.
    ASSERT_TRUE(load.IsCompleted() && show.IsCompleted());
    EXPECT_FALSE(load.Result());
    EXPECT_EQ(show.Result(), AdResult::Failed);
    // The full-screen proxy listens on five tags and the banner on three. A handler left behind
    // could be called for a destroyed ad and would also block a new proxy with the same id.
    for (const char* tag : {"AdMobInterstitialAd_onLoaded_i1", "AdMobInterstitialAd_onFailedToLoad_i1",
                            "AdMobInterstitialAd_onFailedToShow_i1", "AdMobInterstitialAd_onClicked_i1",
                            "AdMobInterstitialAd_onClosed_i1", "AdMobBannerAd_onLoaded_b1",
                            "AdMobBannerAd_onFailedToLoad_b1", "AdMobBannerAd_onClicked_b1"})
        EXPECT_FALSE(bridge_->FindHandler(tag)) << tag;
    // The tags are free again: the same ad id can be made anew.
    EXPECT_NO_THROW(Banner()->Destroy());
    // A second proxy for a live tag is refused by the bridge.
    auto live = Banner("b2");
    // The bridge holds one handler per tag, so the constructor throws instead of taking the events
    // away from the live banner.
    EXPECT_THROW(Banner("b2"), std::invalid_argument);
    live->Destroy();
}

TEST_F(NativeAdsTest, DebugLinesFollowTheirFormats) {
    auto ad = FullScreen("i1");
    // The state in each line is the one on entry: loading is False here because the request has
    // not begun, and True when the failure arrives because the line is written before the pending
    // load is settled. The displaying flag follows the same pattern in Show and OnClosed.
    ad->Load();
    bridge_->CallCpp("AdMobInterstitialAd_onFailedToLoad_i1", R"({"code":3,"message":"no fill"})");
    ad->Show();
    bridge_->CallCpp("AdMobInterstitialAd_onClosed_i1", "");
    const std::vector<std::string> expected = {
        "DefaultFullScreenAd: constructor: prefix = AdMobInterstitialAd id = i1",
        "DefaultFullScreenAd: Load: prefix = AdMobInterstitialAd id = i1 loading = False",
        "DefaultFullScreenAd: OnFailedToLoad: prefix = AdMobInterstitialAd id = i1 loading = True message = no fill",
        "DefaultFullScreenAd: Show: prefix = AdMobInterstitialAd id = i1 displaying = False",
        "DefaultFullScreenAd: OnClosed: prefix = AdMobInterstitialAd id = i1 displaying = True",
    };
    // The whole list is compared, so an extra line, a changed order or a lower-case boolean fails
    // the test.
    EXPECT_EQ(logger_->lines, expected);
    ad->Destroy();
}

}  // namespace
}  // namespace Plexo::Internal
