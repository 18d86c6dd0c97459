#include "game/launcher/Launcher.h"

#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "Runtime/Services/ServiceLocator.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IRecord.h"
#include "game/ModuleEmpire.h"
#include "game/Record.h"
#include "game/launcher/LaunchKit.h"
#include "game/launcher/Loading.h"
#include "game/manager/BonusManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/IPreloadManager.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/Screen.h"
#include "host/render/SdlRenderer.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/SceneManager.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Press.h"

namespace {

// The executable's marker of a first scene that runs; the scene carries it.
class BootReady : public Host::Component {};
HOST_REGISTER_COMPONENT(BootReady, "BootReady");

using Ironvale::Manager::ServiceUtils;

/// One launch of the game from its first scene, headless, on the data folder of the test.
class LauncherRun : public Ironvale::Testing::Launch {
public:
    using Launch::Launch;

    /// Runs until the start-up has ended and the buttons have zoomed in.
    bool StartUp() {
        bool done = driver->RunUntil([this] { return launcher() && launcher()->StartUpDone(); }, 600);
        driver->RunFrames(40);  // the bar slides away (0.5 s), the buttons zoom (0.7 s)
        return done;
    }
};

using Ironvale::Testing::ProgressValues;

TEST(LauncherTest, ProgressWidthsHaveAFloorOf20) {
    const std::pair<int, float> cases[] = {{0, 0}, {1, 20}, {3, 20}, {4, 21.52f}, {50, 269}, {100, 538}};
    for (auto [percent, width] : cases) EXPECT_NEAR(Launcher::ProgressWidth(percent), width, 1e-3) << percent;
}

TEST(LauncherTest, LanguageNamesCoverTheTwelveCodesAndFallBackToTheCode) {
    EXPECT_EQ(Launcher::LanguageName("id"), "Bahasa\nIndonesia");
    EXPECT_EQ(Launcher::LanguageName("ja"), "日本語");
    EXPECT_EQ(Launcher::LanguageName("xx"), "xx");
}

TEST(LauncherTest, StartUpReportsEveryStepInOrderThenShowsTheButtons) {
    Host::Testing::TempDir dir;
    Host::LogCapture log;
    LauncherRun run(dir.Path());
    Launcher* launcher = run.launcher();
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(launcher->playBtn->gameObject()->activeSelf());
    ASSERT_TRUE(run.StartUp());

    std::vector<int> expected;
    for (int p = 5; p <= 80; p += 5) expected.push_back(p);
    expected.insert(expected.end(), {85, 90, 95});
    EXPECT_EQ(ProgressValues(log), expected);
    EXPECT_NEAR(launcher->progress->rectTransform()->sizeDelta().x, Launcher::ProgressWidth(95), 1e-3);
    EXPECT_NEAR(launcher->loadingBar->anchoredPosition().y, -90, 1e-3);
    EXPECT_TRUE(launcher->playBtn->gameObject()->activeSelf());
    EXPECT_TRUE(launcher->languageBtn->gameObject()->activeSelf());
    EXPECT_NEAR(launcher->playBtn->transform()->localScale().x, 1, 1e-3);
    EXPECT_EQ(launcher->loadText->text(), "Loading");
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);

    // A second start-up in the same process reports nothing.
    Host::LogCapture again;
    auto second = ServiceUtils::Initialize([](int) { ADD_FAILURE() << "progress reported twice"; });
    EXPECT_TRUE(second.IsCompleted());
}

// The battle reads the shell's records through the services start-up installs, and falls back
// to the silent ones once they are gone.
TEST(LauncherTest, StartUpInstallsTheBattleServicesAndEmpireFlagsOverTheShellRecords) {
    using Engine::Manager::IBattleServices;
    using namespace Ironvale::Manager;
    Host::Testing::TempDir dir;
    {
        LauncherRun run(dir.Path());
        ASSERT_TRUE(run.StartUp());
        ServiceLocator::Resolve<BonusManager>()->SetBonusDamage(7);
        EXPECT_EQ(IBattleServices::Current().BonusDamage(), 7);
        EXPECT_FLOAT_EQ(IBattleServices::Current().GetEnemyPowerBooster(),
                        ServiceLocator::Resolve<GameDifficultManager>()->GetEnemyPowerBooster());
        // The empire flags follow the player record.
        Ironvale::Record::SetSelectedEmpire(Ironvale::ModuleEmpire::Japan);
        Ironvale::Record::SetIsEnemyViking(true);
        EXPECT_TRUE(Engine::Manager::IRecord::Current().IsJapan());
        EXPECT_FALSE(Engine::Manager::IRecord::Current().IsRoman());
        EXPECT_TRUE(Engine::Manager::IRecord::Current().IsEnemyViking());
        ServiceUtils::ResetForTests();
    }
    EXPECT_FALSE(Engine::Manager::IRecord::Current().IsJapan());
    EXPECT_EQ(IBattleServices::Current().BonusDamage(), 0);
    EXPECT_EQ(IBattleServices::Current().PlayLoopSound(Engine::Manager::Audio{}, nullptr), -1);
}

