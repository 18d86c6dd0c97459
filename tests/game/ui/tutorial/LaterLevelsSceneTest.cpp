// The level-2 and level-3 tutorials in the ordinary battle scene, after the game's own start-up:
// each runs only at its level, and is played through by tapping on screen what each step points
// at, with taps elsewhere on the way; the battle goes on after the last step. Pictures of a step
// of each.
#include "host/core/Random.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/entities/BoosterType.h"
#include "engine/entities/Soldier.h"
#include "engine/entities/Statue.h"
#include "engine/components/Health.h"
#include "engine/components/FactionComponent.h"
#include "game/Record.h"
#include "game/battle/BattleRun.h"
#include "game/dialog/DialogBeginGame.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/ui/BattleHud.h"
#include "game/ui/BoosterContainer.h"
#include "game/ui/tutorial/TutorialBattle.h"
#include "game/ui/tutorial/TutorialLevels.h"
#include "game/ui/tutorial/TutorialWidgets.h"
#include "host/core/TempDir.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"

namespace {

using namespace BattleRunKit;
using Engine::Entities::BoosterType;
using Engine::Entities::EntityType;
using Ironvale::TutoroalLevel2;
using Ironvale::TutoroalLevel3;
using Ironvale::Manager::ServiceLocator;

class LaterLevelsSceneTest : public DialogBattleTest {
protected:
    void SetUp() override {
        DialogBattleTest::SetUp();
        boosters = ServiceLocator::Resolve<Ironvale::Manager::BoosterStoreManager>();
    }

    /// Plays `level` and closes its begin dialog by a tap beside it.
    void Begin(int32_t level) {
        ASSERT_TRUE(run->Play(level));
        ASSERT_TRUE(Until([] {
            auto* d = Host::UI::Find<Ironvale::Dialog::DialogBeginGame>("CanvasDialog/DialogBeginGame");
            return d && d->DidOpen();
        }));
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBeginGame/Outside"));
        ASSERT_TRUE(Until([] { return !Host::UI::FindObject("CanvasDialog/DialogBeginGame"); }));
    }
    bool Until(const std::function<bool()>& done, int frames = 300) { return run->driver->RunUntil(done, frames); }
    void Frames(int n) { run->driver->RunFrames(n); }

    static TutoroalLevel2* Level2() { return Host::Runtime::Current().FindObjectOfType<TutoroalLevel2>(); }
    static TutoroalLevel3* Level3() { return Host::Runtime::Current().FindObjectOfType<TutoroalLevel3>(); }
    static Engine::UI::BoosterContainer* Bar() {
        return Host::Runtime::Current().FindObjectOfType<Engine::UI::BoosterContainer>(true);
    }
    static Host::UI::RectTransform* Rect(Host::Component* c) {
        return c ? dynamic_cast<Host::UI::RectTransform*>(c->transform()) : nullptr;
    }
    static Host::UI::RectTransform* Rect(Host::GameObject* go) {
        return go ? dynamic_cast<Host::UI::RectTransform*>(go->transform()) : nullptr;
    }
    static Host::Vector2 Centre(const Host::UI::RectTransform* r) { return r->LocalToCanvas().Apply(r->rect().Center()); }
    /// `shown` sits centred on `real` on screen.
    static void ExpectOver(const Host::UI::RectTransform* shown, const Host::UI::RectTransform* real) {
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(real, nullptr);
        EXPECT_NEAR(Centre(shown).x, Centre(real).x, 0.5f) << shown->name();
        EXPECT_NEAR(Centre(shown).y, Centre(real).y, 0.5f) << shown->name();
    }
    /// A tap on the screen where `shown` is drawn: what the step points at, reached through
    /// whatever the tutorial draws over it.
    void TapOn(const Host::UI::RectTransform* shown) {
        auto* canvas = shown->GetComponentInParent<Host::UI::Canvas>()->rootCanvas();
        Host::UI::EventSystem::Tap(canvas->CanvasToScreenPoint(Centre(shown)));
        Frames(3);
    }
    /// Taps that are not what a step asks for: the defence order, a miner, an empty spot.
    void TapElsewhere() {
        LevelScene* scene = BattleRun::Scene();
        TapOn(Rect(scene->defenseButton.Get()));
        for (Ironvale::UI::CreateButton* b : scene->CreateButtons())
            if (b->EntityType() == EntityType::Miner) TapOn(Rect(b->button.Get()));
        Host::UI::EventSystem::Tap({640, 420});
        Frames(5);
    }
    /// The battle runs on: no pause, time at 1, steps advancing.
    void ExpectTheBattleRunsOn() {
        EXPECT_EQ(Host::Time::TimeScale(), 1);
        EXPECT_FALSE(BattleRun::Scene()->Paused);
        const int64_t steps = BattleRun::Scene()->levelView()->StepsRun();
        Frames(30);
        EXPECT_GT(BattleRun::Scene()->levelView()->StepsRun(), steps);
    }
    /// The enemy's units on the field that fight (not its miners).
    static int EnemyFighters() {
        int n = 0;
        for (Engine::Entities::Entity* e : Ironvale::Tutorial::TutorialBattle::EnemySoldiersOnField())
            n += e->IsAlive() && e->Type() != EntityType::Miner;
        return n;
    }
    /// Two enemy fighters on the field, then the enemy's attack (sooner than its plan orders it).
    void UntilTheEnemyAttacksWithTwoFighters() {
        ASSERT_TRUE(Until([] { return EnemyFighters() >= 2; }, 6000)) << EnemyFighters();
        BattleRun::Scene()->levelView()->EnemyAttack();
    }

