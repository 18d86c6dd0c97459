// Retention across restarts, the secrecy of the push token, and outside text read by the services.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "game/ModuleTracking.h"
#include "game/manager/ConfigDefaults.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"
#include "game/services/AdsSettings.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FunctionLogger.h"
#include "host/core/TempDir.h"
#include "tests/game/services/GameRun.h"

namespace {

using namespace Ironvale;
using namespace Ironvale::Testing;

std::vector<std::string> Conversions(const std::vector<LoggedEvent>& events) {
    std::vector<std::string> names;
    for (const auto& e : events)
        if (e.name.rfind("conversion_retention", 0) == 0) names.push_back(e.name);
    return names;
}

// Launches on the days after the first, by the local calendar: the retention conversion of days
// 1, 2, 3 and 5, nothing on day 4 or on a second launch the same day; the sessions counted on. A
// move two time zones west that puts the clock back over midnight does not count a day twice.
TEST(ServicesInputTest, RetentionCountsLocalCalendarDaysAndSessionsAcrossRestarts) {
    Host::Testing::TempDir dir;
    // 23:50 local (UTC+2) on 2024-03-10.
    auto clock = std::make_shared<Host::FakeWallClock>(kRunStart + 9h + 50min, 2h);
    struct Launch {
        const char* when;
        std::chrono::minutes advance;
        std::chrono::hours offset;
        std::vector<std::string> sent;
    };
    const std::vector<Launch> launches = {
        {"first launch", 0min, 2h, {}},
        {"twenty minutes later, past local midnight", 20min, 2h, {"conversion_retention_d1"}},
        {"again that day", 60min, 2h, {}},
        {"moved west, the clock back before midnight", 10min, 0h, {}},
        {"two days after the first, 00:30 local", 25h, 0h, {"conversion_retention_d2"}},
        {"day 3", 24h, 0h, {"conversion_retention_d3"}},
        {"day 4", 24h, 0h, {}},
        {"day 5", 24h, 0h, {"conversion_retention_d5"}},
        {"day 6", 24h, 0h, {}},
    };
    int32_t session = 0;
    for (const Launch& l : launches) {
        SCOPED_TRACE(l.when);
        clock->Advance(l.advance);
        clock->SetUtcOffset(l.offset);
        const size_t before = ReadEvents(dir.Path()).size();
        GameRun run(dir.Path(), clock);
        ASSERT_TRUE(run.StartUp());
        EXPECT_EQ(Conversions(EventsAfter(dir.Path(), before)), l.sent);
        EXPECT_EQ(Host::Preferences::GetString(ModuleTracking::kFirstDayOpenApp, ""), "2024-03-10");
        const int32_t now = Manager::ServiceLocator::Resolve<Manager::StoreManager>()->Session();
        EXPECT_EQ(now, session + 1);
        session = now;
    }
}

// A stored first day that is not a date: one log line, the text kept, today counted as day 1.
TEST(ServicesInputTest, AStoredFirstDayThatIsNoDateRestartsTheCountAndIsKept) {
    Host::Testing::TempDir dir;
    auto clock = std::make_shared<Host::FakeWallClock>(kRunStart, 2h);
    {
        GameRun run(dir.Path(), clock);
        Host::Preferences::SetString(ModuleTracking::kFirstDayOpenApp, "10/03/2024");
        Host::LogCapture log;
        ASSERT_TRUE(run.StartUp());
        EXPECT_EQ(log.Count("FirstDayOpenApp"), 1);
        EXPECT_EQ(Host::Preferences::GetString(ModuleTracking::kFirstDayOpenApp, ""), "2024-03-10");
        EXPECT_EQ(Host::Preferences::GetString("FirstDayOpenApp.unreadable", ""), "10/03/2024");
    }
    const std::pair<const char*, bool> dates[] = {{"2024-02-29", true}, {"2023-02-29", false}, {"2024-13-01", false},
                                                  {"2024-3-10", false}, {"", false},           {"2024-03-10 ", false}};
    for (auto [text, ok] : dates) EXPECT_EQ(ModuleTracking::ParseDate(text).has_value(), ok) << text;
}

// The push token reaches the services but never a log line or a file other than its setting.
TEST(ServicesInputTest, ThePushTokenIsNeverLoggedOrWritten) {
    Host::Testing::TempDir dir;
    const std::string token = "push-token-7f3a9c1e55";
    setenv(Services::AdjustManager::kAppTokenVariable, "abcdef123456", 1);
    Host::LogCapture log;
    {
        Host::Firebase::Settings firebase;
        firebase.messagingToken = token;
        GameRun run(dir.Path(), std::make_shared<Host::FakeWallClock>(kRunStart, 2h), firebase);
        ASSERT_TRUE(run.StartUp());
        run.driver->RunFrames(10);
        Host::Preferences::Save();
    }
    unsetenv(Services::AdjustManager::kAppTokenVariable);
    EXPECT_EQ(log.Count("FirebaseCloudMessage: Received a new registration token"), 1) << "the token arrived";
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find(token), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find("abcdef123456"), std::string::npos) << e.message;
    }
    for (const auto& f : std::filesystem::recursive_directory_iterator(dir.Path())) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find(token), std::string::npos) << f.path();
    }
}

