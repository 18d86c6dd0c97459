// The scripted tutorials of the first three levels against a stand-in battle: what each step
// counts, when it ends, the welcome's answers, the stored progress and its bad values, the level
// and trial gates, the lent Ambush booster, and the level-3 hold.
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "game/ui/tutorial/TutorialLevels.h"
#include "game/ui/tutorial/TutorialProgress.h"
#include "game/ui/tutorial/TutorialWidgets.h"
#include "host/scene/Template.h"
#include "tests/game/ui/tutorial/TutorialKit.h"

namespace TutorialTest {
namespace {

using Engine::Entities::BoosterType;
using Ironvale::TutorialLevel1;
using Ironvale::TutoroalLevel2;
using Ironvale::TutoroalLevel3;
using Ironvale::Tutorial::TutorialProgress;

// SetUp builds a tutorial that is fully wired but not started: each test calls Play itself, so it
// can first store a progress. Train, Spawn and ConfirmMessage then stand in for the battle and the
// player, and each runs some time after acting so that the tutorial can react before the next
// check.
class Level1Test : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        canvas = MakeCanvas();
        battle = Host::GameObject::Create("Battle")->AddComponent<FakeBattle>();
        auto* go = Host::GameObject::Create("TutorialLevel1");
        // Nothing in SetUp deactivates these three widgets. The first test finds them inactive
        // before Play, which pins down that the tutorial itself hides them when it wakes, not when
        // it starts.
        for (auto** w : {&step2, &step3, &step4}) *w = Host::GameObject::Create("Widget");
        // Fields are set before the object wakes, as a scene sets them.
        go->SetActive(false);
        tutorial = go->AddComponent<TutorialLevel1>();
        tutorial->m_Canvas = canvas;
        tutorial->m_LevelScene = Host::Ref<Ironvale::Tutorial::TutorialBattle>(battle);
        tutorial->m_Step2Widget = step2;
        tutorial->m_Step3Widget = step3;
        tutorial->m_Step4Widget = step4;
        go->SetActive(true);
    }
    // Raises only the training order, never a unit. Orders and units on the field are therefore
    // separate inputs, and a step that needs both must be fed through Train and Spawn. The n
    // events come in one burst, with no time between them.
    void Train(EntityType type, FactionType side, int n) {
        for (int i = 0; i < n; ++i) battle->EventWillTraining.Invoke(type, side);
        Run(0.1f);
    }
    // Each event carries a new soldier whose faction agrees with the `ally` flag passed beside it,
    // so these tests never show what happens when the two differ.
    void Spawn(EntityType type, bool ally, int n) {
        for (int i = 0; i < n; ++i) battle->EventSoldierSpawned.Invoke(MakeSoldier(ally ? FactionType::Ally : FactionType::Enemy, type), ally);
        Run(0.1f);
    }
    /// The message dialog of the step is open (pausing the game); OK closes it and resumes.
    void ConfirmMessage(const std::string& key) {
        Run(0.3f);
        // A failed ASSERT here leaves only this helper, not the calling test, which carries on
        // with its next line. The key is printed so that the first failure tells which step's
        // message was missing.
        ASSERT_NE(OpenDialog(), nullptr) << key;
        EXPECT_EQ(OpenDialog()->Message(), Host::I18n::Catalogue::Get(key));
        EXPECT_EQ(Host::Time::TimeScale(), 0) << key;
        ASSERT_TRUE(Answer(Host::I18n::Catalogue::Get("ok"))) << key;
        Run(0.3f);
        EXPECT_EQ(Host::Time::TimeScale(), 1) << key;
    }
    // Reads the raw preference text and does not go through TutorialProgress, so the tests hold
    // the exact stored form. A change to the JSON layout fails here even if the class can still
    // read its own output.
    static std::string Stored() { return Host::Preferences::GetString(TutorialProgress::Key, ""); }

    Host::UI::Canvas* canvas = nullptr;
    FakeBattle* battle = nullptr;
    TutorialLevel1* tutorial = nullptr;
    Host::GameObject *step2 = nullptr, *step3 = nullptr, *step4 = nullptr;
};