    std::shared_ptr<Ironvale::Manager::BoosterStoreManager> boosters;
};

TEST_F(LaterLevelsSceneTest, EachRunsOnlyAtItsLevelAndOnlyLevelTwoHidesTheBoosterBar) {
    struct Case {
        int level;
        bool level2, level3;
    };
    for (Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, false, true}, Case{4, false, false}}) {
        SCOPED_TRACE(c.level);
        Begin(c.level);
        ASSERT_NE(Level2(), nullptr);
        ASSERT_NE(Level3(), nullptr);
        EXPECT_EQ(Level2()->Runs(), c.level2);
        EXPECT_EQ(Level3()->Runs(), c.level3);
        Frames(5);
        ASSERT_NE(Bar(), nullptr);
        EXPECT_EQ(Bar()->gameObject()->activeSelf(), !c.level2);
        for (const char* widget : {"Hud/TutorialLevel2Step1", "Hud/TutorialLevel2Step2", "Hud/TutorialLevel3Step1",
                                   "Hud/TutorialLevel3Step3"}) {
            ASSERT_NE(Host::UI::FindObject(widget), nullptr) << widget;
            EXPECT_FALSE(Host::UI::FindObject(widget)->activeSelf()) << widget;
        }
    }
}

TEST_F(LaterLevelsSceneTest, LevelTwoLendsTheAmbushAndIsPlayedByTappingTheBarThenTheAmbush) {
    Begin(2);
    TutoroalLevel2* t = Level2();
    ASSERT_TRUE(t && t->Runs());
    ASSERT_TRUE(Until([&] { return t->Stage() == 1; }));
    EXPECT_FALSE(Bar()->gameObject()->activeSelf());
    TapElsewhere();
    EXPECT_EQ(t->Stage(), 1);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), 0);

    // The player's attack: the loan, and the bar's fold button pointed at.
    TapOn(Rect(BattleRun::Scene()->attackButton.Get()));
    ASSERT_EQ(t->Stage(), 2);
    Engine::UI::BoosterContainer* bar = Bar();
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), 1);
    EXPECT_EQ(Ironvale::Record::Tutorial2BoosterAmbushRetrack(), 1);
    Host::GameObject* step1 = t->m_WidgetTutorialLevel2Step1.Get();
    ASSERT_TRUE(step1 && step1->activeInHierarchy());
    auto* highlight = step1->GetComponent<Ironvale::WidgetTutorialLevel2Step1>()->Highlight();
    ExpectOver(highlight, Rect(bar->foldButton.Get()));
    TapElsewhere();
    EXPECT_EQ(t->Stage(), 2);
    TapOn(highlight);
    EXPECT_EQ(t->Stage(), 3);
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_FALSE(step1->activeSelf());

    // The Ambush: after a second the clone sits on the real button over a dimmed screen.
    Host::GameObject* step2 = t->m_WidgetTutorialLevel2Step2.Get();
    ASSERT_TRUE(step2 && step2->activeInHierarchy());
    auto* widget = step2->GetComponent<Ironvale::WidgetTutorialLevel2Step2>();
    Frames(45);
    auto* ambush = Rect(bar->ButtonOf(BoosterType::Ambush));
    ExpectOver(widget->m_AmbushClone.Get(), ambush);
    EXPECT_NEAR(widget->m_Blocker->color().a, 100.0f / 255.0f, 1e-4f);
    EXPECT_TRUE(widget->m_Center->activeInHierarchy());
    TapElsewhere();
    TapOn(Rect(bar->ButtonOf(BoosterType::Griffon)));  // a booster the player has none of
    EXPECT_EQ(t->Stage(), 3);
    TapOn(widget->m_AmbushClone.Get());
    EXPECT_EQ(t->Stage(), 4);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), 0);  // spent in the battle
    EXPECT_EQ(Ironvale::Record::Tutorial2BoosterAmbushRetrack(), 0);
    EXPECT_FALSE(step2->activeSelf());
    ExpectTheBattleRunsOn();
}

