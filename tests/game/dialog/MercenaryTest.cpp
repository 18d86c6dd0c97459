// Mercenaries: the choice dialog and its cards, unlocking for coins or an ad, the selection, and
// the upgrade screen's mercenary panel with its level-10 lock.
#include <gtest/gtest.h>

#include "game/dialog/DialogMercenary.h"
#include "game/ui/UIMercenary.h"
#include "tests/game/ui/UpgradeScreenTest.h"

namespace Ironvale::Testing {
namespace {

// The canvas, driver, wallet, ads and mercenary manager come from the upgrade screen's fixture;
// this class adds opening the choice dialog and reading or pressing what a card shows.
class MercenaryTest : public UpgradeScreenTest {
protected:
    // Runs 0.4 s of frames after showing the dialog, so that callers meet it opened. A null result
    // has already failed the test, and callers assert on it before going on.
    DialogMercenary* OpenChoice() {
        DialogMercenary* dialog = DialogMercenary::Create();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->Show(canvas, true);
        driver.RunFrames(8, 0.05f);
        return dialog;
    }
    // Gives null when no card carries the id. Several tests use the result directly, so the id
    // passed must be one the dialog has a card for.
    static UIMercenary* Card(DialogMercenary* dialog, const std::string& id) {
        for (auto* card : dialog->gameObject()->GetComponentsInChildren<UIMercenary>(true))
            if (card->MercenaryId() == id) return card;
        return nullptr;
    }
    // An empty reference counts as not shown.
    static bool Shows(const Host::Ref<Host::GameObject>& object) { return object && object->activeSelf(); }
    // Also false for an empty reference and for an object without a button, so a true result
    // proves that the button exists.
    static bool CanPress(const Host::Ref<Host::GameObject>& object) {
        auto* button = object ? object->GetComponent<Host::UI::Button>() : nullptr;
        return button && button->IsInteractable();
    }
    // Goes through the UI's press instead of calling the card's handler; the result tells whether
    // the press was taken.
    static bool Press(const Host::Ref<Host::GameObject>& object) {
        auto* button = object ? object->GetComponent<Host::UI::Button>() : nullptr;
        return button && Host::UI::Press(button);
    }
};

TEST_F(MercenaryTest, ACardUnlocksForFiveThousandCoinsAndEveryCardRedrawsAtOnce) {
    struct Case {
        int32_t coins;
        bool canPress, unlocked;
        int32_t left;
    };
    // The price is 5000. The first row has exactly that and ends at 0; the second is one coin
    // short, so the card stays locked and the 4999 coins stay where they are.
    for (const Case& c : {Case{5000, true, true, 0}, Case{4999, false, false, 4999}}) {
        SCOPED_TRACE(c.coins);
        // The manager reads the stored list when it is built, so the key is deleted first and a
        // new manager made after it. In the other order the troll unlocked by the first row would
        // still be unlocked in the second.
        Host::Preferences::DeleteKey(MercenaryManager::KeyUnlockedMercenaries);
        mercenaries = std::make_unique<MercenaryManager>();
        Give(c.coins);
        DialogMercenary* dialog = OpenChoice();
        ASSERT_NE(dialog, nullptr);
        UIMercenary* troll = Card(dialog, "troll");
        ASSERT_NE(troll, nullptr);
        EXPECT_TRUE(Shows(troll->m_Lock));
        EXPECT_FALSE(Shows(troll->m_Select));
        EXPECT_EQ(troll->m_Price->text(), "5000");
        EXPECT_EQ(CanPress(troll->m_Unlock), c.canPress);
        // The handler is called directly, past the button, which cannot be pressed with 4999
        // coins. That way the handler's own check of the balance is tested too.
        troll->OnButtonUnlockClicked();
        EXPECT_EQ(wallet->Coins(), c.left);
        EXPECT_EQ(troll->IsUnlocked(), c.unlocked);
        EXPECT_EQ(Shows(troll->m_Select), c.unlocked);
        EXPECT_EQ(Shows(troll->m_Unlock), !c.unlocked);
        EXPECT_EQ(Shows(troll->m_UnlockByAd), !c.unlocked);
        // Paying for the troll must leave the other cards locked.
        EXPECT_TRUE(Shows(Card(dialog, "minotaur")->m_Lock));
        // Unlocked once: pressing again takes nothing.
        troll->OnButtonUnlockClicked();
        EXPECT_EQ(wallet->Coins(), c.left);
        // The dialog is closed and given two frames to go before the next row opens its own.
        dialog->HideImmediately();
        driver.RunFrames(2);
    }
}

TEST_F(MercenaryTest, UnlocksAreStoredInTheirOrderOnceEach) {
    Give(20000);
    DialogMercenary* dialog = OpenChoice();
    ASSERT_NE(dialog, nullptr);
    int unlocked = 0, ui = 0;
    // Both counters are attached before the first press, so they see each unlock of this test,
    // including the repeated one further down.
    mercenaries->EventMercenaryUnlocked().Subscribe([&](const std::string&) { ++unlocked; });
    mercenaries->EventMercenaryUnlockedUI().Subscribe([&] { ++ui; });
    ASSERT_TRUE(Press(Card(dialog, "troll")->m_Unlock));
    ASSERT_TRUE(Press(Card(dialog, "minotaur")->m_Unlock));
    // The list keeps the order of unlocking, troll before minotaur, because that is the order of
    // the two presses.
    EXPECT_EQ(Host::Preferences::GetString(MercenaryManager::KeyUnlockedMercenaries, ""), R"(["troll","minotaur"])");
    EXPECT_TRUE(Shows(Card(dialog, "troll")->m_Select));
    EXPECT_TRUE(Shows(Card(dialog, "minotaur")->m_Select));
    // Two unlocks at 5000 each out of 20000 leave 10000.
    EXPECT_EQ(wallet->Coins(), 10000);
    // Unlocking the troll a second time must neither add to the stored list nor raise an event,
    // which is why both counters stay at 2.
    mercenaries->UnlockMercenary("troll");
    EXPECT_EQ(Host::Preferences::GetString(MercenaryManager::KeyUnlockedMercenaries, ""), R"(["troll","minotaur"])");
    EXPECT_EQ(unlocked, 2);
    EXPECT_EQ(ui, 2);
    dialog->HideImmediately();
    driver.RunFrames(2);

    // A list stored with an id twice reads it once, with one line, and keeps the old text.
    Host::Preferences::SetString(MercenaryManager::KeyUnlockedMercenaries, R"(["troll","troll","werewolf"])");
    Host::LogCapture log;
    // A second manager is built on the edited text, as a new start of the game would do. It keeps
    // the first troll and the order of the rest.
    MercenaryManager again;
    EXPECT_EQ(again.UnlockedMercenaries(), (std::vector<std::string>{"troll", "werewolf"}));
    EXPECT_EQ(log.Count("was mended on load"), 1);
    EXPECT_EQ(Host::Preferences::GetString("unlocked-mercenaries.unreadable", ""), R"(["troll","troll","werewolf"])");
}

TEST_F(MercenaryTest, AnAdUnlocksOnlyWhenTheRewardIsEarned) {
    // Each outcome of the ad is paired with the notice it should bring; a null notice stands for a
    // granted reward, where none may appear.
    struct Case {
        FakeAds::Outcome outcome;
        bool unlocked;
        const char* notice;
    };
    using O = FakeAds::Outcome;
    for (const Case& c : {Case{O::Granted, true, nullptr}, Case{O::ClosedEarly, false, "cancel_video"},
                          Case{O::NoVideo, false, "no_video"}}) {
        SCOPED_TRACE(c.notice ? c.notice : "granted");
        Host::Preferences::DeleteKey(MercenaryManager::KeyUnlockedMercenaries);
        mercenaries = std::make_unique<MercenaryManager>();
        // The outcome has to be set before the press, since the fake ads answer from it.
        ads->outcome = c.outcome;
        // Without coins the unlock can come from the ad alone.
        Give(0);
        DialogMercenary* dialog = OpenChoice();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(Press(Card(dialog, "werewolf")->m_UnlockByAd));
        // Asserted first, because back() on an empty list is undefined.
        ASSERT_FALSE(ads->categories.empty());
        EXPECT_EQ(ads->categories.back(), "dialog-mercenary");
        EXPECT_EQ(Card(dialog, "werewolf")->IsUnlocked(), c.unlocked);
        const std::vector<std::string> notices = Notices();
        ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            // Compared with the catalogue's text for the key, so rewording a notice does not break
            // the test.
            EXPECT_EQ(notices[0], Host::I18n::Catalogue::Get(c.notice));
        }
        // Notices left open would be counted by the next row, which expects exactly its own.
        for (auto* notice : canvas->gameObject()->GetComponentsInChildren<Dialog::DialogNotEnough>()) notice->HideImmediately();
        dialog->HideImmediately();
        driver.RunFrames(2);
    }
}

TEST_F(MercenaryTest, ChoosingAnUnlockedMercenaryStoresItAndClosesTheDialog) {
    mercenaries->UnlockMercenary("minotaur");
    mercenaries->UnlockMercenary("werewolf");
    // One list for all three events, so that their order relative to each other is recorded and
    // not just their number.
    std::vector<std::string> events;
    mercenaries->EventMercenaryChanged().Subscribe([&](const std::string& id) { events.push_back("changed " + id); });
    mercenaries->EventMercenaryUnlockedUI().Subscribe([&] { events.push_back("ui"); });
    mercenaries->EventMercenarySelectChange().Subscribe([&] { events.push_back("select"); });

    DialogMercenary* dialog = OpenChoice();
    ASSERT_NE(dialog, nullptr);
    // Nothing is selected yet, so all three choices are open, even the troll's, whose card is
    // locked. The refusal therefore has to come from the click's handling.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(dialog->SelectButtons[static_cast<size_t>(i)]->interactable());
        EXPECT_EQ(dialog->SelectText[static_cast<size_t>(i)]->text(), "Select");
    }
    // A locked card's choice is refused.
    dialog->OnMercenaryClicked(Card(dialog, "troll"));
    EXPECT_TRUE(mercenaries->IsEmpty());
    ASSERT_TRUE(Press(Card(dialog, "werewolf")->m_Select));
    EXPECT_EQ(Host::Preferences::GetString(MercenaryManager::KeySelectedMercenary, ""), "werewolf");
    // The id goes out first, then the redraw event, then the selection event; a change of this
    // order fails here.
    EXPECT_EQ(events, (std::vector<std::string>{"changed werewolf", "ui", "select"}));
    // Half a second of frames for the dialog to close and go. The time scale must be back at 1
    // afterwards.
    driver.RunFrames(10, 0.05f);
    EXPECT_EQ(canvas->gameObject()->GetComponentsInChildren<DialogMercenary>().size(), 0u);
    EXPECT_EQ(Host::Time::TimeScale(), 1.0f);

