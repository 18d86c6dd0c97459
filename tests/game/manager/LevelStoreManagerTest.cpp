/*
 * Checks the level progress, battle cost and win bonus that DefaultLevelStoreManager works out.
 * The store follows the empire currently selected in Record, so tests switch the selection and ask
 * the same store again. Costs and bonuses come from the "general" config, with defaults in code
 * for what is missing or unreadable. Building a second store over the same data plays the part of
 * a restart and shows what was really saved.
 */
#include "game/manager/DefaultLevelStoreManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTest.h"
#include "game/manager/ConfigKey.h"

namespace Ironvale::Testing {
namespace {

using Manager::DefaultLevelStoreManager;

class LevelStoreManagerTest : public ShellTest {
protected:
    std::shared_ptr<DefaultLevelStoreManager> MakeStore() {
        auto store = std::make_shared<DefaultLevelStoreManager>(data);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(store->Initialize().Result());
        return store;
    }
};

TEST_F(LevelStoreManagerTest, FirstRunIsLevelOneEverywhereAndWritesNothing) {
    auto store = MakeStore();
    // The empty name and the unknown "atlantis" are included to show that they read as level one
    // too, without an error.
    for (const char* empire : {"base", "roman", "viking", "japan", "egypt", "mongolia", "", "atlantis"}) {
        Record::SetSelectedEmpire(empire);
        EXPECT_EQ(store->GetLastLevel(), 1) << empire;
    }
    // Reading must not create records, so a key appears only once progress has been set.
    for (const char* key : {"level_manager", "roman_level_manager", "viking_level_manager", "japan_level_manager",
                            "egypt_level_manager", "mongolia_level_manager"})
        EXPECT_FALSE(Host::Preferences::HasKey(key)) << key;
    EXPECT_FALSE(store->HadWiner());
    EXPECT_EQ(store->LowLevel(), 25);
}

TEST_F(LevelStoreManagerTest, EachEmpireKeepsItsOwnRecordKeyAndUnlockList) {
    struct Case {
        const char* empire;
        const char* key;
        size_t unlockSlots;
    };
    // "viking" has one unlock slot fewer than the others, and the unknown "atlantis" shares the
    // key of the basic army.
    const Case cases[] = {
        {"base", "level_manager", 6},         {"roman", "roman_level_manager", 6},
        {"viking", "viking_level_manager", 5}, {"japan", "japan_level_manager", 6},
        {"egypt", "egypt_level_manager", 6},  {"mongolia", "mongolia_level_manager", 6},
        {"atlantis", "level_manager", 6},
    };
    auto store = MakeStore();
    int level = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empire);
        Record::SetSelectedEmpire(c.empire);
        // Gives every row a different level, from 11 for "base" to 17 for "atlantis", so a value
        // written under the wrong key would show.
        store->Setlevel(++level);
        EXPECT_EQ(Stored(c.key), "{\"LastLevel\":" + std::to_string(level) + "}");
        EXPECT_EQ(store->LevelsUnlock().size(), c.unlockSlots);
    }
    // "atlantis" is still selected here, so this is the basic list. The Viking list below is the
    // same without the 16.
    EXPECT_EQ(store->LevelsUnlock(), (std::vector<int32_t>{1, 1, 3, 10, 16, 26}));
    Record::SetSelectedEmpire("viking");
    EXPECT_EQ(store->LevelsUnlock(), (std::vector<int32_t>{1, 1, 3, 10, 26}));

    // Switching back and forth reads each empire's own progress, also after a restart.
    auto reloaded = MakeStore();
    Record::SetSelectedEmpire("base");
    EXPECT_EQ(reloaded->GetLastLevel(), 17);  // "atlantis" wrote the basic record last
    Record::SetSelectedEmpire("viking");
    EXPECT_EQ(reloaded->GetLastLevel(), 13);
    Record::SetSelectedEmpire("mongolia");
    EXPECT_EQ(reloaded->GetLastLevel(), 16);
}

