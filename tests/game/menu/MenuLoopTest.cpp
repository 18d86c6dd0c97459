// The menu as the game starts it: the real start-up, the launch after the tutorial's, the menu scene
// from its file, and the road from the hub into a battle with the level cost paid once. The battle
// itself is a stand-in scene that records what it was started with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/launcher/Launcher.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/manager/StoreManager.h"
#include "game/utils/TaskExtensions.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/native/SimulatedAds.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/Screen.h"
#include "host/scene/SceneManager.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Press.h"
#include "tests/game/launcher/LaunchKit.h"
#include "tests/game/menu/MenuTest.h"

namespace Ironvale::Testing {
namespace {

using Engine::Entities::BoosterType;
using namespace Ironvale::Manager;

/// The shipped assets with the battle stand-in among the scenes.
class BattleAssets {
public:
    BattleAssets() : shipped_(Host::Paths::AssetsDir()) {
        namespace fs = std::filesystem;
        const fs::path root = dir_.Path();
        for (const auto& entry : fs::directory_iterator(shipped_))
            if (entry.path().filename() != "Scenes") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        fs::create_directory(root / "Scenes");
        for (const auto& entry : fs::directory_iterator(shipped_ / "Scenes"))
            if (entry.path().filename() != "LevelScene.json") fs::create_symlink(entry.path(), root / "Scenes" / entry.path().filename());
        std::ofstream(root / "Scenes" / "LevelScene.json")
            << R"({"name": "LevelScene", "objects": [{"name": "Probe", "components": [{"type": "BattleStartProbe"}]}]})";
        Host::Paths::SetAssetsDir(root);
    }
    ~BattleAssets() { Host::Paths::SetAssetsDir(shipped_); }

private:
    Host::Testing::TempDir dir_;
    std::filesystem::path shipped_;
};

/// One launch of the game from its first scene, headless, on the data folder of the test.
class GameRun : public Launch {
public:
    using Launch::Launch;
    bool StartUp() {
        bool done = driver->RunUntil([this] { return launcher() && launcher()->StartUpDone(); }, 600);
        driver->RunFrames(40);
        return done;
    }
    template <typename T>
    T* Find() const {
        return Host::Runtime::Current().FindObjectOfType<T>();
    }
    bool Until(const std::function<bool()>& done, int frames = 300) { return driver->RunUntil(done, frames); }
};

/// No ad fills while it lives: no interstitial stands between Play and the battle.
class NoAdsFill {
public:
    NoAdsFill() : previous_(Host::Native::SimulatedAds::Settings()) {
        Host::Native::SimulatedAdSettings none = previous_;
        none.fill = Host::Native::SimulatedAdSettings::Fill::NoFill;
        Host::Native::SimulatedAds::Configure(none);
    }
    ~NoAdsFill() { Host::Native::SimulatedAds::Configure(previous_); }

private:
    Host::Native::SimulatedAdSettings previous_;
};

TEST(MenuLoopTest, FromTheLauncherThroughTheMenuIntoABattle) {
    NoAdsFill noAds;
    BattleAssets assets;
    Host::Testing::TempDir dir;
    LastBattleStart().reset();
    {
        // The first launch plays the tutorial battle.
        GameRun first(dir.Path());
        ASSERT_TRUE(first.StartUp());
        ASSERT_TRUE(Host::UI::Press("Canvas/PlayButton"));
        ASSERT_TRUE(first.Until([] { return Host::SceneManager::ActiveSceneName() == "LevelSceneTutorial"; }));
    }
    // The next one's Play leads to the menu scene, loaded from its file.
    GameRun run(dir.Path());
    ASSERT_TRUE(run.StartUp());
    ASSERT_TRUE(Host::UI::Press("Canvas/PlayButton"));
    ASSERT_TRUE(run.Until([] { return Host::SceneManager::ActiveSceneName() == "MainMenu"; }));
    MainMenu* menu = run.Find<MainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.Until([menu] { return menu->Opened(); }));
    run.driver->RunFrames(20);
    auto* hub = run.Find<Dialog::DialogBooster>();
    ASSERT_NE(hub, nullptr);
    auto* overlay = Host::Runtime::Current().FindObjectOfType<Loading>(true);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsShown());

