// Every stored record against every kind of bad text: the store starts as on a first run, with one
// short log line, and the text is kept; each distinct bad text is kept under a key of its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ShellTest.h"
#include "game/MercenaryManager.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/Module.h"
#include "game/manager/BonusManager.h"
#include "game/manager/DefaultBoosterStoreManager.h"
#include "game/manager/DefaultLevelStoreManager.h"
#include "game/manager/DefaultUpgradeManager.h"
#include "game/manager/DefaultUpgradeSkillsTimingManager.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/StoredRecord.h"
#include "game/manager/VipDataManager.h"

namespace Ironvale::Testing {
namespace {

using Manager::StoredRecord;
using Manager::StoredTime;

// Holds the table of stored records that both tests walk through, so a new store is covered by
// adding one row to Rows.
class StoredRecordsTest : public ShellTest {
protected:
    // One stored key with the way to load it. The loaded state is boiled down to a short text, so
    // stores of quite different types can be compared with their own first run.
    struct Row {
        std::string key;
        // Loads the store that owns the key and describes what it holds.
        std::function<std::string()> describe;
        // What it holds after an unreadable text, when that differs from a first run.
        std::string unreadable = {};
    };

    // Nothing is loaded while the table is built. Each describe call makes or initialises its
    // store anew, so it reads whatever the preferences hold at that moment.
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        // Wraps a description so that it runs with the given empire selected. Both arguments are
        // captured by value because the returned function outlives this call.
        auto inEmpire = [](std::string empire, std::function<std::string()> describe) {
            return [empire, describe] {
                Record::SetSelectedEmpire(empire);
                std::string text = describe();
                // Back to "base", so that rows without this wrapper do not load under the empire
                // of an earlier row.
                Record::SetSelectedEmpire("base");
                return text;
            };
        };
        // Turns a stored time code into "now" when it equals the fake clock's time. Any other code
        // is returned as it is, so a failure shows the actual value.
        auto isNow = [this](const std::string& code) {
            return StoredTime::ParseCodeText(code) == Now() ? "now" : code;
        };
        rows.push_back({"store_manager", [this] {
                            auto wallet = MakeWallet();
                            return fmt::format("coins {} gems {} session {}", wallet->Coins(), wallet->Gems(),
                                               wallet->Session());
                        }});
        // The base empire's keys carry no prefix: "" gives "level_manager", while "roman_" gives
        // "roman_level_manager". Six empires with two stores each make twelve rows.
        const std::pair<const char*, const char*> empires[] = {{"", "base"},           {"roman_", "roman"},
                                                               {"viking_", "viking"},   {"japan_", "japan"},
                                                               {"egypt_", "egypt"},     {"mongolia_", "mongolia"}};
        for (const auto& [prefix, empire] : empires) {
            rows.push_back({std::string(prefix) + "level_manager", inEmpire(empire, [this] {
                                return fmt::format("level {}", Make<Manager::DefaultLevelStoreManager>()->GetLastLevel());
                            })});
            rows.push_back({std::string(prefix) + "upgrade_manager", inEmpire(empire, [this] {
                                return fmt::format("{} skills", Make<Manager::DefaultUpgradeManager>()->GetSkills().size());
                            })});
        }
        rows.push_back({"mercenary-upgrade-manager", [this] {
                            MercenaryUpgradeManager mercenaries(data);
                            EXPECT_TRUE(mercenaries.Initialize().Result());
                            return fmt::format("{} skills", mercenaries.GetSkills().size());
                        }});
        rows.push_back({"booster_manager", [this] {
                            auto boosters = Make<Manager::DefaultBoosterStoreManager>();
                            int total = 0;
                            // Adds up the types 0 to 9, so that one number stands for the whole
                            // booster record.
                            for (int type = 0; type <= 9; ++type)
                                total += boosters->GetBoosterValue(Engine::Entities::BoosterType(type));
                            return fmt::format("{} boosters", total);
                        }});
        // One store answers for two keys. Each row spoils one of them and expects the same fresh
        // start.
        for (const char* key : {"bonus_manager_v2", "bonus_manager"})
            rows.push_back({key, [this] {
                                auto bonus = Make<Manager::BonusManager>();
                                return fmt::format("miner {} damage {}", bonus->BonusMiner(), bonus->BonusDamage());
                            }});
        rows.push_back({"vip_manager", [this, isNow] {
                            auto vip = Make<Manager::VipDataManager>();
                            return fmt::format("score {} window {}", vip->ScoreSave(), isNow(vip->LastResetTime()));
                        }});
        rows.push_back({"free_manager", [this, isNow] {
                            auto free = Make<Manager::FreeDataManager>();
                            return fmt::format("gems {} coins {} windows {} {}", free->FreeGemsAds(),
                                               free->FreeCoinsAds(), isNow(free->LastGemsAdsResetTime()),
                                               isNow(free->LastCoinsAdsResetTime()));
                        }});
        rows.push_back({"hourly_manager",
                        [this] {
                            auto hourly = Make<Manager::HourlyDataManager>();
                            const auto reset = hourly->SaveData().LastResetTime;
                            // Tells a window started now from one never started, which is
                            // MinValue. Any other instant becomes "?".
                            return fmt::format("gift {} since {}", hourly->SaveData().currentRewardIndex,
                                               reset == Now() ? "now" : reset == StoredTime::MinValue ? "never" : "?");
                        },
                        "gift 0 since now"});  // an unreadable gift starts its window now
        rows.push_back({"difficult_save", [] {
                            Manager::GameDifficultManager difficulty;
                            EXPECT_TRUE(difficulty.Initialize().Result());
                            return fmt::format("wins {} losses {}", difficulty.WinChain(), difficulty.LoseChain());
                        }});
        // Here the empire is a suffix and not a prefix, and again the base key has none.
        const std::pair<const char*, const char*> timed[] = {
            {"upgrade_info", "base"},           {"upgrade_info_roman", "roman"}, {"upgrade_info_viking", "viking"},
            {"upgrade_info_japan", "japan"},    {"upgrade_info_egypt", "egypt"}, {"upgrade_info_mongolia", "mongolia"}};
        for (const auto& [key, empire] : timed)
            rows.push_back({key, inEmpire(empire, [] {
                                Manager::DefaultUpgradeSkillsTimingManager store;
                                EXPECT_TRUE(store.Initialize().Result());
                                // The count is put into text before Destroy, as the store is not
                                // used after it.
                                const std::string text = fmt::format("{} timed", store.GetCurrentUpgradeSkills().size());
                                store.Destroy();
                                return text;
                            })});
        // The same store type as in the rows above, but read through its mercenary list, which has
        // a key of its own. It needs no empire wrapper because the key does not vary by empire.
        rows.push_back({"mercenary-upgrade-info", [] {
                            Manager::DefaultUpgradeSkillsTimingManager store;
                            EXPECT_TRUE(store.Initialize().Result());
                            const std::string text = fmt::format("{} timed", store.GetMercenaryUpgradeSkills().size());
                            store.Destroy();
                            return text;
                        }});
        rows.push_back({"unlocked-mercenaries", [] {
                            MercenaryManager mercenaries;
                            return fmt::format("{} mercenaries", mercenaries.UnlockedMercenaries().size());
                        }});
        rows.push_back({"UserMetadata", [] {
                            // The record module is shared and SetUp has already initialised it, so
                            // it is initialised again here to read the text just stored.
                            Module::Record().Initialize();
                            return std::string(Module::Record().User() ? "a user" : "no user");
                        }});
        return rows;
    }

