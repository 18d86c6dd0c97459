/*
 * Tests the static Platform queries, mostly through the native implementation on top of a scripted
 * message bridge. Synchronous queries take their answer from a table that maps tags to texts, and
 * the tests check how those texts become flags, numbers and records. Asynchronous queries stay
 * open until the test sends an answer under the callback tag of the last request. The connection
 * test also races that answer against a timer driven by simulated frames. The fixed answers of the
 * editor implementation are checked separately, without a bridge.
 */
#include "Runtime/Services/Platform.h"

#include <gtest/gtest.h>

#include "host/json/Json.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

using Internal::MessageBridge;
using Internal::PlatformImplNative;
using Testing::ScriptedBridgeImpl;

/// The native implementation over a bridge whose native answers the test scripts.
class PlatformTest : public Testing::RuntimeFixture {
protected:
    // The base set-up comes first, then a new bridge is put under Platform, so a test starts
    // without requests left over from an earlier one. The raw pointer is taken before ownership
    // moves into the bridge.
    void SetUp() override {
        RuntimeFixture::SetUp();
        auto impl = std::make_unique<ScriptedBridgeImpl>();
        native_ = impl.get();
        bridge_ = std::make_shared<MessageBridge>(std::move(impl));
        Platform::Initialize(bridge_);
    }

    /// The callback tag of the last asynchronous request.
    std::string LastCallbackTag() const {
        // Reads the most recent message, so it must be called before another request is sent, and
        // only after an asynchronous one, whose message is an envelope.
        return Host::Json::Parse(native_->sent.back().message).at("callback_tag").get<std::string>();
    }

    ScriptedBridgeImpl* native_;
    std::shared_ptr<MessageBridge> bridge_;
};

TEST_F(PlatformTest, FlagAnswersAreTrueOnlyForTrue) {
    // The comparison is exact and case-sensitive: "True", "1" and an empty answer all count as
    // false.
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"True", false}, {"1", false}, {"", false}};
    for (const auto& [answer, expected] : cases) {
        native_->answers = {{"Platform_isTablet", answer},
                            {"Platform_isInstantApp", answer},
                            {"Platform_isApplicationInstalled", answer},
                            {"Platform_openApplication", answer},
                            {"Platform_sendMail", answer}};
        EXPECT_EQ(Platform::IsTablet(), expected) << answer;
        EXPECT_EQ(Platform::IsInstantApp(), expected) << answer;
        EXPECT_EQ(Platform::IsApplicationInstalled("com.x"), expected) << answer;
        EXPECT_EQ(Platform::OpenApplication("com.x"), expected) << answer;
        EXPECT_EQ(Platform::SendMail("a@b", "s", "b"), expected) << answer;
    }
    // Requests are recorded in call order. In the first round index 2 is IsApplicationInstalled
    // and index 4 is SendMail.
    EXPECT_EQ(native_->sent[2].message, "com.x") << "the application id is the message";
    EXPECT_EQ(native_->sent[4].message, R"({"recipient":"a@b","subject":"s","body":"b"})");
}

TEST_F(PlatformTest, TextAnswersPassUnchanged) {
    native_->answers = {{"Platform_getApplicationId", "id"},
                        {"Platform_getApplicationName", "name"},
                        {"Platform_getVersionName", "1.2"},
                        {"Platform_getVersionCode", "007"}};
    EXPECT_EQ(Platform::GetApplicationId(), "id");
    EXPECT_EQ(Platform::GetApplicationName(), "name");
    EXPECT_EQ(Platform::GetVersionName(), "1.2");
    EXPECT_EQ(Platform::GetVersionCode(), "007");
}

TEST_F(PlatformTest, NumbersAndRecordsReadWhatIsThereAndZeroForWhatIsNot) {
    struct Case {
        const char* density;
        float expectedDensity;
        const char* size;
        std::pair<int32_t, int32_t> expectedSize;
        const char* inset;
        SafeInset expectedInset;
    };
    // The rows go from complete answers to partial ones, empty ones, the wrong kind of JSON and
    // wrong field values. A bad field gives 0 without spoiling its neighbours: {"width":5} reads
    // as 5 and 0. "1,5" is rejected whole and not read as 1, the fraction 1.5 is no integer, and
    // 99999999999 doesn't fit into 32 bits.
    const Case cases[] = {
        {"2.625", 2.625f, R"({"width":2400,"height":1080})", {2400, 1080},
         R"({"left":80,"right":0,"top":0,"bottom":40})", {80, 0, 0, 40}},
        {"3", 3.0f, R"({"width":5})", {5, 0}, R"({"top":7})", {0, 0, 7, 0}},
        {"", 0.0f, "", {0, 0}, "", {}},
        {"abc", 0.0f, "[1,2]", {0, 0}, "not json", {}},
        {"1,5", 0.0f, R"({"width":"wide","height":1.5})", {0, 0}, R"({"left":99999999999})", {}},
    };
    Host::LogCapture log;
    for (const Case& c : cases) {
        native_->answers = {{"Platform_getDensity", c.density},
                            {"Platform_getViewSize", c.size},
                            {"Platform_getScreenSize", c.size},
                            {"Platform_getSafeInset", c.inset}};
        EXPECT_FLOAT_EQ(Platform::GetDensity(), c.expectedDensity) << c.density;
        EXPECT_EQ(Platform::GetViewSize(), c.expectedSize) << c.size;
        EXPECT_EQ(Platform::GetScreenSize(), c.expectedSize) << c.size;
        EXPECT_EQ(Platform::GetSafeInset(), c.expectedInset) << c.inset;
    }
    // A lower bound, so the test doesn't fix the exact number of warnings.
    EXPECT_GE(log.Count(Host::LogLevel::Warning), 6) << "each answer that is no number or no object is logged";
}

