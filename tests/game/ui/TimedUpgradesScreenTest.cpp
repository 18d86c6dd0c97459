// Timed skill upgrades as the upgrade screen runs them: buying, waiting, completing, the queue
// of two, the three ways to finish early, the reminders and the mercenaries' shared list.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/manager/StoredTime.h"
#include "game/manager/UpgradeTimingInfo.h"
#include "tests/game/ui/UpgradeScreenTest.h"

namespace Ironvale::Testing {
namespace {

using namespace std::chrono_literals;
using Manager::StoredTime;

// Adds short ways to read the timing panel and the scheduled reminders. The tests move time in
// three ways: Wait goes second by second with frames, Jump leaps and runs one second of frames,
// and a bare clock->Advance moves wall time with no frame at all, so that a press right after it
// works from the new time.
class TimedUpgradesScreenTest : public UpgradeScreenTest {
protected:
    static constexpr const char* kTiming = "Frame/Skill/Timing/";

    // Active fails the test when the path does not exist, so a misspelled panel name cannot pass
    // as a hidden panel.
    bool Showing(DialogUpgrade* screen, const char* panel) { return Active(screen, std::string(kTiming) + panel); }
    // Reads the text without asking whether the panel is shown; check Showing as well where that
    // matters.
    std::string Countdown(DialogUpgrade* screen) { return TextAt(screen, std::string(kTiming) + "Countdown/Time"); }
    // A reminder's id is the hash of its name, here the unit type followed by the skill index:
    // "Sword1" is skill 1 of the sword.
    static int ReminderOf(const char* name) { return NotificationManager::HashString(name); }
    static bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

TEST_F(TimedUpgradesScreenTest, ABoughtSkillPaysTheTablePriceAndLevelsUpWhenItsTimeHasCome) {
    Give(10000);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The price is read from the table, so the test holds when the balance changes.
    const int32_t price = TableSkill(EntityType::Sword, 1).price;
    ASSERT_TRUE(Buy(screen, EntityType::Sword, 1));

    EXPECT_EQ(wallet->Coins(), 10000 - price);
    ASSERT_EQ(timing->GetCurrentUpgradeSkills().size(), 1u);
    // A reference into the service's own list. It must not be read after the waits below, which
    // take the record out of the list.
    const UpgradeTimingInfo& info = timing->GetCurrentUpgradeSkills()[0];
    EXPECT_EQ(info.endTime - info.startTime, 2 * StoredTime::TicksPerMinute);  // level 1 takes two minutes
    EXPECT_TRUE(Has(Reminders(), ReminderOf("Sword1")));
    EXPECT_TRUE(Row(screen, EntityType::Sword)->Skill(1)->IsUpgrading());
    EXPECT_TRUE(Showing(screen, "Countdown"));
    EXPECT_TRUE(Showing(screen, "SkipFree"));
    EXPECT_FALSE(Interactable(screen, "Frame/Skill/Buy/Upgrade"));

    // The upgrade lasts 120 s. After 119 s one second is left, yet the panel reads "2s": the shown
    // time is the time left plus one second. The next two seconds carry the clock past the end.
    Wait(119s);
    EXPECT_EQ(Level(EntityType::Sword, 1), 0);
    EXPECT_EQ(Countdown(screen), "2s");
    Wait(2s);
    EXPECT_EQ(Level(EntityType::Sword, 1), 1);
    EXPECT_TRUE(timing->GetCurrentUpgradeSkills().empty());
    // The store, the row's button and the level text hold the level separately, so each is checked
    // after the completion.
    EXPECT_EQ(Row(screen, EntityType::Sword)->Skill(1)->Skill(), 1);
    EXPECT_FALSE(Row(screen, EntityType::Sword)->Skill(1)->IsUpgrading());
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Level"), "Level 1");
    EXPECT_FALSE(Has(Reminders(), ReminderOf("Sword1")));
    // The panel follows the finished record: no countdown and no offer left behind.
    for (const char* panel : {"Countdown", "SkipFree", "SkipAd", "SkipGems", "QueueFull"}) EXPECT_FALSE(Showing(screen, panel)) << panel;
    EXPECT_TRUE(Interactable(screen, "Frame/Skill/Buy/Upgrade"));
    EXPECT_EQ(wallet->Coins(), 10000 - price);
    Close(screen);
}

TEST_F(TimedUpgradesScreenTest, EachLevelTakesTwoMinutesMoreThanTheOneBefore) {
    Give(100000);
    struct Case {
        int from;
        std::chrono::minutes lasts;
    };
    // An upgrade from level n takes 2 * (n + 1) minutes: from 0 it is 2, from 4 it is 10, from 9
    // it is 20. The cases must stay in rising order, since the same skill is used throughout and
    // SetLevel cannot lower it: the first case leaves it at 1, where the second begins.
    const Case cases[] = {{0, 2min}, {1, 4min}, {4, 10min}, {9, 20min}};
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        SetLevel(EntityType::Giant, 0, c.from);
        ASSERT_TRUE(Buy(screen, EntityType::Giant, 0));
        ASSERT_EQ(timing->GetCurrentUpgradeSkills().size(), 1u);
        // A copy, unlike a reference into the list, stays valid when the record is removed.
        const UpgradeTimingInfo info = timing->GetCurrentUpgradeSkills()[0];
        EXPECT_EQ(info.currentLevel, c.from);
        EXPECT_EQ(info.endTime - info.startTime, std::chrono::duration_cast<std::chrono::minutes>(c.lasts).count() *
                                                     StoredTime::TicksPerMinute);
        // The jump lands on the end time itself, and the level is expected to rise there: reaching
        // the end is enough, passing it is not needed.
        Jump(c.lasts);
        EXPECT_EQ(Level(EntityType::Giant, 0), c.from + 1);
    }
    Close(screen);
}

TEST_F(TimedUpgradesScreenTest, TwoUpgradesRunAtMostAndATheThirdTakesNoCoins) {
    Give(10000);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Buy(screen, EntityType::Sword, 0));
    ASSERT_TRUE(Buy(screen, EntityType::Miner, 0));
    // The balance after two paid upgrades; the refused third one must leave it as it is.
    const int32_t coins = wallet->Coins();
    EXPECT_EQ(Running(), 2u);