TEST_F(LevelStoreManagerTest, FinishLevelMovesOnlyForwardAndNotDuringATrial) {
    struct Case {
        const char* name;
        int32_t lastLevel;
        int32_t finished;
        bool trial;
        int32_t expected;
    };
    // Only the level just played advances: 5 finished at 5 gives 6, while 5 finished at 9 changes
    // nothing. Progress stops at 120, and a trial leaves it where it was.
    const Case cases[] = {
        {"the level just played", 5, 5, false, 6},
        {"an older level", 9, 5, false, 9},
        {"the last level", 120, 120, false, 120},
        {"level 119", 119, 119, false, 120},
        {"a trial battle", 5, 5, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting level is set with the trial off, so the row begins from a normal stored
        // record.
        Record::SetIsTrial(false);
        auto store = MakeStore();
        store->Setlevel(c.lastLevel);
        // During a trial the selected empire is the trial one. Making it "base" keeps the reads
        // below on the record that was just prepared.
        Record::SetTrialEmpire("base");
        Record::SetIsTrial(c.trial);
        store->FinishLevel(c.finished);
        // The win is noted in every row, even in a trial or for an older level, where the stored
        // level does not move.
        EXPECT_TRUE(store->HadWiner());
        EXPECT_EQ(store->GetLastLevel(), c.expected);
        Record::SetIsTrial(false);
        // Read by a new store with the trial off again, so this is the saved level and not one
        // held in memory.
        EXPECT_EQ(MakeStore()->GetLastLevel(), c.expected);
    }
}

TEST_F(LevelStoreManagerTest, SetlevelClampsToOneAndAHundredTwenty) {
    auto store = MakeStore();
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {77, 77}, {120, 120}, {500, 120}};
    for (const auto& [level, expected] : cases) {
        store->Setlevel(level);
        EXPECT_EQ(store->GetLastLevel(), expected) << level;
    }
}

TEST_F(LevelStoreManagerTest, LevelCostFollowsTheThresholds) {
    auto store = MakeStore();
    // Each pair of neighbours sits on both sides of a step: 5 costs 100 and 6 costs 200, 10 costs
    // 200 and 11 costs 300. A threshold is thus the last level at its price.
    const std::pair<int32_t, int32_t> cases[] = {{1, 100},  {5, 100},  {6, 200},  {10, 200}, {11, 300},
                                                 {20, 300}, {21, 400}, {30, 400}, {31, 500}, {120, 500}};
    for (const auto& [level, cost] : cases) {
        store->Setlevel(level);
        EXPECT_EQ(store->GetLevelCost(), cost) << level;
    }
}

TEST_F(LevelStoreManagerTest, LevelCostFromRemoteListsWithTheirFallbacks) {
    struct Case {
        const char* name;
        const char* general;
        int32_t level;
        int32_t cost;
    };
    // With thresholds 3 and 50, level 4 is past the first and within the second, so it takes the
    // second cost, 20; level 60 is past both and takes the first, 10. When only the cost list is
    // unreadable the remote thresholds stay, so level 31 takes the second default cost, 200. A
    // cost list that is empty or shorter than the thresholds discards both remote lists.
    const Case cases[] = {
        {"remote lists", R"({"threshold_levels":[3,50],"levelcosts":[10,20]})", 4, 20},
        {"above every threshold: the first cost", R"({"threshold_levels":[3,50],"levelcosts":[10,20]})", 60, 10},
        {"missing lists: the defaults", R"({"win_rewarded":1})", 31, 500},
        {"broken cost list: the default list", R"({"threshold_levels":[3,50],"levelcosts":"10,20"})", 31, 200},
        {"cost list too short: both defaults", R"({"threshold_levels":[1,2,3],"levelcosts":[10]})", 6, 200},
        {"empty cost list: both defaults", R"({"threshold_levels":[],"levelcosts":[]})", 6, 200},
        {"not JSON: the defaults", R"({"threshold_levels":[)", 11, 300},
    };
    auto store = MakeStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This relies on the inherited config replacing an earlier default, where
        // FirebaseConfigManager would keep the first. The store is not rebuilt, so it has to read
        // the lists again for each cost.
        config->SetDefaultString(Manager::ConfigKey::GeneralConfig, c.general);
        store->Setlevel(c.level);
        EXPECT_EQ(store->GetLevelCost(), c.cost);
    }
}

