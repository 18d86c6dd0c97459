// The tutorial battle from a fresh player's first launch: the launcher's Play leads into it, and
// the tutorial is played through by pressing what each step points at, with taps elsewhere on
// the way; the battle itself starts as the tutorial needs it (5000 gold, two enemy miners and
// none of the player's, no enemy attack) and goes on after the last step.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/entities/BoosterType.h"
#include "engine/entities/EnemyControl.h"
#include "engine/manager/IEntityManager.h"
#include "game/dialog/DialogCustom.h"
#include "game/launcher/Launcher.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/SceneLoader.h"
#include "game/utils/TaskExtensions.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/ui/BattleHud.h"
#include "game/ui/LevelSceneTutorial.h"
#include "game/ui/MainMenu.h"
#include "game/ui/tutorial/LevelViewTutorial.h"
#include "game/ui/tutorial/TutorialProgress.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/render/Screen.h"
#include "host/scene/SceneManager.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Press.h"
#include "host/ui/RectTransform.h"

namespace {

using Engine::Components::FactionType;
using Engine::Entities::EntityType;
using Ironvale::TutorialLevel1;

/// One first launch of the game, headless, on the test's own data folder.
class TutorialSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Log::SetConsoleEnabled(false);
        Host::Paths::SetDataDir(dir.Path());
        Host::Preferences::Open(dir / "prefs.db");
        Host::Notify::NotificationScheduler::SetFile(dir / "notifications.json");
        Host::Render::Screen::Reset();
        Host::UI::EventSystem::Reset();
        Host::I18n::Catalogue::Reset();
        Ironvale::Manager::ServiceUtils::ResetForTests();
        Host::Native::DesktopNativeHalf::Install();
        driver = std::make_unique<Host::HeadlessDriver>(1.0f / 30.0f);
        ASSERT_TRUE(Host::SceneManager::LoadSceneNow("Launcher"));
        ASSERT_TRUE(driver->RunUntil(
            [] {
                auto* l = Host::Runtime::Current().FindObjectOfType<Launcher>();
                return l && l->StartUpDone();
            },
            900));
    }
    void TearDown() override {
        driver.reset();
        Ironvale::Manager::ServiceUtils::ResetForTests();  // no service of this launch outlives the test
        Host::Time::SetTimeScale(1);
        Host::Native::DesktopNativeHalf::Uninstall();
        Host::Notify::NotificationScheduler::SetFile({});
        Host::Preferences::Close();
        Host::Paths::SetDataDir({});
        Host::Log::SetConsoleEnabled(true);
    }

    static LevelSceneTutorial* Scene() {
        return dynamic_cast<LevelSceneTutorial*>(Ironvale::UI::LevelScene::Instance());
    }
    static TutorialLevel1* Tutorial() { return Scene() ? Scene()->m_TutorialLevel1.Get() : nullptr; }
    static LevelViewTutorial* View() { return Scene() ? dynamic_cast<LevelViewTutorial*>(Scene()->levelView()) : nullptr; }

    /// Play on the launcher, then frames until the tutorial battle runs.
    bool EnterFromTheLauncher() {
        auto* launcher = Host::Runtime::Current().FindObjectOfType<Launcher>();
        if (!launcher) return false;
        launcher->OnPlayBtnClicked();
        return driver->RunUntil([] { return Scene() && Scene()->Initialized && View() && View()->Initialized(); }, 600);
    }
    bool RunUntil(const std::function<bool()>& done, int frames = 300) { return driver->RunUntil(done, frames); }
    /// Frames until the tutorial runs; the battle's begin dialog, when there is one, is closed
    /// the way a tap beside it closes it.
    bool UntilTheTutorialRuns() {
        return RunUntil([] {
            if (Tutorial() && Tutorial()->IsPlaying()) return true;
            for (auto* d : Host::Runtime::Current().FindObjectsOfType<Ironvale::Dialog::DialogBase>())
                if (!dynamic_cast<Ironvale::Dialog::DialogCustom*>(d) && !d->IsHiding()) d->OnClickOutSide();
            return false;
        }, 600);
    }
    void Frames(int n) { driver->RunFrames(n); }

    /// The open message dialog of the tutorial (not hiding), or null.
    static Ironvale::Dialog::DialogCustom* Message() {
        for (auto* d : Host::Runtime::Current().FindObjectsOfType<Ironvale::Dialog::DialogCustom>())
            if (!d->IsHiding() && !d->IsDestroying()) return d;
        return nullptr;
    }
    /// Waits for the dialog with `key`'s text and presses its button labelled `label`.
    bool Answer(const std::string& key, const std::string& label) {
        const std::string text = Host::I18n::Catalogue::Get(key);
        if (!RunUntil([&] { return Message() && Message()->Message() == text; })) return false;
        Frames(10);  // its fade-in
        for (auto* b : Message()->gameObject()->GetComponentsInChildren<ButtonCustom>())
            if (b->Text() == Host::I18n::Catalogue::Get(label)) {
                bool pressed = Host::UI::Press(b->m_Button.Get());
                Frames(10);
                return pressed;
            }
        return false;
    }
    /// The train button of a unit type on the HUD.
    static Ironvale::UI::CreateButton* Train(EntityType type) {
        for (Ironvale::UI::CreateButton* b : Scene()->CreateButtons())
            if (b->EntityType() == type) return b;
        return nullptr;
    }
    /// The highlight of a widget sits on the real button.
    static void ExpectPointsAt(Host::GameObject* widget, const Host::Transform* real) {
        auto* highlight = dynamic_cast<Host::UI::RectTransform*>(widget->transform()->Find("Highlight"));
        auto* target = dynamic_cast<const Host::UI::RectTransform*>(real);
        ASSERT_NE(highlight, nullptr);
        ASSERT_NE(target, nullptr);
        auto centre = [](const Host::UI::RectTransform* r) { return r->LocalToCanvas().Apply(r->rect().Center()); };
        EXPECT_NEAR(centre(highlight).x, centre(target).x, 0.5f) << widget->name();
        EXPECT_NEAR(centre(highlight).y, centre(target).y, 0.5f) << widget->name();
    }
    /// Taps that are not what the step asks for: other train buttons, the defence order, an empty
    /// spot of the screen.
    void TapElsewhere() {
        if (auto* archer = Train(EntityType::Archer); archer && archer->gameObject()->activeInHierarchy())
            Host::UI::Press(archer->button.Get());
        Host::UI::Press(Scene()->defenseButton.Get());
        Host::UI::EventSystem::Tap({640, 500});
        Frames(5);
    }
    int CountOnField(EntityType type, FactionType side) const {
        int n = 0;
        for (auto* f : Host::Runtime::Current().FindObjectsOfType<Engine::Components::FactionComponent>())
            if (auto* e = f->GetComponent<Engine::Entities::Entity>(); e && e->IsAlive() && e->Type() == type && f->Faction() == side) ++n;
        return n;
    }

    Host::Testing::TempDir dir;
    std::unique_ptr<Host::HeadlessDriver> driver;
};

