// Empires: the buttons by state, the free first choice, the unlock for gems, the trial battle, and
// the carousel's snapping and its round trip through an empire's dialog.
#include <gtest/gtest.h>

#include "game/ModuleUser.h"
#include "game/dialog/DialogGems.h"
#include "tests/game/menu/MenuTest.h"

namespace Ironvale::Testing {
namespace {

// Each test opens dialogs through OpenEmpire, reads them by child path and ends them through
// Close. The canvas, driver, wallet, ads and loader it uses are inherited from MenuTest.
class EmpireTest : public MenuTest {
protected:
    // Returns a plain pointer, so a caller must check it for null before use and must not keep it
    // after the dialog has closed. The check inside is an EXPECT with an early return because a
    // gtest ASSERT can't stand in a function that returns a value. The eight frames of 0.05 give
    // the dialog 0.4 seconds to open before anything is read from it.
    DialogEmpire* OpenEmpire(const std::string& empire) {
        Host::Ref<DialogEmpire> dialog = Await(DialogEmpire::Create(canvas->transform(), empire));
        EXPECT_TRUE(dialog);
        if (!dialog) return nullptr;
        dialog->Show(canvas, false);
        driver.RunFrames(8, 0.05f);
        return dialog.Get();
    }
    // Accepts null and a dialog already on its way out, so it can follow a button that closes the
    // dialog itself. The two frames let the removal finish before the next dialog opens.
    void Close(DialogEmpire* dialog) {
        if (dialog && !dialog->IsDestroying()) dialog->HideImmediately();
        driver.RunFrames(2);
    }
    static bool Shown(DialogEmpire* d, const char* button) { return ActiveAt(d, std::string("Frame/Actions/") + button); }
    /// The page shown in the layout.
    static std::string Page(DialogEmpire* d) {
        // Names of all active pages are joined, so the result equals one empire's name only if
        // exactly one page is active. With roman and viking both left on it would be
        // "romanviking", and with none it would be empty; either fails the comparison.
        std::string shown;
        Host::Transform* pages = d->m_LayoutEmpire.Get();
        for (int i = 0; i < pages->childCount(); ++i)
            if (pages->GetChild(i)->gameObject()->activeSelf()) shown += pages->GetChild(i)->gameObject()->name();
        return shown;
    }
};

TEST_F(EmpireTest, TheButtonsFollowTheEmpiresState) {
    struct Case {
        std::vector<const char*> unlocked;
        const char* current;
        const char* shown;
        bool select, unlock, trial, free, baseTab;
    };
    // Unlock and Trial go together for a locked empire. Select needs an unlocked empire that isn't
    // the current one. Free and the missing base tab belong to the first row alone, where no
    // empire has been unlocked yet.
    const Case cases[] = {
        {{}, "base", "viking", false, true, true, true, false},            // nothing unlocked: free choice
        {{"roman"}, "base", "roman", true, false, false, false, true},      // unlocked, not current
        {{"roman"}, "roman", "roman", false, false, false, false, true},    // the current empire
        {{"roman"}, "base", "viking", false, true, true, false, true},      // locked
        {{"roman"}, "roman", "base", true, false, false, false, true},      // the basic army is always unlocked
        {{"roman"}, "base", "base", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " shows " << c.shown << " unlocked " << c.unlocked.size());
        // All rows run inside one test, so the unlocks of the row before must be erased here. Both
        // the stored keys and the count are reset, or the first row's free choice would depend on
        // its place in the table.
        for (const char* e : {"roman", "viking", "japan", "egypt", "mongolia"})
            Host::Preferences::DeleteKey(std::string(e) + "-empire-unlocked");
        Module::User().SetUnlockedEmpireCount(0);
        for (const char* e : c.unlocked) Module::Empire().UnlockEmpire(e);
        Module::Empire().SetValue(c.current);
        DialogEmpire* d = OpenEmpire(c.shown);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->SelectedEmpireName(), c.shown);
        EXPECT_EQ(Page(d), c.shown);
        EXPECT_EQ(Shown(d, "Select"), c.select);
        EXPECT_EQ(Shown(d, "Unlock"), c.unlock);
        EXPECT_EQ(Shown(d, "Trial"), c.trial);
        EXPECT_EQ(Shown(d, "Free"), c.free);
        EXPECT_EQ(ActiveAt(d, "Frame/Tabs/base"), c.baseTab);
        // The shown empire's tab is the large one.
        auto* tab = dynamic_cast<Host::UI::RectTransform*>(d->transform()->Find(std::string("Frame/Tabs/") + c.shown));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->sizeDelta().x, 198);
        Close(d);
    }
}

