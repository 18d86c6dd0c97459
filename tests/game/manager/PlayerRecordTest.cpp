/*
 * Checks the stored player state reached through Record, Module and MercenaryManager: the chosen
 * empire, unlocks, gems, coins, counters and language. Most tests change a value through one of
 * these, then compare the raw stored text or read it back through another, since they share the
 * same preferences. Events are counted to pin down when a change is announced and when it is not.
 * Running Initialize() again, or building a second MercenaryManager, shows what is read back from
 * storage.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTest.h"
#include "game/MercenaryManager.h"
#include "game/Module.h"
#include "game/Record.h"
#include "host/i18n/Catalogue.h"

namespace Ironvale::Testing {
namespace {

class PlayerRecordTest : public ShellTest {};

TEST_F(PlayerRecordTest, AFreshInstallIsTheBasicArmyWithOnlyItUnlocked) {
    EXPECT_EQ(Record::SelectedEmpire(), "base");
    EXPECT_TRUE(Record::IsBaseEmpire());
    EXPECT_FALSE(Record::IsRoman() || Record::IsViking() || Record::IsJapan() || Record::IsEgypt() ||
                 Record::IsMongolia());
    ModuleEmpire& empire = Module::Empire();
    EXPECT_TRUE(empire.IsEmpireUnlocked("base"));
    // An empty id means the basic army, so it counts as unlocked like "base".
    EXPECT_TRUE(empire.IsEmpireUnlocked(""));
    for (const char* id : {"roman", "viking", "japan", "egypt", "mongolia"}) EXPECT_FALSE(empire.IsEmpireUnlocked(id));
    EXPECT_EQ(Record::Tutorial2BoosterAmbushRetrack(), 0);
    EXPECT_EQ(Record::CompleteInterstitial(), 0);
    EXPECT_EQ(Record::CompleteRewarded(), 0);
}

TEST_F(PlayerRecordTest, InitializeMakesAnEmptySelectionTheBasicArmy) {
    Record::SetSelectedEmpire("");
    // The empty selection already behaves as the basic army; Initialize() then also stores the
    // name, and leaves a selection that is not empty alone.
    EXPECT_TRUE(Record::IsBaseEmpire());
    Module::Empire().Initialize();
    EXPECT_EQ(Stored("SelectedEmpire"), "base");
    Record::SetSelectedEmpire("egypt");
    Module::Empire().Initialize();
    EXPECT_EQ(Record::SelectedEmpire(), "egypt");
    EXPECT_TRUE(Record::IsEgypt());
}

TEST_F(PlayerRecordTest, ATrialLendsAnEmpireWithoutTouchingTheStoredChoice) {
    Record::SetSelectedEmpire("roman");
    int trialEvents = 0;
    const int id = Record::OnTrialChanged().Subscribe([&] { ++trialEvents; });

    Record::SetTrialEmpire("viking");
    // Saved while the trial is still off, so the remembered empire is "roman" and not the one on
    // loan.
    Record::SaveEmpire();
    Record::SetIsTrial(true);
    EXPECT_EQ(Record::SelectedEmpire(), "viking");
    EXPECT_TRUE(Record::IsViking());
    EXPECT_FALSE(Record::IsRoman());
    EXPECT_EQ(Module::Empire().Value(), "viking");
    // A selection made during a trial is dropped: the stored value stays "roman" and reads still
    // give the trial empire.
    Record::SetSelectedEmpire("japan");
    EXPECT_EQ(Stored("SelectedEmpire"), "roman");
    EXPECT_EQ(Record::SelectedEmpire(), "viking");

    // The trial ends before the reset, because a selection is not stored while one is running.
    Record::SetIsTrial(false);
    Record::ResetEmpire();
    EXPECT_EQ(Record::SelectedEmpire(), "roman");
    EXPECT_EQ(Record::SavedEmpire(), "roman");
    Record::SetIsTrial(false);  // unchanged, still announced
    // One event for each call of SetIsTrial: on, off, and off again without a change.
    EXPECT_EQ(trialEvents, 3);
    // The events outlive the test while the callback refers to its local counter, so the
    // subscription has to be removed here.
    Record::OnTrialChanged().Unsubscribe(id);
}

TEST_F(PlayerRecordTest, EmpireValueAnnouncesOnlyChanges) {
    int changes = 0;
    const int id = Module::Empire().EventChanged().Subscribe([&] { ++changes; });
    // "base" is already the value, so setting it must stay silent.
    Module::Empire().SetValue("base");
    EXPECT_EQ(changes, 0);
    Module::Empire().SetValue("japan");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Module::Empire().IsJapan());
    // During a trial the event is raised but nothing is stored.
    Record::SetTrialEmpire("egypt");
    Record::SetIsTrial(true);
    // The count still rises to 2 here although the stored choice remains "japan", so listeners
    // cannot take the event as proof of a saved change.
    Module::Empire().SetValue("mongolia");
    EXPECT_EQ(changes, 2);
    Record::SetIsTrial(false);
    EXPECT_EQ(Stored("SelectedEmpire"), "japan");
    Module::Empire().EventChanged().Unsubscribe(id);
}

TEST_F(PlayerRecordTest, SoldiersUnlockPerEmpireInOrder) {
    ModuleEmpire& empire = Module::Empire();
    // These three need no entry in the unlock list.
    for (const char* always : {"statue", "miner", "sword"}) EXPECT_TRUE(empire.IsSoldierUnlocked(always));
    EXPECT_FALSE(empire.IsSoldierUnlocked("archer"));
    empire.UnlockSoldier("archer");
    empire.UnlockSoldier("spear");
    EXPECT_EQ(Stored("unlocked-soldier-base"), "archer&spear");
    EXPECT_TRUE(empire.IsSoldierUnlocked("archer"));
    EXPECT_TRUE(empire.IsSoldierUnlocked("spear"));
    // Names are compared whole; a plain text search in "archer&spear" would wrongly find "arch".
    EXPECT_FALSE(empire.IsSoldierUnlocked("arch"));
    EXPECT_EQ(empire.UnlockedSoldier(), (std::vector<std::string>{"archer", "spear"}));

    Record::SetSelectedEmpire("roman");
    // The key includes the selected empire, so switching to "roman" starts from a separate list in
    // which "archer" is locked.
    EXPECT_EQ(empire.UnlockedSoldierKey(), "unlocked-soldier-roman");
    EXPECT_FALSE(empire.IsSoldierUnlocked("archer"));
    // Stray separators produce empty names at both ends; they are kept in the list and do not hide
    // the valid entry between them.
    Host::Preferences::SetString("unlocked-soldier-roman", "&catapult&");
    EXPECT_EQ(empire.UnlockedSoldier(), (std::vector<std::string>{"", "catapult", ""}));
    EXPECT_TRUE(empire.IsSoldierUnlocked("catapult"));
}

TEST_F(PlayerRecordTest, UnlockingAnEmpireCountsItOnce) {
    // Creates the record with a count of 0, which the unlocks below then raise.
    Module::User().Initialize();
    EXPECT_EQ(Stored("UserMetadata"), R"({"show-dialog-empire-count":0})");
    Module::Empire().UnlockEmpire("roman");
    // A repeated unlock finds the empire already open and must not raise the count to 2.
    Module::Empire().UnlockEmpire("roman");
    EXPECT_EQ(Host::Preferences::GetInt("roman-empire-unlocked", 0), 1);
    EXPECT_TRUE(Module::Empire().IsEmpireUnlocked("roman"));
    EXPECT_EQ(Module::User().UnlockedEmpireCount(), 1);
    Module::Empire().UnlockEmpire("egypt");
    EXPECT_EQ(Stored("UserMetadata"), R"({"show-dialog-empire-count":2})");
    // Reads the record from storage again, so the 2 that follows is the saved count.
    Module::Record().Initialize();
    EXPECT_EQ(Module::User().UnlockedEmpireCount(), 2);
}

TEST_F(PlayerRecordTest, UserRecordReadsAbsentAndUnreadableTextAsNone) {
    // The JSON is well formed but the count is text, so the record as a whole reads as none. The
    // original is kept under the ".unreadable" key before a new record replaces it.
    Host::Preferences::SetString("UserMetadata", R"({"show-dialog-empire-count":"two"})");
    Module::Record().Initialize();
    EXPECT_FALSE(Module::Record().User().has_value());
    EXPECT_EQ(Stored("UserMetadata.unreadable"), R"({"show-dialog-empire-count":"two"})");
    Module::User().Initialize();
    EXPECT_EQ(Stored("UserMetadata"), R"({"show-dialog-empire-count":0})");

    // Empty text counts as no record as well, and the valid text after it shows that a later
    // Initialize() recovers.
    Host::Preferences::SetString("UserMetadata", "");
    Module::Record().Initialize();
    EXPECT_FALSE(Module::Record().User().has_value());
    Host::Preferences::SetString("UserMetadata", R"({"show-dialog-empire-count":3})");
    Module::Record().Initialize();
    EXPECT_EQ(Module::User().UnlockedEmpireCount(), 3);
}

TEST_F(PlayerRecordTest, TrySpendGemSpendsOnlyWhatThereIs) {
    auto wallet = MakeWallet();
    struct Case {
        int32_t gems;
        bool spent;
        int32_t left;
    };
    // One below the price, exactly the price and one above it: 4 is refused and left untouched, 5
    // goes to 0 and 6 to 1.
    for (const Case& c : {Case{4, false, 4}, Case{5, true, 0}, Case{6, true, 1}}) {
        Record::SetGem(c.gems);
        EXPECT_EQ(Record::TrySpendGem(5), c.spent) << c.gems;
        EXPECT_EQ(Record::Gem(), c.left);
        // The wallet is asked as well, so Record and the wallet cannot drift apart unnoticed.
        EXPECT_EQ(wallet->Gems(), c.left);
    }
}

TEST_F(PlayerRecordTest, CoinsGoThroughTheWalletAndItsMirrorReportsPreviousAndNew) {
    auto wallet = MakeWallet();
    std::vector<std::pair<int32_t, int32_t>> mirrored;
    std::vector<int32_t> events;
    const int mirrorId = Module::User().EventCoinChanged().Subscribe(
        [&](int32_t before, int32_t after) { mirrored.emplace_back(before, after); });
    const int eventId = Record::EventCoinChanged().Subscribe([&](int32_t coins) { events.push_back(coins); });
    Record::SetCoin(4200);
    Record::SetCoin(4100);
    // The same amount again raises neither event, hence two entries in each list after three
    // calls.
    Record::SetCoin(4100);
    Module::User().EventCoinChanged().Unsubscribe(mirrorId);
    Record::EventCoinChanged().Unsubscribe(eventId);
    EXPECT_EQ(Record::Coin(), 4100);
    EXPECT_EQ(Module::User().Coin(), 4100);
    EXPECT_EQ(events, (std::vector<int32_t>{4200, 4100}));
    ASSERT_EQ(mirrored.size(), 2u);
    // Only the new amount is checked, since the previous one is the wallet's opening balance. The
    // second pair pins both sides: 4200 before and 4100 after.
    EXPECT_EQ(mirrored[0].second, 4200);
    EXPECT_EQ(mirrored[1], std::make_pair(4200, 4100));
}

TEST_F(PlayerRecordTest, StoredCountersAndLanguage) {
    Record::SetTutorial2BoosterAmbushRetrack(1);
    Record::SetCompleteInterstitial(4);
    Record::SetCompleteRewarded(9);
    EXPECT_EQ(Host::Preferences::GetInt("Tutorial2BoosterAmbushRetrack", 0), 1);
    EXPECT_EQ(Host::Preferences::GetInt("complete-interstitial", 0), 4);
    EXPECT_EQ(Host::Preferences::GetInt("complete-rewarded", 0), 9);

    int changes = 0;
    const int id = Module::Language().EventChanged().Subscribe([&] { ++changes; });
    Module::Language().SetValue("vi");
    // Unlike the empire value, the language announces every call, even one that changes nothing,
    // so the count below is 2.
    Module::Language().SetValue("vi");
    Module::Language().EventChanged().Unsubscribe(id);
    EXPECT_EQ(Stored("langue"), "vi");
    EXPECT_EQ(Host::I18n::Catalogue::Locale(), "vi");
    EXPECT_EQ(changes, 2);
    // The catalogue's language is process-wide and would otherwise stay Vietnamese for the tests
    // that follow.
    Host::I18n::Catalogue::Reset();
}

TEST_F(PlayerRecordTest, MercenariesUnlockInOrderAndSelectOnChange) {
    MercenaryManager mercenaries;
    // Constructing a manager makes it the current instance, with no separate registration step.
    EXPECT_EQ(MercenaryManager::Instance(), &mercenaries);
    EXPECT_TRUE(mercenaries.UnlockedMercenaries().empty());
    EXPECT_TRUE(mercenaries.IsEmpty());
    std::vector<std::string> calls;
    mercenaries.EventMercenaryUnlocked().Subscribe([&](const std::string& id) { calls.push_back("unlocked " + id); });
    mercenaries.EventMercenaryUnlockedUI().Subscribe([&] { calls.push_back("ui"); });
    mercenaries.EventMercenaryChanged().Subscribe([&](const std::string& id) { calls.push_back("changed " + id); });
    mercenaries.EventMercenarySelectChange().Subscribe([&] { calls.push_back("select"); });

    mercenaries.UnlockMercenary("troll");
    mercenaries.UnlockMercenary("minotaur");
    EXPECT_EQ(Stored("unlocked-mercenaries"), R"(["troll","minotaur"])");
    mercenaries.SetSelectedMercenary("troll");
    // Selecting the same mercenary again adds no calls to the list checked below.
    mercenaries.SetSelectedMercenary("troll");
    EXPECT_EQ(Stored("selected-mercenary"), "troll");
    EXPECT_FALSE(mercenaries.IsEmpty());
    // The order is part of the check: an unlock raises its own event and then the UI one, while a
    // selection raises "changed", the UI event and "select".
    EXPECT_EQ(calls, (std::vector<std::string>{"unlocked troll", "ui", "unlocked minotaur", "ui", "changed troll", "ui",
                                               "select"}));

    // Built while the first manager is still alive: the newest becomes the instance and loads both
    // the list and the selection from storage.
    MercenaryManager reloaded;
    EXPECT_EQ(MercenaryManager::Instance(), &reloaded);
    EXPECT_EQ(reloaded.UnlockedMercenaries(), (std::vector<std::string>{"troll", "minotaur"}));
    EXPECT_EQ(reloaded.SelectedMercenary(), "troll");
}

TEST_F(PlayerRecordTest, AnUnreadableMercenaryListStartsEmpty) {
    // Cut-off text, an object instead of a list, and a list with one entry of the wrong kind. In
    // the last case the valid "troll" is dropped too, so the list is taken whole or not at all.
    for (const char* bad : {R"(["troll",)", R"({"troll":1})", R"(["troll",3])"}) {
        Host::Preferences::DeleteKey("unlocked-mercenaries.unreadable");  // each case as the first
        Host::Preferences::SetString("unlocked-mercenaries", bad);
        MercenaryManager mercenaries;
        EXPECT_TRUE(mercenaries.UnlockedMercenaries().empty()) << bad;
        EXPECT_EQ(Stored("unlocked-mercenaries.unreadable"), bad);
    }
}

}  // namespace
}  // namespace Ironvale::Testing