TEST_F(Level1Test, FourMinersThenEightSwordsmenOnTheFieldThenTheAttack) {
    EXPECT_FALSE(step2->activeSelf());
    EXPECT_FALSE(step3->activeSelf());
    EXPECT_FALSE(step4->activeSelf());
    tutorial->Play();
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Welcome);
    Run(0.3f);
    EXPECT_EQ(OpenDialog()->Message(), "Welcome to Ironvale!\nDo you want to play the tutorial?");
    ASSERT_TRUE(AnswerAndClose("Yes"));

    ConfirmMessage("tutorial_miners");
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Miners);
    EXPECT_TRUE(step2->activeSelf());
    // Only the player's miner orders count: the enemy's and other types' do not.
    Train(EntityType::Miner, FactionType::Enemy, 6);
    Train(EntityType::Sword, FactionType::Ally, 3);
    // Three is one short of the four miners needed. The six enemy miners would have passed that
    // target alone, and the three swordsmen would have made it with these, so staying at Miners
    // shows that both side and type are checked.
    Train(EntityType::Miner, FactionType::Ally, 3);
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Miners);
    EXPECT_TRUE(step2->activeSelf());
    Train(EntityType::Miner, FactionType::Ally, 1);
    EXPECT_FALSE(step2->activeSelf());

    ConfirmMessage("tutorial_troops");
    // Progress is stored when a step begins, not when it ends: 2 is Troops, whose message has just
    // been confirmed. A player who quits now comes back to the start of this step.
    EXPECT_EQ(Stored(), R"({"step":2})");
    EXPECT_TRUE(step3->activeSelf());
    // Swordsmen trained during the miner step were not counted: the counts start with the step.
    Train(EntityType::Sword, FactionType::Enemy, 8);
    Train(EntityType::Archer, FactionType::Ally, 2);
    // One short of eight. If the three swordsmen ordered during the miner step had counted, 3 + 7
    // = 10 would already have taken the widget away; the eight enemy orders would have done so
    // alone.
    Train(EntityType::Sword, FactionType::Ally, 7);
    EXPECT_TRUE(step3->activeSelf());
    // Six may appear on the field while the eighth order is still missing. They have to be
    // remembered, because only two more are spawned later and 6 + 2 must make eight.
    Spawn(EntityType::Sword, true, 6);
    Train(EntityType::Sword, FactionType::Ally, 1);
    EXPECT_FALSE(step3->activeSelf());  // eight ordered: the widget goes...
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Troops);  // ...but the step waits for the field
    // Four enemy swordsmen or four of the player's archers would each lift the field count from 6
    // to 10, so the step staying at Troops proves that neither is counted.
    Spawn(EntityType::Sword, false, 4);
    Spawn(EntityType::Archer, true, 4);
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Troops);
    Spawn(EntityType::Sword, true, 2);

    ConfirmMessage("tutorial_attack");
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Attack);
    EXPECT_TRUE(step4->activeSelf());
    // A retreat is a command too, but this step listens for the attack alone, so its widget has to
    // stay.
    battle->EventRetreat.Invoke();
    Run(0.1f);
    EXPECT_TRUE(step4->activeSelf());
    battle->EventAttack.Invoke();
    Run(0.1f);
    EXPECT_FALSE(step4->activeSelf());
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Done);
    EXPECT_FALSE(tutorial->IsPlaying());
    EXPECT_EQ(Stored(), R"({"step":4})");
    // Finishing the tutorial leaves the player in the battle. Quitting belongs to the answer "No",
    // which the next test checks.
    EXPECT_EQ(battle->quits, 0);
    // Every step's listener went with its step.
    EXPECT_TRUE(battle->EventWillTraining.Empty());
    EXPECT_TRUE(battle->EventSoldierSpawned.Empty());
    EXPECT_TRUE(battle->EventAttack.Empty());
}

TEST_F(Level1Test, NoLeavesForTheMenuAndNeverShowsTheMinerStep) {
    tutorial->Play();
    ASSERT_TRUE(AnswerAndClose("No"));
    EXPECT_EQ(battle->quits, 1);
    // Four miners would complete the miner step if it were still running behind the declined
    // welcome. That no widget and no dialog follows shows the run has really stopped.
    Train(EntityType::Miner, FactionType::Ally, 4);
    Run(1);
    EXPECT_FALSE(step2->activeSelf());
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(Stored(), R"({"step":4})");  // declined: not asked again
}