    // A third skill: the queue-full notice, and Buy neither pays nor starts.
    ASSERT_TRUE(PressSkill(screen, EntityType::Giant, 0));
    EXPECT_TRUE(Showing(screen, "QueueFull"));
    EXPECT_FALSE(Showing(screen, "Countdown"));
    // The press has to succeed. With a full queue the button still takes it, and the refusal comes
    // from the code behind the button, unlike a skill that is already upgrading, whose button is
    // not interactable.
    ASSERT_TRUE(PressOn(screen, "Frame/Skill/Buy/Upgrade"));
    EXPECT_EQ(wallet->Coins(), coins);
    EXPECT_EQ(Running(), 2u);
    EXPECT_FALSE(Row(screen, EntityType::Giant)->Skill(0)->IsUpgrading());

    // One ends: a place is free again.
    Wait(121s);
    // Both upgrades were bought at the same wall time and take two minutes, so 121 s end the two
    // together and the count drops from 2 to 0.
    EXPECT_EQ(Running(), 0u);
    ASSERT_TRUE(PressSkill(screen, EntityType::Giant, 0));
    EXPECT_FALSE(Showing(screen, "QueueFull"));
    ASSERT_TRUE(PressOn(screen, "Frame/Skill/Buy/Upgrade"));
    EXPECT_EQ(Running(), 1u);
    Close(screen);
}

TEST_F(TimedUpgradesScreenTest, ASkillThatIsUpgradingCannotBeBoughtAgain) {
    Give(10000);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Buy(screen, EntityType::Spear, 2));
    const int32_t coins = wallet->Coins();
    // Neither the button (not interactable) nor its handler sells it twice.
    EXPECT_FALSE(Interactable(screen, "Frame/Skill/Buy/Upgrade"));
    // Calls the handler directly, as a disabled button would not let a press through. The call on
    // Control() below goes one layer deeper, so the refusal is checked in the screen and in the
    // control it uses.
    screen->OnUpgradeButtonClicked();
    EXPECT_EQ(wallet->Coins(), coins);
    EXPECT_EQ(Running(), 1u);
    ASSERT_NE(screen->Control(), nullptr);
    EXPECT_FALSE(screen->Control()->OnUpgradeButtonClick(EntityType::Spear, 2));
    EXPECT_EQ(Running(), 1u);