    // Deletes the record and its first three backups. A leftover backup would push the next
    // unreadable text to a later key and break the checks on the first one.
    static void Forget(const std::string& key) {
        Host::Preferences::DeleteKey(key);
        for (int n = 1; n <= 3; ++n) Host::Preferences::DeleteKey(StoredRecord::BackupKey(key, n));
    }
};

TEST_F(StoredRecordsTest, EveryRecordStartsFreshFromAnyBadTextAndKeepsIt) {
    // Brackets are balanced, so this is well-formed JSON nested 60000 arrays deep. A parser that
    // recursed without a limit could run out of stack on it.
    const std::string deep = R"({"a":)" + std::string(60000, '[') + std::string(60000, ']') + R"(,"b":0})";
    // A complete JSON string of 1 << 20, or 1048576, characters: valid JSON, but not a record. The
    // next text is as long but breaks off inside the string.
    const std::string huge = "\"" + std::string(1 << 20, 'x') + "\"";
    const std::string hugeUnterminated = R"({"a":")" + std::string(1 << 20, 'x');
    const struct {
        const char* name;
        std::string text;
    } bad[] = {
        {"not JSON", "{ not json"}, {"wrong kind", "7"},          {"deep nesting", deep},
        {"truncated", R"({"a":[1,2,{"b":)"}, {"huge value", huge}, {"huge, unterminated", hugeUnterminated},
    };
    for (const Row& row : Rows()) {
        Forget(row.key);
        // The yardstick for this row: what the store holds with no record at all. The key is
        // forgotten again afterwards, because loading may itself write a record, as the wallet
        // does.
        const std::string firstRun = row.describe();
        Forget(row.key);
        for (const auto& b : bad) {
            SCOPED_TRACE(row.key + ", " + b.name);
            // An unrelated key that has to survive, which shows that the store did not recover by
            // clearing the preferences.
            Host::Preferences::SetString("sentinel", "kept");
            Host::Preferences::SetString(row.key, b.text);
            // Opened after the first-run load, so that only lines from loading the bad text are
            // counted.
            Host::LogCapture log;
            EXPECT_EQ(row.describe(), row.unreadable.empty() ? firstRun : row.unreadable);
            int lines = 0;
            for (const Host::LogEntry& entry : log.Entries()) {
                // Lower levels are not restricted. Only warnings and worse have to be a single
                // line that names the key.
                if (entry.level < Host::LogLevel::Warning) continue;
                ++lines;
                EXPECT_NE(entry.message.find(row.key), std::string::npos) << entry.message.substr(0, 300);
                // Keeps the bad text itself out of the log, since two of the texts are over a
                // megabyte long. The failure output is cut to 300 characters for the same reason.
                EXPECT_LT(entry.message.size(), 1000u) << entry.message.substr(0, 300);
            }
            EXPECT_EQ(lines, 1);
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts on a failure.
            EXPECT_TRUE(Stored(StoredRecord::BackupKey(row.key)) == b.text);
            EXPECT_EQ(Stored("sentinel"), "kept");
            // Clears the backup too, so that the next bad text again lands under the first backup
            // key.
            Forget(row.key);
        }
    }
}