    // The next dialog marks the selection; choosing it again changes nothing.
    dialog = OpenChoice();
    ASSERT_NE(dialog, nullptr);
    // Index 2 is the werewolf's button. It is the selected one, so it can no longer be pressed,
    // while the others still can.
    EXPECT_FALSE(dialog->SelectButtons[2]->interactable());
    EXPECT_EQ(dialog->SelectText[2]->text(), "Selected");
    EXPECT_TRUE(dialog->SelectButtons[0]->interactable());
    events.clear();
    mercenaries->SetSelectedMercenary("werewolf");
    EXPECT_TRUE(events.empty());
    dialog->HideImmediately();
    driver.RunFrames(2);
}

TEST_F(MercenaryTest, ThePanelShowsTheLockBelowLevelTenThenTheChoiceOrTheSelectedMercenary) {
    struct Case {
        int level;
        const char* selected;
        bool lock, empty, shown;
        EntityType type;
    };
    // The level is decided first: at 9 the lock shows even with a troll stored, and 10 is the
    // first level without it. An id that names no mercenary still shows the panel, but with the
    // type Unknown and one logged line.
    const Case cases[] = {
        {9, "", true, false, false, EntityType::Unknown},
        {9, "troll", true, false, false, EntityType::Unknown},
        {10, "", false, true, false, EntityType::Unknown},
        {10, "troll", false, false, true, EntityType::Troll},
        {40, "minotaur", false, false, true, EntityType::Minotaur},
        {40, "dragon", false, false, true, EntityType::Unknown},
    };
    mercenaryUpgrades->UpgradeSkill(EntityType::Troll, 2);
    mercenaryUpgrades->UpgradeSkill(EntityType::Troll, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.selected);
        // Written straight into the preferences, past the manager, since this test unlocks nobody
        // and "dragon" could not be chosen from a card.
        Host::Preferences::SetString(MercenaryManager::KeySelectedMercenary, c.selected);
        Give(0, 0, c.level);
        // Opened just before the screen, so the count covers what this opening and the checks
        // after it log.
        Host::LogCapture log;
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        UIUpgradeMercenary* panel = screen->Mercenary();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Shows(panel->m_lock), c.lock);
        EXPECT_EQ(Shows(panel->m_Empty), c.empty);
        EXPECT_EQ(Shows(panel->m_Default), c.shown);
        EXPECT_EQ(panel->EntityType(), c.type);
        // Pictures are told apart by object name, which equals the mercenary's id, so at most the
        // selected one's may be active.
        for (auto& picture : panel->m_Graphic)
            EXPECT_EQ(picture->activeSelf(), c.shown && picture->name() == c.selected) << picture->name();
        if (c.type == EntityType::Troll) {
            EXPECT_EQ(panel->Skill(2)->Skill(), 2);
        }
        EXPECT_EQ(log.Count("no mercenary"), std::string(c.selected) == "dragon" ? 1 : 0);
        Close(screen);
    }
}

