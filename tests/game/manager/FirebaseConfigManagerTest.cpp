/*
 * Checks how FirebaseConfigManager merges fetched values with defaults set in code or read from a
 * resource file, and what each kind of read does when a value is absent or unusable. The fixture
 * passes in a factory that builds a map-backed FakeRemote in place of the framework manager. A
 * test therefore fills `remote` and the defaults first, then calls Start(), and only then reads.
 * The last test leaves the factory out and runs the real chain, from a remote file on disk to the
 * coins in the wallet.
 */
#include "game/manager/FirebaseConfigManager.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Services/FirebaseManager.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/DefaultDataManager.h"
#include "game/manager/DefaultStoreManager.h"
#include "game/manager/LocalDataStorage.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/firebase/Firebase.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {
namespace {

// The framework manager as the game sees it: fetched texts by key over the shared defaults.
class FakeRemote final : public Plexo::IRemoteConfigManager {
public:
    // Holds the same defaults map as the config under test instead of a copy, so a test can look
    // through `fake->defaults` to see what was handed over.
    explicit FakeRemote(std::shared_ptr<const Plexo::RemoteConfigDefaults> defaults) : defaults(std::move(defaults)) {}

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}
    std::chrono::system_clock::time_point Timestamp() override { return {}; }
    bool GetBool(const std::string& key) override {
        // Only the exact text "true" counts as true; a fetched "1" or "True" reads as false and
        // does not fall back to the default.
        return remote.count(key) ? remote.at(key) == "true" : Plexo::Internal::DefaultAsBool(*defaults, key);
    }
    int64_t GetLong(const std::string& key) override {
        // std::stoll stops at the first character that is not part of a whole number, so "2.9"
        // gives 2 and "1e12" gives 1. Text without leading digits throws.
        return remote.count(key) ? std::stoll(remote.at(key)) : Plexo::Internal::DefaultAsLong(*defaults, key);
    }
    double GetDouble(const std::string& key) override {
        return remote.count(key) ? std::stod(remote.at(key)) : Plexo::Internal::DefaultAsDouble(*defaults, key);
    }
    std::string GetString(const std::string& key) override {
        return remote.count(key) ? remote.at(key) : Plexo::Internal::DefaultAsString(*defaults, key);
    }

    std::map<std::string, std::string> remote;
    std::shared_ptr<const Plexo::RemoteConfigDefaults> defaults;
};

class FirebaseConfigManagerTest : public ::testing::Test {
protected:
    // Also called by hand from the defaults-resource test, so it must be able to build a complete
    // new config each time it runs.
    void SetUp() override {
        Host::Log::SetConsoleEnabled(false);
        Host::Preferences::Open(dir / "prefs.db");
        data = std::make_shared<DefaultDataManager>(std::make_shared<LocalDataStorage>());
        // The factory copies `remote` at the moment it runs, so entries added to the fixture's map
        // after the start never reach the fake. It captures `this`, which ties the config to the
        // lifetime of the fixture.
        config = std::make_shared<FirebaseConfigManager>(
            nullptr, data,
            [this](std::shared_ptr<Plexo::IDataManager>, std::shared_ptr<const Plexo::RemoteConfigDefaults> defaults) {
                fake = std::make_shared<FakeRemote>(defaults);
                fake->remote = remote;
                return fake;
            });
    }
    void TearDown() override {
        Host::Preferences::Close();
        Host::Log::SetConsoleEnabled(true);
    }

    // A failed ASSERT inside a helper leaves only the helper; the calling test would carry on with
    // a config that did not start.
    void Start() { ASSERT_TRUE(config->Initialize().Result()); }

    Host::Testing::TempDir dir;
    std::shared_ptr<DefaultDataManager> data;
    std::shared_ptr<FirebaseConfigManager> config;
    std::map<std::string, std::string> remote;
    std::shared_ptr<FakeRemote> fake;
};