TEST_F(LaterLevelsSceneTest, LevelThreeIsPlayedByTappingRetreatThenHoldingThenTappingAttack) {
    // The hold ends when two enemies fall; with the battle's draws left to chance the fight can
    // turn so that none falls in time, so the draws are fixed.
    auto previous = Host::Random::SetDefault(std::make_shared<Host::Random>(7));
    struct Restore {
        std::shared_ptr<Host::Random> r;
        ~Restore() { Host::Random::SetDefault(r); }
    } restore{previous};
    Begin(3);
    TutoroalLevel3* t = Level3();
    ASSERT_TRUE(t && t->Runs());
    ASSERT_TRUE(Until([&] { return t->Stage() == 1; }));
    // An army to hold with; none of these taps is what the step waits for.
    BattleRun::Scene()->levelView()->SetGold(Engine::Components::FactionType::Ally, 2000);
    for (Ironvale::UI::CreateButton* b : BattleRun::Scene()->CreateButtons())
        if (b->EntityType() == EntityType::Sword || b->EntityType() == EntityType::Archer)
            for (int i = 0; i < 3; ++i) TapOn(Rect(b->button.Get()));
    TapElsewhere();
    EXPECT_EQ(t->Stage(), 1);
    UntilTheEnemyAttacksWithTwoFighters();
    ASSERT_TRUE(Until([&] { return t->Stage() == 2; }));

    Host::GameObject* retreat = t->m_WidgetTutorialLevel2Step1.Get();
    ASSERT_TRUE(retreat && retreat->activeInHierarchy());
    auto* highlight = retreat->GetComponent<Ironvale::WidgetTutorialLevel3Step1>()->Highlight();
    ExpectOver(highlight, Rect(BattleRun::Scene()->retreatButton.Get()));
    TapElsewhere();
    EXPECT_EQ(t->Stage(), 2);
    TapOn(highlight);
    EXPECT_EQ(t->Stage(), 3);
    EXPECT_FALSE(retreat->activeSelf());

    // Held until two of the enemies then on the field have fallen: the player's army is sent to
    // the defence line to meet them, and the enemy's attack is kept up as a stronger plan would.
    TapOn(Rect(BattleRun::Scene()->defenseButton.Get()));
    for (int i = 0; i < 200 && t->Stage() == 3; ++i) {
        BattleRun::Scene()->levelView()->EnemyAttack();
        Frames(30);
    }
    ASSERT_EQ(t->Stage(), 4) << EnemyFighters() << " enemy fighters on the field";
    Host::GameObject* counter = t->m_WidgetTutorialLevel2Step3.Get();
    ASSERT_TRUE(counter && counter->activeInHierarchy());
    highlight = counter->GetComponent<Ironvale::WidgetTutorialLevel3Step3>()->Highlight();
    ExpectOver(highlight, Rect(BattleRun::Scene()->attackButton.Get()));
    TapElsewhere();
    EXPECT_EQ(t->Stage(), 4);
    TapOn(highlight);
    EXPECT_EQ(t->Stage(), 5);
    EXPECT_FALSE(counter->activeSelf());
    ExpectTheBattleRunsOn();
}

class LaterLevelsScenePictures : public LaterLevelsSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LaterLevelsScenePictures, TheAmbushStepAndTheRetreatStep) {
    const std::string locale = GetParam();
    Host::I18n::Catalogue::SetLocale(locale);
    const std::string suffix = locale == "en" ? "" : "-" + locale;
    auto capture = [&](const std::string& name) {
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        const std::filesystem::path file = Host::Testing::OutputDir("tutorial") / (name + suffix + ".png");
        ASSERT_TRUE(renderer.SavePng(file));
        EXPECT_TRUE(TestKit::NotBlank(TestKit::Picture::FromPng(file, renderer.ScreenToDevice())));
    };
    Begin(2);
    ASSERT_TRUE(Until([] { return Level2()->Stage() == 1; }));
    TapOn(Rect(BattleRun::Scene()->attackButton.Get()));
    ASSERT_EQ(Level2()->Stage(), 2);
    Frames(12);
    capture("level2-boosters");
    TapOn(Level2()->m_WidgetTutorialLevel2Step1->GetComponent<Ironvale::WidgetTutorialLevel2Step1>()->Highlight());
    Frames(45);
    capture("level2-ambush");

    Begin(3);
    UntilTheEnemyAttacksWithTwoFighters();
    ASSERT_TRUE(Until([] { return Level3()->Stage() == 2; }));
    Frames(12);
    capture("level3-retreat");
}

INSTANTIATE_TEST_SUITE_P(Locales, LaterLevelsScenePictures, ::testing::Values("en", "ja"));

}  // namespace