TEST_F(Level1Test, AWelcomeClosedWithoutAnAnswerGoesOn) {
    // The dialog's outside area closes it too; the player must not be left without a next step.
    tutorial->Play();
    Run(0.3f);
    ASSERT_NE(OpenDialog(), nullptr);
    OpenDialog()->OnClickOutSide();
    Run(0.3f);
    // This count separates closing from declining: "No" would have made it 1. An unanswered
    // welcome is handled like "Yes" and leads to the miner message.
    EXPECT_EQ(battle->quits, 0);
    ConfirmMessage("tutorial_miners");
    EXPECT_TRUE(step2->activeSelf());
}

TEST_F(Level1Test, WithoutABattleToFollowItDoesNotRunAndSaysSo) {
    auto* go = Host::GameObject::Create("Tutorial");
    // Has a canvas but no battle, so the missing battle is the only reason left not to run. The
    // fixture's own tutorial is never played here, so the check for an open dialog speaks for this
    // one alone.
    auto* t = go->AddComponent<TutorialLevel1>();
    t->m_Canvas = canvas;
    Host::LogCapture log;
    t->Play();
    Run(0.5f);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(log.Count("no battle to follow"), 1);
}

TEST_F(Level1Test, AStoredProgressResumesAtASoundStepOrSkipsTheTutorial) {
    struct Case {
        const char* stored;
        int firstStep;       // Done: nothing runs
        const char* logged;  // a part of the one log line, or null for none
        const char* after;   // what is stored once the run has begun
    };
    // A usable step is kept as it is. One past the end becomes Done (9 is stored again as 4),
    // while one below zero or an unreadable text becomes Welcome (-2 is stored again as 0). A
    // missing "step" counts as a fresh start and is not reported as an error.
    const Case cases[] = {
        {R"({})", TutorialLevel1::Welcome, nullptr, R"({"step":0})"},
        {R"({"step":1})", TutorialLevel1::Miners, nullptr, R"({"step":1})"},
        {R"({"step":3})", TutorialLevel1::Attack, nullptr, R"({"step":3})"},
        {R"({"step":4})", TutorialLevel1::Done, nullptr, R"({"step":4})"},
        {R"({"step":9})", TutorialLevel1::Done, "past the last", R"({"step":4})"},
        {R"({"step":-2})", TutorialLevel1::Welcome, "below 0", R"({"step":0})"},
        {R"({"step":"two"})", TutorialLevel1::Welcome, "tutorial_level1", R"({"step":0})"},
        {"not json at all", TutorialLevel1::Welcome, "tutorial_level1", R"({"step":0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Host::Preferences::SetString(TutorialProgress::Key, c.stored);
        auto* go = Host::GameObject::Create("Tutorial");
        auto* t = go->AddComponent<TutorialLevel1>();
        t->m_Canvas = canvas;
        t->m_LevelScene = Host::Ref<Ironvale::Tutorial::TutorialBattle>(battle);
        Host::LogCapture log;
        // No time is run between Play and the checks below, so Play itself has to read the stored
        // text, correct it, choose the step and write the result back before it returns.
        t->Play();
        EXPECT_EQ(t->CurrentStep(), c.firstStep);
        EXPECT_EQ(t->IsPlaying(), c.firstStep != TutorialLevel1::Done);
        EXPECT_EQ(Stored(), c.after);
        if (c.logged) {
            // Errors and warnings are added together, so either level will do, but there must be
            // exactly one line: a bad value may not be reported twice on its way through parsing
            // and range checking.
            EXPECT_EQ(log.Count(Host::LogLevel::Error) + log.Count(Host::LogLevel::Warning), 1);
            EXPECT_EQ(log.Count(c.logged), 1);
            // What was stored is kept aside, not lost.
            EXPECT_EQ(Host::Preferences::GetString(std::string(TutorialProgress::Key) + ".unreadable"), c.stored);
            // Removed so that the next bad case is compared with the copy it made itself and not
            // with one left by an earlier case.
            Host::Preferences::DeleteKey(std::string(TutorialProgress::Key) + ".unreadable");
        } else {
            EXPECT_EQ(log.Count(Host::LogLevel::Error) + log.Count(Host::LogLevel::Warning), 0);
        }
        // A resumed run never asks the welcome again; a skipped one opens nothing.
        Run(0.3f);
        if (Ironvale::Dialog::DialogCustom* d = OpenDialog()) {
            EXPECT_NE(c.firstStep, TutorialLevel1::Done);
            // Compares two truth values, so it works both ways: the welcome must show when the
            // first step is Welcome, and must not show for any other step.
            EXPECT_EQ(d->Message() == Host::I18n::Catalogue::Get("tutorial_welcome"), c.firstStep == TutorialLevel1::Welcome);
            // The dialog has to go before the next case, whose OpenDialog check would otherwise
            // find this one and take it for its own.
            d->HideImmediately();
        } else {
            EXPECT_EQ(c.firstStep, TutorialLevel1::Done);
        }
        Host::Destroy(go);
        Run(0.1f);
    }
}

TEST_F(Level1Test, AResumedTroopStepCountsFromZeroAndEndsTheTutorial) {
    Host::Preferences::SetString(TutorialProgress::Key, R"({"step":2})");
    tutorial->Play();
    ConfirmMessage("tutorial_troops");
    // A full eight orders and eight units are needed, although a player resuming here may have
    // trained some before. The counts are not part of the stored progress, only the step is.
    Train(EntityType::Sword, FactionType::Ally, 8);
    Spawn(EntityType::Sword, true, 8);
    ConfirmMessage("tutorial_attack");
    battle->EventAttack.Invoke();
    Run(0.1f);
    EXPECT_EQ(tutorial->CurrentStep(), TutorialLevel1::Done);
    EXPECT_FALSE(step2->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Levels 2 and 3.

class LaterLevelsTest : public TutorialTest {
protected:
    // The two widgets start hidden, so a test that finds one active knows the tutorial showed it.
    // The booster bar is left active, which lets the tests see level 2 hide it.
    void SetUp() override {
        TutorialTest::SetUp();
        battle = Host::GameObject::Create("Battle")->AddComponent<FakeBattle>();
        bar = Host::GameObject::Create("BoosterContainer");
        w1 = Host::GameObject::Create("Widget1");
        w2 = Host::GameObject::Create("Widget2");
        w1->SetActive(false);
        w2->SetActive(false);
    }
    /// The tutorial's object is made inactive, its fields set, then activated as a scene does.
    template <typename T>
    T* Make() {
        auto* go = Host::GameObject::Create("Tutorial");
        go->SetActive(false);
        T* t = go->AddComponent<T>();
        t->m_LevelScene = Host::Ref<Ironvale::Tutorial::TutorialBattle>(battle);
        // The choice must be made at compile time because the two classes have different fields:
        // only level 2 has a booster bar, and the second widget is called Step2 in one and Step3
        // in the other. A plain `if` would not compile. In both cases w1 is the first widget shown
        // and w2 the second.
        if constexpr (std::is_same_v<T, TutoroalLevel2>) {
            t->m_BoosterContainer = bar;
            t->m_WidgetTutorialLevel2Step1 = w1;
            t->m_WidgetTutorialLevel2Step2 = w2;
        } else {
            t->m_WidgetTutorialLevel2Step1 = w1;
            t->m_WidgetTutorialLevel2Step3 = w2;
        }
        go->SetActive(true);
        return t;
    }

    FakeBattle* battle = nullptr;
    Host::GameObject *bar = nullptr, *w1 = nullptr, *w2 = nullptr;
};

TEST_F(LaterLevelsTest, EachRunsOnlyAtItsLevelOutsideATrial) {
    struct Case {
        int level;
        bool trial;
        bool level2, level3;
    };
    // Level 2 and level 3 appear with and without a trial, so the level and the trial flag are
    // each seen to block a run by themselves. Levels 1 and 4 cover the neighbours on both sides.
    for (Case c : {Case{1, false, false, false}, Case{2, false, true, false}, Case{2, true, false, false},
                   Case{3, false, false, true}, Case{3, true, false, false}, Case{4, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.trial ? " trial" : ""));
        levels->level = c.level;
        Ironvale::Record::SetIsTrial(c.trial);
        auto* two = Make<TutoroalLevel2>();
        auto* three = Make<TutoroalLevel3>();
        EXPECT_EQ(two->Runs(), c.level2);
        EXPECT_EQ(three->Runs(), c.level3);
        // One that does not run leaves the booster bar alone.
        EXPECT_EQ(bar->activeSelf(), !c.level2);
        // The bar is shared by the cases. Level 2 outside a trial hides it, and the next case,
        // level 2 in a trial, expects to find it active.
        bar->SetActive(true);
        Host::Destroy(two->gameObject());
        Host::Destroy(three->gameObject());
        Run(0.1f);
    }
    Ironvale::Record::SetIsTrial(false);
}

// The stages as this test walks them: 0 waits for the battle to be set up, 1 for an attack, 2 for
// the booster button, 3 for the Ambush button, and 4 is the end. The record's flag is 1 from the
// loan until the Ambush is used, then 0, so a used booster is no longer owed.
TEST_F(LaterLevelsTest, Level2LendsOneAmbushOnceEitherSideAttacksAndTheFlagFollowsItsUse) {
    levels->level = 2;
    battle->initialized = false;
    auto* t = Make<TutoroalLevel2>();
    EXPECT_FALSE(bar->activeSelf());
    Run(1);
    EXPECT_EQ(t->Stage(), 0);  // waits for the battle's set-up
    battle->initialized = true;
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 1);
    battle->enemyAttacking = true;  // the enemy's attack is enough
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 2);
    EXPECT_EQ(Ironvale::Record::Tutorial2BoosterAmbushRetrack(), 1);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), 1);
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(battle->refreshes, 1);
    EXPECT_TRUE(w1->activeSelf());
    // An early click must be dropped, not remembered. If it were kept, the booster click below
    // would run straight through stage 3, and w2 would not be found active.
    t->OnBoosterAmbushClicked();  // not yet the step for it
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 2);
    t->OnBoosterButtonClicked();
    Run(0.1f);
    EXPECT_FALSE(w1->activeSelf());
    EXPECT_TRUE(w2->activeSelf());
    EXPECT_EQ(Ironvale::Record::Tutorial2BoosterAmbushRetrack(), 1);
    t->OnBoosterAmbushClicked();
    Run(0.1f);
    EXPECT_FALSE(w2->activeSelf());
    EXPECT_EQ(t->Stage(), 4);
    EXPECT_EQ(Ironvale::Record::Tutorial2BoosterAmbushRetrack(), 0);
}

