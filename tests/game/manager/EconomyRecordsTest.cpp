/*
 * Exercises the managers that keep bonuses, the VIP gift track, free rewards, the hourly gift and
 * the difficulty streaks as JSON texts in the preferences. A test typically plants a record or
 * starts without one, acts through a manager, then compares the stored text or builds a second
 * manager to see what survived. Windows of time are tested by moving the fixture's clock, never by
 * waiting. A record that does not read is kept under its key with ".unreadable" added, and the
 * manager goes on with fresh values.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ShellTest.h"
#include "game/manager/BonusManager.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/NotificationManager.h"
#include "game/manager/VipDataManager.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/notify/NotificationScheduler.h"

namespace Ironvale::Testing {
namespace {

using Manager::StoredTime;

class EconomyRecordsTest : public ShellTest {};

// --- bonuses -----------------------------------------------------------------------------------

TEST_F(EconomyRecordsTest, BonusesStartAtZeroAndAreWrittenOnlyOnChange) {
    auto bonus = Make<Manager::BonusManager>();
    for (const char* empire : {"base", "roman", "mongolia"}) {
        Record::SetSelectedEmpire(empire);
        EXPECT_EQ(bonus->BonusDamage() + bonus->BonusGiant() + bonus->BonusHealer() + bonus->BonusSwordman() +
                      bonus->BonusSpearman() + bonus->BonusMiner(),
                  0);
    }
    // Setting 0 over 0 is no change, so the key must still be absent.
    bonus->SetBonusMiner(0);
    EXPECT_FALSE(Host::Preferences::HasKey("bonus_manager_v2"));
    // The loop ended with mongolia selected, so the 10 lands there. The stored text lists the
    // empires by name, not in the order they were visited.
    bonus->SetBonusMiner(10);
    // Reading an empire adds its zero entry in memory; the first change writes them all.
    EXPECT_EQ(Stored("bonus_manager_v2"),
              R"({"base":{"BonusDamage":0,"BonusGiant":0,"BonusHealer":0,"BonusSwordman":0,"BonusSpearman":0,)"
              R"("BonusMiner":0},"mongolia":{"BonusDamage":0,"BonusGiant":0,"BonusHealer":0,"BonusSwordman":0,)"
              R"("BonusSpearman":0,"BonusMiner":10},"roman":{"BonusDamage":0,"BonusGiant":0,"BonusHealer":0,)"
              R"("BonusSwordman":0,"BonusSpearman":0,"BonusMiner":0}})");
}

TEST_F(EconomyRecordsTest, BonusesArePerEmpireAndUnknownEmpiresShareTheBasicOnes) {
    auto bonus = Make<Manager::BonusManager>();
    Record::SetSelectedEmpire("roman");
    bonus->SetBonusGiant(1);
    Record::SetSelectedEmpire("base");
    EXPECT_EQ(bonus->BonusGiant(), 0);
    bonus->SetBonusSwordman(10);
    bonus->SetBonusHealer(2);
    // Neither an empty nor an unknown name has an entry of its own. Both read the "base" entry,
    // which holds the 10 and the 2 set above.
    Record::SetSelectedEmpire("");
    EXPECT_EQ(bonus->BonusSwordman(), 10);
    Record::SetSelectedEmpire("atlantis");
    EXPECT_EQ(bonus->BonusHealer(), 2);

    auto reloaded = Make<Manager::BonusManager>();
    Record::SetSelectedEmpire("roman");
    EXPECT_EQ(reloaded->BonusGiant(), 1);
    EXPECT_EQ(reloaded->BonusSwordman(), 0);
}

TEST_F(EconomyRecordsTest, AnOldSingleBonusRecordBecomesTheBasicArmysOnce) {
    // The old record is taken over in memory only: its values can be read at once, yet the new key
    // stays absent until a setter changes something.
    Host::Preferences::SetString("bonus_manager", R"({"BonusMiner":10,"BonusDamage":3})");
    auto bonus = Make<Manager::BonusManager>();
    EXPECT_EQ(bonus->BonusMiner(), 10);
    EXPECT_EQ(bonus->BonusDamage(), 3);
    EXPECT_FALSE(Host::Preferences::HasKey("bonus_manager_v2"));
    // This change writes the new record with 0 miners and the inherited damage of 3. If a later
    // load looked at the old record again, the miners would be back at 10.
    bonus->SetBonusMiner(0);
    EXPECT_EQ(Stored("bonus_manager"), R"({"BonusMiner":10,"BonusDamage":3})");  // read, never deleted
    // From now on the new record holds and the old one is ignored.
    auto reloaded = Make<Manager::BonusManager>();
    EXPECT_EQ(reloaded->BonusMiner(), 0);
    EXPECT_EQ(reloaded->BonusDamage(), 3);
}

TEST_F(EconomyRecordsTest, UnreadableBonusRecordsStartEmpty) {
    // The new key exists but holds a text where a number belongs. The readable old record is not
    // used in its place, so the result is 0 and not 10.
    Host::Preferences::SetString("bonus_manager_v2", R"({"base":{"BonusMiner":"ten"}})");
    Host::Preferences::SetString("bonus_manager", R"({"BonusMiner":10})");
    auto bonus = Make<Manager::BonusManager>();
    EXPECT_EQ(bonus->BonusMiner(), 0);
    EXPECT_EQ(Stored("bonus_manager_v2.unreadable"), R"({"base":{"BonusMiner":"ten"}})");
}

// --- VIP gift track ----------------------------------------------------------------------------

TEST_F(EconomyRecordsTest, VipFirstRunOpensAWindowNowAndEveryLoadDeletesTheOldKeys) {
    for (const char* old : {"subscription_gift_save", "last_reset_time_subscription_gift", "subscription_gift_score_save"})
        Host::Preferences::SetString(old, "old");
    auto vip = Make<Manager::VipDataManager>();
    EXPECT_EQ(vip->ScoreSave(), 0);
    EXPECT_EQ(vip->GiftDataSave(), "");
    EXPECT_EQ(StoredTime::ParseCodeText(vip->LastResetTime()), Now());
    EXPECT_EQ(Stored("vip_manager"), R"({"giftDataSave":"","lastResetTime":")" + StoredTime::ToCodeText(Now()) +
                                         R"(","scoreSave":0})");
    for (const char* old : {"subscription_gift_save", "last_reset_time_subscription_gift", "subscription_gift_score_save"})
        EXPECT_FALSE(Host::Preferences::HasKey(old)) << old;

    // Planting an old key again once vip_manager exists shows that the clean-up runs on every load
    // and is not part of the first run alone.
    Host::Preferences::SetString("subscription_gift_save", "again");
    vip->SetScoreSave(50);
    Make<Manager::VipDataManager>();
    EXPECT_FALSE(Host::Preferences::HasKey("subscription_gift_save"));
    EXPECT_EQ(Make<Manager::VipDataManager>()->ScoreSave(), 50);
}

TEST_F(EconomyRecordsTest, VipScoreStaysWithinZeroAndTwoHundred) {
    struct Case {
        int32_t from;
        int32_t add;
        int32_t to;
    };
    // The last two cases add the 32-bit extremes. A plain 32-bit sum of 200 and 2147483647 would
    // overflow before it could be limited, yet the score must end at 200. The smallest value is
    // written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {{0, 500, 200}, {3, -5, 0}, {190, 20, 200}, {100, 30, 130},
                          {20, -5, 15},  {0, -2147483647 - 1, 0}, {200, 2147483647, 200}};
    auto vip = Make<Manager::VipDataManager>();
    for (const Case& c : cases) {
        // Each case sets its own starting score, so one manager can serve them all without a case
        // depending on the one before.
        vip->SetScoreSave(c.from);
        vip->AddScore(c.add);
        EXPECT_EQ(vip->ScoreSave(), c.to) << c.from << " + " << c.add;
    }
}

TEST_F(EconomyRecordsTest, VipSavesOnlyOnChangeAndTellsItsListener) {
    auto vip = Make<Manager::VipDataManager>();
    int changes = 0;
    vip->OnVipInfoChanged = [&] { ++changes; };
    // Adding nothing and writing back equal values are not changes, so the listener stays silent.
    vip->AddScore(0);
    vip->SetGiftDataSave("");
    vip->SetLastResetTime(vip->LastResetTime());
    EXPECT_EQ(changes, 0);
    vip->AddScore(20);
    vip->SetGiftDataSave(R"([{"index":0,"isVip":false,"claimed":true}])");
    EXPECT_EQ(changes, 2);
    auto reloaded = Make<Manager::VipDataManager>();
    EXPECT_EQ(reloaded->ScoreSave(), 20);
    EXPECT_EQ(reloaded->GiftDataSave(), R"([{"index":0,"isVip":false,"claimed":true}])");
}

TEST_F(EconomyRecordsTest, VipWindowResetsOnlyAfterMoreThanTwelveHours) {
    auto vip = Make<Manager::VipDataManager>();
    int changes = 0;
    vip->OnVipInfoChanged = [&] { ++changes; };
    vip->SetScoreSave(120);
    vip->SetGiftDataSave("[1]");
    // The two setters above have already called the listener. Counting from 0 again leaves only
    // the calls made by the reset.
    changes = 0;

    // Exactly twelve hours is still inside the window, and one second more ends it. The reset then
    // starts a new window at the present moment, so asking again straight away gives false.
    clock->Advance(12h);
    EXPECT_FALSE(vip->CheckToResetData());
    EXPECT_EQ(vip->ScoreSave(), 120);
    clock->Advance(1s);
    EXPECT_TRUE(vip->CheckToResetData());
    EXPECT_EQ(vip->ScoreSave(), 0);
    EXPECT_EQ(vip->GiftDataSave(), "");
    EXPECT_EQ(StoredTime::ParseCodeText(vip->LastResetTime()), Now());
    EXPECT_EQ(changes, 1);  // one consistent save, not three half-reset ones
    EXPECT_FALSE(vip->CheckToResetData());

    // A time-zone change does not move the window.
    clock->Advance(11h);
    clock->SetUtcOffset(-10h);
    EXPECT_FALSE(vip->CheckToResetData());
}

TEST_F(EconomyRecordsTest, AVipResetSchedulesTheResetReminderTwelveHoursAhead) {
    // The file setting is static. It is given before the scheduler component is created and
    // cleared only after the inner block has destroyed the driver and the VIP manager.
    Host::Notify::NotificationScheduler::SetFile(dir / "notifications.json");
    {
        Host::HeadlessDriver driver;
        auto* go = Host::GameObject::Create("Notifications");
        go->AddComponent<Host::Notify::NotificationScheduler>();
        go->AddComponent<NotificationManager>();
        driver.RunFrames(2);
        auto vip = Make<Manager::VipDataManager>();
        // Thirteen hours put the window one hour past its end. The reminder counts from the reset,
        // not from the old start: with a start at hour 0 it is due at hour 25, while the old start
        // would give hour 12, already past.
        clock->Advance(13h);
        ASSERT_TRUE(vip->CheckToResetData());
        int reminders = 0;
        for (const auto& entry : NotificationManager::Manager()->Schedule()->Pending()) {
            // Other notifications may be pending too, so only those with the subscription id
            // count, and there must be exactly one.
            if (entry.notification.id != NotificationManager::subscription_id) continue;
            ++reminders;
            EXPECT_EQ(entry.notification.deliveryTime, clock->UtcNow() + 12h);
        }
        EXPECT_EQ(reminders, 1);
    }
    Host::Notify::NotificationScheduler::SetFile({});
}

TEST_F(EconomyRecordsTest, AVipWindowStartThatDoesNotReadStartsANewWindow) {
    auto vip = Make<Manager::VipDataManager>();
    // None of these texts reads as a time. The check must then report a reset even though the
    // clock has not moved, and the score of 40 set each time proves that the reset took place.
    for (const char* start : {"", "0", "yesterday"}) {
        vip->SetScoreSave(40);
        vip->SetLastResetTime(start);
        EXPECT_TRUE(vip->CheckToResetData()) << start;
        EXPECT_EQ(vip->ScoreSave(), 0);
    }
}

TEST_F(EconomyRecordsTest, AnUnreadableVipRecordOpensAFreshWindow) {
    // The score is a text where a number belongs, which makes the whole record unreadable.
    Host::Preferences::SetString("vip_manager", R"({"scoreSave":"max"})");
    auto vip = Make<Manager::VipDataManager>();
    EXPECT_EQ(vip->ScoreSave(), 0);
    EXPECT_EQ(StoredTime::ParseCodeText(vip->LastResetTime()), Now());
    EXPECT_EQ(Stored("vip_manager.unreadable"), R"({"scoreSave":"max"})");
}

// --- free rewards ------------------------------------------------------------------------------

TEST_F(EconomyRecordsTest, FreeRewardFirstRunStartsBothWindowsNowWithoutSaving) {
    // Both starts are set to now in memory only. Unlike the VIP record, this one is not written
    // until something changes.
    auto free = Make<Manager::FreeDataManager>();
    EXPECT_EQ(free->FreeGemsAds(), 0);
    EXPECT_EQ(free->FreeCoinsAds(), 0);
    EXPECT_EQ(StoredTime::ParseCodeText(free->LastGemsAdsResetTime()), Now());
    EXPECT_EQ(StoredTime::ParseCodeText(free->LastCoinsAdsResetTime()), Now());
    EXPECT_FALSE(Host::Preferences::HasKey("free_manager"));
}

TEST_F(EconomyRecordsTest, FreeRewardCountsSaveThenCallTheirOneCallback) {
    auto free = Make<Manager::FreeDataManager>();
    int gems = 0, coins = 0;
    // The callback looks at the stored record itself, so it fails if it is called before the save.
    // The setter with 0 below changes nothing and must not reach it, which is why the first call
    // already finds a 1.
    free->SetOnFreeGemsAdsChanged([&] {
        ++gems;
        EXPECT_NE(Stored("free_manager").find(R"("FreeGemsAds":1)"), std::string::npos);  // saved first
    });
    free->SetOnFreeCoinsAdsChanged([&] { ++coins; });
    free->SetFreeGemsAds(0);
    EXPECT_EQ(gems, 0);
    free->SetFreeGemsAds(1);
    free->SetFreeCoinsAds(2);
    // Removing the callback stops the calls but not the saving: the count of 3 still appears in
    // the record, while coins stays at 1.
    free->RemoveFreeCoinsAdsChanged();
    free->SetFreeCoinsAds(3);
    EXPECT_EQ(gems, 1);
    EXPECT_EQ(coins, 1);
    const std::string start = free->LastGemsAdsResetTime();
    EXPECT_EQ(Stored("free_manager"), R"({"FreeGemsAds":1,"LastGemsAdsResetTime":")" + start +
                                          R"(","FreeCoinsAds":3,"LastCoinsAdsResetTime":")" + start + R"("})");
}

TEST_F(EconomyRecordsTest, FreeRewardWindowsMeasureFromTheirStoredStart) {
    // What the shops do: renew a window once more hours than its length have passed since its start.
    auto free = Make<Manager::FreeDataManager>();
    // These setters also save the window starts. Without a save, the reloaded manager would open
    // both windows at its own present moment and no time would seem to have passed.
    free->SetFreeCoinsAds(5);
    free->SetFreeGemsAds(5);
    clock->Advance(3h + 1s);
    clock->SetUtcOffset(5h);  // the windows measure instants, not wall readings

    auto reloaded = Make<Manager::FreeDataManager>();
    const auto elapsedHours = [&](const std::string& start) {
        // The cast to double comes before the division. With whole-number division, three hours
        // and one second would give 3 and fail the check for more than 3.0.
        return double(Now() - *StoredTime::ParseCodeText(start)) / StoredTime::TicksPerHour;
    };
    EXPECT_GT(elapsedHours(reloaded->LastCoinsAdsResetTime()), 3.0);  // the 3-hour coin window is over
    EXPECT_LT(elapsedHours(reloaded->LastGemsAdsResetTime()), 12.0);  // the 12-hour gem window is not
    // Only the coin window is renewed here, so the gem count of 5 must come through the next
    // reload untouched.
    reloaded->SetFreeCoinsAds(0);
    reloaded->SetLastCoinsAdsResetTime(StoredTime::ToCodeText(Now()));
    auto again = Make<Manager::FreeDataManager>();
    EXPECT_EQ(again->FreeCoinsAds(), 0);
    EXPECT_EQ(again->FreeGemsAds(), 5);
    EXPECT_DOUBLE_EQ(elapsedHours(again->LastCoinsAdsResetTime()), 0.0);
}

TEST_F(EconomyRecordsTest, AnUnreadableFreeRewardRecordStartsFreshWindows) {
    // The text breaks off after the colon, so it does not parse at all.
    Host::Preferences::SetString("free_manager", R"({"FreeGemsAds":)");
    auto free = Make<Manager::FreeDataManager>();
    EXPECT_EQ(free->FreeGemsAds(), 0);
    EXPECT_EQ(StoredTime::ParseCodeText(free->LastGemsAdsResetTime()), Now());
    EXPECT_EQ(Stored("free_manager.unreadable"), R"({"FreeGemsAds":)");
}

// --- hourly gift -------------------------------------------------------------------------------

TEST_F(EconomyRecordsTest, HourlyFirstRunFindsItsWindowOverAndIsWrittenAtOnce) {
    Host::Preferences::SetString("hourly_gift_saved", "1");
    Host::Preferences::SetString("last_reset_time_hourly_gift", "2");
    auto hourly = Make<Manager::HourlyDataManager>();
    EXPECT_EQ(hourly->SaveData().currentRewardIndex, 0);
    // A first run starts at the earliest moment and not at now, so a renewal period counted from
    // it has long passed and the first gift need not be waited for.
    EXPECT_EQ(hourly->SaveData().LastResetTime, StoredTime::MinValue);
    EXPECT_EQ(Stored("hourly_manager"), R"({"currentRewardIndex":0,"LastResetTime":"0001-01-01T00:00:00"})");
    EXPECT_FALSE(Host::Preferences::HasKey("hourly_gift_saved"));
    EXPECT_FALSE(Host::Preferences::HasKey("last_reset_time_hourly_gift"));
    // The earliest moment reads back as itself in any time zone.
    clock->SetUtcOffset(-7h);
    EXPECT_EQ(Make<Manager::HourlyDataManager>()->SaveData().LastResetTime, StoredTime::MinValue);
}

TEST_F(EconomyRecordsTest, HourlyResetAndSaveRoundTrip) {
    auto hourly = Make<Manager::HourlyDataManager>();
    // Reset and the edit through SaveData change only memory. The stored text keeps its first-run
    // values until Save is called, so a caller that leaves out Save loses both.
    hourly->Reset();
    hourly->SaveData().currentRewardIndex = 3;
    EXPECT_EQ(Stored("hourly_manager"), R"({"currentRewardIndex":0,"LastResetTime":"0001-01-01T00:00:00"})");
    hourly->Save();
    // The start is written as local time with its offset: 14:00 at +02:00 is 12:00 UTC. That is
    // enough to recover the instant exactly, as the eight-hour difference below shows.
    EXPECT_EQ(Stored("hourly_manager"), R"({"currentRewardIndex":3,"LastResetTime":"2024-03-10T14:00:00+02:00"})");
    clock->Advance(8h);  // the gift's renewal period
    auto reloaded = Make<Manager::HourlyDataManager>();
    EXPECT_EQ(reloaded->SaveData().currentRewardIndex, 3);
    EXPECT_EQ(Now() - reloaded->SaveData().LastResetTime, 8 * StoredTime::TicksPerHour);
}

TEST_F(EconomyRecordsTest, BrokenHourlyRecordsStartAWindowNowAndAreRewritten) {
    // The three texts break off early, hold a start that is no time, and hold the index as a text.
    // Each one starts the window now, not at the earliest moment as a first run does, so a broken
    // record does not make the gift due at once.
    for (const char* bad : {R"({"currentRewardIndex":)", R"({"LastResetTime":"soon"})", R"({"currentRewardIndex":"2"})"}) {
        SCOPED_TRACE(bad);
        Host::Preferences::DeleteKey("hourly_manager.unreadable");  // each case as the first
        Host::Preferences::SetString("hourly_manager", bad);
        auto hourly = Make<Manager::HourlyDataManager>();
        EXPECT_EQ(hourly->SaveData().currentRewardIndex, 0);
        EXPECT_EQ(hourly->SaveData().LastResetTime, Now());
        EXPECT_EQ(Stored("hourly_manager"), R"({"currentRewardIndex":0,"LastResetTime":"2024-03-10T14:00:00+02:00"})");
        EXPECT_EQ(Stored("hourly_manager.unreadable"), bad);
    }
}

// --- difficulty --------------------------------------------------------------------------------

TEST_F(EconomyRecordsTest, StreaksSetTheEnemysStrength) {
    struct Case {
        const char* results;  // W: victory, D: defeat
        int32_t win;
        int32_t lose;
        float factor;
        bool canAttack;
    };
    // A result of the other kind clears the running streak, so WWWD ends with 0 wins and 1 defeat.
    // The factor stays at 1.0 up to two wins, rises to 1.2, 1.3 and 1.4 for three, four and five,
    // and is still 1.4 at eight. One defeat gives 0.8, and from two on it is 0.5 and the enemy may
    // not attack.
    const Case cases[] = {
        {"", 0, 0, 1.0f, true},          {"W", 1, 0, 1.0f, true},       {"WW", 2, 0, 1.0f, true},
        {"WWW", 3, 0, 1.2f, true},       {"WWWW", 4, 0, 1.3f, true},    {"WWWWW", 5, 0, 1.4f, true},
        {"WWWWWWWW", 8, 0, 1.4f, true},  {"D", 0, 1, 0.8f, true},       {"DD", 0, 2, 0.5f, false},
        {"DDDD", 0, 4, 0.5f, false},     {"WWWD", 0, 1, 0.8f, true},    {"DDW", 1, 0, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        // Without this, the manager would load the streak left by the case before and count on
        // from there.
        Host::Preferences::DeleteKey("difficult_save");
        Manager::GameDifficultManager difficulty;
        EXPECT_TRUE(difficulty.Initialize().Result());
        for (const char* r = c.results; *r; ++r) *r == 'W' ? difficulty.OnVictory() : difficulty.OnDefeated();
        EXPECT_EQ(difficulty.WinChain(), c.win);
        EXPECT_EQ(difficulty.LoseChain(), c.lose);
        EXPECT_EQ(difficulty.GetEnemyPowerBooster(), c.factor);  // the exact 32-bit floats
        EXPECT_EQ(difficulty.CanEnemyAttack(), c.canAttack);

        // A second manager must find the same streaks, which shows that the results were stored as
        // they came in, with no separate call to save.
        Manager::GameDifficultManager reloaded;
        EXPECT_TRUE(reloaded.Initialize().Result());
        EXPECT_EQ(reloaded.WinChain(), c.win);
        EXPECT_EQ(reloaded.LoseChain(), c.lose);
    }
    // The record left over is that of the last case, DDW: the victory set the wins to 1 and
    // cleared the two defeats.
    EXPECT_EQ(Stored("difficult_save"), R"({"winChain":1,"loseChain":0})");
}

TEST_F(EconomyRecordsTest, UnreadableStreaksStartNew) {
    // A bool is not accepted as a count: true gives a streak of 0, not 1, and makes the record
    // unreadable. The defeat below then writes a normal record under the same key.
    Host::Preferences::SetString("difficult_save", R"({"winChain":true})");
    Manager::GameDifficultManager difficulty;
    EXPECT_TRUE(difficulty.Initialize().Result());
    EXPECT_EQ(difficulty.WinChain(), 0);
    EXPECT_EQ(Stored("difficult_save.unreadable"), R"({"winChain":true})");
    difficulty.OnDefeated();
    EXPECT_EQ(Stored("difficult_save"), R"({"winChain":0,"loseChain":1})");
}

}  // namespace
}  // namespace Ironvale::Testing