TEST_F(MercenaryTest, ThePanelFollowsTheSelectionAndOpensTheChoice) {
    // Level 12 is past the lock, and with nobody selected the panel starts out empty.
    Give(100000, 0, 12);
    mercenaries->UnlockMercenary("troll");
    mercenaries->UnlockMercenary("minotaur");
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    UIUpgradeMercenary* panel = screen->Mercenary();
    EXPECT_TRUE(Shows(panel->m_Empty));
    // The panel as a whole is the button that opens the choice.
    ASSERT_TRUE(Host::UI::Press(panel->gameObject()->GetComponent<Host::UI::Button>()));
    driver.RunFrames(10, 0.05f);
    auto choices = canvas->gameObject()->GetComponentsInChildren<DialogMercenary>();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(Host::Time::TimeScale(), 0.0f);  // the choice pauses
    // The panel is checked right after this press with no frame in between, so it has to follow
    // the selection's event and not a later redraw.
    ASSERT_TRUE(Press(Card(choices[0], "minotaur")->m_Select));
    EXPECT_EQ(panel->EntityType(), EntityType::Minotaur);
    EXPECT_TRUE(Shows(panel->m_Default));
    // Its skills are selected like a row's and priced from the mercenaries' table.
    ASSERT_TRUE(PressSkill(screen, EntityType::Minotaur, 1));
    // The expected price is read from the table, so the test holds when the table's numbers
    // change.
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Buy/Price/Amount"), std::to_string(TableSkill(EntityType::Minotaur, 1).price));
    EXPECT_TRUE(panel->Skill(1)->Highlight->gameObject()->activeSelf());
    EXPECT_TRUE(panel->Skill(0)->redDot->activeSelf());
    Close(screen);
}

}  // namespace
}  // namespace Ironvale::Testing