    Wait(121s);
    EXPECT_EQ(Level(EntityType::Spear, 2), 1);
    Close(screen);
}

TEST_F(TimedUpgradesScreenTest, FinishingEarlyIsFreeBelowLevelTwoThenAnAdUpToTenMinutesThenGems) {
    struct Case {
        const char* name;
        // The levels reached in one case stay in the store for the next, and SetLevel can only
        // raise them, so a skill used twice could start at the wrong level.
        Engine::Entities::EntityType type;  // each case its own skill
        int from;                       // the level before the upgrade
        std::chrono::seconds after;     // selected this long after the purchase
        FakeAds::Outcome ad;
        int gems;
        const char* pressed;            // the offer pressed
        bool finished;
        int gemsLeft;
        const char* notice;
    };
    using O = FakeAds::Outcome;
    using E = Engine::Entities::EntityType;
    // The time shown when the skill is selected picks the offer. From level 4 the upgrade takes 10
    // minutes; 2 s later 599 s are shown, within the ten minutes an ad covers. From level 5 it
    // takes 12 minutes, shown as 721 s, which is past the ad's limit and costs 721 / 60 = 12 gems.
    // So 12 gems just suffice and 11 do not.
    const Case cases[] = {
        {"free at level 0", E::Statue, 0, 0s, O::Granted, 0, "SkipFree", true, 0, nullptr},
        {"free at level 1", E::Miner, 1, 0s, O::Granted, 0, "SkipFree", true, 0, nullptr},
        {"ad watched", E::Sword, 4, 2s, O::Granted, 0, "SkipAd", true, 0, nullptr},
        {"ad closed early", E::Archer, 4, 2s, O::ClosedEarly, 0, "SkipAd", false, 0, "cancel_video"},
        {"no ad", E::Spear, 4, 2s, O::NoVideo, 0, "SkipAd", false, 0, "no_video"},
        {"gems, exactly enough", E::Wizard, 5, 0s, O::Granted, 12, "SkipGems", true, 0, nullptr},
        {"gems, one short", E::Giant, 5, 0s, O::Granted, 11, "SkipGems", false, 11, "not_enough_gems"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case with an empty list, so that Running() counts this case's upgrade alone.
        timing->GetCurrentUpgradeSkills().clear();
        Give(100000, c.gems);
        ads->outcome = c.ad;
        ads->categories.clear();
        const EntityType type = c.type;
        const int index = 0;
        SetLevel(type, index, c.from);
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(Buy(screen, type, index));
        const int32_t coins = wallet->Coins();
        // No frame runs here. Selecting the skill again makes the panel work out the countdown and
        // the offer from the new wall time.
        clock->Advance(c.after);
        ASSERT_TRUE(PressSkill(screen, type, index));
        // Exactly one of the three offers may show at a time, so the other two are checked to be
        // hidden.
        for (const char* offer : {"SkipFree", "SkipAd", "SkipGems"})
            EXPECT_EQ(Showing(screen, offer), std::string(offer) == c.pressed) << offer;

        ASSERT_TRUE(PressOn(screen, std::string(kTiming) + c.pressed));
        EXPECT_EQ(Level(type, index), c.from + (c.finished ? 1 : 0));
        EXPECT_EQ(Running(), c.finished ? 0u : 1u);
        EXPECT_EQ(wallet->Gems(), c.gemsLeft);
        EXPECT_EQ(wallet->Coins(), coins);
        // The facade is asked once for an ad whatever comes of it, also when there is no video or
        // the ad is closed early.
        EXPECT_EQ(ads->categories.size(), std::string(c.pressed) == "SkipAd" ? 1u : 0u);
        if (!ads->categories.empty()) {
            EXPECT_EQ(ads->categories.back(), "dialog_shop_upgrade");
        }
        const std::vector<std::string> notices = Notices();
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1u);
            // Compared with the catalogue's text for the key, so rewording the notice does not
            // break the test.
            EXPECT_EQ(notices[0], Host::I18n::Catalogue::Get(c.notice));
        } else {
            EXPECT_TRUE(notices.empty());
        }
        if (c.finished) {
            EXPECT_FALSE(Showing(screen, "Countdown"));
        }
        // The notice closes; an upgrade still running ends on its own, and a finished one stays
        // finished (the level rose once).
        for (auto* notice : canvas->gameObject()->GetComponentsInChildren<Dialog::DialogNotEnough>()) notice->OnOkButtonClicked();
        driver.RunFrames(10, 0.05f);
        // Jump completes upgrades through one second of game time, which would not pass at a time
        // scale of 0.
        Host::Time::SetTimeScale(1);
        // Thirty minutes outlast the longest upgrade here, 12 minutes. A case that failed to
        // finish early now rises by itself, and one that did finish has no record left to raise it
        // again, so both end at from + 1.
        Jump(30min);
        EXPECT_EQ(Level(type, index), c.from + 1);
        Close(screen);
    }
}

