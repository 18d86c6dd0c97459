// The two tutorial overlays: the scene tutorial's step list and fixed button walk, and the overlay
// made from its template that runs a script. They lift HUD buttons above a dimmed layer with the
// pointing hand, pause the game while they wait, and must always give the game back.
#include <memory>
#include <string>
#include <vector>

#include "game/ui/tutorial/SceneTutorial.h"
#include "game/ui/tutorial/TutorialHand.h"
#include "game/ui/tutorial/TutorialOverlay.h"
#include "host/ui/TweenShortcuts.h"
#include "tests/game/ui/tutorial/TutorialKit.h"

namespace TutorialTest {
namespace {

using Ironvale::Tutorial::TutorialData;
using SceneTutorial = Ironvale::Tutorial::Tutorial;
using Overlay = Ironvale::UI::Tutorial;

void ExpectSameSpot(const Host::UI::RectTransform* a, const Host::UI::RectTransform* b) {
    Host::Vector2 ca = ScreenCentre(a), cb = ScreenCentre(b);
    EXPECT_NEAR(ca.x, cb.x, 0.5f);
    EXPECT_NEAR(ca.y, cb.y, 0.5f);
}
/// The hand's fingertip (its pivot) is on the centre of `target`.
void ExpectPointsAt(const Host::UI::RectTransform* hand, const Host::UI::RectTransform* target) {
    Host::Vector2 tip = ScreenPivot(hand), centre = ScreenCentre(target);
    EXPECT_NEAR(tip.x, centre.x, 0.5f);
    EXPECT_NEAR(tip.y, centre.y, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// The overlay from its template.

class OverlayTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        hud = MakeCanvas();
        for (auto [name, at] : {std::pair{"Miner", Host::Vector2{-400, -250}}, {"Attack", {420, -250}}})
            buttons.push_back(MakeButton(hud, name, at));
        for (TutorialButton* b : buttons)
            b->Button()->onClick.Subscribe([this, name = b->Name()] { realPresses.push_back(name); });
        overlay = Overlay::Create();
        ASSERT_NE(overlay, nullptr);
        for (TutorialButton* b : buttons) overlay->TutorialButtons.emplace_back(b);
    }
    /// The lifted copy under the dimmed layer, or null.
    Host::UI::Button* Copy() const {
        Host::UI::CanvasGroup* bg = overlay->m_Background.Get();
        if (!bg) return nullptr;
        for (auto* b : bg->gameObject()->GetComponentsInChildren<Host::UI::Button>())
            if (!b->IsDestroying()) return b;
        return nullptr;
    }

    Host::UI::Canvas* hud = nullptr;
    std::vector<TutorialButton*> buttons;
    std::vector<std::string> realPresses;
    Overlay* overlay = nullptr;
};

Host::Routine Walk(Overlay* overlay, std::vector<std::string> names, std::shared_ptr<int> reached) {
    for (const std::string& name : names) {
        Host::Routine lift = overlay->WaitButtonClicked(name);
        co_yield std::move(lift);
        ++*reached;
    }
}

TEST_F(OverlayTest, MadeTransparentThenEachWaitLiftsACopyPausesAndGivesTheGameBack) {
    EXPECT_NEAR(overlay->m_Background->alpha(), 0, 1e-6);
    EXPECT_NE(overlay->Canvas(), nullptr);
    Host::Ref<Host::GameObject> overlayObject(overlay->gameObject());
    auto reached = std::make_shared<int>(0);
    overlay->Play(Walk(overlay, {"Miner", "NoSuchButton", "Attack"}, reached));

    // The copy sits where the real button shows, the hand's tip on it; the game stands still and
    // the fade in ends all the same.
    Host::UI::Button* copy = Copy();
    ASSERT_NE(copy, nullptr);
    auto* copyRect = dynamic_cast<Host::UI::RectTransform*>(copy->transform());
    ExpectSameSpot(copyRect, dynamic_cast<Host::UI::RectTransform*>(buttons[0]->transform()));
    EXPECT_NEAR(copyRect->rect().width, 150, 0.5f);
    EXPECT_EQ(Host::Time::TimeScale(), 0);
    Run(0.3f);
    EXPECT_NEAR(overlay->m_Background->alpha(), 1, 1e-4);
    ExpectPointsAt(overlay->m_Hand.Get(), copyRect);
    EXPECT_TRUE(overlay->m_Hand->gameObject()->activeInHierarchy());
    EXPECT_EQ(overlay->m_Hand->GetSiblingIndex(), overlay->m_Hand->parent()->childCount() - 1);

    // While the layer shows, the real HUD is behind it; waiting longer changes nothing.
    Run(5);
    EXPECT_EQ(*reached, 0);
    EXPECT_EQ(buttons[0]->transform()->parent()->name(), "MinerPanel");

    // Pressing the copy ends the wait without the real button's action; the layer fades out on
    // real time and the game runs again.
    Host::LogCapture log;
    ASSERT_TRUE(Host::UI::Press(copy));
    EXPECT_TRUE(realPresses.empty());
    Run(0.3f);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_NEAR(overlay->m_Background->alpha(), 0, 1e-4);
    EXPECT_FALSE(overlay->m_Background->gameObject()->activeSelf());  // no longer takes touches
    EXPECT_EQ(Copy(), nullptr);
    EXPECT_EQ(*reached, 0);  // the wait goes on 2 s after the press

    // A name that is not there is passed over at once; the next wait lifts "Attack".
    Run(2);
    EXPECT_EQ(*reached, 2);
    EXPECT_EQ(log.Count("NoSuchButton"), 1);
    copy = Copy();
    ASSERT_NE(copy, nullptr);
    ExpectSameSpot(dynamic_cast<Host::UI::RectTransform*>(copy->transform()),
                   dynamic_cast<Host::UI::RectTransform*>(buttons[1]->transform()));
    Run(0.3f);
    ASSERT_TRUE(Host::UI::Press(copy));
    Run(2.5f);
    EXPECT_EQ(*reached, 3);
    // The script is over: the overlay is gone and the game runs.
    EXPECT_FALSE(overlayObject);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

TEST_F(OverlayTest, AWaitForNoButtonEndsAtOnceAndAnEmptyScriptRemovesTheOverlay) {
    Host::Ref<Host::GameObject> object(overlay->gameObject());
    auto reached = std::make_shared<int>(0);
    overlay->Play(Walk(overlay, {}, reached));
    Run(0.1f);
    EXPECT_FALSE(object);

    Overlay* second = Overlay::Create();
    ASSERT_NE(second, nullptr);
    auto gone = [](Overlay* o) -> Host::Routine {
        Host::Routine lift = o->WaitButtonClicked(Host::Ref<TutorialButton>());
        co_yield std::move(lift);
    };
    Host::Ref<Host::GameObject> secondObject(second->gameObject());
    second->Play(gone(second));
    Run(0.1f);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

TEST_F(OverlayTest, TheFadesEndWhileTheTweensDefaultFollowsTheTimeScale) {
    // A tween made with the default (scaled) update stands still at time scale 0: the overlay's
    // own fades must not depend on that default.
    auto reached = std::make_shared<int>(0);
    overlay->Play(Walk(overlay, {"Attack"}, reached));
    ASSERT_EQ(Host::Time::TimeScale(), 0);
    Run(0.3f);
    EXPECT_NEAR(overlay->m_Background->alpha(), 1, 1e-4);
    ASSERT_TRUE(Host::UI::Press(Copy()));
    Run(0.3f);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

// ---------------------------------------------------------------------------------------------
// The scene tutorial.

class SceneTutorialTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        hud = MakeCanvas();
        auto* root = Host::UI::CreateUIObject("Tutorial", hud->transform());
        root->SetAnchors({0, 0}, {1, 1});
        root->SetSizeDelta({0, 0});
        auto* bg = Host::UI::CreateUIObject("Background", root);
        bg->SetAnchors({0, 0}, {1, 1});
        bg->SetSizeDelta({0, 0});
        bg->gameObject()->AddComponent<Host::UI::CanvasGroup>()->SetAlpha(0);
        Host::UI::CreateUIObject("Dim", bg)->gameObject()->AddComponent<Host::UI::Image>()->SetColor({0, 0, 0, 0.6f});
        bg->gameObject()->SetActive(false);
        auto* front = Host::UI::CreateUIObject("Front", root);
        front->SetAnchors({0, 0}, {1, 1});
        front->SetSizeDelta({0, 0});
        auto* hand = Host::UI::CreateUIObject("Hand", front);
        hand->gameObject()->AddComponent<TutorialHand>();
        hand->SetPivot({0.4f, 0.97f});
        battle = Host::GameObject::Create("Battle")->AddComponent<FakeBattle>();
        tutorial = root->gameObject()->AddComponent<SceneTutorial>();
        tutorial->m_Canvas = MakeCanvas("Dialogs");  // the battle's dialog canvas holds only dialogs
        tutorial->m_LevelScene = Host::Ref<Ironvale::Tutorial::TutorialBattle>(battle);
        tutorial->tutorialBG = bg->gameObject()->GetComponent<Host::UI::CanvasGroup>();
        tutorial->frontTransform = front;
        tutorial->hand = hand;
    }
    /// The copy of a data step under the front layer, or null.
    Host::UI::Button* Copy() const {
        for (auto* b : tutorial->frontTransform->gameObject()->GetComponentsInChildren<Host::UI::Button>())
            if (!b->IsDestroying()) return b;
        return nullptr;
    }
    TutorialButton* Add(const std::string& name, Host::Vector2 at) {
        TutorialButton* b = MakeButton(hud, name, at);
        b->Button()->onClick.Subscribe([this, name] { pressed.push_back(name); });
        return b;
    }

    Host::UI::Canvas* hud = nullptr;
    FakeBattle* battle = nullptr;
    SceneTutorial* tutorial = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(SceneTutorialTest, DataStepsRunTheRealActionThenGoOnAtOnceOrAfterTheirDelayInRealTime) {
    TutorialButton* miner = Add("Miner", {-400, -250});
    TutorialButton* sword = Add("Swordman", {-200, -250});
    TutorialButton* attack = Add("Attack", {420, -250});
    std::vector<int> stepWhenPressed;
    for (TutorialButton* b : {miner, sword, attack})
        b->Button()->onClick.Subscribe([this, &stepWhenPressed] { stepWhenPressed.push_back(tutorial->CurrentStep()); });
    tutorial->datas = {TutorialData{miner->Button(), 0}, TutorialData{sword->Button(), 2.5f},
                       TutorialData{attack->Button(), 0}};
    tutorial->Show(&tutorial->datas[0]);
    Run(0.3f);
    EXPECT_EQ(Host::Time::TimeScale(), 0);  // paused once the layer has faded in
    ASSERT_NE(Copy(), nullptr);
    ExpectSameSpot(dynamic_cast<Host::UI::RectTransform*>(Copy()->transform()),
                   dynamic_cast<Host::UI::RectTransform*>(miner->transform()));
    ExpectPointsAt(tutorial->hand.Get(), dynamic_cast<Host::UI::RectTransform*>(Copy()->transform()));

    // Step 0 (delay 0): the real button acts first, then step 1 shows at once.
    ASSERT_TRUE(Host::UI::Press(Copy()));
    EXPECT_EQ(pressed, std::vector<std::string>{"Miner"});
    EXPECT_EQ(stepWhenPressed, std::vector<int>{0});
    EXPECT_EQ(tutorial->CurrentStep(), 1);
    Run(0.3f);
    ASSERT_NE(Copy(), nullptr);
    ExpectSameSpot(dynamic_cast<Host::UI::RectTransform*>(Copy()->transform()),
                   dynamic_cast<Host::UI::RectTransform*>(sword->transform()));

    // Step 1 waits 2.5 s of real time before step 2, also with the game paused meanwhile.
    ASSERT_TRUE(Host::UI::Press(Copy()));
    Host::Time::SetTimeScale(0);
    Run(2.4f);
    EXPECT_EQ(Copy(), nullptr);
    Run(0.2f);
    ASSERT_NE(Copy(), nullptr);
    Run(0.3f);

    // The last step's completion shows nothing more and resumes the game.
    ASSERT_TRUE(Host::UI::Press(Copy()));
    EXPECT_EQ(tutorial->CurrentStep(), 3);
    Run(3);
    EXPECT_EQ(Copy(), nullptr);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_FALSE(tutorial->tutorialBG->gameObject()->activeSelf());
    EXPECT_EQ(pressed, (std::vector<std::string>{"Miner", "Swordman", "Attack"}));
}

TEST_F(SceneTutorialTest, TheCopyCarriesNoneOfTheRealButtonsListeners) {
    TutorialButton* miner = Add("Miner", {-400, -250});
    tutorial->datas = {TutorialData{miner->Button(), 0}};
    tutorial->Show(&tutorial->datas[0]);
    Run(0.3f);
    ASSERT_TRUE(Host::UI::Press(Copy()));
    // Once through the copy's own press, which fires the real click once.
    EXPECT_EQ(pressed.size(), 1u);
    Run(0.3f);
    EXPECT_EQ(Copy(), nullptr);
}

TEST_F(SceneTutorialTest, TheWalkLiftsEachNamedButtonInOrderAndEndsByLeavingTheBattle) {
    std::vector<TutorialButton*> all;
    // "Archer" and "Bag" are missing from the scene: their waits end at once.
    for (auto [name, x] : {std::pair{"Miner", -500.0f}, {"Swordman", -300.0f}, {"Attack", 100.0f},
                           {"Retreat", 300.0f}, {"Reforcement", 500.0f}})
        all.push_back(Add(name, {x, -250}));
    for (TutorialButton* b : all) tutorial->m_TutorialButtons.emplace_back(b);
    auto* statueObject = Host::GameObject::Create("Statue");
    statueObject->AddComponent<Engine::Components::Updater>();
    auto* statue = statueObject->AddComponent<Engine::Components::Health>();
    statue->SetMaxHealth(1000);
    battle->statue = statue;

    auto* minerRect = dynamic_cast<Host::UI::RectTransform*>(all[0]->transform());
    const Host::Vector2 minerPlace = minerRect->anchoredPosition();
    tutorial->StartTutorial();
    Run(2.9f);
    EXPECT_EQ(OpenDialog(), nullptr);  // the walk waits 3 s first
    Run(0.2f);
    ASSERT_TRUE(AnswerAndClose("Yes"));

    auto press = [&](TutorialButton* b) {
        Run(0.3f);
        EXPECT_EQ(Host::Time::TimeScale(), 0) << b->Name();
        EXPECT_EQ(b->transform()->parent(), tutorial->tutorialBG->transform()) << b->Name();
        ExpectPointsAt(tutorial->hand.Get(), dynamic_cast<Host::UI::RectTransform*>(b->transform()));
        ASSERT_TRUE(Host::UI::Press(b->Button())) << b->Name();
        Run(0.3f);
        EXPECT_EQ(Host::Time::TimeScale(), 1) << b->Name();
        Run(2);
    };
    press(all[0]);
    // Put back where it was.
    EXPECT_EQ(minerRect->parent()->name(), "MinerPanel");
    EXPECT_NEAR(minerRect->anchoredPosition().x, minerPlace.x, 1e-3);
    EXPECT_NEAR(minerRect->anchoredPosition().y, minerPlace.y, 1e-3);
    press(all[1]);
    EXPECT_EQ(battle->enemyAttackOrders, 0);
    press(all[2]);
    EXPECT_EQ(battle->enemyAttackOrders, 1);  // sent once "Attack" is pressed
    press(all[3]);

    // The statue keeps half its health: the walk waits.
    statue->TakeDamage(500);
    Run(5);
    EXPECT_NE(all[4]->transform()->parent(), tutorial->tutorialBG->transform());
    statue->TakeDamage(1);
    press(all[4]);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Miner", "Swordman", "Attack", "Retreat", "Reforcement"}));
    EXPECT_EQ(battle->quits, 1);
}

TEST_F(SceneTutorialTest, AnsweringNoLeavesTheBattleAndLiftsNothing) {
    tutorial->m_TutorialButtons.emplace_back(Add("Miner", {-400, -250}));
    tutorial->StartTutorial();
    Run(3.1f);
    ASSERT_TRUE(AnswerAndClose("No"));
    EXPECT_EQ(battle->quits, 1);
    Run(5);
    EXPECT_FALSE(tutorial->tutorialBG->gameObject()->activeSelf());
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

}  // namespace
}  // namespace TutorialTest
