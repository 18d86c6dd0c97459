/*
 * Tests how remote configuration values are chosen between a fetched file, values kept from an
 * earlier launch and built-in defaults. The fixture writes the remote file, simulates a process
 * start with Launch, and steps frames until Initialize completes. Reads before the start come from
 * the defaults; afterwards they go through the SDK if it is available. The fetch time is kept in
 * the preferences and read back at a later launch, so damaged records are tested too. The default
 * conversions, the parser and the null manager are tested without the fixture.
 */
#include "Runtime/RemoteConfig/FirebaseRemoteConfigManager.h"

#include <fstream>

#include <gtest/gtest.h>

#include "Runtime/Services/FirebaseManager.h"
#include "host/core/Clock.h"
#include "host/firebase/Firebase.h"
#include "host/prefs/Preferences.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

class RemoteConfigManagerTest : public Testing::RuntimeFixture {
protected:
    // The base opens the data folder and the preferences first, and the folder must be in the
    // settings before Launch hands them to the SDK.
    void SetUp() override {
        RuntimeFixture::SetUp();
        settings_.folder = dir_.Path();
        Launch();
    }
    // The SDK settings, the Firebase start and the wall clock are process-wide, so each is put
    // back for the tests that follow.
    void TearDown() override {
        Host::Firebase::Configure(Host::Firebase::Settings());
        Internal::FirebaseManager::Reset();
        Host::WallClock::SetCurrent(nullptr);
    }