TEST_F(LevelStoreManagerTest, BonusCoinsPayTheQuickWinBonusByBattleSeconds) {
    auto store = MakeStore();
    EXPECT_EQ(store->GetBonusCoins(false), 0);
    EXPECT_EQ(store->GetBonusCoins(true), 1400);  // never started: 0 s

    // The limits are exclusive: 4 s still earns 1400, 5 s drops to 1200 and 10 s to 1000, where it
    // stays however long the battle lasts.
    const std::pair<std::chrono::seconds, int32_t> cases[] = {{4s, 1400}, {5s, 1200}, {9s, 1200}, {10s, 1000}, {600s, 1000}};
    for (const auto& [duration, coins] : cases) {
        store->StartGame();
        // Battle time comes from the fake clock, so 600 seconds pass without waiting.
        clock->Advance(duration);
        store->EndGame();
        EXPECT_EQ(store->GetBonusCoins(true), coins) << duration.count();
        EXPECT_EQ(store->GetBonusCoins(false), 0);
    }
}

TEST_F(LevelStoreManagerTest, BonusCoinsSurviveABrokenGeneralConfig) {
    auto store = MakeStore();
    // No battle has run, so the 0 s bonus applies to every row. The payout is reward plus bonus:
    // 50 + 5 = 55, then 50 + 400 = 450 with the default bonus. Unreadable members or text fall
    // back to 1000 + 400 = 1400.
    const std::pair<const char*, int32_t> cases[] = {
        {R"({"win_rewarded":50,"win_bonus_min_5":5})", 55},
        {R"({"win_rewarded":50})", 450},  // the missing bonus from the in-code default
        {R"({"win_bonus_min_5":"x"})", 1400},
        {"garbage", 1400},
    };
    for (const auto& [general, coins] : cases) {
        config->SetDefaultString(Manager::ConfigKey::GeneralConfig, general);
        EXPECT_EQ(store->GetBonusCoins(true), coins) << general;
        EXPECT_EQ(store->GetBonusCoins(false), 0) << general;
    }
}

TEST_F(LevelStoreManagerTest, StartGameClearsTheWinAndBackgroundFollowsTheEnemy) {
    auto store = MakeStore();
    store->FinishLevel(1);
    EXPECT_TRUE(store->HadWiner());
    store->StartGame();
    EXPECT_FALSE(store->HadWiner());

    EXPECT_EQ(store->GetBackgroundIndex(), 1);
    // The flags are left on while the next is added, so each step shows which one wins: Japan over
    // Egypt, Egypt over Roman, Roman over Viking.
    Record::SetIsEnemyViking(true);
    EXPECT_EQ(store->GetBackgroundIndex(), 3);
    Record::SetIsEnemyRoman(true);
    EXPECT_EQ(store->GetBackgroundIndex(), 2);
    Record::SetIsEnemyEgypt(true);
    EXPECT_EQ(store->GetBackgroundIndex(), 5);
    Record::SetIsEnemyJapan(true);
    EXPECT_EQ(store->GetBackgroundIndex(), 4);
    Record::SetIsEnemyJapan(false);
    Record::SetIsEnemyEgypt(false);
    Record::SetIsEnemyRoman(false);
    Record::SetIsEnemyViking(false);
    // Mongolia alone gives the same background as no enemy flag at all. The other flags must be
    // off first, as they would decide the result.
    Record::SetIsEnemyMongolia(true);
    EXPECT_EQ(store->GetBackgroundIndex(), 1);
}

TEST_F(LevelStoreManagerTest, AnUnreadableRecordStartsAtLevelOneAndTheOthersStay) {
    // Written before the store is built, so it meets these texts on its first read, as after a
    // restart.
    Host::Preferences::SetString("roman_level_manager", R"({"LastLevel":"nine"})");
    Host::Preferences::SetString("viking_level_manager", R"({"LastLevel":14})");
    Host::LogCapture log;
    auto store = MakeStore();
    Record::SetSelectedEmpire("roman");
    EXPECT_EQ(store->GetLastLevel(), 1);
    Record::SetSelectedEmpire("viking");
    EXPECT_EQ(store->GetLastLevel(), 14);
    // The text that could not be read is kept under a second key, so starting again at level one
    // does not lose it.
    EXPECT_EQ(Stored("roman_level_manager.unreadable"), R"({"LastLevel":"nine"})");
    EXPECT_EQ(log.Count("roman_level_manager"), 1);
}

}  // namespace
}  // namespace Ironvale::Testing
