/*
 * Checks the analytics and log managers from the call down to what they write: log lines, calls on
 * the SDK layer, or files in a temporary folder. Calls made before a manager is initialised are
 * dropped by the null manager but held by the Firebase ones and replayed in order once they are
 * up. The Firebase settings and manager are shared state, so the fixture sets both for each test
 * and restores them afterwards. The mapping manager sits in front of the Firebase one and rewrites
 * library events before they reach the file.
 */
#include "Runtime/Analytics/AnalyticsManagers.h"

#include <fstream>

#include <gtest/gtest.h>

#include "Runtime/Services/FirebaseManager.h"
#include "host/firebase/Firebase.h"
#include "host/json/Json.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

// A file that does not exist gives an empty list, so a test that wrote nothing fails in its
// comparison.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The name and parameters of each line of analytics.jsonl.
std::vector<std::string> Events(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(folder / "analytics.jsonl")) {
        const auto json = Host::Json::Parse(line);
        // Only the name and the parameters are kept, so other fields in the line cannot disturb
        // the comparison. The dumped text also fixes the order of keys and the way numbers are
        // written.
        out.push_back(json.at("name").get<std::string>() + " " + Host::Json::Dump(json.at("parameters")));
    }
    return out;
}

class AnalyticsManagersTest : public Testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The output goes into the test's own folder, so no lines from other tests can appear in
        // it.
        settings_.folder = dir_.Path();
        Apply();
    }
    void TearDown() override {
        Host::Firebase::Configure(Host::Firebase::Settings());
        Internal::FirebaseManager::Reset();
    }
    // Configure comes before Reset so that the manager's next start finds the new settings. A test
    // that changes settings_ calls this again before it creates its manager.
    void Apply() {
        Host::Firebase::Configure(settings_);
        Internal::FirebaseManager::Reset();
    }
    // Gives the service 20 frames, two seconds, to start. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void Start(IService& service) {
        Host::Task<bool> started = service.Initialize();
        ASSERT_TRUE(driver_.RunUntil([&] { return started.IsCompleted(); }, 20));
        EXPECT_TRUE(started.Result());
    }

    Host::Firebase::Settings settings_;
};

TEST_F(AnalyticsManagersTest, AdEventNamesItsFormatAndResult) {
    AdEvent event;
    event.Format = AdFormat::Interstitial;
    event.Result = AdResult::Completed;
    EXPECT_EQ(event.EventName(), "plexo_ad");
    EXPECT_EQ(event.Parameters(), (AnalyticsParameters{{"format", std::string("interstitial")},
                                                       {"result", std::string("completed")}}));
    // A banner has no word of its own, so the parameter is present with the text "null".
    event.Format = AdFormat::Banner;
    EXPECT_EQ(ToText(*event.Parameters().Find("format")), "null");
}

TEST_F(AnalyticsManagersTest, NullAnalyticsIsSilentUntilInitialisedThenWritesItsLines) {
    auto logs = std::make_shared<NullLogManager>();
    auto analytics = std::make_shared<NullAnalyticsManager>(logs);
    AdEvent event;
    event.Format = AdFormat::Interstitial;
    event.Result = AdResult::Completed;
    Host::LogCapture log;
    // These calls are lost, not held back: the list compared after Start holds only what was
    // logged later.
    for (int i = 0; i < 50; ++i) analytics->LogEvent(event);
    analytics->PushScreen("menu");
    EXPECT_TRUE(log.Entries().empty()) << "never initialised: nothing, and nothing kept";

    Start(*analytics);
    analytics->PopScreen();  // empty: nothing
    analytics->PushScreen("menu");
    analytics->PushScreen("shop");
    // Popping "shop" reports "menu" as the current screen, and the next pop reports null.
    // PopAllScreens writes its line even on an empty stack, whereas PopScreen on an empty one
    // writes nothing.
    analytics->PopScreen();
    analytics->PopScreen();
    analytics->PopAllScreens();
    analytics->LogEvent("tap");
    analytics->LogEvent(event);
    std::vector<std::string> messages;
    // Cuts the leading file and line. The search is for a colon with a space after it, so the
    // colon between file and line number does not match.
    for (const auto& e : log.Entries()) messages.push_back(e.message.substr(e.message.find(": ") + 2));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "PushScreen: current_screen = menu", "PushScreen: current_screen = shop",
                            "PopScreen: current_screen = menu", "PopScreen: current_screen = null",
                            "PopAllScreens: current_screen = null", "LogEvent: [tap]",
                            "LogEvent: [plexo_ad] [format=interstitial] [result=completed]"}));
    EXPECT_TRUE(log.Entries()[0].message.starts_with("AnalyticsManagers.cpp:")) << "file name and line first";
}

