// Whole battles through the scene loader after the game's own start-up: a dual, a defence and a
// boss level from the loaded scene to the reported result and back to the menu, with the rewards
// paid once; and the bad input a battle must survive.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/strategy/level/LevelModeConfig.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoreManager.h"
#include "game/battle/BattleRun.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/prefs/Preferences.h"
#include "host/core/TempDir.h"

namespace {

using namespace BattleRunKit;
using Engine::Strategy::Level::LevelMode;
using Ironvale::Manager::ServiceLocator;

struct Case {
    int32_t level;
    LevelMode mode;
    const char* root;  // the level template's root
};

TEST(LevelSceneTest, ABattleOfEachModeRunsFromTheSceneLoaderToItsResultAndBackToTheMenu) {
    const Case cases[] = {{1, LevelMode::Dual, "Level"}, {7, LevelMode::Defense, "LevelDefense"},
                          {10, LevelMode::Boss, "LevelBoss"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The same battle on every run.
        auto previous = Host::Random::SetDefault(std::make_shared<Host::Random>(20240310 + c.level));
        Host::Testing::TempDir dir;
        Host::LogCapture log;
        BattleRun run(dir.Path());
        ASSERT_TRUE(run.StartUp());
        auto wallet = ServiceLocator::Resolve<Ironvale::Manager::StoreManager>();
        BattleRun::UnlockBasicArmy();
        int32_t coinsBefore = wallet->Coins();
        ASSERT_TRUE(run.Play(c.level));
        LevelScene* scene = BattleRun::Scene();
        EXPECT_EQ(scene->level, c.level);
        EXPECT_EQ(scene->levelMode, c.mode);
        ASSERT_NE(scene->levelView(), nullptr);
        EXPECT_EQ(scene->levelView()->gameObject()->name(), c.root);
        Ironvale::UI::ScriptedPlayer player;
        bool ended = run.Fight(player, 60 * 25);
        ASSERT_TRUE(ended) << "the battle ended";
        const auto result = scene->Result();
        EXPECT_EQ(result.level, c.level);
        EXPECT_GT(player.orders, 3);
        // A win pays and moves on to the next level, a defeat pays nothing; paid once.
        auto store = ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>();
        EXPECT_EQ(result.win, result.coins > 0);
        EXPECT_EQ(store->GetLastLevel(), result.win ? c.level + 1 : c.level);
        EXPECT_EQ(wallet->Coins(), coinsBefore + result.coins);
        EXPECT_TRUE(run.BackToMenu());
        // The battle's statistics are reported once, with its result.
        std::ifstream events(dir.Path() / "analytics.jsonl");
        std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
        auto count = [&all](const std::string& what) {
            size_t n = 0;
            for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("\"track_play\""), 1u);
        EXPECT_GE(count(result.win ? "play_completed" : "play_fail"), 1u);
        EXPECT_EQ(count(result.win ? "play_fail" : "play_completed"), 0u);
        EXPECT_EQ(count("complete_level_soft_currency"), result.win ? 1u : 0u);
        EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);
        for (const auto& e : log.Entries()) {
            // The background layers are made apart from the battle; without them it goes on. A
            // shot whose shooter has just left the battle finds no pool (a known engine line).
            bool known = e.message.find("ackground") != std::string::npos ||
                         e.message.find("no pool manager to take it from") != std::string::npos;
            if (e.level >= Host::LogLevel::Error && !known) ADD_FAILURE() << e.message;
        }
        Host::Random::SetDefault(previous);
    }
}

}  // namespace

namespace {

using Engine::Manager::Audio;
using Engine::Manager::ControlCommand;

Host::Task<void> LoadBattle() {
    co_await ServiceLocator::Resolve<Ironvale::Manager::SceneLoader>()->LoadScene<LevelScene>("LevelScene");
}

// A stored level beyond the last one plays the last level's plan with one log line; background
// layers of a set without templates are one line each and the battle goes on.
TEST(LevelSceneTest, AStoredLevelPastTheLastAndMissingBackgroundsStartTheBattleWithOneLineEach) {
    Host::Testing::TempDir dir;
    Host::LogCapture log;
    BattleRun run(dir.Path());
    // As a damaged or older save would hold it.
    Host::Preferences::SetString("level_manager", R"({"LastLevel": 130})");
    ASSERT_TRUE(run.StartUp());
    ASSERT_EQ(ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>()->GetLastLevel(), 130);
    Ironvale::Utils::TaskExtensions::Forget(LoadBattle());
    ASSERT_TRUE(run.driver->RunUntil([] { return BattleRun::Scene() && BattleRun::Scene()->Initialized; }, 300));
    LevelScene* scene = BattleRun::Scene();
    EXPECT_EQ(scene->level, 120);
    EXPECT_EQ(scene->levelMode, LevelMode::Boss);
    EXPECT_EQ(log.Count("is outside 1..120"), 1);
    EXPECT_EQ(log.Count("Prefabs/Background/"), 0) << "the shipped set of the enemy";
    // A set that has no templates: one line a layer and the battle goes on.
    scene->LoadBackgroundLayers(9);
    EXPECT_EQ(log.Count("no background layer"), 4);
    EXPECT_EQ(log.Count("Prefabs/Background/"), 4);
    // The battle runs.
    int64_t before = scene->levelView()->StepsRun();
    run.driver->RunFrames(30);
    EXPECT_GT(scene->levelView()->StepsRun(), before);
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);
}