// Remote ads switches: a missing member is off, a text that is no object or a member of the wrong
// kind reads as the shipped value, with one log line however often it is read.
TEST(ServicesInputTest, RemoteAdsSwitchesOfTheWrongKindReadAsTheShippedOnes) {
    Host::Log::SetConsoleEnabled(false);
    const std::string_view shipped = Manager::ConfigDefaults::AdsConfig;  // interstitial_on 1, banner_gameplay_on 0
    struct Case {
        const char* remote;
        const char* member;
        bool on;
        int lines;
    };
    const Case cases[] = {
        {R"({"interstitial_on":1})", "interstitial_on", true, 0},
        {R"({"interstitial_on":0})", "interstitial_on", false, 0},
        {R"({"interstitial_on":1.0})", "interstitial_on", true, 0},
        {R"({})", "interstitial_on", false, 0},
        {R"({"interstitial_on":null})", "interstitial_on", false, 0},
        {R"({"interstitial_on":"0"})", "interstitial_on", true, 1},
        {R"({"banner_gameplay_on":{"on":1}})", "banner_gameplay_on", false, 1},
        {R"([1,2])", "interstitial_on", true, 1},
        {R"({"interstitial_on":)", "interstitial_on", true, 1},
        {"", "banner_on", true, 1},
    };
    for (const Case& c : cases) {
        Services::AdsSettings::ResetReports();
        Host::LogCapture log;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Services::AdsSettings::IsOn("ads_settings", c.remote, c.member, shipped), c.on) << c.remote;
        EXPECT_EQ(log.Count("[AdsSettings]"), c.lines) << c.remote;
    }
    Services::AdsSettings::ResetReports();
    Host::Log::SetConsoleEnabled(true);
}

// The stored conversion list: a damaged text starts an empty list, kept under a backup key.
TEST(ServicesInputTest, AStoredConversionListOfTheWrongKindStartsEmptyAndIsKept) {
    Host::Testing::TempDir dir;
    Host::Log::SetConsoleEnabled(false);
    ASSERT_TRUE(Host::Preferences::Open(dir.Path() / "prefs.db"));
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"(["a","b"])", {"a", "b"}}, {"", {}}, {R"({"a":1})", {}}, {R"(["a",2])", {}}, {"[", {}}};
    for (const auto& [text, names] : cases) {
        Host::LogCapture log;
        EXPECT_EQ(Services::MultiAnalyticsManager::ReadTracked(text), names) << text;
        const bool damaged = names.empty() && std::string(text).size() > 0;
        EXPECT_EQ(log.Count("MultiAnalyticsManager_tracked"), damaged ? 1 : 0) << text;
    }
    EXPECT_EQ(Host::Preferences::GetString("MultiAnalyticsManager_tracked.unreadable", ""), R"({"a":1})");
    Host::Preferences::Close();
    Host::Log::SetConsoleEnabled(true);
}

// The function-log text, and the loggers' start-up when the SDK's dependency check fails.
TEST(ServicesInputTest, FunctionLogLinesAndAFailedDependencyCheck) {
    using Services::FunctionLogger;
    EXPECT_EQ(FunctionLogger::FormatLine("", "TrackEventClick", "/src/game/F.cpp", 134), "F.cpp:134: TrackEventClick");
    EXPECT_EQ(FunctionLogger::FormatLine("ok", "Buy", "C:\\g\\Shop.cs", 7), "Shop.cs:7: Buy: ok");

    Host::Testing::TempDir dir;
    Host::Firebase::Settings firebase;
    firebase.dependencyStatus = Host::Firebase::DependencyStatus::UnavailableOther;
    Host::LogCapture log;
    GameRun run(dir.Path(), std::make_shared<Host::FakeWallClock>(kRunStart, 2h), firebase);
    ASSERT_TRUE(run.StartUp()) << "start-up goes on";
    EXPECT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableOther"), 1);
    auto logger = Manager::ServiceLocator::Resolve<FunctionLogger>();
    EXPECT_FALSE(logger->Initialize().Result());
    // Events are dropped; a conversion still goes out.
    const size_t before = ReadEvents(dir.Path()).size();
    Manager::ServiceLocator::Resolve<Services::AnalyticsManager>()->TrackEvent("track_play", {});
    Manager::ServiceLocator::Resolve<Services::AnalyticsManager>()->TrackConversion("conversion_watch_ad");
    EXPECT_EQ(Names(EventsAfter(dir.Path(), before)), std::vector<std::string>{"conversion_watch_ad"});
}

}  // namespace