TEST_F(LaterLevelsTest, Level2ReplayedBeforeTheLoanIsTakenBackLendsNoSecondBooster) {
    levels->level = 2;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        auto* t = Make<TutoroalLevel2>();
        Run(0.1f);
        // This time the attack comes as an event and not through `enemyAttacking`, which covers
        // the other side. The short run before it gives the new tutorial time to reach the stage
        // that waits for it.
        battle->EventAttack.Invoke();  // the player's attack
        Run(0.1f);
        EXPECT_EQ(t->Stage(), 2);
        Host::Destroy(t->gameObject());  // quit before using the booster
        Run(0.1f);
    }
    // Three runs each reach the lending stage, yet the count is 1 and not 3: a loan that is still
    // owed is not added to.
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), 1);
    EXPECT_EQ(Ironvale::Record::Tutorial2BoosterAmbushRetrack(), 1);  // still owed: the next start takes it back
}

TEST_F(LaterLevelsTest, Level2TheRealHudButtonsRaiseTheTwoEvents) {
    levels->level = 2;
    auto* canvas = MakeCanvas();
    TutorialButton* open = MakeButton(canvas, "Booster", {0, 0});
    TutorialButton* ambush = MakeButton(canvas, "Ambush", {200, 0});
    auto* go = Host::GameObject::Create("Tutorial");
    go->SetActive(false);
    // Built by hand because Make does not set the two buttons, and they have to be in place before
    // the object wakes. The bar and both widgets stay unset, so the stages must also advance
    // without them.
    auto* t = go->AddComponent<TutoroalLevel2>();
    t->m_LevelScene = Host::Ref<Ironvale::Tutorial::TutorialBattle>(battle);
    t->m_BoosterButton = open->Button();
    t->m_AmbushButton = ambush->Button();
    go->SetActive(true);
    Run(0.1f);
    battle->EventAttack.Invoke();
    Run(0.1f);
    ASSERT_TRUE(Host::UI::Press(open->Button()));
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 3);
    ASSERT_TRUE(Host::UI::Press(ambush->Button()));
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 4);
}