// The folder is cut from the path, and an empty message leaves no trailing colon after the member
// name.
TEST_F(AnalyticsManagersTest, LogLinesAreFileLineMemberAndMessage) {
    EXPECT_EQ(Internal::FormatLogLine("", "TrackEventClick", "/src/game/F", 134), "F:134: TrackEventClick");
    EXPECT_EQ(Internal::FormatLogLine("done", "Load", "C/x/Loader.cpp", 7), "Loader.cpp:7: Load: done");
}

/// Records what reaches the SDK's analytics, in order.
class RecordingAnalytics final : public Internal::IFirebaseAnalyticsImpl {
public:
    // The manager takes ownership of this object, so the calls are written to a vector owned by
    // the test, which can still read them. That vector has to outlive the manager.
    explicit RecordingAnalytics(std::vector<std::string>* calls) : calls_(calls) {}
    void SetCurrentScreen(std::optional<std::string> screen) override {
        calls_->push_back("screen " + screen.value_or("none"));
    }
    void LogEvent(const std::string& name) override { calls_->push_back("event " + name); }
    // Records only how many parameters there were, as in "event track_play +1".
    void LogEvent(const std::string& name, const std::vector<Pair>& parameters) override {
        calls_->push_back("event " + name + " +" + std::to_string(parameters.size()));
    }

private:
    std::vector<std::string>* calls_;
};

// The three calls wait while Firebase is down and are delivered in the order they were made. They
// are there as soon as Start returns, with no further frame.
TEST_F(AnalyticsManagersTest, CallsBeforeFirebaseIsUpReachItInOrderRightAfter) {
    std::vector<std::string> calls;
    auto analytics = std::make_shared<FirebaseAnalyticsManager>(std::make_unique<RecordingAnalytics>(&calls));
    analytics->PushScreen("menu");
    analytics->LogEvent(Internal::AnalyticsEventImpl("track_play", {{"level", int32_t(1)}}));
    analytics->PopScreen();
    EXPECT_TRUE(calls.empty());
    Start(*analytics);
    EXPECT_EQ(calls, (std::vector<std::string>{"screen menu", "event track_play +1", "screen none"}));
}

TEST_F(AnalyticsManagersTest, WithoutFirebaseInitialiseStillAnswersWithinASecondAndCallsWait) {
    // With no app the SDK never comes up, so what is tested is the waiting itself.
    settings_.app = false;
    Apply();
    std::vector<std::string> calls;
    auto analytics = std::make_shared<FirebaseAnalyticsManager>(std::make_unique<RecordingAnalytics>(&calls));
    Host::Task<bool> started = analytics->Initialize();
    // Ten frames of 0.1 s make up the one second.
    ASSERT_TRUE(driver_.RunUntil([&] { return started.IsCompleted(); }, 10)) << "within one second";
    // The answer is true although Firebase is absent, so a game waiting for its services can carry
    // on.
    EXPECT_TRUE(started.Result());
    Host::LogCapture log;
    // Five calls more than the queue holds: each pushes out an older one, but the warning is
    // written only once.
    for (size_t i = 0; i < Internal::PendingCalls::kCapacity + 5; ++i) analytics->LogEvent("e");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Count("the oldest are dropped"), 1) << "the wait is bounded and says so once";
}

