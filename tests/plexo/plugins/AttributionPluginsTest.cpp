/*
 * Checks the messages that the Adjust, AppsFlyer and AdColony wrappers exchange with native code
 * through a MessageBridge. ScriptedBridgeImpl takes the native side: it records calls in sent and
 * replies to direct queries from answers, while the reply to an asynchronous call is delivered by
 * the test itself with CallCpp. The destroyed_ counter shows that Destroy reached the callback
 * given at construction, and the editor variants are tried without a bridge.
 */
#include "Runtime/Plugins/AttributionPlugins.h"

#include <gtest/gtest.h>

#include "host/json/Json.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo::Internal {
namespace {

using Testing::ScriptedBridgeImpl;

class AttributionPluginsTest : public ::testing::Test {
protected:
    AttributionPluginsTest() {
        Host::Log::SetConsoleEnabled(false);
        auto impl = std::make_unique<ScriptedBridgeImpl>();
        // Ownership moves to the bridge on the next line, so this raw pointer, kept for scripting
        // answers and reading calls, is valid only while the bridge holds the implementation.
        native_ = impl.get();
        bridge_ = std::make_shared<MessageBridge>(std::move(impl));
        logger_ = std::make_shared<Logger>("Plexo");
    }
    ~AttributionPluginsTest() override { Host::Log::SetConsoleEnabled(true); }

    template <typename T>
    std::shared_ptr<T> Make() {
        // The destroyer captures the fixture, so Destroy may only be called while the fixture
        // lives.
        return std::make_shared<T>(bridge_, logger_, [this] { ++destroyed_; });
    }