    /// A new process: the SDK's state and the framework's Firebase start are read afresh.
    void Launch() {
        // Settings go in before the framework's Firebase start is reset, so the new manager meets
        // the new settings. The preferences are left open and untouched, which is how a fetch
        // record passes from one launch to the next.
        Host::Firebase::Configure(settings_);
        Internal::FirebaseManager::Reset();
        data_ = std::make_shared<DefaultDataManager>();
        defaults_ = std::make_shared<RemoteConfigDefaults>(
            RemoteConfigDefaults{{"coins", int32_t(100)}, {"name", std::string("base")}, {"ratio", 0.5}});
        manager_ = std::make_shared<FirebaseRemoteConfigManager>(data_, defaults_);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any fetch reads it.
    void WriteRemote(const std::string& text) { std::ofstream(dir_ / "remote_config.json") << text; }

    /// Frames of 0.1 s until Initialize answers; returns how many it took.
    int FramesToInitialize() {
        Host::Task<bool> started = manager_->Initialize();
        int frames = 0;
        while (!started.IsCompleted() && frames < 100) {
            driver_.Step();
            ++frames;
        }
        // Result is read only if the task completed, because the second operand is skipped
        // otherwise.
        EXPECT_TRUE(started.IsCompleted() && started.Result());
        return frames;
    }

    // Reads the record straight from the preferences, past the manager, to show what was really
    // stored.
    int64_t StoredFetchTime() {
        return Host::Json::Parse(Host::Preferences::GetString(FirebaseRemoteConfigManager::kDataKey))
            .at("fetch_time")
            .get<int64_t>();
    }

    Host::Firebase::Settings settings_;
    std::shared_ptr<DefaultDataManager> data_;
    std::shared_ptr<RemoteConfigDefaults> defaults_;
    std::shared_ptr<FirebaseRemoteConfigManager> manager_;
};

TEST_F(RemoteConfigManagerTest, AValueInTheFileWinsOverTheDefaultAfterAFetchWithinTheSecond) {
    using namespace std::chrono;
    // A fixed clock makes the stored time exact: midnight on 1 March 2026 is 1772323200 seconds
    // after the epoch.
    Host::WallClock::SetCurrent(std::make_shared<Host::FakeWallClock>(sys_days(2026y / 3 / 1)));
    WriteRemote(R"({"coins":250,"extra":"x"})");
    EXPECT_EQ(manager_->GetLong("coins"), 100) << "the defaults answer before the start";
    EXPECT_EQ(FramesToInitialize(), 2) << "the fetch takes 0.2 s";
    EXPECT_EQ(manager_->GetLong("coins"), 250);
    EXPECT_DOUBLE_EQ(manager_->GetDouble("coins"), 250);
    EXPECT_EQ(manager_->GetString("name"), "base") << "a key the file lacks keeps its default";
    EXPECT_EQ(manager_->GetString("extra"), "x");
    EXPECT_EQ(StoredFetchTime(), duration_cast<seconds>((sys_days(2026y / 3 / 1)).time_since_epoch()).count());
    EXPECT_EQ(manager_->Timestamp(), sys_days(2026y / 3 / 1));
    // Both calls must return the same task, so asking again does not start a second fetch.
    EXPECT_EQ(manager_->Initialize(), manager_->Initialize()) << "one start";
}

TEST_F(RemoteConfigManagerTest, AMissingEmptyOrMalformedFileLeavesTheDefaultsLoggedOnce) {
    // In order: an empty file, JSON cut off in the middle, valid JSON whose root is not an object,
    // and no file at all, marked by the null pointer.
    for (const char* file : {"", "{\"coins\":", "[1]", static_cast<const char*>(nullptr)}) {
        if (file)
            WriteRemote(file);
        else
            std::filesystem::remove(dir_ / "remote_config.json");
        Launch();
        // Capturing begins anew in each round, so the count of 1 belongs to this launch alone.
        Host::LogCapture log;
        EXPECT_LE(FramesToInitialize(), 10);
        EXPECT_EQ(manager_->GetLong("coins"), 100) << (file ? file : "missing");
        EXPECT_EQ(manager_->GetString("name"), "base");
        EXPECT_EQ(log.Count("remote configuration not started"), 1) << (file ? file : "missing");
        // Three more seconds of frames, to show that the failure is not logged again later.
        driver_.RunFrames(30);
        EXPECT_EQ(log.Count("remote configuration not started"), 1);
    }
}

TEST_F(RemoteConfigManagerTest, StartUpNeverWaitsLongerThanTheCapAndALateFetchWinsAtTheNextLaunch) {
    settings_.fetchSeconds = 3;
    // SetUp has already launched with the old settings, so the longer fetch takes effect only
    // through another launch.
    Launch();
    WriteRemote(R"({"coins":300})");
    EXPECT_EQ(FramesToInitialize(), 10) << "one second of 0.1 s frames";
    EXPECT_EQ(manager_->GetLong("coins"), 100);
    // Together with the 10 frames of the start this makes 35 frames, or 3.5 s, which is past the 3
    // s the fetch needs.
    driver_.RunFrames(25);  // the fetch ends meanwhile, but is not activated in this run
    EXPECT_EQ(manager_->GetLong("coins"), 100);
    // A fetch that missed the cap leaves no record in this run, in step with its values not being
    // active.
    EXPECT_FALSE(Host::Preferences::HasKey(FirebaseRemoteConfigManager::kDataKey));

    std::filesystem::remove(dir_ / "remote_config.json");  // the next launch cannot fetch at all
    Launch();
    FramesToInitialize();
    EXPECT_EQ(manager_->GetLong("coins"), 300) << "activated at start-up, before the defaults and the new fetch";
    EXPECT_GT(StoredFetchTime(), 0);
}

TEST_F(RemoteConfigManagerTest, AnUnreadableFetchRecordIsTreatedAsNone) {
    // The brackets balance, so the text is well-formed JSON, but it is nested 60000 levels deep.
    // Code that recurses once per level could exhaust the stack on it, so it must be turned down
    // like any unreadable record.
    const std::string deep = R"({"fetch_time":)" + std::string(60000, '[') + std::string(60000, ']') + R"(,"b":0})";
    for (const char* record : {"not json", R"({"fetch_time":"yesterday"})", deep.c_str()}) {
        Host::Preferences::SetString(FirebaseRemoteConfigManager::kDataKey, record);
        WriteRemote(R"({"coins":5})");
        Launch();
        Host::LogCapture log;
        FramesToInitialize();
        EXPECT_EQ(log.Count("the stored fetch record is unreadable"), 1) << record;
        EXPECT_EQ(manager_->GetLong("coins"), 5) << record;
        // No fake clock is set here, so the replacement record holds the real time and can only be
        // checked as positive.
        EXPECT_GT(StoredFetchTime(), 0) << "a good record replaces it";
    }
}

TEST_F(RemoteConfigManagerTest, AFetchTimeOutsideTheClocksRangeIsTreatedAsNone) {
    // No remote file: the stored record is what Timestamp answers from for the whole run.
    std::filesystem::remove(dir_ / "remote_config.json");
    // The two 64-bit extremes overflow when seconds are converted to a finer clock unit. The value
    // -1 would convert without trouble and is refused all the same, so the rule is a range and not
    // just an overflow check.
    for (const char* record : {R"({"fetch_time":9223372036854775807})", R"({"fetch_time":-9223372036854775808})",
                               R"({"fetch_time":7258118401})", R"({"fetch_time":-1})"}) {
        Host::Preferences::SetString(FirebaseRemoteConfigManager::kDataKey, record);
        Launch();
        Host::LogCapture log;
        FramesToInitialize();
        EXPECT_EQ(log.Count("the stored fetch record is unreadable"), 1) << record;
        // Without a usable record the answer is the default time point, the epoch itself.
        EXPECT_EQ(manager_->Timestamp(), std::chrono::system_clock::time_point()) << record;
    }
}

TEST_F(RemoteConfigManagerTest, FetchTimesAfter2038AreKept) {
    using namespace std::chrono;
    // 1 June 2040 is 2222121600 seconds after the epoch, above the 32-bit limit of 2147483647, so
    // a narrower integer anywhere on the way would spoil the value.
    const auto later = sys_days(2040y / 6 / 1);
    Host::WallClock::SetCurrent(std::make_shared<Host::FakeWallClock>(later));
    WriteRemote(R"({"coins":1})");
    FramesToInitialize();
    EXPECT_EQ(StoredFetchTime(), duration_cast<seconds>(later.time_since_epoch()).count());
    EXPECT_GT(StoredFetchTime(), int64_t(INT32_MAX));
}

TEST_F(RemoteConfigManagerTest, WithoutTheSdkEveryReadComesFromTheDefaults) {
    const struct {
        const char* what;
        void (*change)(Host::Firebase::Settings&);
        const char* logged;
    } cases[] = {
        {"absent", [](Host::Firebase::Settings& s) { s.app = false; }, "Cannot find Firebase.FirebaseApp"},
        {"no remote configuration", [](Host::Firebase::Settings& s) { s.remoteConfig = false; },
         "Cannot find Firebase.RemoteConfig.FirebaseRemoteConfig"},
        {"dependencies", [](Host::Firebase::Settings& s) {
             s.dependencyStatus = Host::Firebase::DependencyStatus::UnavailableMissing;
         }, "Could not resolve all Firebase dependencies"},
    };
    // The file offers 250, so reading 100 below proves that the value came from the defaults and
    // not from a fetch.
    WriteRemote(R"({"coins":250})");
    for (const auto& c : cases) {
        // Starts from clean settings in each round, so exactly one thing is broken per case; the
        // folder has to be set again because the reset drops it.
        settings_ = Host::Firebase::Settings();
        settings_.folder = dir_.Path();
        c.change(settings_);
        Launch();
        Host::LogCapture log;
        EXPECT_LE(FramesToInitialize(), 10) << c.what;
        EXPECT_EQ(manager_->GetLong("coins"), 100) << c.what;
        EXPECT_EQ(log.Count(c.logged), 1) << c.what;
    }
}

TEST_F(RemoteConfigManagerTest, DefaultsAddedBeforeTheStartReachTheSdk) {
    (*defaults_)["late"] = std::string("yes");
    FramesToInitialize();
    EXPECT_EQ(manager_->GetString("late"), "yes");
    EXPECT_TRUE(manager_->GetBool("late")) << "the SDK reads its texts as flags";
}

// Numbers convert among themselves: 2.75 read as a long gives 2, and 2^40 read as a double stays
// exact. Null reads as empty text. Other mismatches, such as a number asked for as text or flag,
// throw invalid_argument, while an absent key throws out_of_range.
TEST(RemoteConfigDefaultsTest, ReadsBeforeTheStartTakeTheDefaultAsTheAskedKind) {
    const RemoteConfigDefaults d{{"i", int32_t(3)}, {"l", int64_t(1) << 40}, {"d", 2.75}, {"b", true},
                                 {"s", std::string("t")}, {"n", std::monostate{}}};
    EXPECT_EQ(Internal::DefaultAsLong(d, "i"), 3);
    EXPECT_EQ(Internal::DefaultAsLong(d, "d"), 2) << "truncated toward zero";
    EXPECT_DOUBLE_EQ(Internal::DefaultAsDouble(d, "l"), double(int64_t(1) << 40));
    EXPECT_TRUE(Internal::DefaultAsBool(d, "b"));
    EXPECT_EQ(Internal::DefaultAsString(d, "s"), "t");
    EXPECT_EQ(Internal::DefaultAsString(d, "n"), "");
    EXPECT_THROW(Internal::DefaultAsString(d, "i"), std::invalid_argument);
    EXPECT_THROW(Internal::DefaultAsBool(d, "i"), std::invalid_argument);
    EXPECT_THROW(Internal::DefaultAsDouble(d, "s"), std::invalid_argument);
    EXPECT_THROW(Internal::DefaultAsLong(d, "missing"), std::out_of_range);
}

TEST(RemoteConfigDefaultsTest, ParseDefaultsKeepsScalarsAndTurnsContainersIntoText) {
    const RemoteConfigDefaults d =
        FirebaseUtils::ParseDefaults(R"({"table":{"a":[1,2]},"two":2,"big":5000000000,"half":0.5,"on":true,"none":null,"list":[1],"s":"x"})");
    EXPECT_EQ(d.at("table"), RemoteConfigValue(std::string(R"({"a":[1,2]})")));
    // The compared values carry their type, so 2 must be held as a 32-bit integer; 5000000000
    // exceeds that range and becomes a 64-bit one.
    EXPECT_EQ(d.at("two"), RemoteConfigValue(int32_t(2)));
    EXPECT_EQ(d.at("big"), RemoteConfigValue(int64_t(5000000000)));
    EXPECT_EQ(d.at("half"), RemoteConfigValue(0.5));
    EXPECT_EQ(d.at("on"), RemoteConfigValue(true));
    EXPECT_EQ(d.at("none"), RemoteConfigValue(std::monostate{}));
    EXPECT_EQ(d.at("list"), RemoteConfigValue(std::string("[1]")));
    EXPECT_EQ(d.at("s"), RemoteConfigValue(std::string("x")));
    // The root must be an object, since its keys become the names of the defaults.
    EXPECT_THROW(FirebaseUtils::ParseDefaults("[1]"), std::invalid_argument);
}

TEST(NullRemoteConfigManagerTest, AnswersFromItsDefaultsAtOnce) {
    NullRemoteConfigManager manager(R"({"coins":100,"name":"base"})");
    EXPECT_TRUE(manager.Initialize().Result());
    EXPECT_EQ(manager.GetLong("coins"), 100);
    EXPECT_EQ(manager.GetString("name"), "base");
    // The strict default conversion applies here, so the number 100 is not accepted as a flag.
    EXPECT_THROW(manager.GetBool("coins"), std::invalid_argument);
}

}  // namespace
}  // namespace Plexo
