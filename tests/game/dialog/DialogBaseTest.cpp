/*
 * Drives real dialogs through show, fade and hide on a frame loop the test steps by hand, and
 * checks what that does to the game's time scale, the callbacks, the click log and the locale. A
 * typical test makes a canvas, creates a dialog, shows it with or without pausing, and runs enough
 * frames to land inside a fade or past it. Many assertions therefore depend on where a run stops
 * against the fade's length. Time scale and locale are process-wide, so a test that changes them
 * has to leave them as the next one expects.
 */
#include "game/dialog/DialogBase.h"

#include <gtest/gtest.h>

#include "game/dialog/DialogCustom.h"
#include "game/dialog/DialogLangue.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogSettings.h"
#include "game/dialog/DialogWaiting.h"
#include "game/dialog/MenuDialogs.h"
#include "game/manager/DefaultDialogCaching.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/Template.h"
#include "host/ui/Press.h"
#include "tests/game/dialog/BattleDialogsTest.h"

namespace {

using namespace Ironvale::Dialog;

// The time scale is set to 1 both before and after a test, so one that stops while paused, for
// instance at a failed ASSERT, does not hand a frozen game to the next.
class DialogTest : public ::testing::Test {
protected:
    // Screens opened on their own send no analytics, whatever service an earlier launch in this
    // process left registered: the click counts below read the not-sent log lines.
    DialogTest() {
        Host::Time::SetTimeScale(1);
        Ironvale::Manager::ServiceLocator::Register(std::make_shared<Ironvale::Testing::NoAnalytics>());
    }
    ~DialogTest() override { Host::Time::SetTimeScale(1); }

    // The tag decides how a closing dialog treats a pause: under "LevelScene" another open dialog
    // keeps the game paused, under "Untagged" it does not.
    Host::UI::Canvas* MakeCanvas(const std::string& tag) {
        auto* rt = Host::UI::CreateUIObject("DialogCanvas");
        rt->gameObject()->SetTag(tag);
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        return rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }
    /// Frames of 0.05 s; the fades take 0.25 s.
    void Run(float seconds) { driver.RunFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }

    Host::HeadlessDriver driver;
};

TEST_F(DialogTest, EveryShippedTemplateBuildsItsDialog) {
    const char* paths[] = {"Prefabs/Dialog/DialogWaiting",  "Prefabs/Dialog/DialogLockScreen",
                           "Prefabs/Dialog/DialogNotEnough", "Prefabs/Dialog/DialogCustom",
                           "Prefabs/Dialog/ButtonCustom",    "Prefabs/Dialog/DialogLanguage",
                           "Prefabs/Dialog/DialogRate",      "Prefabs/Dialog/DialogSettings",
                           "Prefabs/Loading"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // A missing template throws and ends the test here, whereas the loop over the cache's
        // paths below reports a null and goes on to the next.
        auto t = Host::Resources::LoadTemplateOrThrow(path);
        EXPECT_NE(Host::Instantiate(*t), nullptr);
    }
    Ironvale::Manager::DefaultDialogCaching caching;
    for (auto& [type, path] : caching.Paths()) EXPECT_NE(Host::Resources::LoadTemplate(path), nullptr) << path;
}

TEST_F(DialogTest, FadesRunOnUnscaledTimeAndPauseOnlyOnceShown) {
    auto* canvas = MakeCanvas("Untagged");
    DialogNotEnough* dialog = DialogNotEnough::Create();
    ASSERT_NE(dialog, nullptr);
    int didShow = 0;
    // The scale is read inside the callback because the order matters: read afterwards, it would
    // be 0 whichever came first.
    dialog->OnDidShow([&] {
        ++didShow;
        EXPECT_EQ(Host::Time::TimeScale(), 0);  // paused before the did-show actions
    });
    dialog->Show(canvas, true);
    EXPECT_EQ(dialog->transform()->parent(), canvas->transform());
    // Two frames, 0.1 s, stop inside the fade; the six that follow bring the total to 0.4 s, past
    // its end.
    Run(0.1f);
    EXPECT_EQ(Host::Time::TimeScale(), 1);  // not yet: the fade is still running
    Run(0.3f);
    EXPECT_EQ(didShow, 1);
    EXPECT_NEAR(dialog->canvasGroup()->alpha(), 1, 1e-4);
    // Paused, the fade-out still runs; the OK button resumes only when the dialog may.
    dialog->SetCanResumeGame(true);
    Host::UI::Press(dialog->okButton.Get());
    // The second press lands while the hide from the first is under way and must not disturb it.
    // With the time scale at 0, a fade on scaled time would stand still and the dialog would still
    // be found below.
    Host::UI::Press(dialog->okButton.Get());
    Run(0.4f);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_EQ(Host::Runtime::Current().FindObjectOfType<DialogNotEnough>(), nullptr);
}

TEST_F(DialogTest, ResumingFollowsTheBattleCanvasRule) {
    struct Case {
        const char* tag;
        bool otherDialogOpen;
        float timeScaleAfter;
    };
    // On the battle canvas the game stays at 0 while another dialog is open and returns to 1 when
    // the dialog closed was the sole one; on the untagged canvas closing one resumes it although a
    // second is still up.
    const Case cases[] = {{"LevelScene", true, 0}, {"LevelScene", false, 1}, {"Untagged", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.otherDialogOpen ? " with another" : " alone"));
        auto* canvas = MakeCanvas(c.tag);
        if (c.otherDialogOpen) DialogNotEnough::Create()->Show(canvas, true);
        DialogNotEnough* top = DialogNotEnough::Create();
        top->Show(canvas, true);
        Run(0.3f);
        // Without this check a dialog that failed to pause would pass the two cases that expect 1.
        ASSERT_EQ(Host::Time::TimeScale(), 0);
        top->Hide(true);
        Run(0.3f);
        EXPECT_EQ(Host::Time::TimeScale(), c.timeScaleAfter);
        // Destroying the canvas takes a dialog left open on it along, and one frame lets that
        // finish, so the next case does not find it still open. The first case ends at 0, hence
        // the reset after it.
        Host::Destroy(canvas->gameObject());
        Run(0.05f);
        Host::Time::SetTimeScale(1);
    }
}