TEST_F(EmpireTest, TheFreeFirstChoiceIsNeverTheBasicArmyAndIsTakenOnce) {
    ASSERT_EQ(Module::User().UnlockedEmpireCount(), 0);
    DialogEmpire* d = OpenEmpire("base");  // as the menu opens it for the current empire
    ASSERT_NE(d, nullptr);
    // The dialog was asked for base, yet with nothing unlocked it must open on roman, since base
    // can't be taken as the free choice.
    EXPECT_EQ(d->SelectedEmpireName(), "roman");
    EXPECT_EQ(Page(d), "roman");
    auto* romanTab = d->transform()->Find("Frame/Tabs/roman")->gameObject()->GetComponent<Host::UI::Toggle>();
    EXPECT_TRUE(romanTab->isOn());
    // Another tab chosen first: Free unlocks that one.
    d->transform()->Find("Frame/Tabs/japan")->gameObject()->GetComponent<Host::UI::Toggle>()->SetIsOn(true);
    EXPECT_EQ(Page(d), "japan");
    EXPECT_TRUE(PressAt(d, "Frame/Actions/Free"));
    EXPECT_TRUE(Module::Empire().IsEmpireUnlocked("japan"));
    EXPECT_FALSE(Module::Empire().IsEmpireUnlocked("roman"));
    EXPECT_EQ(Module::User().UnlockedEmpireCount(), 1);
    EXPECT_FALSE(Shown(d, "Free"));
    EXPECT_TRUE(Shown(d, "Select"));
    EXPECT_TRUE(ActiveAt(d, "Frame/Tabs/base"));
    // A second press (or a stale one) takes nothing more.
    d->OnButtonFreeClicked();
    EXPECT_EQ(Module::User().UnlockedEmpireCount(), 1);
    Close(d);
    // A new dialog on a locked empire shows that the spent choice is remembered outside the dialog
    // that used it.
    d = OpenEmpire("viking");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(Shown(d, "Free"));
    d->OnButtonFreeClicked();
    EXPECT_FALSE(Module::Empire().IsEmpireUnlocked("viking"));
    Close(d);
}

TEST_F(EmpireTest, UnlockingCosts150GemsOnceAndAShortWalletLeadsToTheGemShop) {
    Module::Empire().UnlockEmpire("roman");
    // 300 gems would pay for two unlocks, so a second charge couldn't be hidden by an empty
    // wallet: one charge leaves 150, two would leave 0.
    Give(0, 300);
    DialogEmpire* d = OpenEmpire("egypt");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(PressAt(d, "Frame/Actions/Unlock"));
    d->OnButtonUnlockClicked();  // the double press
    EXPECT_EQ(wallet->Gems(), 150);
    EXPECT_TRUE(Module::Empire().IsEmpireUnlocked("egypt"));
    EXPECT_FALSE(Shown(d, "Unlock"));
    EXPECT_TRUE(Shown(d, "Select"));
    // Selecting it makes it the current empire and closes the dialog.
    EXPECT_TRUE(PressAt(d, "Frame/Actions/Select"));
    EXPECT_EQ(Module::Empire().Value(), "egypt");
    // The choice must also reach the preferences, not just the value held in memory.
    EXPECT_EQ(Host::Preferences::GetString(Record::k_SelectedEmpire, ""), "egypt");
    driver.RunFrames(10, 0.05f);
    EXPECT_TRUE(Open<DialogEmpire>().empty());

    // One gem below the price, the closest amount that must still be refused with nothing taken.
    Give(0, 149);
    d = OpenEmpire("mongolia");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(PressAt(d, "Frame/Actions/Unlock"));
    EXPECT_EQ(wallet->Gems(), 149);
    EXPECT_FALSE(Module::Empire().IsEmpireUnlocked("mongolia"));
    EXPECT_EQ(Notices(), std::vector<std::string>{Host::I18n::Catalogue::Get("not_enough_gems")});
    CloseNotices();
    EXPECT_EQ(Open<Dialog::DialogGems>().size(), 1u);
    Close(d);
}