TEST_F(TimedUpgradesScreenTest, TheOfferFollowsTheTimeLeftAndTheGemPriceIsTheWholeMinutes) {
    struct Case {
        int from;
        std::chrono::seconds after;
        const char* text;
        bool ad;
        int gems;
    };
    // The shown seconds are the duration minus the delay plus one. From level 5 with 61 s gone
    // that is 720 - 61 + 1 = 660, written "11:0s" and priced at 11 gems. The ad's limit includes
    // 600 s; at 601 s the price is 601 / 60 = 10 gems, with the remainder dropped.
    const Case cases[] = {
        {4, 2s, "9:59s", true, 0},    // 599 s shown: 9.98 minutes
        {4, 1s, "10:0s", true, 0},    // 600 s: exactly ten minutes still by ad
        {4, 0s, "10:1s", false, 10},  // 601 s
        {5, 0s, "12:1s", false, 12},  // 721 s
        {5, 61s, "11:0s", false, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Dropping the record without completing it keeps the archer at the level the case before
        // used, so three cases in a row can start from level 4.
        timing->GetCurrentUpgradeSkills().clear();
        Give(100000);
        SetLevel(EntityType::Archer, 0, c.from);
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(Buy(screen, EntityType::Archer, 0));
        clock->Advance(c.after);
        ASSERT_TRUE(PressSkill(screen, EntityType::Archer, 0));
        EXPECT_EQ(Countdown(screen), c.text);
        EXPECT_EQ(Showing(screen, "SkipAd"), c.ad);
        EXPECT_EQ(Showing(screen, "SkipGems"), !c.ad);
        if (!c.ad) {
            EXPECT_EQ(TextAt(screen, std::string(kTiming) + "SkipGems/Amount"), std::to_string(c.gems));
        }
        Close(screen);
        SetLevel(EntityType::Archer, 0, 0);
    }
}

TEST_F(TimedUpgradesScreenTest, TimeTextsWriteTheComponentsWithoutLeadingZeros) {
    struct Case {
        Utils::TimeSpan span;
        const char* text;
    };
    // Leading parts that are zero are left out, but a zero after a larger part is written: 1 h 30
    // s gives "1:0:30s". The hour is the component within the day, so 25 h 1 min reads "1:1:0s".
    // Fractions of a second are cut, not rounded: 1500 ms is "1s".
    const Case cases[] = {{1h + 30s, "1:0:30s"}, {4min + 5s, "4:5s"}, {9s, "9s"},       {0s, "0s"},
                          {59min + 59s, "59:59s"}, {25h + 1min, "1:1:0s"}, {1500ms, "1s"}};
    for (const Case& c : cases) EXPECT_EQ(::UpgradeControl::ConvertTimeSpanToString(c.span), c.text) << c.text;
}

TEST_F(TimedUpgradesScreenTest, AnUpgradeThatEndedWhileClosedCompletesOnceWhenTheScreenOpensOrTheMenuStarts) {
    Give(10000);
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu start" : "screen opening");
        timing->GetCurrentUpgradeSkills().clear();
        // A different unit for each pass, because the first pass leaves its skill at level 1 and
        // both need to start from 0.
        const EntityType type = byMenu ? EntityType::Statue : EntityType::Miner;
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(Buy(screen, type, 3));
        Close(screen);
        // The upgrade takes two minutes, so it is due a minute before this jump ends.
        Jump(3min);
        EXPECT_EQ(Level(type, 3), 0);  // nothing open to complete it
        if (byMenu) {
            Engine::Strategy::Skill::DefaultSkillManager skills(*preload);
            // Makes the call directly in place of a menu start. It returns how many upgrades it
            // completed, so the second call must find nothing left to do.
            EXPECT_EQ(::UpgradeControl::CompleteDueUpgrades(*timing, skills, upgrades.get()), 1);
            EXPECT_EQ(::UpgradeControl::CompleteDueUpgrades(*timing, skills, upgrades.get()), 0);
        }
        const int32_t levelBefore = Level(type, 3);
        EXPECT_EQ(levelBefore, byMenu ? 1 : 0);
        screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Level(type, 3), 1);
        EXPECT_EQ(Row(screen, type)->Skill(3)->Skill(), 1);  // the row read the new level
        // The emptied list has to reach the preferences too, or a later load would find the
        // finished upgrade again.
        EXPECT_EQ(Host::Preferences::GetString("upgrade_info", ""), "[]");
        Close(screen);
    }
}