// The balance data is built during start-up, registered for the menus and battles, and installed
// as the engine's view of it.
TEST(LauncherTest, StartUpPreloadsTheBalanceDataForTheSelectedEmpire) {
    using Engine::Entities::EntityType;
    Host::Testing::TempDir dir;
    {
        LauncherRun run(dir.Path());
        Host::Preferences::SetString(Ironvale::Record::k_SelectedEmpire, Ironvale::ModuleEmpire::Egypt);
        Host::LogCapture log;
        ASSERT_TRUE(run.StartUp());
        auto preload = Plexo::ServiceLocator::Resolve<Ironvale::Manager::IPreloadManager>();
        EXPECT_EQ(Engine::Manager::IPreloadManager::Current(), preload.get());
        EXPECT_EQ(preload->PlayerEntityProviders()->at(EntityType::Sword)->Path(), "Prefabs/Entities/Egypt/Sword");
        EXPECT_TRUE(preload->CreatorConfig()->minotaur.has_value()) << "the mercenaries are merged in";
        EXPECT_EQ(preload->EnemyConfig().LevelEnenyStrategys().size(), 120u);
        EXPECT_EQ(log.Count("[Balance]"), 0) << "every shipped table reads";
        ServiceUtils::ResetForTests();
    }
    EXPECT_EQ(Engine::Manager::IPreloadManager::Current(), nullptr);
}

TEST(LauncherTest, WritesTheLauncherPictureAfterLoading) {
    Host::Testing::TempDir dir;
    LauncherRun run(dir.Path());
    ASSERT_TRUE(run.StartUp());
    Host::Render::OffscreenRenderer renderer;
    Host::Render::DrawList::RenderFrame(renderer);
    std::filesystem::path file = Host::Testing::OutputDir() / "launcher.png";
    ASSERT_TRUE(renderer.SavePng(file));
    // The Play button is drawn in its green where the scene puts it.
    Host::Color play = renderer.ScreenPixel({640 - 100, 360 - 60});
    EXPECT_GT(play.g, play.r);
    EXPECT_GT(play.g, play.b);

    // The picture as written: the dusk backdrop's sky, sun, hills, crag and castle, and the two
    // buttons with their captions (screen points, y up).
    using namespace TestKit;
    Picture pic = Picture::FromPng(file, renderer.ScreenToDevice());
    ASSERT_TRUE(pic.Loaded());
    EXPECT_TRUE(NotBlank(pic));
    const Host::Color green{0.33f, 0.63f, 0.24f, 1}, blue{0.24f, 0.46f, 0.74f, 1};
    const Host::Color nearHill{0.13f, 0.11f, 0.19f, 1}, midHill{0.22f, 0.17f, 0.30f, 1}, field{0.08f, 0.07f, 0.11f, 1};
    const Host::Color sun{1.0f, 0.88f, 0.62f, 1};
    EXPECT_TRUE(ColoursAt(pic, {{"Play button's left end", {640 - 140, 300}, green},
                                {"Play button below its caption", {640, 262}, green},
                                {"Language button's right end", {640 + 125, 185}, blue},
                                {"Language button below its caption", {660, 162}, blue},
                                {"battlefield", {1000, 40}, field},
                                {"middle hills", {1000, 160}, midHill},
                                {"castle's lit window", {307, 275}, {1.0f, 0.78f, 0.35f, 1}, 0.12f}}));
    // The crag under the castle and the sun's upper half are filled shapes.
    EXPECT_TRUE(Filled(pic, Box({212, 168, 196, 60}, "crag"), nearHill));
    EXPECT_TRUE(Filled(pic, Wedge({896, 288}, 34, 10, 160, 0, "sun"), sun));
    EXPECT_TRUE(InkCovers(pic, "title", {310, 490, 660, 90}, Backdrop::Gradient({0, 396, 1280, 324}, {0.55f, 0.30f, 0.42f, 1},
                                                                                  {0.10f, 0.13f, 0.30f, 1}),
                          0.3f, 0.9f));
    EXPECT_TRUE(InkCovers(pic, "Play caption", {585, 282, 110, 38}, green, 0.25f, 0.8f));
    EXPECT_TRUE(InkCovers(pic, "Language caption", {585, 174, 150, 24}, blue, 0.2f, 0.8f));
}

TEST(LauncherTest, PlayGoesToTheTutorialOnTheFirstLaunchAndToTheMenuAfterwards) {
    Host::Testing::TempDir dir;
    {
        Host::LogCapture log;
        LauncherRun run(dir.Path());
        ASSERT_TRUE(run.StartUp());
        EXPECT_TRUE(Host::UI::Press("Canvas/PlayButton"));
        Host::UI::Press("Canvas/PlayButton");  // a double press acts once
        // The first run's coins are reported once, in the analytics file.
        std::ifstream events(dir.Path() / "analytics.jsonl");
        std::string all((std::istreambuf_iterator<char>(events)), {});
        auto count = [&all](const std::string& needle) {
            int n = 0;
            for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(R"("name":"track_soft_currency","parameters":{"category":"scene_menu")"), 1) << all;
        EXPECT_EQ(count(R"("value":5000,"reason":"FTUE_soft_currency")"), 1) << all;
        // The overlay goes up first (0.5 s fade, 1.2 s emblem, 0.5 s caption); the scene comes after.
        run.driver->RunFrames(30);
        EXPECT_EQ(Host::SceneManager::ActiveSceneName(), "Launcher");
        run.driver->RunFrames(60);
        EXPECT_EQ(Host::SceneManager::ActiveSceneName(), "LevelSceneTutorial");
        run.driver->RunFrames(30);
        auto* overlay = Host::Runtime::Current().FindObjectOfType<Loading>(true);
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(overlay->IsShown());  // the tutorial's start took it down
    }
    {
        Host::LogCapture log;
        LauncherRun run(dir.Path());
        ASSERT_TRUE(run.StartUp());
        EXPECT_TRUE(Host::UI::Press("Canvas/PlayButton"));
        run.driver->RunFrames(3);
        EXPECT_EQ(Host::SceneManager::ActiveSceneName(), "MainMenu");
        EXPECT_EQ(log.Count("track_soft_currency"), 0);
    }
}

}  // namespace
