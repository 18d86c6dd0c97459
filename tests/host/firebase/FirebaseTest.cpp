/*
 * Drives analytics, crash logging, messaging and remote config with a temporary folder in place of
 * a server: logged lines are read back from files there, and a fetch reads remote_config.json from
 * it. The parts share one process-wide configuration, which the fixture sets before each test and
 * resets after it. Configuring again makes remote config start over from its cache file, which the
 * tests use to play a restart. Fetches and tokens finish as driver_ steps through frames.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/core/Clock.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/firebase/Analytics.h"
#include "host/firebase/Firebase.h"
#include "host/firebase/Messaging.h"
#include "host/firebase/RemoteConfig.h"
#include "host/json/Json.h"

namespace Host::Firebase {
namespace {

// A missing file gives an empty list, so callers assert the size before they index.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call reads it. Earlier content is replaced.
void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

class FirebaseTest : public ::testing::Test {
protected:
    FirebaseTest() {
        Log::SetConsoleEnabled(false);
        settings_.folder = dir_.Path();
        Configure(settings_);
    }
    // This body runs before dir_ is destroyed, so the configuration lets go of the folder before
    // it is removed. The clock and the console switch are process-wide too, and resetting them
    // here also covers a test that stops at a failed ASSERT.
    ~FirebaseTest() override {
        Configure(Settings());
        WallClock::SetCurrent(nullptr);
        Log::SetConsoleEnabled(true);
    }

    void Reconfigure() { Configure(settings_); }

    Host::Testing::TempDir dir_;
    Settings settings_;
    HeadlessDriver driver_{0.1f};
};

TEST_F(FirebaseTest, AnalyticsEventsAreJsonLinesInTheDataFolder) {
    using namespace std::chrono;
    WallClock::SetCurrent(std::make_shared<FakeWallClock>(sys_days(2026y / 1 / 2) + 3h + 4min + 5s + 678ms));
    Analytics::LogEvent("track_play");
    // The key level is passed twice; the later value, 4, is the one that must be written.
    Analytics::LogEvent("track_class", {{"level", int64_t(3)}, {"ratio", 0.5}, {"empire", std::string("roman")},
                                        {"level", int64_t(4)}});
    // An event logged while collection is off is discarded, not held back: switching it on again
    // must not add a third line.
    Analytics::SetAnalyticsCollectionEnabled(false);
    Analytics::LogEvent("dropped");
    Analytics::SetAnalyticsCollectionEnabled(true);

    const auto lines = Lines(dir_ / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"time":"2026-01-02T03:04:05.678Z","name":"track_play","parameters":{}})");
    EXPECT_EQ(Json::Parse(lines[1]).at("parameters"), Json::Parse(R"({"level":4,"ratio":0.5,"empire":"roman"})"));
}

TEST_F(FirebaseTest, CrashLogLinesAreAppendedOnePerEntry) {
    Crashlytics::Log("first");
    // The line break must become a space, or one entry would take up two lines of the log.
    Crashlytics::Log("two\nlines");
    const auto lines = Lines(dir_ / "crashlytics.log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" first")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" two lines")) << lines[1];
}

TEST_F(FirebaseTest, AbsentPartsLeaveNoTraceAndReportThemselvesAbsent) {
    const struct {
        const char* what;
        void (*off)(Settings&);
    } cases[] = {
        {"whole SDK", [](Settings& s) { s.app = false; }},
        {"parts", [](Settings& s) { s.analytics = s.crashlytics = s.remoteConfig = s.messaging = false; }},
    };
    for (const auto& c : cases) {
        // Starts each case from fresh settings; otherwise app = false from the first case would
        // carry into the second and fail the last check.
        settings_ = Settings();
        settings_.folder = dir_.Path();
        c.off(settings_);
        Reconfigure();
        EXPECT_FALSE(Analytics::IsPresent()) << c.what;
        EXPECT_FALSE(Crashlytics::IsPresent()) << c.what;
        EXPECT_FALSE(RemoteConfig::IsPresent()) << c.what;
        EXPECT_FALSE(Messaging::IsPresent()) << c.what;
        // Asking for an absent remote config throws, whereas logging to the absent parts below is
        // silently ignored.
        EXPECT_THROW(RemoteConfig::DefaultInstance(), std::logic_error);
        Analytics::LogEvent("x");
        Crashlytics::Log("x");
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "analytics.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "crashlytics.log"));
    EXPECT_TRUE(App::IsPresent()) << "the second case keeps the app";
}

TEST_F(FirebaseTest, DependencyCheckReportsTheConfiguredStatus) {
    EXPECT_EQ(App::CheckAndFixDependenciesAsync().Result(), DependencyStatus::Available);
    settings_.dependencyStatus = DependencyStatus::UnavailableUpdating;
    Reconfigure();
    EXPECT_EQ(App::CheckAndFixDependenciesAsync().Result(), DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableUpdating), "UnavailableUpdating");
}

TEST_F(FirebaseTest, EnvironmentSwitchesPartsOffAndSetsTheFetchTime) {
    setenv("IRONVALE_FIREBASE_OFF", "analytics,remote_config", 1);
    setenv("IRONVALE_FIREBASE_FETCH_SECONDS", "1.5", 1);
    // FromEnvironment only returns settings, and nothing here installs them. Parts not named in
    // the list, such as crashlytics, stay on.
    Settings s = Settings::FromEnvironment();
    EXPECT_TRUE(s.app);
    EXPECT_FALSE(s.analytics);
    EXPECT_TRUE(s.crashlytics);
    EXPECT_FALSE(s.remoteConfig);
    EXPECT_FLOAT_EQ(s.fetchSeconds, 1.5f);
    setenv("IRONVALE_FIREBASE", "off", 1);
    EXPECT_FALSE(Settings::FromEnvironment().app);
    // The environment belongs to the whole process, so later tests would see these variables. The
    // checks above use EXPECT, which carries on after a failure, so the cleanup is still reached.
    unsetenv("IRONVALE_FIREBASE");
    unsetenv("IRONVALE_FIREBASE_OFF");
    unsetenv("IRONVALE_FIREBASE_FETCH_SECONDS");
}

TEST_F(FirebaseTest, MessagingGivesTheFixedTokenAfterAFrame) {
    settings_.messagingToken = "tok-123";
    Reconfigure();
    Task<std::string> token = Messaging::GetTokenAsync();
    std::string received;
    // Subscribing after the request is early enough, because the token is delivered during the
    // next frame.
    Messaging::SubscribeTokenReceived([&](const std::string& t) { received = t; });
    EXPECT_FALSE(token.IsCompleted());
    driver_.Step();
    EXPECT_EQ(token.Result(), "tok-123");
    EXPECT_EQ(received, "tok-123");
}

class RemoteConfigTest : public FirebaseTest {
protected:
    // Looks the instance up on each call, so no test keeps a reference across Reconfigure.
    RemoteConfig& Config() { return RemoteConfig::DefaultInstance(); }

    /// Runs a fetch to its end; rethrows its failure.
    void Fetch() {
        // An expiration of zero accepts no cached fetch, so the file is read each time.
        Task<void> fetch = Config().FetchAsync(std::chrono::seconds(0));
        // A failed ASSERT leaves only this function: the calling test goes on, and Result is not
        // read from an unfinished task.
        ASSERT_TRUE(driver_.RunUntil([&] { return fetch.IsCompleted(); }, 100));
        fetch.Result();
    }
};

TEST_F(RemoteConfigTest, AFetchReadsTheFileAfterItsTimeAndActivationMakesItWin) {
    Config().SetDefaultsAsync({{"coins", 100}, {"name", "base"}, {"only_default", true}});
    Write(dir_ / "remote_config.json", R"({"coins":250,"name":"roman","table":{"a":[1,2]}})");
    Task<void> fetch = Config().FetchAsync(std::chrono::seconds(0));
    driver_.Step();
    EXPECT_FALSE(fetch.IsCompleted()) << "a fetch takes its time";
    ASSERT_TRUE(driver_.RunUntil([&] { return fetch.IsCompleted(); }, 10));
    EXPECT_EQ(Config().Info().lastFetchStatus, LastFetchStatus::Success);
    // Values come in layers: activated remote ones win over defaults, and defaults over the static
    // value of an unknown key. Fetched values wait outside these layers until ActivateAsync, so
    // coins is still 100 here and 250 afterwards.
    EXPECT_EQ(Config().GetValue("coins").LongValue(), 100) << "fetched is not active yet";

    EXPECT_TRUE(Config().ActivateAsync().Result());
    EXPECT_FALSE(Config().ActivateAsync().Result()) << "nothing left to activate";
    EXPECT_EQ(Config().GetValue("coins").LongValue(), 250);
    EXPECT_EQ(Config().GetValue("coins").Source(), ValueSource::RemoteValue);
    EXPECT_EQ(Config().GetValue("name").StringValue(), "roman");
    // A nested object is handed out as its JSON text.
    EXPECT_EQ(Config().GetValue("table").StringValue(), R"({"a":[1,2]})");
    EXPECT_TRUE(Config().GetValue("only_default").BooleanValue());
    EXPECT_EQ(Config().GetValue("only_default").Source(), ValueSource::DefaultValue);
    EXPECT_EQ(Config().GetValue("unknown").Source(), ValueSource::StaticValue);
}

TEST_F(RemoteConfigTest, AMissingEmptyOrMalformedFileIsAFailedFetchThatKeepsWhatWasActive) {
    Config().SetDefaultsAsync({{"coins", 100}});
    Write(dir_ / "remote_config.json", R"({"coins":250})");
    Fetch();
    Config().ActivateAsync();
    // The nullptr at the end stands for a missing file.
    for (const char* bad : std::initializer_list<const char*>{"", "  \n", "{\"coins\":", "[1,2]", nullptr}) {
        if (bad)
            Write(dir_ / "remote_config.json", bad);
        else
            std::filesystem::remove(dir_ / "remote_config.json");
        EXPECT_THROW(Fetch(), FetchFailedException) << (bad ? bad : "missing");
        EXPECT_EQ(Config().Info().lastFetchStatus, LastFetchStatus::Failure);
        // A failed fetch leaves nothing to activate. The default for coins is 100, so reading 250
        // shows that the active values were kept, not dropped.
        EXPECT_FALSE(Config().ActivateAsync().Result());
        EXPECT_EQ(Config().GetValue("coins").LongValue(), 250);
    }
}

TEST_F(RemoteConfigTest, ValuesFetchedButNotActivatedWaitForTheNextRun) {
    Write(dir_ / "remote_config.json", R"({"coins":7})");
    Fetch();
    Reconfigure();  // a new process
    EXPECT_EQ(Config().Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_NE(Config().Info().fetchTime, std::chrono::system_clock::time_point());
    EXPECT_TRUE(Config().ActivateAsync().Result());
    Reconfigure();
    EXPECT_EQ(Config().GetValue("coins").LongValue(), 7) << "active values persist too";
}

TEST_F(RemoteConfigTest, AnUnreadableCacheIsLoggedAndForgotten) {
    Write(dir_ / "remote_config_cache.json", "{not json");
    // The cache is read on first use, not in Configure, which ran before this file was written.
    // The capture must therefore be in place before Config() is called.
    LogCapture log;
    EXPECT_EQ(Config().Info().lastFetchStatus, LastFetchStatus::Pending);
    EXPECT_EQ(log.Count("is unreadable"), 1);
}

TEST_F(RemoteConfigTest, ACachedFetchTimeOutsideTheClocksRangeReadsAsNoFetch) {
    using namespace std::chrono;
    WallClock::SetCurrent(std::make_shared<FakeWallClock>(sys_days(2026y / 1 / 2)));
    // An empty time point marks a rejected value. The first time is exactly one day before the
    // fake clock; the two 64-bit extremes would overflow when converted to a clock that ticks in
    // nanoseconds.
    const struct {
        const char* ms;
        system_clock::time_point read;
    } cases[] = {
        {"1767225600000", sys_days(2026y / 1 / 1)},
        {"9223372036854775807", {}},
        {"-9223372036854775808", {}},
        {"7258118400001", {}},  // just after 2200
        {"-1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        Write(dir_ / "remote_config_cache.json",
              std::string(R"({"active":{},"fetched":null,"last_fetch_status":"success","fetch_time_ms":)") + c.ms +
                  "}");
        Reconfigure();
        LogCapture log;
        EXPECT_EQ(Config().Info().fetchTime, c.read);
        EXPECT_EQ(log.Count("outside 1970..2200"), c.read == system_clock::time_point() ? 1 : 0);
        // The age of the cached fetch is taken from it: a day-old fetch is fresh for a week.
        const bool fresh = Config().FetchAsync(hours(24 * 7)).IsCompleted();
        // An accepted time is one day old, well inside the week, so the fetch completes at once. A
        // rejected one counts as no fetch, so a new read starts and is still pending.
        EXPECT_EQ(fresh, c.read != system_clock::time_point());
    }
}

TEST_F(RemoteConfigTest, ValueViewsAndTheirFallbackToTheDefault) {
    // A null fallback means that the key has no default.
    auto value = [](const char* remote, const char* fallback) {
        return ConfigValue("k", std::string(remote), fallback ? std::optional<std::string>(fallback) : std::nullopt);
    };
    // Case does not matter, and an empty flag is plainly false even when the default is true. Only
    // an unknown word such as maybe turns to the default, or to false without one.
    const struct {
        const char* remote;
        const char* fallback;
        bool expected;
    } flags[] = {{"true", "false", true}, {"YES", nullptr, true}, {"0", "1", false},
                 {"", "1", false},        {"maybe", "on", true},  {"maybe", nullptr, false}};
    // Unlike a flag, an empty number falls back to the default. A fraction is cut off for the
    // integer view, so 2.9 reads as 2, and text without a default gives 0.
    const struct {
        const char* remote;
        const char* fallback;
        int64_t l;
        double d;
    } numbers[] = {{"42", "7", 42, 42},    {"2.9", "1", 2, 2.9}, {"-3", nullptr, -3, -3},
                   {"abc", "5", 5, 5},     {"", "9", 9, 9},      {"1e3", nullptr, 1000, 1000},
                   {"abc", nullptr, 0, 0}};
    LogCapture log;
    for (const auto& c : flags) EXPECT_EQ(value(c.remote, c.fallback).BooleanValue(), c.expected) << c.remote;
    for (const auto& c : numbers) {
        EXPECT_EQ(value(c.remote, c.fallback).LongValue(), c.l) << c.remote;
        EXPECT_DOUBLE_EQ(value(c.remote, c.fallback).DoubleValue(), c.d) << c.remote;
        // The text view returns the remote value untouched, even where the numeric views fell
        // back.
        EXPECT_EQ(value(c.remote, c.fallback).StringValue(), c.remote);
    }
    // All the values above share the key k, so several bad ones still give a single report.
    EXPECT_EQ(log.Count("is not"), 1) << "a remote value of the wrong kind is reported once per key";

    // A huge remote value is quoted in part.
    log.Clear();
    // The text is 2097152 sevens and an x, 2097153 bytes in all; the x stops it from being a
    // number, so the default 3 is used. It needs a key of its own because k has already been
    // reported.
    EXPECT_EQ(ConfigValue("big", std::string(2 << 20, '7') + "x", std::string("3")).LongValue(), 3);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_LT(entries[0].message.size(), 500u);
    EXPECT_NE(entries[0].message.find("(2097153 bytes)"), std::string::npos) << entries[0].message.substr(0, 400);
}

TEST_F(RemoteConfigTest, ACacheExpirationServesARecentFetchWithoutReading) {
    Write(dir_ / "remote_config.json", R"({"v":"1"})");
    Fetch();
    // With the file gone a real read would fail, so completing at once with Success shows that the
    // earlier fetch was served.
    std::filesystem::remove(dir_ / "remote_config.json");
    EXPECT_TRUE(Config().FetchAsync(std::chrono::seconds(3600)).IsCompleted());
    EXPECT_EQ(Config().Info().lastFetchStatus, LastFetchStatus::Success);
}

}  // namespace
}  // namespace Host::Firebase