TEST_F(LaterLevelsTest, Level3HoldsUntilTwoOfTheEnemiesThenOnTheFieldHaveFallen) {
    levels->level = 3;
    // Both enemies exist before the tutorial does. The stages here are 1 for the enemy's attack, 2
    // for the retreat, 3 for the hold until two have fallen, 4 for the player's attack, and 5 for
    // the end.
    auto* a = MakeSoldier(FactionType::Enemy);
    auto* b = MakeSoldier(FactionType::Enemy, EntityType::Archer);
    auto* mine = MakeSoldier(FactionType::Ally);
    auto* t = Make<TutoroalLevel3>();
    Run(0.1f);
    battle->EventRetreat.Invoke();  // before the enemy attacks: not the retreat it waits for
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 1);
    battle->enemyAttacking = true;
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 2);
    EXPECT_TRUE(w1->activeSelf());
    battle->EventRetreat.Invoke();
    Run(0.1f);
    EXPECT_FALSE(w1->activeSelf());
    EXPECT_EQ(t->Stage(), 3);
    // A unit that comes later, and the player's own, do not count.
    auto* late = MakeSoldier(FactionType::Enemy);
    late->onDie.Invoke(EntityType::Sword);
    mine->onDie.Invoke(EntityType::Sword);
    // The first death that counts. Had the late enemy or the player's own soldier been counted as
    // well, this would be at least the second, and the hold would have ended before the check
    // below.
    a->onDie.Invoke(EntityType::Sword);
    Run(0.5f);
    EXPECT_EQ(t->Stage(), 3);
    b->onDie.Invoke(EntityType::Archer);
    Run(0.1f);
    EXPECT_EQ(t->Stage(), 4);
    EXPECT_TRUE(w2->activeSelf());
    battle->EventAttack.Invoke();
    Run(0.1f);
    EXPECT_FALSE(w2->activeSelf());
    EXPECT_EQ(t->Stage(), 5);
}