TEST_F(EmpireTest, ATrialBattleLendsTheEmpireAndStoresNothing) {
    WithBattleScene();
    Module::Empire().UnlockEmpire("roman");
    struct Case {
        FakeAds::Outcome outcome;
        const char* notice;  // none for a granted ad
    };
    // An ad that isn't available and one closed early must both leave the trial unstarted, each
    // with its own notice.
    for (Case c : {Case{FakeAds::Outcome::NoVideo, "no_video"}, Case{FakeAds::Outcome::ClosedEarly, "cancel_video"}}) {
        SCOPED_TRACE(c.notice);
        ads->outcome = c.outcome;
        DialogEmpire* d = OpenEmpire("viking");
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(PressAt(d, "Frame/Actions/Trial"));
        EXPECT_EQ(Notices(), std::vector<std::string>{Host::I18n::Catalogue::Get(c.notice)});
        EXPECT_FALSE(Record::IsTrial());
        CloseNotices();
        Close(d);
    }
    ads->outcome = FakeAds::Outcome::Granted;
    // Emptied so that the list checked below holds only the requests made from here on.
    ads->categories.clear();
    DialogEmpire* d = OpenEmpire("viking");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(PressAt(d, "Frame/Actions/Trial"));
    // The result is ignored because the button may or may not still accept a press. What matters
    // is that the list below holds a single ad request.
    PressAt(d, "Frame/Actions/Trial");
    EXPECT_EQ(ads->categories, std::vector<std::string>{"dialog_level_completed"});
    EXPECT_TRUE(Record::IsTrial());
    EXPECT_EQ(Record::TrialEmpire(), "viking");
    EXPECT_EQ(Record::SelectedEmpire(), "viking");
    // During a trial the selected empire is the borrowed one while the saved empire stays as it
    // was. That difference is what lets the trial end without a trace.
    EXPECT_EQ(Record::SavedEmpire(), "base");
    driver.RunFrames(80, 0.05f);
    ASSERT_TRUE(LastBattleStart().has_value());
    EXPECT_TRUE(LastBattleStart()->trial);
    EXPECT_EQ(LastBattleStart()->trialEmpire, "viking");
    EXPECT_EQ(LastBattleStart()->selectedEmpire, "viking");
    EXPECT_EQ(LastBattleStart()->storedEmpire, "base");
    EXPECT_FALSE(Module::Empire().IsEmpireUnlocked("viking"));
    // The trial state is reached through static calls on Record, not through this fixture, so it
    // is ended by hand here.
    Record::SetIsTrial(false);
    Record::ResetEmpire();
}

TEST_F(EmpireTest, ATrialWhoseBattleCannotLoadEndsBeforeItBegins) {
    DialogEmpire* d = OpenEmpire("japan");  // no battle scene in these assets
    ASSERT_NE(d, nullptr);
    d->OnTryButtonClicked();
    // The trial is marked as begun before the load has had a chance to fail, so the failure has to
    // undo the mark, restore base and take the loading overlay down.
    EXPECT_TRUE(Record::IsTrial());
    driver.RunFrames(80, 0.05f);
    EXPECT_FALSE(Record::IsTrial());
    EXPECT_EQ(Record::SelectedEmpire(), "base");
    EXPECT_FALSE(loader->Loading()->IsShown());
}