// Names are cut to 40 characters and text values to 100: the 45, 50 and 120 long inputs show it.
// Flags are written as 1 and 0, and a parameter without a value is left out.
TEST_F(AnalyticsManagersTest, EventsReachTheFileCutToTheSdksLimits) {
    auto analytics = std::make_shared<FirebaseAnalyticsManager>();
    Start(*analytics);
    const std::string longName(45, 'n');
    const std::string longText(120, 't');
    analytics->LogEvent(longName);
    analytics->LogEvent(Internal::AnalyticsEventImpl(
        "kinds", {{"flag", true}, {"off", false}, {"i", int32_t(-3)}, {"l", int64_t(1) << 40}, {"f", 0.5f},
                  {"d", 2.25}, {"text", longText}, {"none", std::monostate{}}, {std::string(50, 'p'), int32_t(1)}}));
    // While a screen is set, its name is added to each event. After PopAllScreens the same event
    // has no parameters.
    analytics->PushScreen("menu");
    analytics->LogEvent("tap");
    analytics->PopAllScreens();
    analytics->LogEvent("tap");
    EXPECT_EQ(Events(dir_.Path()),
              (std::vector<std::string>{
                  std::string(40, 'n') + " {}",
                  "kinds {\"flag\":1,\"off\":0,\"i\":-3,\"l\":1099511627776,\"f\":0.5,\"d\":2.25,\"text\":\"" +
                      std::string(100, 't') + "\",\"" + std::string(40, 'p') + "\":1}",
                  R"(tap {"screen_name":"menu"})", "tap {}"}));
}

// The rewarded, completed ad meets both rules and gives two lines. The canceled interstitial meets
// only the second, which accounts for the second ad_any.
TEST_F(AnalyticsManagersTest, MappedLibraryEventsReachTheFileExactly) {
    auto firebase = std::make_shared<FirebaseAnalyticsManager>();
    DefaultAnalyticsManager analytics(firebase, R"({
        "mappers": { "fmt": { "rewarded": "rv", "interstitial": "inter" } },
        "events": [
            { "from": { "name": "ad", "parameters": { "result": "completed" } },
              "to": { "name": "ad_{event.parameters.format}",
                      "parameters": { "kind": "{mappers.fmt[event.parameters.format]}", "source": "{event.name}" } } },
            { "from": { "name": "ad" }, "to": { "name": "ad_any" } } ] })");
    Start(analytics);
    AdEvent ad;
    ad.Format = AdFormat::Rewarded;
    ad.Result = AdResult::Completed;
    analytics.LogEvent(ad);
    ad.Format = AdFormat::Interstitial;
    ad.Result = AdResult::Canceled;
    analytics.LogEvent(ad);
    // No rule matches this library event, so it leaves no line. The two after it are not the
    // library's and pass unmapped.
    analytics.LogEvent(Internal::AnalyticsEventImpl("plexo_other", {}));
    analytics.LogEvent(Internal::AnalyticsEventImpl("track_play", {{"level", int32_t(2)}}));
    analytics.LogEvent("by_name_only");
    EXPECT_EQ(Events(dir_.Path()), (std::vector<std::string>{R"(ad_rewarded {"kind":"rv","source":"plexo_ad"})",
                                                             "ad_any {}", "ad_any {}", R"(track_play {"level":2})",
                                                             "by_name_only {}"}));
}

TEST_F(AnalyticsManagersTest, FirebaseLogLinesReachTheCrashLog) {
    auto logs = std::make_shared<FirebaseLogManager>();
    // Logged before the start, this line is kept and written first once Firebase is up.
    logs->Log("early", "Before", "/a/b/Early.cpp", 3);
    Start(*logs);
    logs->Log("", "After", "After.cpp", 12);
    const auto lines = Lines(dir_ / "crashlytics.log");
    // Stops here on a wrong count, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 2u);
    // Only the end is compared, because each line in the file begins with a part the test does not
    // fix.
    EXPECT_TRUE(lines[0].ends_with(" Early.cpp:3: Before: early")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" After.cpp:12: After")) << lines[1];
}

}  // namespace
}  // namespace Plexo