TEST_F(TimedUpgradesScreenTest, AMercenaryUpgradeCompletesWhicheverEmpireIsSelected) {
    Give(20000, 0, 12);
    HireMercenary("minotaur");
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Mercenary()->EntityType(), EntityType::Minotaur);
    const int32_t price = TableSkill(EntityType::Minotaur, 0).price;
    ASSERT_TRUE(Buy(screen, EntityType::Minotaur, 0));
    EXPECT_EQ(wallet->Coins(), 20000 - price);
    // A mercenary's record goes into the shared list and leaves the selected empire's list empty,
    // while the coins come from the same wallet.
    EXPECT_TRUE(timing->GetCurrentUpgradeSkills().empty());
    EXPECT_EQ(timing->GetMercenaryUpgradeSkills().size(), 1u);
    // The save names the unit by its number, and the minotaur is expected to be 15. Renumbering
    // the unit types would make saved records point to another unit.
    EXPECT_NE(Host::Preferences::GetString("mercenary-upgrade-info", "").find("\"entityType\":15"), std::string::npos);
    Close(screen);

    // Another empire is chosen before the upgrade ends; its screen completes it.
    SelectEmpire("roman");
    // Set again after the change of empire, since the stores follow the selected empire and the
    // mercenary panel needs level 10.
    levels->Setlevel(12);
    Jump(3min);
    screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Level(EntityType::Minotaur, 0), 1);
    EXPECT_EQ(mercenaryUpgrades->GetTotalSkill(EntityType::Minotaur), 1);
    // The level must land in the mercenaries' store and leave no entry in the Roman one.
    EXPECT_TRUE(upgrades->GetSkills().find(EntityType::Minotaur) == upgrades->GetSkills().end());
    EXPECT_EQ(screen->Mercenary()->Skill(0)->Skill(), 1);
    EXPECT_EQ(Running(), 0u);
    Close(screen);
}