TEST_F(EmpireTest, TheCarouselSnapsToOneCardAndNeverPastTheMiddle) {
    struct Case {
        int index, siblings;
        float x;
    };
    // The expected values fit -40 - 502 * index, with the index held at the middle card, (siblings
    // - 1) / 2. Index 1 of 6 gives -542; index 5 of 6 is held at 2 and gives -1044; index 1 of 1
    // is held at 0 and gives -40.
    for (Case c : {Case{0, 6, -40}, Case{1, 6, -542}, Case{2, 6, -1044}, Case{3, 6, -1044}, Case{5, 6, -1044},
                   Case{4, 5, -1044}, Case{2, 5, -1044}, Case{1, 1, -40}}) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.siblings);
        EXPECT_EQ(DialogEmpireSelection::CalcSnapTo(c.index, c.siblings), c.x);
    }
    struct Drag {
        float x;
        int target;
    };
    // A drag past a card's resting place aims at the next card: -39 stays on 0, while -40 already
    // gives 1. Far drags are held at the last index, so -5000 gives 5, which the snapping above
    // then turns into -1044.
    for (Drag d : {Drag{0, 0}, Drag{-39, 0}, Drag{-40, 1}, Drag{-50, 1}, Drag{-541, 1}, Drag{-543, 2}, Drag{-5000, 5}}) {
        SCOPED_TRACE(d.x);
        EXPECT_EQ(DialogEmpireSelection::DragTarget(d.x, 6), d.target);
    }
    // Dragged to x = -50 and let go, the carousel moves to the second card on its own.
    Host::Ref<DialogEmpireSelection> carousel = Await(caching->CreateDialog<DialogEmpireSelection>(canvas->transform()));
    ASSERT_TRUE(carousel);
    carousel->Show(canvas, false);
    driver.RunFrames(8, 0.05f);
    EXPECT_EQ(carousel->Content()->anchoredPosition().x, -40);
    EXPECT_TRUE(carousel->Card("base")->Value());
    carousel->OnBeginDrag();
    // Moving the content between the begin and end calls stands for the finger's drag. -50 gives
    // target 1, whose resting place is -542.
    carousel->Content()->SetAnchoredPosition({-50, 0});
    carousel->OnEndDrag();
    driver.RunFrames(30, 0.05f);
    EXPECT_EQ(carousel->Content()->anchoredPosition().x, -542);
    EXPECT_FALSE(carousel->Scrolling());
}

TEST_F(EmpireTest, TheCarouselStepsAsideForAnEmpireAndComesBackOnTheNewChoice) {
    Module::Empire().UnlockEmpire("roman");
    Module::Empire().UnlockEmpire("japan");
    Host::Ref<DialogEmpireSelection> carousel = Await(caching->CreateDialog<DialogEmpireSelection>(canvas->transform()));
    ASSERT_TRUE(carousel);
    carousel->Show(canvas, false);
    driver.RunFrames(8, 0.05f);
    EXPECT_EQ(TextOf(carousel.Get(), "Frame/Scroll/Content/base/Card/Selected"), "Selected");
    EXPECT_EQ(TextOf(carousel.Get(), "Frame/Scroll/Content/japan/Card/Selected"), "Select");
    EXPECT_TRUE(PressAt(carousel.Get(), "Frame/Scroll/Content/japan/Card"));
    // A second press on the same card must not open a second dialog; the count below checks that.
    PressAt(carousel.Get(), "Frame/Scroll/Content/japan/Card");
    driver.RunFrames(10, 0.05f);
    ASSERT_EQ(Open<DialogEmpire>().size(), 1u);
    DialogEmpire* d = Open<DialogEmpire>()[0];
    EXPECT_EQ(d->SelectedEmpireName(), "japan");
    // The carousel is hidden, not destroyed, so the same object can return once the empire's
    // dialog closes.
    ASSERT_TRUE(carousel);  // kept while the empire is open
    EXPECT_FALSE(carousel->gameObject()->activeSelf());
    EXPECT_TRUE(PressAt(d, "Frame/Actions/Select"));
    driver.RunFrames(10, 0.05f);
    ASSERT_TRUE(carousel);
    EXPECT_TRUE(carousel->gameObject()->activeSelf());
    EXPECT_TRUE(carousel->Card("japan")->Value());
    // With six cards, -1044 is the resting place for index 2 and above, so the carousel has moved
    // off base, which rests at -40.
    EXPECT_EQ(carousel->Content()->anchoredPosition().x, -1044);
    // Every label changed at once.
    EXPECT_EQ(TextOf(carousel.Get(), "Frame/Scroll/Content/base/Card/Selected"), "Select");
    EXPECT_EQ(TextOf(carousel.Get(), "Frame/Scroll/Content/japan/Card/Selected"), "Selected");
}