TEST_F(StoredRecordsTest, EachDistinctUnreadableTextIsKeptUnderAKeyOfItsOwn) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.key);
        Forget(row.key);
        // Two launches with one bad text, a third with another, a fourth with the first again.
        for (const char* text : {"{ not json", "{ not json", "7", "{ not json"}) {
            // Stored anew before every launch, since the launch before may have replaced or
            // removed it.
            Host::Preferences::SetString(row.key, text);
            row.describe();
        }
        // Launch one fills the first backup, and launch two finds its text already there. Launch
        // three puts "7" under the second key, and launch four matches the first backup again, so
        // a third key is never made.
        EXPECT_EQ(Stored(StoredRecord::BackupKey(row.key)), "{ not json");
        EXPECT_EQ(Stored(StoredRecord::BackupKey(row.key, 2)), "7");
        EXPECT_FALSE(Host::Preferences::HasKey(StoredRecord::BackupKey(row.key, 3)));
        Forget(row.key);
    }

    // A backup key that holds anything else, even "0" or "1", is never written over.
    Host::Preferences::SetString("store_manager.unreadable", "0");
    Host::Preferences::SetString("store_manager.unreadable-2", "1");
    // Valid JSON of the wrong kind that equals neither occupied backup, so the search has to go on
    // to the third key.
    Host::Preferences::SetString("store_manager", "[]");
    Host::LogCapture log;
    MakeWallet();
    EXPECT_EQ(Stored("store_manager.unreadable"), "0");
    EXPECT_EQ(Stored("store_manager.unreadable-2"), "1");
    EXPECT_EQ(Stored("store_manager.unreadable-3"), "[]");
    // The log line names the key that was really used, so the kept text can be found even when it
    // is not under the first one.
    EXPECT_EQ(log.Count("kept under \"store_manager.unreadable-3\""), 1);
}

}  // namespace
}  // namespace Ironvale::Testing