    auto wallet = ServiceLocator::Resolve<StoreManager>();
    auto levels = ServiceLocator::Resolve<LevelStoreManager>();
    auto boosters = ServiceLocator::Resolve<BoosterStoreManager>();
    const int32_t cost = levels->GetLevelCost();
    EXPECT_EQ(hub->levelText->text(), "Level " + std::to_string(levels->GetLastLevel()));
    EXPECT_EQ(hub->playCostText->text(), std::to_string(cost));

    // A booster bought with gems, and an empire unlocked and chosen from the hub's way there.
    wallet->SetGems(500);
    const int32_t griffins = boosters->GetBoosterValue(BoosterType::Griffon);
    hub->Button(BoosterType::Griffon)->OnButtonClicked();
    ASSERT_TRUE(Host::UI::Press(hub->buyButton.Get()));
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Griffon), griffins + 1);
    const int32_t gems = wallet->Gems();
    hub->OnButtonEmpireClicked();
    ASSERT_TRUE(run.Until([&] { return run.Find<DialogEmpireSelection>() != nullptr; }));
    run.driver->RunFrames(10);
    run.Find<DialogEmpireSelection>()->OnEmpireClicked("egypt");
    ASSERT_TRUE(run.Until([&] { return run.Find<DialogEmpire>() != nullptr; }));
    run.driver->RunFrames(10);
    DialogEmpire* empire = run.Find<DialogEmpire>();
    empire->OnButtonUnlockClicked();
    EXPECT_EQ(wallet->Gems(), gems - DialogEmpire::kUnlockGems);
    empire->OnButtonSelectClicked();
    run.driver->RunFrames(20);
    EXPECT_EQ(Module::Empire().Value(), "egypt");
    run.Find<DialogEmpireSelection>()->OnButtonBackClicked();
    run.driver->RunFrames(20);
    // The egyptian army starts at its own first level.
    EXPECT_EQ(hub->levelText->text(), "Level " + std::to_string(levels->GetLastLevel()));

    // Play with exactly the cost, pressed twice: paid once, the battle asked for.
    const int32_t battleCost = levels->GetLevelCost();
    wallet->SetCoins(battleCost);
    ASSERT_TRUE(Host::UI::Press(hub->playButton.Get()));
    Host::UI::Press(hub->playButton.Get());
    EXPECT_EQ(wallet->Coins(), 0);
    ASSERT_TRUE(run.Until([] { return Host::SceneManager::ActiveSceneName() == "LevelScene"; }));
    ASSERT_TRUE(LastBattleStart().has_value());
    EXPECT_EQ(LastBattleStart()->coins, 0);
    EXPECT_EQ(LastBattleStart()->selectedEmpire, "egypt");
    EXPECT_FALSE(LastBattleStart()->trial);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Griffon), griffins + 1);

    // The way back after a trial: the overlay goes up, the menu loads and opens on the empire screen
    // over the hub, and the overlay comes down.
    Utils::TaskExtensions::Forget(MainMenu::LoadAndShow(true, true));
    ASSERT_TRUE(run.Until([&] { return run.Find<MainMenu>() && run.Find<MainMenu>()->Opened(); }));
    run.driver->RunFrames(30);
    EXPECT_NE(run.Find<Dialog::DialogBooster>(), nullptr);
    EXPECT_NE(run.Find<DialogEmpire>(), nullptr);
    EXPECT_FALSE(overlay->IsShown());
    EXPECT_EQ(run.Find<DialogEmpire>()->SelectedEmpireName(), "egypt");
}

}  // namespace
}  // namespace Ironvale::Testing