TEST_F(EmpireTest, TheSoldierPreviewWrapsBothWays) {
    DialogEmpire* d = OpenEmpire("roman");
    ASSERT_NE(d, nullptr);
    auto* preview = d->transform()->Find("Frame/Layouts/Pages/roman/Preview")->gameObject()->GetComponent<UILayoutEmpire>();
    ASSERT_NE(preview, nullptr);
    const int n = preview->m_LayoutSoldier->childCount();
    // Wrapping can't be seen with one soldier: the first and the last would be the same child, and
    // the checks below would contradict each other.
    ASSERT_GT(n, 1);
    EXPECT_EQ(preview->Shown(), 0);
    preview->OnPrevSoldier();
    EXPECT_EQ(preview->Shown(), n - 1);
    EXPECT_TRUE(preview->m_LayoutSoldier->GetChild(n - 1)->gameObject()->activeSelf());
    EXPECT_FALSE(preview->m_LayoutSoldier->GetChild(0)->gameObject()->activeSelf());
    preview->OnNextSoldier();
    EXPECT_EQ(preview->Shown(), 0);
    // The handlers were called directly above; this press shows that the Next button in the layout
    // is connected to the same step, from 0 to 1.
    PressAt(d, "Frame/Layouts/Pages/roman/Preview/Next");
    EXPECT_EQ(preview->Shown(), 1);
}

TEST_F(EmpireTest, TalentAndTroopRowsShowTheIconAndTextsTheyAreGiven) {
    auto talentTemplate = Host::Resources::LoadTemplate("Prefabs/UI/DialogEmpireTalenEntry");
    auto troopTemplate = Host::Resources::LoadTemplate("Prefabs/UI/DialogEmpireTroopEntry");
    ASSERT_TRUE(talentTemplate && troopTemplate);
    auto* talent = Host::Instantiate(*talentTemplate)->GetComponent<DialogEmpireTalentEntry>();
    auto* troop = Host::Instantiate(*troopTemplate)->GetComponent<DialogEmpireTroopEntry>();
    ASSERT_TRUE(talent && troop);
    talent->Set("UI/Circle", "Phalanx", "Spearmen hold the line.");
    troop->Set("UI/Pill", "Catapult");
    // The references are checked first because the lines below dereference them, and a failed
    // ASSERT leaves the test before that happens.
    ASSERT_TRUE(talent->m_Icon.Get() && talent->m_HeaderText.Get() && talent->m_Text.Get());
    EXPECT_EQ(talent->m_Icon.Get()->sprite().path(), "UI/Circle");
    EXPECT_EQ(talent->m_HeaderText.Get()->text(), "Phalanx");
    EXPECT_EQ(talent->m_Text.Get()->text(), "Spearmen hold the line.");
    ASSERT_TRUE(troop->m_Icon.Get() && troop->m_Text.Get());
    EXPECT_EQ(troop->m_Icon.Get()->sprite().path(), "UI/Pill");
    EXPECT_EQ(troop->m_Text.Get()->text(), "Catapult");
}

}  // namespace
}  // namespace Ironvale::Testing