// The target of two is not lowered to the number of enemies present. With a single enemy its death
// leaves the count at 1, and the tutorial stays at stage 3 without showing the attack widget.
TEST_F(LaterLevelsTest, Level3WithOneEnemyOnTheFieldHoldsOn) {
    levels->level = 3;
    auto* only = MakeSoldier(FactionType::Enemy);
    auto* t = Make<TutoroalLevel3>();
    battle->enemyAttacking = true;
    Run(0.1f);
    battle->EventRetreat.Invoke();
    Run(0.1f);
    only->onDie.Invoke(EntityType::Sword);
    Run(2);
    EXPECT_EQ(t->Stage(), 3);
    EXPECT_FALSE(w2->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Highlight widgets.

TEST_F(TutorialTest, HighlightWidgetsGoOntoTheirRealButtonWhenShownAndOnASafeAreaChange) {
    struct Case {
        const char* type;
        const char* highlight;
        const char* original;
    };
    const Case cases[] = {
        {"WidgetTutorialLevel1Step2", "m_MinerButton", "m_MinerButtonOriginal"},
        {"WidgetTutorialLevel1Step3", "m_SwordsmanButton", "m_SwordsmanButtonOriginal"},
        {"WidgetTutorialLevel1Step4", "m_AttackButton", "m_AttackButtonOriginal"},
        {"WidgetTutorialLevel2Step1", "m_BoosterButton", "m_BoosterButtonOriginal"},
        {"WidgetTutorialLevel3Step1", "m_RetreatButton", "m_RetreatButtonOriginal"},
        {"WidgetTutorialLevel3Step3", "m_AttackButton", "m_AttackButtonOriginal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string stretch =
            R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
        // The highlight and the real button have different parents with different anchors, so
        // equal anchored positions would not put them on the same spot. This is why the checks
        // compare screen centres. The component's references are written as paths from the HUD
        // root.
        const std::string text = R"({"name": "HUD", "transform": )" + stretch +
                                 R"(, "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
              {"name": "Bar", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                            "anchoredPosition": [300, 120], "sizeDelta": [400, 160]},
               "children": [{"name": "Real", "transform": {"type": "RectTransform", "anchoredPosition": [-100, 20],
                                                           "sizeDelta": [150, 90]}}]},
              {"name": "Widget", "active": false, "transform": )" +
                                 stretch + R"(, "components": [{"type": ")" + c.type + R"(", ")" + c.highlight +
                                 R"(": "Widget/Highlight", ")" + c.original + R"(": "Bar/Real"}],
               "children": [{"name": "Highlight", "transform": {"type": "RectTransform", "sizeDelta": [60, 60]}}]}]})";
        auto t = Host::Template::Parse("inline", text);
        Host::GameObject* hud = Host::Instantiate(*t);
        auto* real = dynamic_cast<Host::UI::RectTransform*>(hud->transform()->Find("Bar/Real"));
        auto* highlight = dynamic_cast<Host::UI::RectTransform*>(hud->transform()->Find("Widget/Highlight"));
        // The canvas has to be laid out before the widget is shown, because the widget places
        // itself on activation and reads the real button's position at that moment. No time is run
        // between showing it and the check.
        Host::UI::Canvas::ForceUpdateCanvases();
        hud->transform()->Find("Widget")->gameObject()->SetActive(true);
        EXPECT_NEAR(ScreenCentre(highlight).x, ScreenCentre(real).x, 0.5f);
        EXPECT_NEAR(ScreenCentre(highlight).y, ScreenCentre(real).y, 0.5f);
        // The HUD moved (a new safe area): the widget follows when told.
        real->SetAnchoredPosition({80, -30});
        // Looked up by the common base class, so the same line serves all six widget types in the
        // table.
        auto* widget = hud->transform()->Find("Widget")->gameObject()->GetComponent<Ironvale::HighlightWidget>();
        ASSERT_NE(widget, nullptr);
        widget->ApplySafeArea();
        EXPECT_NEAR(ScreenCentre(highlight).x, ScreenCentre(real).x, 0.5f);
        EXPECT_NEAR(ScreenCentre(highlight).y, ScreenCentre(real).y, 0.5f);
        Host::Destroy(hud);
        Run(0.1f);
    }
}