TEST_F(TutorialSceneTest, TheFirstLaunchPlaysTheTutorialThroughEveryStepByPressingWhatEachPointsAt) {
    ASSERT_TRUE(EnterFromTheLauncher());
    ASSERT_NE(Tutorial(), nullptr);
    auto boosters = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::BoosterStoreManager>();
    EXPECT_EQ(boosters->GetBoosterValue(Engine::Entities::BoosterType::Griffon), 1);
    EXPECT_EQ(boosters->GetBoosterValue(Engine::Entities::BoosterType::MinerHarder), 1);
    // The battle as the tutorial needs it.
    EXPECT_EQ(View()->Gold(FactionType::Ally), LevelViewTutorial::kStartGold);
    Frames(5);
    EXPECT_EQ(CountOnField(EntityType::Miner, FactionType::Ally), 0);
    EXPECT_EQ(CountOnField(EntityType::Miner, FactionType::Enemy), 2);
    for (auto* control : View()->EntityManager()->FindEntities<Engine::Entities::EnemyControl>())
        EXPECT_FALSE(control->GetCanAttack());

    // The begin dialog has closed: the welcome question.
    ASSERT_TRUE(UntilTheTutorialRuns());
    ASSERT_TRUE(Answer("tutorial_welcome", "tutorial_yes"));

    // Miners: the widget points at the miner button; other taps do not move the step on.
    ASSERT_TRUE(Answer("tutorial_miners", "ok"));
    Host::GameObject* step2 = Tutorial()->m_Step2Widget.Get();
    ASSERT_TRUE(RunUntil([&] { return step2->activeInHierarchy(); }));
    Frames(2);
    ExpectPointsAt(step2, Train(EntityType::Miner)->transform());
    TapElsewhere();
    EXPECT_EQ(Tutorial()->CurrentStep(), TutorialLevel1::Miners);
    for (int i = 0; i < TutorialLevel1::kMiners; ++i) {
        ASSERT_TRUE(Host::UI::Press(Train(EntityType::Miner)->button.Get())) << i;
        Frames(2);
    }
    ASSERT_TRUE(RunUntil([&] { return !step2->activeSelf(); }));

    // Troops: eight swordsmen ordered, then on the field.
    ASSERT_TRUE(Answer("tutorial_troops", "ok"));
    Host::GameObject* step3 = Tutorial()->m_Step3Widget.Get();
    Frames(2);
    ExpectPointsAt(step3, Train(EntityType::Sword)->transform());
    TapElsewhere();
    EXPECT_EQ(Tutorial()->CurrentStep(), TutorialLevel1::Troops);
    for (int i = 0; i < TutorialLevel1::kSwordsmen; ++i) {
        ASSERT_TRUE(Host::UI::Press(Train(EntityType::Sword)->button.Get())) << i;
        Frames(2);
    }
    EXPECT_FALSE(step3->activeSelf());
    ASSERT_TRUE(RunUntil([] { return Tutorial()->CurrentStep() == TutorialLevel1::Attack; }, 3000))
        << "swordsmen on the field: " << CountOnField(EntityType::Sword, FactionType::Ally);
    EXPECT_GE(CountOnField(EntityType::Sword, FactionType::Ally), TutorialLevel1::kSwordsmen);

    // Attack: the widget points at the attack order; pressing it ends the tutorial.
    ASSERT_TRUE(Answer("tutorial_attack", "ok"));
    Host::GameObject* step4 = Tutorial()->m_Step4Widget.Get();
    Frames(2);
    ExpectPointsAt(step4, Scene()->attackButton->transform());
    TapElsewhere();
    EXPECT_EQ(Tutorial()->CurrentStep(), TutorialLevel1::Attack);
    ASSERT_TRUE(Host::UI::Press(Scene()->attackButton.Get()));
    Frames(2);
    EXPECT_EQ(Tutorial()->CurrentStep(), TutorialLevel1::Done);
    EXPECT_FALSE(step4->activeSelf());
    EXPECT_EQ(Host::Preferences::GetString(Ironvale::Tutorial::TutorialProgress::Key), R"({"step":4})");
    // The battle goes on, running, with no dialog left open.
    EXPECT_EQ(Message(), nullptr);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    EXPECT_FALSE(Scene()->Paused);
    const int64_t steps = View()->StepsRun();
    Frames(30);
    EXPECT_GT(View()->StepsRun(), steps);
}

