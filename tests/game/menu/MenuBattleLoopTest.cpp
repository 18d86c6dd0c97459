// The whole loop through the real battle scene: the menu, Play with the level cost paid once, a
// battle fought to its result, and back to the menu with the wallet and the level moved; then an
// empire tried in its trial battle (a defence at level 30) and the menu back on the empire screen
// with nothing of the trial kept.
#include <gtest/gtest.h>

#include "game/Record.h"
#include "game/battle/BattleRun.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/StoreManager.h"
#include "game/ui/DialogBooster.h"
#include "game/ui/DialogEmpire.h"
#include "game/ui/MainMenu.h"
#include "host/core/Random.h"
#include "host/core/TempDir.h"
#include "host/native/SimulatedAds.h"
#include "host/ui/Press.h"
#include "tests/game/shop/FakeAds.h"

namespace {

using namespace BattleRunKit;
using Engine::Entities::BoosterType;
using Ironvale::Manager::ServiceLocator;

template <typename T>
T* Find() {
    return Host::Runtime::Current().FindObjectOfType<T>();
}

TEST(MenuBattleLoopTest, MenuBattleResultAndBackThenAnEmpireTried) {
    auto previous = Host::Random::SetDefault(std::make_shared<Host::Random>(20240311));
    Host::Native::SimulatedAdSettings settings = Host::Native::SimulatedAds::Settings();
    Host::Native::SimulatedAdSettings noFill = settings;
    noFill.fill = Host::Native::SimulatedAdSettings::Fill::NoFill;
    Host::Native::SimulatedAds::Configure(noFill);
    Host::Testing::TempDir dir;
    BattleRun run(dir.Path());
    ASSERT_TRUE(run.StartUp());
    Ironvale::Testing::ScopedFakeAds ads;  // rewarded ads granted at once
    BattleRun::UnlockBasicArmy();
    auto wallet = ServiceLocator::Resolve<Ironvale::Manager::StoreManager>();
    auto levels = ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>();
    auto boosters = ServiceLocator::Resolve<Ironvale::Manager::BoosterStoreManager>();

    Ironvale::Utils::TaskExtensions::Forget(MainMenu::LoadAndShow(false, false));
    ASSERT_TRUE(run.driver->RunUntil([] { return Find<MainMenu>() && Find<MainMenu>()->Opened(); }, 300));
    run.driver->RunFrames(20);
    auto* hub = Find<Ironvale::Dialog::DialogBooster>();
    ASSERT_NE(hub, nullptr);
    // A booster bought for the battle.
    wallet->SetGems(100);
    hub->Button(BoosterType::RainArrow)->OnButtonClicked();
    ASSERT_TRUE(Host::UI::Press(hub->buyButton.Get()));
    const int32_t owned = boosters->GetBoosterValue(BoosterType::RainArrow);
    EXPECT_EQ(owned, 1);

    const int32_t level = levels->GetLastLevel();
    const int32_t cost = levels->GetLevelCost();
    wallet->SetCoins(cost + 1000);
    ASSERT_TRUE(Host::UI::Press(hub->playButton.Get()));
    Host::UI::Press(hub->playButton.Get());
    EXPECT_EQ(wallet->Coins(), 1000);
    ASSERT_TRUE(run.driver->RunUntil([] { return BattleRun::Scene() && BattleRun::Scene()->Initialized; }, 300));
    EXPECT_EQ(BattleRun::Scene()->level, level);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::RainArrow), owned);  // taken only when used in the battle
    BattleRun::Scene()->OnBoosterClicked(BoosterType::RainArrow);
    Ironvale::UI::ScriptedPlayer player;
    ASSERT_TRUE(run.Fight(player, 60 * 25));
    const auto result = BattleRun::Scene()->Result();
    ASSERT_TRUE(run.BackToMenu());
    ASSERT_TRUE(run.driver->RunUntil([] { return Find<MainMenu>() && Find<MainMenu>()->Opened(); }, 300));
    run.driver->RunFrames(20);
    EXPECT_EQ(wallet->Coins(), 1000 + result.coins);
    EXPECT_EQ(levels->GetLastLevel(), result.win ? level + 1 : level);
    hub = Find<Ironvale::Dialog::DialogBooster>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->levelText->text(), "Level " + std::to_string(levels->GetLastLevel()));

    // An empire tried: the trial battle lends it, and its end brings the menu back on the empire screen.
    Host::Ref<Ironvale::DialogEmpire> empire;
    {
        auto task = Ironvale::DialogEmpire::Create(hub->Canvas()->transform(), "viking");
        ASSERT_TRUE(run.driver->RunUntil([&] { return task.IsCompleted(); }, 60));
        empire = task.Result();
    }
    ASSERT_TRUE(empire);
    empire->Show(hub->Canvas(), false);
    run.driver->RunFrames(10);
    empire->OnTryButtonClicked();
    EXPECT_TRUE(Ironvale::Record::IsTrial());
    ASSERT_TRUE(run.driver->RunUntil([] { return BattleRun::Scene() && BattleRun::Scene()->Initialized; }, 300));
    EXPECT_EQ(Ironvale::Record::SelectedEmpire(), "viking");
    // A minute of the trial, then its end as the battle ends it (a long defence is not waited out).
    Ironvale::UI::ScriptedPlayer trialPlayer;
    run.Fight(trialPlayer, 60);
    ASSERT_NE(BattleRun::Scene(), nullptr);
    EXPECT_EQ(BattleRun::Scene()->level, 30);
    BattleRun::Scene()->ShowDialogLevelComplete(false);
    ASSERT_TRUE(run.BackToMenu());
    ASSERT_TRUE(run.driver->RunUntil([] { return Find<MainMenu>() && Find<MainMenu>()->Opened(); }, 300));
    EXPECT_FALSE(Ironvale::Record::IsTrial());
    EXPECT_EQ(Ironvale::Record::SelectedEmpire(), "base");
    EXPECT_NE(Find<Ironvale::DialogEmpire>(), nullptr);
    EXPECT_FALSE(Ironvale::Module::Empire().IsEmpireUnlocked("viking"));

    Host::Native::SimulatedAds::Configure(settings);
    Host::Random::SetDefault(previous);
}

}  // namespace