TEST_F(PlatformTest, InstallReferrerSplitsPairsWithoutDecoding) {
    // The first expected field keeps the raw text. In the third row the later utm_source wins,
    // "junk" has no equals sign and is dropped, and "x%20y=z" is cut at its second equals sign to
    // "x%20y", with the escape left as it is. Empty keys and empty pieces in the last row are
    // ignored.
    const struct {
        const char* text;
        InstallReferrer expected;
    } cases[] = {
        {"utm_source=a&utm_medium=b&utm_term=c", {"utm_source=a&utm_medium=b&utm_term=c", "a", "b", "c", "", ""}},
        {"", {"", "", "", "", "", ""}},
        {"utm_source=a&utm_source=b&junk&utm_campaign=x%20y=z",
         {"utm_source=a&utm_source=b&junk&utm_campaign=x%20y=z", "b", "", "", "", "x%20y"}},
        {"utm_content=&=v&&", {"utm_content=&=v&&", "", "", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlatformImplNative::ParseInstallReferrer(c.text), c.expected) << c.text;

    Host::Task<InstallReferrer> referrer = Platform::GetInstallReferrer();
    EXPECT_EQ(native_->sent.back().tag, "Platform_getInstallReferrer");
    // The asynchronous path must run its answer through the same kind of parsing as the direct
    // calls above.
    bridge_->CallCpp(LastCallbackTag(), "utm_medium=m");
    EXPECT_EQ(referrer.Result().utm_medium, "m");
}

TEST_F(PlatformTest, DeviceIdWaitsForTheNativeAnswer) {
    Host::Task<std::string> id = Platform::GetDeviceId();
    EXPECT_EQ(native_->sent.back().tag, "Platform_getDeviceId");
    EXPECT_FALSE(id.IsCompleted());
    bridge_->CallCpp(LastCallbackTag(), "abc");
    EXPECT_EQ(id.Result(), "abc");
    // No answer is scripted for this query, and its result is read without stepping a frame.
    EXPECT_EQ(Platform::RequestTrackingAuthorization().Result(), AuthorizationStatus::Other);
}

TEST_F(PlatformTest, TestConnectionGivesFalseWhenTheTimerEndsFirst) {
    Host::Task<bool> connected = Platform::TestConnection("example.invalid", 2.0f);
    // The envelope's message is itself JSON text, so it is parsed in two layers. The timeout goes
    // out in seconds, and 2.0f is written as 2.
    EXPECT_EQ(Host::Json::Parse(native_->sent.back().message).at("message").get<std::string>(),
              R"({"host_name":"example.invalid","time_out":2})");
    // Kept for the late answer further down, which needs this request's own tag.
    const std::string callbackTag = LastCallbackTag();
    driver_.RunFrames(19);  // 1.9 s of 0.1 s frames
    EXPECT_FALSE(connected.IsCompleted());
    // The 20th frame brings the time to 2.0 s, which ends the wait with false.
    driver_.Step();
    ASSERT_TRUE(connected.IsCompleted()) << "false after 2000 ms";
    EXPECT_FALSE(connected.Result());

    // The late answer still ends its request and takes its handler away.
    EXPECT_TRUE(bridge_->FindHandler(callbackTag));
    // The timeout decides the caller's result but leaves the handler registered. The late "true"
    // removes it and must not turn the finished false into true.
    bridge_->CallCpp(callbackTag, "true");
    EXPECT_FALSE(bridge_->FindHandler(callbackTag));
    EXPECT_FALSE(connected.Result());
}

TEST_F(PlatformTest, TestConnectionGivesTheAnswerThatComesInTime) {
    Host::Task<bool> yes = Platform::TestConnection("h", 0.2f);
    // The float must be written in its short form. Widened to double, 0.2f would print as about
    // 0.200000003.
    EXPECT_EQ(Host::Json::Parse(native_->sent.back().message).at("message").get<std::string>(),
              R"({"host_name":"h","time_out":0.2})");
    bridge_->CallCpp(LastCallbackTag(), "true");
    EXPECT_TRUE(yes.Result());
    Host::Task<bool> no = Platform::TestConnection("h", 0.2f);
    // Arriving in time is not enough: the answer must be exactly "true", as with the flag queries.
    bridge_->CallCpp(LastCallbackTag(), "True");
    EXPECT_FALSE(no.Result());
}

TEST(PlatformEditorTest, FixedAnswers) {
    // Works without a bridge or a running frame loop, so the tasks below must already be complete
    // when they are returned.
    Internal::PlatformImplEditor editor;
    EXPECT_FALSE(editor.IsApplicationInstalled("x"));
    EXPECT_EQ(editor.GetVersionName(), IRONVALE_VERSION);
    EXPECT_EQ(editor.GetVersionCode(), "");
    EXPECT_EQ(editor.GetViewSize(), editor.GetScreenSize());
    EXPECT_EQ(editor.GetSafeInset(), SafeInset{});
    EXPECT_EQ(editor.GetDeviceId().Result(), "");
    EXPECT_TRUE(editor.TestConnection("h", 1).Result());
    EXPECT_EQ(editor.GetInstallReferrer().Result(), InstallReferrer{});
}

}  // namespace
}  // namespace Plexo
