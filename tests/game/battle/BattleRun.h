#pragma once

// One launch of the game, headless, on a test's data folder, and battles played in it through the
// scene loader: the launcher's start-up registers every service, then "LevelScene" is loaded the
// way the menu loads it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/Module.h"
#include "game/dialog/DialogBeginGame.h"
#include "game/ModuleEmpire.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/launcher/Launcher.h"
#include "game/ui/LevelScene.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ScriptedPlayer.h"
#include "game/utils/TaskExtensions.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "game/manager/AdsContoller.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/Screen.h"
#include "host/render/SdlRenderer.h"
#include "host/scene/SceneManager.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Press.h"
#include "tests/game/launcher/LaunchKit.h"

namespace BattleRunKit {

using Ironvale::UI::LevelScene;

class BattleRun : public Ironvale::Testing::Launch {
public:
    using Launch::Launch;

    bool StartUp() {
        bool done = driver->RunUntil([this] { return launcher() && launcher()->StartUpDone(); }, 900);
        // Without its dialogs a battle starts at once and ends straight back in the menu.
        if (!withDialogs) LevelScene::DialogsFactory() = nullptr;
        return done;
    }
    /// Battles show the game's own dialogs (set before StartUp).
    bool withDialogs = false;

    /// A player who has unlocked the basic army's soldiers.
    static void UnlockBasicArmy() {
        for (const char* id : {"archer", "spear", "wizard", "giant"})
            if (!Ironvale::Module::Empire().IsSoldierUnlocked(id)) Ironvale::Module::Empire().UnlockSoldier(id);
    }

    /// Loads the battle of `level` and runs until it has started (false when it did not).
    bool Play(int32_t level) {
        auto store = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>();
        store->Setlevel(level);
        auto loader = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::SceneLoader>();
        Ironvale::Utils::TaskExtensions::Forget(Load(loader));
        return driver->RunUntil([] { return Scene() && Scene()->Initialized; }, 300);
    }

    static LevelScene* Scene() { return LevelScene::Instance(); }

    /// Frames of `frameSeconds` with the scripted player until the battle is over or `gameSeconds`
    /// of battle have passed; true when it ended.
    bool Fight(Ironvale::UI::ScriptedPlayer& player, float gameSeconds, float frameSeconds = 8.0f / 60.0f) {
        int frames = static_cast<int>(gameSeconds / frameSeconds);
        for (int i = 0; i < frames; ++i) {
            auto* scene = Scene();
            if (!scene) return false;
            if (scene->Completed()) return true;
            player.Tick(*scene);
            driver->Step(frameSeconds);
        }
        return Scene() && Scene()->Completed();
    }

    /// Runs until the menu scene is up again.
    bool BackToMenu() {
        return driver->RunUntil([] { return Host::Runtime::Current().FindObjectOfType<MainMenu>() != nullptr; }, 300);
    }

private:
    static Host::Task<void> Load(std::shared_ptr<Ironvale::Manager::SceneLoader> loader) {
        co_await loader->LoadScene<LevelScene>("LevelScene");
    }
};

/// A launch whose battles show the game's own dialogs, with every ad skipped at once (the simulated
/// networks' interstitials wait for a close); what it changed is put back afterwards.
class DialogBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<BattleRun>(dir.Path());
        run->withDialogs = true;
        Ironvale::Manager::AdsContoller::UseCheatSkipAds() = true;
        ASSERT_TRUE(run->StartUp());
        BattleRun::UnlockBasicArmy();
    }
    /// Plays `level` and closes its begin dialog once it may be closed.
    void Begin(int32_t level) {
        using Ironvale::Dialog::DialogBeginGame;
        ASSERT_TRUE(run->Play(level));
        ASSERT_TRUE(run->driver->RunUntil(
            [] {
                auto* d = Host::UI::Find<DialogBeginGame>("CanvasDialog/DialogBeginGame");
                return d && d->DidOpen();
            },
            300));
        EXPECT_EQ(Host::Time::TimeScale(), 0);
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBeginGame/Outside"));
        ASSERT_TRUE(run->driver->RunUntil(
            [] { return !Host::UI::Find<DialogBeginGame>("CanvasDialog/DialogBeginGame"); }, 60));
        EXPECT_EQ(Host::Time::TimeScale(), 1);
    }
    /// A picture of the frame, past a dialog's fade-in, as `name` under the test output's `folder`.
    void Picture(const std::string& folder, const std::string& name) {
        run->driver->RunFrames(12);
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        const std::filesystem::path file = Host::Testing::OutputDir(folder) / name;
        ASSERT_TRUE(renderer.SavePng(file));
        TestKit::Picture pic = TestKit::Picture::FromPng(file, renderer.ScreenToDevice());
        ASSERT_TRUE(pic.Loaded());
        EXPECT_TRUE(TestKit::NotBlank(pic));
    }
    void TearDown() override {
        run.reset();
        Ironvale::Manager::AdsContoller::UseCheatSkipAds() = false;
        Host::Time::SetTimeScale(1);
        Host::Render::Screen::Reset();
        Host::I18n::Catalogue::SetLocale("en");
        LevelScene::BattleClock() = nullptr;
    }

    Host::Testing::TempDir dir;
    std::unique_ptr<BattleRun> run;
};

}  // namespace BattleRunKit