TEST_F(TimedUpgradesScreenTest, AMercenaryRecordLeftInAnEmpiresListMovesToTheSharedListAndCompletes) {
    // An older save kept the werewolf's upgrade in the viking list.
    const UpgradeTimingInfo old(EntityType::Werewolf, 2, 0, StoredTime::Now() - 5 * StoredTime::TicksPerMinute,
                                StoredTime::Now() + StoredTime::TicksPerMinute, 0.1f);
    // Written before the empire is selected, so the record is there when the viking list is read.
    // The saved value is a JSON array, here with one record that ends in a minute.
    Host::Preferences::SetString("upgrade_info_viking", "[" + Host::Json::Dump(old.ToJson()) + "]");
    SelectEmpire("viking");
    Give(1000, 0, 12);
    HireMercenary("werewolf");
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(timing->GetCurrentUpgradeSkills().empty());
    EXPECT_EQ(timing->GetMercenaryUpgradeSkills().size(), 1u);
    // The move must also be saved: a record left in the viking list could be moved a second time.
    EXPECT_EQ(Host::Preferences::GetString("upgrade_info_viking", ""), "[]");
    SelectEmpire("base");
    // The record had 60 s to run when it was made, so 61 s carry it past its end, now with another
    // empire selected.
    Wait(61s);
    EXPECT_EQ(Level(EntityType::Werewolf, 2), 1);
    Close(screen);
}

TEST_F(TimedUpgradesScreenTest, LevelsNeverPassTheSkillsMaximum) {
    Give(100000);
    const auto& skill = TableSkill(EntityType::Sword, 3);
    SetLevel(EntityType::Sword, 3, skill.max - 1);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Buy(screen, EntityType::Sword, 3));
    // An upgrade from max - 1 takes 2 * max minutes, so thirty minutes cover a maximum of up to
    // 15.
    Jump(30min);
    EXPECT_EQ(Level(EntityType::Sword, 3), skill.max);
    ASSERT_TRUE(PressSkill(screen, EntityType::Sword, 3));
    EXPECT_FALSE(Interactable(screen, "Frame/Skill/Buy/Upgrade"));
    EXPECT_TRUE(Active(screen, "Frame/Skill/Buy/Max"));
    EXPECT_FALSE(Active(screen, "Frame/Skill/Buy/Price"));
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Level"), "Level " + std::to_string(skill.max));
    const int32_t coins = wallet->Coins();
    screen->OnUpgradeButtonClicked();
    EXPECT_EQ(wallet->Coins(), coins);
    EXPECT_EQ(Running(), 0u);
    Close(screen);

    // A stored record of a skill at its maximum ends without raising it.
    const UpgradeTimingInfo stale(EntityType::Sword, 3, skill.max - 1, StoredTime::Now() - StoredTime::TicksPerHour,
                                  StoredTime::Now() - StoredTime::TicksPerMinute, 0.2f);
    // Put straight into the list, since the screen would not sell a skill at its maximum. The
    // record ended a minute ago, so opening the screen has to deal with it.
    timing->GetCurrentUpgradeSkills().push_back(stale);
    // Must exist before the screen opens, because the line counted below is logged during the
    // opening.
    Host::LogCapture log;
    screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Level(EntityType::Sword, 3), skill.max);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(log.Count("at its maximum"), 1);
    Close(screen);
}

TEST_F(TimedUpgradesScreenTest, TheCountdownRunsOnGameTimeAndStandsStillWhilePaused) {
    Give(10000);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Buy(screen, EntityType::Archer, 2));
    const std::string first = Countdown(screen);
    Host::Time::SetTimeScale(0);
    // Forty frames of 0.25 s would be ten seconds at normal speed; at time scale 0 the text must
    // not move.
    driver.RunFrames(40, 0.25f);
    EXPECT_EQ(Countdown(screen), first);
    Host::Time::SetTimeScale(1);
    // 1.25 s of game time is enough for one once-a-second update wherever in the second the pause
    // began. The wall clock is not advanced in this test, so the new text comes from game time
    // alone.
    driver.RunFrames(5, 0.25f);
    EXPECT_NE(Countdown(screen), first);
    Close(screen);
}

}  // namespace
}  // namespace Ironvale::Testing