TEST_F(FirebaseConfigManagerTest, MemberReadsTakeTheRemoteMemberThenTheDefaultWithEachReadsFailureRule) {
    config->SetDefaultString("table", R"({"i":1,"f":1.5,"s":"d","a":[1,2],"n":5,"only_default":9})");
    config->SetDefaultString("broken", R"({"i":4})");
    config->SetDefaultString("list", R"({"i":4})");
    // The remote "table" hides the default one member at a time: "i", "f", "s" and "a" have new
    // values, "n" is null, and "only_default" is left out so that it must come from the default.
    // "broken" is cut off in the middle of the object, and "list" is valid JSON of the wrong
    // shape.
    remote = {
        {"table", R"({"i":7,"f":2.5,"s":"r","a":[3],"n":null,"o":{},"txt":" 12 "})"},
        {"broken", R"({"i":)"},
        {"list", "[1]"},
        {"nodefault", R"({"i":3})"},
    };
    Start();

    // One row holds the expected result of all four member reads for the same config key and
    // member, because each read has its own way of failing.
    struct Case {
        const char* name;
        const char* keyConfig;
        const char* key;
        int32_t asInt;
        float asFloat;
        // The inner optional is the value returned: empty means the read succeeded but found no
        // such member in either place.
        std::optional<std::optional<std::string>> asText;  // outer nothing: raises
        std::optional<std::vector<int32_t>> asList;        // nothing: raises
    };
    using Text = std::optional<std::string>;
    // Number reads give 0 for whatever they cannot use, while text and list reads raise. The
    // fraction 2.5 is cut to 2 as an int, and the text " 12 " still reads as 12 despite its
    // spaces. A member missing in both places gives empty text but raises for a list. "nodefault"
    // works for "i", which the remote has, and raises for "x", which would need the default.
    const Case cases[] = {
        {"present member", "table", "i", 7, 7.0f, Text("7"), std::nullopt},
        {"present fraction", "table", "f", 2, 2.5f, Text("2.5"), std::nullopt},
        {"present text", "table", "s", 0, 0.0f, Text("r"), std::nullopt},
        {"present list", "table", "a", 0, 0.0f, std::nullopt, std::vector<int32_t>{3}},
        {"text holding a number", "table", "txt", 12, 12.0f, Text(" 12 "), std::nullopt},
        {"absent member: the default's", "table", "only_default", 9, 9.0f, Text("9"), std::nullopt},
        {"null member: the default's", "table", "n", 5, 5.0f, Text("5"), std::nullopt},
        {"missing in both", "table", "zzz", 0, 0.0f, Text(), std::nullopt},
        {"wrong kind", "table", "o", 0, 0.0f, std::nullopt, std::nullopt},
        {"malformed JSON text", "broken", "i", 0, 0.0f, std::nullopt, std::nullopt},
        {"not an object", "list", "i", 0, 0.0f, std::nullopt, std::nullopt},
        {"remote without a default", "nodefault", "i", 3, 3.0f, Text("3"), std::nullopt},
        {"member needing the missing default", "nodefault", "x", 0, 0.0f, std::nullopt, std::nullopt},
        {"key with no value at all", "absent", "i", 0, 0.0f, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called for every row, including those where the text read raises, so a number read that
        // let an exception out would fail the test here.
        EXPECT_EQ(config->GetIntFromKeyConfig(c.keyConfig, c.key), c.asInt);
        EXPECT_FLOAT_EQ(config->GetFloatFromKeyConfig(c.keyConfig, c.key), c.asFloat);
        if (c.asText)
            EXPECT_EQ(config->GetStringFromKeyConfig(c.keyConfig, c.key), *c.asText);
        else
            EXPECT_THROW(config->GetStringFromKeyConfig(c.keyConfig, c.key), ConfigReadError);
        if (c.asList)
            EXPECT_EQ(config->GetIntArrayFromKeyConfig(c.keyConfig, c.key), *c.asList);
        else
            EXPECT_THROW(config->GetIntArrayFromKeyConfig(c.keyConfig, c.key), ConfigReadError);
    }
}

TEST_F(FirebaseConfigManagerTest, HugeRemoteValuesAreQuotedInPartInWarningsAndErrors) {
    // 2 << 20 is 2,097,152 digits, far beyond the 1000 characters a message may have below, so a
    // message quoting the whole value cannot pass.
    const std::string huge(2 << 20, '9');
    config->SetDefaultString("table", R"({"i":1})");
    config->SetDefaultString("broken", R"({"i":4})");
    // Three ways to be unusable: "i" ends in a letter, "big" is all digits but far too large for
    // an int, and "broken" never closes its string or object.
    remote = {
        {"table", R"({"i":")" + huge + R"(x","big":")" + huge + R"("})"},
        {"broken", R"({"i":")" + huge},
    };
    Start();
    Host::LogCapture log;
    // The four number reads here are the ones expected to log; each returns 0 instead of raising.
    EXPECT_EQ(config->GetIntFromKeyConfig("table", "i"), 0);
    EXPECT_FLOAT_EQ(config->GetFloatFromKeyConfig("table", "i"), 0.0f);
    EXPECT_EQ(config->GetIntFromKeyConfig("broken", "i"), 0);
    EXPECT_EQ(config->GetIntFromKeyConfig("table", "big"), 0);
    for (const char* key : {"i", "big"}) {
        try {
            // Must throw, since neither member is a list; reaching the next line is itself the
            // failure.
            config->GetIntArrayFromKeyConfig("table", key);
            ADD_FAILURE() << key;
        } catch (const ConfigReadError& error) {
            EXPECT_LT(std::string(error.what()).size(), 1000u) << key;
        }
    }
    // Taken after the list reads as well, so a total of four shows that those reads report through
    // their exception and add no log entry.
    const auto entries = log.Entries();
    EXPECT_EQ(entries.size(), 4u);
    // Prints at most 300 characters on failure, so an oversized message does not flood the test
    // output.
    for (const Host::LogEntry& entry : entries) EXPECT_LT(entry.message.size(), 1000u) << entry.message.substr(0, 300);
}

TEST_F(FirebaseConfigManagerTest, WholeReadsTruncateAndNarrowTheDouble) {
    config->SetDefaultInt("count", 3);
    // "huge" tells the two routes apart: the fake's GetLong would give 1 for "1e12", while its
    // GetDouble gives 1000000000000, which GetInt then limits to 2147483647. "down" shows
    // truncation toward zero, -2.9 to -2, and not rounding down to -3.
    remote = {{"up", "2.9"}, {"down", "-2.9"}, {"huge", "1e12"}, {"flag", "true"}};
    Start();
    EXPECT_EQ(config->GetInt("up"), 2);
    EXPECT_EQ(config->GetInt("down"), -2);
    EXPECT_EQ(config->GetInt("huge"), 2147483647);
    EXPECT_FLOAT_EQ(config->GetFloat("up"), 2.9f);
    EXPECT_EQ(config->GetInt("count"), 3);
    EXPECT_TRUE(config->GetBool("flag"));
}

TEST_F(FirebaseConfigManagerTest, TheFirstDefaultOfAKeyWinsAndReadsBeforeTheStartUseTheDefaults) {
    // Each key is set twice with different values, and the reads expect the first one both before
    // the start, when no fake exists yet, and after it.
    config->SetDefaultInt("count", 1);
    config->SetDefaultInt("count", 2);
    config->SetDefaultFloat("ratio", 0.3f);
    config->SetDefaultFloat("ratio", 0.9f);
    config->SetDefaultString("name", "first");
    config->SetDefaultString("name", "second");
    config->SetDefaultBool("flag", false);
    config->SetDefaultBool("flag", true);
    EXPECT_EQ(config->GetInt("count"), 1);
    EXPECT_FLOAT_EQ(config->GetFloat("ratio"), 0.3f);
    EXPECT_EQ(config->GetString("name"), "first");
    EXPECT_FALSE(config->GetBool("flag"));
    Start();
    EXPECT_EQ(config->GetString("name"), "first");
    // The defaults map is shared with the framework manager.
    EXPECT_EQ(std::get<std::string>(fake->defaults->at("name")), "first");
}

TEST_F(FirebaseConfigManagerTest, ADefaultAddedAfterTheStartIsReportedOnceByTheNextWholeRead) {
    config->SetDefaultString("early", "x");
    Start();
    Host::LogCapture log;
    // A default set before the start is read without any report, which gives the later count a
    // baseline of 0.
    EXPECT_EQ(config->GetString("early"), "x");
    EXPECT_EQ(log.Count("[Firebase Config Manager] Failure. Please fix!"), 0);
    config->SetDefaultString("late", "y");
    config->SetDefaultString("early", "again");  // held already: not added, not reported
    // The late default is still served. The first of these two reads makes the report and the
    // second adds none, so the final count is 1.
    EXPECT_EQ(config->GetString("late"), "y");
    EXPECT_EQ(config->GetString("late"), "y");
    EXPECT_EQ(log.Count("[Firebase Config Manager] Failure. Please fix!"), 1);
}

TEST_F(FirebaseConfigManagerTest, StartsOnceAndTimestampReadsItsStoredSeconds) {
    // The second call returns a task equal to the first, so asking again does not begin another
    // start.
    EXPECT_TRUE(config->Initialize() == config->Initialize());
    EXPECT_EQ(config->Timestamp(), Host::WallClock::TimePoint());
    // 86400 seconds are 24 hours, hence one day after the default time point that is returned
    // while nothing is stored.
    Host::Preferences::SetInt("firebase_remote_config_timestamp", 86400);
    EXPECT_EQ(config->Timestamp(), Host::WallClock::TimePoint(std::chrono::hours(24)));
}

TEST_F(FirebaseConfigManagerTest, TheDefaultsResourceAddsWhatCodeDidNotSetAndMayBeMissingOrBroken) {
    Host::Testing::TempDir assets;
    std::filesystem::create_directories(assets / "Configs");
    // The assets folder is a process-wide setting, so it is put back at the end of the test,
    // before the temporary folder goes away.
    Host::Paths::SetAssetsDir(assets.Path());
    struct Case {
        const char* text;  // nothing: no file
        bool addsExtra;
        int warnings;
    };
    // Only a JSON object adds defaults. Truncated text, a top-level array and a missing file each
    // cost one warning, and the start still succeeds.
    const Case cases[] = {
        {R"({"extra":5,"name":"resource","nested":{"a":[1]}})", true, 0},
        {R"({"extra":)", false, 1},
        {R"([1])", false, 1},
        {nullptr, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "missing");
        // Removes the previous row's file; otherwise the row without text would find it and not
        // test the missing case.
        std::filesystem::remove(assets / "Configs/remote_config_defaults.json");
        if (c.text) std::ofstream(assets / "Configs/remote_config_defaults.json") << c.text;
        // Every row needs a new config, because a started one does not start again and would keep
        // the defaults it already holds.
        SetUp();
        config->SetDefaultString("name", "code");
        // Opened after the setup and before the start, so the warning count covers the reading of
        // the resource.
        Host::LogCapture log;
        Start();
        // The resource also has "name", but the value set in code came first and stays.
        EXPECT_EQ(config->GetString("name"), "code");
        EXPECT_EQ(fake->defaults->count("extra") == 1, c.addsExtra);
        if (c.addsExtra) {
            EXPECT_EQ(config->GetInt("extra"), 5);
            // A nested object becomes a text default holding its JSON, which is the form the
            // member reads take.
            EXPECT_EQ(config->GetString("nested"), R"({"a":[1]})");
        }
        EXPECT_EQ(log.Count(Host::LogLevel::Warning), c.warnings);
        TearDown();
    }
    Host::Paths::SetAssetsDir({});
}

// The whole way: the framework manager over the local SDK stand-in, its remote file in the data
// folder, and the wallet's first run reading a fetched "general_config".
TEST(FirebaseConfigManagerStartTest, FetchedValuesReachTheEconomyAndMissingMembersKeepTheirDefaults) {
    Host::Log::SetConsoleEnabled(false);
    Host::Testing::TempDir dir;
    Host::HeadlessDriver driver(0.1f);
    Host::Paths::SetDataDir(dir.Path());
    Host::Preferences::Open(dir / "prefs.db");
    Host::Firebase::Settings settings;
    settings.folder = dir.Path();
    Host::Firebase::Configure(settings);
    // Clears the process-wide framework manager, so this start uses the settings just configured
    // and not state from an earlier test; the same is done again at the end.
    Plexo::Internal::FirebaseManager::Reset();
    std::ofstream(dir / "remote_config.json") << R"({"general_config":{"begin_coins":777},"marrowglen_promotion":true})";

    auto data = std::make_shared<DefaultDataManager>(std::make_shared<LocalDataStorage>());
    // Without a factory argument the config builds the framework manager itself.
    auto config = std::make_shared<FirebaseConfigManager>(nullptr, data);
    // Puts the in-code defaults in place before Initialize, since a default added after the start
    // is reported as a failure.
    ServiceUtils::InitConfigManager(*config);
    Host::Task<bool> started = config->Initialize();
    // The start completes while frames run, so the driver has to be pumped before the result is
    // read.
    ASSERT_TRUE(driver.RunUntil([&] { return started.IsCompleted(); }, 20));
    EXPECT_TRUE(started.Result());

    // "begin_coins" is fetched as 777, while "play_cost" is missing from the same fetched object
    // and keeps its default of 100. A partial remote object therefore does not wipe out its other
    // members.
    EXPECT_EQ(config->GetIntFromKeyConfig(ConfigKey::GeneralConfig, "begin_coins"), 777);
    EXPECT_EQ(config->GetIntFromKeyConfig(ConfigKey::GeneralConfig, "play_cost"), 100);
    EXPECT_TRUE(config->GetBool("marrowglen_promotion"));
    // This config key is not in the remote file at all, so the whole object comes from the
    // defaults.
    EXPECT_EQ(config->GetIntFromKeyConfig(ConfigKey::FunctionConfig, "hourly_gift_reset_hours"), 8);
    DefaultStoreManager wallet(data, config);
    ASSERT_TRUE(wallet.Initialize().Result());
    // The preferences are new, so the wallet takes its opening balance from the fetched
    // "begin_coins".
    EXPECT_EQ(wallet.Coins(), 777);
    EXPECT_EQ(wallet.Gems(), 0);
    EXPECT_EQ(wallet.GetGemsPackage(1).Package, "gems_free");

    Host::Firebase::Configure(Host::Firebase::Settings());
    Plexo::Internal::FirebaseManager::Reset();
    Host::Preferences::Close();
    Host::Paths::SetDataDir({});
    Host::Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace Ironvale::Manager