TEST(LevelSceneTest, MusicFollowsTheBossThenAnyAttackThenTheModeAndTrainingRespectsTheCap) {
    Host::Testing::TempDir dir;
    BattleRun run(dir.Path());
    ASSERT_TRUE(run.StartUp());
    ASSERT_TRUE(run.Play(1));
    LevelScene* scene = BattleRun::Scene();
    run.driver->RunFrames(60);  // the loading overlay fades out, then the begin dialog
    EXPECT_EQ(scene->CurrentMusic(), Audio::PlayingDual) << "the begin dialog's music";
    struct Case {
        ControlCommand ally, enemy;
        bool boss;
        LevelMode mode;
        Audio music;
    };
    const Case cases[] = {
        {ControlCommand::Attack, ControlCommand::Retreat, true, LevelMode::Dual, Audio::PlayingReforce},
        {ControlCommand::Defense, ControlCommand::Defense, true, LevelMode::Defense, Audio::PlayingReforce},
        {ControlCommand::Defense, ControlCommand::Attack, false, LevelMode::Defense, Audio::PlayingAttack},
        {ControlCommand::Attack, ControlCommand::Defense, false, LevelMode::Dual, Audio::PlayingAttack},
        {ControlCommand::Retreat, ControlCommand::Defense, false, LevelMode::Defense, Audio::PlayingDefense},
        {ControlCommand::Defense, ControlCommand::Retreat, false, LevelMode::Dual, Audio::PlayingDual},
        {ControlCommand::Defense, ControlCommand::Defense, false, LevelMode::Boss, Audio::PlayingDual},
    };
    for (const Case& c : cases) {
        scene->levelMode = c.mode;
        scene->ChangeMusic(c.ally, c.enemy, c.boss);
        EXPECT_EQ(scene->CurrentMusic(), c.music) << static_cast<int>(c.ally) << "/" << static_cast<int>(c.enemy)
                                                  << " boss " << c.boss;
    }
    // At the cap a soldier is refused; a mercenary is not.
    auto* view = scene->levelView();
    view->SetGold(Engine::Components::FactionType::Ally, 100000);
    view->UpdateSoldierCount(view->MaxSoldier() - view->SoldierCount);
    size_t queued = view->CreateQueue(Engine::Components::FactionType::Ally).size();
    scene->OnCreateButtonClicked(2);
    EXPECT_EQ(view->CreateQueue(Engine::Components::FactionType::Ally).size(), queued);
    scene->OnCreateButtonClicked(8);
    EXPECT_EQ(view->CreateQueue(Engine::Components::FactionType::Ally).size(), queued + 1);
    EXPECT_EQ(view->SoldierCount, view->MaxSoldier());
}

// A restart the coins do not cover leaves the battle running once the notice has closed.
TEST(LevelSceneTest, ARestartWithoutTheCoinsKeepsTheBattleGoing) {
    Host::Testing::TempDir dir;
    BattleRun run(dir.Path());
    ASSERT_TRUE(run.StartUp());
    ASSERT_TRUE(run.Play(1));
    LevelScene* scene = BattleRun::Scene();
    auto wallet = ServiceLocator::Resolve<Ironvale::Manager::StoreManager>();
    int32_t cost = ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>()->GetLevelCost();
    wallet->SetCoins(cost - 1);
    scene->Paused = true;  // under the pause dialog
    scene->OnRestart();
    EXPECT_FALSE(scene->Paused);
    int64_t before = scene->levelView()->StepsRun();
    run.driver->RunFrames(10);
    EXPECT_GT(scene->levelView()->StepsRun(), before);
    EXPECT_EQ(wallet->Coins(), cost - 1);
    EXPECT_EQ(BattleRun::Scene(), scene) << "still the same battle";
}

}  // namespace