TEST_F(TutorialSceneTest, NoInTheWelcomeLeavesForTheMenu) {
    ASSERT_TRUE(EnterFromTheLauncher());
    ASSERT_TRUE(UntilTheTutorialRuns());
    ASSERT_TRUE(Answer("tutorial_welcome", "tutorial_no"));
    ASSERT_TRUE(RunUntil([] { return Host::Runtime::Current().FindObjectOfType<MainMenu>() != nullptr; }, 600));
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

/// The battle's dialogs as the tutorial scene asks for them: the begin dialog's texts are kept
/// and the battle starts at once.
class RecordingDialogs : public Ironvale::UI::DefaultBattleDialogs {
public:
    void ShowBegin(Ironvale::UI::LevelScene& scene, const std::string& title, const std::string& description,
                   std::function<void()> start) override {
        titles.push_back(title + "/" + description);
        DefaultBattleDialogs::ShowBegin(scene, title, description, std::move(start));
    }
    std::vector<std::string> titles;
};

TEST_F(TutorialSceneTest, ADefenceLevelNumberKeepsTheTutorialBattleWithTheDefenceTitle) {
    auto store = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>();
    store->Setlevel(7);  // a defence level in the shipped modes
    auto dialogs = std::make_shared<RecordingDialogs>();
    auto* launcher = Host::Runtime::Current().FindObjectOfType<Launcher>();
    launcher->OnPlayBtnClicked();
    ASSERT_TRUE(RunUntil([] { return Scene() != nullptr; }, 600));
    Scene()->SetDialogs(dialogs);
    ASSERT_TRUE(RunUntil([] { return Scene()->Initialized && View() && View()->Initialized(); }, 600));
    ASSERT_TRUE(RunUntil([&] { return !dialogs->titles.empty(); }));  // once the loading overlay is down
    EXPECT_EQ(Scene()->levelMode, Ironvale::UI::LevelMode::Defense);
    EXPECT_EQ(Scene()->level, 7);
    EXPECT_NE(View(), nullptr);  // the tutorial's own level, not the defence template
    EXPECT_EQ(dialogs->titles, std::vector<std::string>{"defense_mode/survive_attack"});
    EXPECT_EQ(View()->Gold(FactionType::Ally), LevelViewTutorial::kStartGold);
}

TEST_F(TutorialSceneTest, EveryStartOfTheSceneLendsTheTwoBoostersAgain) {
    ASSERT_TRUE(EnterFromTheLauncher());
    auto loader = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::SceneLoader>();
    Host::Ref<Ironvale::UI::LevelScene> first(Scene());
    Ironvale::Utils::TaskExtensions::Forget(loader->LoadScene<LevelSceneTutorial>("LevelSceneTutorial"));
    ASSERT_TRUE(RunUntil([&] { return !first && Scene() && Scene()->Initialized; }, 600));
    auto boosters = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::BoosterStoreManager>();
    EXPECT_EQ(boosters->GetBoosterValue(Engine::Entities::BoosterType::Griffon), 2);
    EXPECT_EQ(boosters->GetBoosterValue(Engine::Entities::BoosterType::MinerHarder), 2);
}

class TutorialScenePictures : public TutorialSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TutorialScenePictures, ThreeSteps) {
    {
        const char* locale = GetParam();
        Host::I18n::Catalogue::SetLocale(locale);
        const std::string suffix = std::string(locale) == "en" ? "" : std::string("-") + locale;
        auto capture = [&](const std::string& name) {
            Host::Render::OffscreenRenderer renderer;
            Host::Render::DrawList::RenderFrame(renderer);
            std::filesystem::path file = Host::Testing::OutputDir("tutorial") / (name + suffix + ".png");
            EXPECT_TRUE(renderer.SavePng(file));
            EXPECT_TRUE(TestKit::NotBlank(TestKit::Picture::FromPng(file, renderer.ScreenToDevice())));
        };
        ASSERT_TRUE(EnterFromTheLauncher());
        ASSERT_TRUE(UntilTheTutorialRuns());
        ASSERT_TRUE(RunUntil([] { return Message() != nullptr; }));
        Frames(12);
        capture("scene-welcome");
        ASSERT_TRUE(Answer("tutorial_welcome", "tutorial_yes"));
        ASSERT_TRUE(Answer("tutorial_miners", "ok"));
        Frames(12);
        capture("scene-miners");
        for (int i = 0; i < TutorialLevel1::kMiners; ++i) Host::UI::Press(Train(EntityType::Miner)->button.Get());
        ASSERT_TRUE(Answer("tutorial_troops", "ok"));
        for (int i = 0; i < TutorialLevel1::kSwordsmen; ++i) {
            Host::UI::Press(Train(EntityType::Sword)->button.Get());
            Frames(1);
        }
        ASSERT_TRUE(RunUntil([] { return Tutorial()->CurrentStep() == TutorialLevel1::Attack; }, 3000));
        ASSERT_TRUE(Answer("tutorial_attack", "ok"));
        Frames(12);
        capture("scene-attack");
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, TutorialScenePictures, ::testing::Values("en", "ja"));

}  // namespace