    ScriptedBridgeImpl* native_;
    std::shared_ptr<MessageBridge> bridge_;
    std::shared_ptr<Logger> logger_;
    int destroyed_ = 0;
};

TEST_F(AttributionPluginsTest, EachOperationIsOneCallUnderItsTagWithItsMessage) {
    auto adjust = Make<Adjust>();
    auto appsFlyer = Make<AppsFlyer>();
    adjust->Initialize(AdjustConfig().SetToken("tok").SetEnvironment(AdjustEnvironment::Production));
    adjust->SetEnabled(false);
    adjust->SetPushToken("push");
    adjust->TrackEvent("evt");
    appsFlyer->Initialize("key", "123");
    appsFlyer->StartTracking();
    appsFlyer->SetDebugEnabled(true);
    appsFlyer->SetStopTracking(false);
    // Compared by position, so the order must match the calls above. Production goes out as 1, and
    // the log level and buffering, not set here, go out with their defaults.
    const std::pair<const char*, const char*> expected[] = {
        {"AdjustBridgeInitialize", R"({"token":"tok","environment":1,"logLevel":0,"eventBufferingEnabled":false})"},
        {"AdjustBridgeSetEnabled", "false"},
        {"AdjustBridgeSetPushToken", "push"},
        {"AdjustBridgeTrackEvent", "evt"},
        {"AppsFlyerBridgeInitialize", R"({"devKey":"key","iosAppId":"123"})"},
        {"AppsFlyerBridgeStartTracking", ""},
        {"AppsFlyerBridgeSetDebugEnabled", "true"},
        {"AppsFlyerBridgeSetStopTracking", "false"},
    };
    ASSERT_EQ(native_->sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(native_->sent[i].tag, expected[i].first);
        EXPECT_EQ(native_->sent[i].message, expected[i].second);
    }
}

TEST_F(AttributionPluginsTest, IdentifierQueriesGiveTheNativeAnswerUnchanged) {
    native_->answers = {{"AdjustBridgeGetDeviceIdentifier", "dev-1"}, {"AppsFlyerBridgeGetDeviceId", ""}};
    EXPECT_EQ(Make<Adjust>()->GetDeviceIdentifier(), "dev-1");
    EXPECT_EQ(Make<AppsFlyer>()->GetDeviceId(), "");

    Host::Task<std::string> ad = Make<Adjust>()->GetAdvertisingIdentifier();
    ASSERT_EQ(native_->sent.back().tag, "AdjustBridgeGetAdvertisingIdentifier");
    EXPECT_NE(native_->sent.back().message.find(R"("message":"")"), std::string::npos);
    // The task stays open until the native side calls back under the call's tag followed by a
    // number, 0 here.
    bridge_->CallCpp("AdjustBridgeGetAdvertisingIdentifier0", "ad-id");
    EXPECT_EQ(ad.Result(), "ad-id");
}

TEST_F(AttributionPluginsTest, AdColonyInitialisesAsynchronouslyAndOnlyTrueIsSuccess) {
    auto adColony = Make<AdColony>();
    const std::pair<const char*, bool> answers[] = {{"true", true}, {"True", false}, {"", false}, {"false", false}};
    // Counts rounds: the first sends no zones, which must appear as an empty array, and the later
    // ones send two.
    int n = 0;
    for (const auto& [answer, expected] : answers) {
        Host::Task<bool> started = adColony->Initialize("app", n == 0 ? std::vector<std::string>{}
                                                                     : std::vector<std::string>{"z1", "z2"});
        EXPECT_EQ(native_->sent.back().tag, "AdColonyBridgeInitialize");
        const auto envelope = Host::Json::Parse(native_->sent.back().message);
        EXPECT_EQ(envelope.at("message").get<std::string>(),
                  n == 0 ? R"({"appId":"app","zoneIds":[]})" : R"({"appId":"app","zoneIds":["z1","z2"]})");
        // The reply tag is read from the envelope, so the test does not depend on its number. The
        // answer is matched exactly: True with a capital gives false.
        bridge_->CallCpp(envelope.at("callback_tag").get<std::string>(), answer);
        EXPECT_EQ(started.Result(), expected) << answer;
        ++n;
    }
}

TEST_F(AttributionPluginsTest, ConstructionLogsAndDestroyCallsTheDestroyer) {
    // Capturing starts before the wrappers are made, since the lines are logged during
    // construction.
    Host::LogCapture log;
    auto adjust = Make<Adjust>();
    auto appsFlyer = Make<AppsFlyer>();
    auto adColony = Make<AdColony>();
    EXPECT_EQ(log.Count("Plexo: Adjust: constructor"), 1);
    EXPECT_EQ(log.Count("Plexo: AppsFlyer: constructor"), 1);
    EXPECT_EQ(log.Count("Plexo: AdColony: constructor"), 1);
    EXPECT_TRUE(native_->sent.empty()) << "construction sends nothing";
    adjust->Destroy();
    appsFlyer->Destroy();
    adColony->Destroy();
    EXPECT_EQ(destroyed_, 3);
}

TEST(AdjustConfigTest, SettersChainAndDefaultsHold) {
    AdjustConfig config;
    // Comparing addresses proves that the setters return the object itself; with a returned copy,
    // later settings in a chain would miss config.
    EXPECT_EQ(&config.SetToken("t"), &config);
    EXPECT_EQ(&config.SetLogLevel(AdjustLogLevel::Warn).SetEventBufferingEnabled(true), &config);
    EXPECT_EQ(AdjustConfig().Environment(), AdjustEnvironment::Sandbox);
    EXPECT_EQ(AdjustConfig().LogLevel(), AdjustLogLevel::Verbose);
    EXPECT_FALSE(AdjustConfig().Token().has_value());
}

TEST(AttributionEditorTwinsTest, AnswerEmptyWithoutNativeCalls) {
    EXPECT_EQ(AdjustImplEditor().GetDeviceIdentifier(), "");
    // Result is read with nothing to drive the task, so the editor variant must return a completed
    // one.
    EXPECT_EQ(AdjustImplEditor().GetAdvertisingIdentifier().Result(), "");
    EXPECT_EQ(AppsFlyerImplEditor().GetDeviceId(), "");
    EXPECT_TRUE(AdColonyImplEditor().Initialize("a", {}).Result());
}

}  // namespace
}  // namespace Plexo::Internal