TEST_F(TutorialTest, TheAmbushWidgetRevealsItsCloneOverTheRealButtonAfterOneSecondOfGameTime) {
    // The clone starts at 10 by 10 and the real button is 110 by 120, so the size checks can pass
    // only if the widget copies the size as well as the position. The blocker starts fully
    // transparent, which makes its later dimming visible.
    const std::string text = R"({"name": "HUD", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
        {"name": "Ambush", "transform": {"type": "RectTransform", "anchoredPosition": [250, -180], "sizeDelta": [110, 120]}},
        {"name": "Widget", "active": false,
         "components": [{"type": "WidgetTutorialLevel2Step2", "m_AmbushClone": "Widget/Clone",
                         "m_AmbushOriginal": "Ambush", "m_Blocker": "Widget/Blocker", "m_Center": "Widget/Center"}],
         "children": [{"name": "Blocker", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "color": [0, 0, 0, 0]}]},
                      {"name": "Clone", "transform": {"type": "RectTransform", "sizeDelta": [10, 10]}},
                      {"name": "Center", "transform": {"type": "RectTransform"}}]}]})";
    auto t = Host::Template::Parse("inline", text);
    Host::GameObject* hud = Host::Instantiate(*t);
    Host::Transform* widget = hud->transform()->Find("Widget");
    Host::GameObject* centre = widget->Find("Center")->gameObject();
    auto* clone = dynamic_cast<Host::UI::RectTransform*>(widget->Find("Clone"));
    auto* real = dynamic_cast<Host::UI::RectTransform*>(hud->transform()->Find("Ambush"));
    auto* blocker = widget->Find("Blocker")->gameObject()->GetComponent<Host::UI::Image>();
    widget->gameObject()->SetActive(true);
    EXPECT_FALSE(centre->activeSelf());
    Host::Time::SetTimeScale(0);  // game time stands still: nothing yet
    // Two seconds of real time are twice the delay, so a wait that ignored the time scale would
    // have revealed the centre here.
    Run(2);
    EXPECT_FALSE(centre->activeSelf());
    Host::Time::SetTimeScale(1);
    Run(1.1f);
    EXPECT_TRUE(centre->activeSelf());
    EXPECT_NEAR(ScreenCentre(clone).x, ScreenCentre(real).x, 0.5f);
    EXPECT_NEAR(ScreenCentre(clone).y, ScreenCentre(real).y, 0.5f);
    EXPECT_NEAR(clone->rect().width, 110, 0.5f);
    EXPECT_NEAR(clone->rect().height, 120, 0.5f);
    // The alpha is 100 of 255, about 0.39. Red is checked too, to show that dimming changes the
    // alpha and leaves the black as it was.
    EXPECT_NEAR(blocker->color().a, 100.0f / 255.0f, 1e-6);
    EXPECT_NEAR(blocker->color().r, 0, 1e-6);
    // Shown again later, it does not hide its centre a second time.
    widget->gameObject()->SetActive(false);
    // Checked at once, with no time run: if the second showing hid the centre and started the
    // delay again, it would be inactive here.
    widget->gameObject()->SetActive(true);
    EXPECT_TRUE(centre->activeSelf());
}

}  // namespace
}  // namespace TutorialTest