TEST_F(DialogTest, ADialogDestroyedDuringItsFadeLeavesTheTimeScaleRight) {
    auto* canvas = MakeCanvas("Untagged");
    // Destroyed while fading in: it never pauses.
    DialogNotEnough* showing = DialogNotEnough::Create();
    showing->Show(canvas, true);
    Run(0.1f);
    Host::Destroy(showing->gameObject());
    // Ten more frames go past the moment the fade would have ended, so a pause still pending would
    // show up here.
    Run(0.5f);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    // Destroyed while a resuming fade-out runs: the game resumes all the same.
    DialogNotEnough* hiding = DialogNotEnough::Create();
    hiding->Show(canvas, true);
    Run(0.3f);
    ASSERT_EQ(Host::Time::TimeScale(), 0);
    hiding->Hide(true);
    Run(0.1f);
    Host::Destroy(hiding->gameObject());
    // The dialog is destroyed 0.1 s into the fade-out and the check comes at 0.2 s, before the
    // 0.25 s are up, so the resume has to come from the destruction and not from a fade that ran
    // to its end.
    Run(0.1f);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    // HideImmediately during the fade-in: time scale 1 and no did-hide action.
    DialogNotEnough* quick = DialogNotEnough::Create();
    int didHide = 0;
    quick->OnDidHide([&] { ++didHide; })->Show(canvas, true);
    Run(0.1f);
    quick->HideImmediately();
    Run(0.5f);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_EQ(didHide, 0);
}

TEST_F(DialogTest, DoublePressesOfCloseAndButtonsActOnce) {
    auto* canvas = MakeCanvas("Untagged");
    Host::LogCapture log;
    DialogNotEnough* dialog = DialogNotEnough::Create();
    int willHide = 0;
    dialog->OnWillHide([&] { ++willHide; })->Show(canvas, false);
    Run(0.3f);
    auto* close = dialog->transform()->Find("Panel/Close")->gameObject()->GetComponent<Host::UI::Button>();
    ASSERT_NE(close, nullptr);
    // No frame runs between the three presses, so the first must claim the hide at once and the
    // others, including the one outside the panel, must find it taken.
    Host::UI::Press(close);
    Host::UI::Press(close);
    Host::UI::Press(dialog->transform()->Find("Outside")->gameObject()->GetComponent<Host::UI::Button>());
    EXPECT_EQ(willHide, 1);
    // With no analytics service to send to, a click leaves a log line, so the log counts the
    // accepted presses.
    EXPECT_EQ(log.Count("track_click  button_close"), 1);

    int clicks = 0;
    DialogCustom* custom = DialogCustom::Create("Retreat?", {{"Yes", [&] { ++clicks; }}});
    ASSERT_NE(custom, nullptr);
    custom->Show(canvas, false);
    Run(0.3f);
    auto* yes = custom->m_ButtonContainer->GetChild(0)->GetComponent<ButtonCustom>();
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->Text(), "Yes");
    Host::UI::Press(yes->m_Button.Get());
    Host::UI::Press(yes->m_Button.Get());
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogTest, MissingTemplatesAndCatalogueKeysNeverCrash) {
    Host::LogCapture log;
    Ironvale::Manager::DefaultDialogCaching caching;
    auto unsupported = caching.CacheOne(typeid(DialogNotEnough));
    ASSERT_TRUE(unsupported.IsFaulted());
    EXPECT_STREQ([&] {
        try {
            std::rethrow_exception(unsupported.Exception());
        } catch (const std::exception& e) {
            // A static string keeps the characters alive after the lambda returns; c_str() of a
            // local one would dangle by the time the texts are compared.
            static std::string m;
            m = e.what();
            return m.c_str();
        }
    }(), "Not support this Dialog");
    EXPECT_EQ(Host::I18n::Catalogue::Get("no_such_key_anywhere"), "no_such_key_anywhere");
}

TEST_F(DialogTest, TheLanguageDialogSwitchesOnTheStoredLanguageAndChangesItOnlyWhenTold) {
    auto* canvas = MakeCanvas("Untagged");
    DialogLangue* dialog = DialogLangue::Create();
    ASSERT_NE(dialog, nullptr);
    dialog->OnCreate("fr");
    dialog->Show(canvas, false);
    Run(0.3f);
    auto toggle = [&](const char* code) {
        return dialog->transform()->Find(std::string("Panel/Grid/") + code)->gameObject()->GetComponent<Host::UI::Toggle>();
    };
    auto* french = toggle("fr");
    ASSERT_NE(french, nullptr);
    EXPECT_TRUE(french->isOn());
    // One press turns the French toggle off and switches the catalogue at once, with no frame in
    // between.
    Host::UI::Press(toggle("de"));
    EXPECT_FALSE(french->isOn());
    EXPECT_EQ(Host::I18n::Catalogue::Locale(), "de");
    EXPECT_EQ(Host::I18n::Catalogue::Get("play"), "Spielen");
    // The locale outlives the test and this fixture's destructor restores just the time scale, so
    // English is put back here.
    Host::I18n::Catalogue::SetLocale("en");
}

}  // namespace
