// The battle's dialogs, booster bar and offers through the real battle scene after the game's own
// start-up: pause and resume, restart with and without the coins, a win and a defeat, the
// mercenary call, each booster from the bar, and pictures of every dialog over a running battle.
#include <gtest/gtest.h>

#include "engine/components/Health.h"
#include "engine/entities/Statue.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IPreloadManager.h"
#include "game/MercenaryManager.h"
#include "game/battle/BattleRun.h"
#include "game/dialog/DialogBeginGame.h"
#include "game/dialog/DialogDefeated.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogPause.h"
#include "game/dialog/DialogReinforcements.h"
#include "game/dialog/DialogVictory.h"
#include "game/launcher/Loading.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/BoosterStoreManager.h"
#include "game/manager/StoreManager.h"
#include "game/manager/VipDataManager.h"
#include "game/ui/BattleHud.h"
#include "game/ui/BattleOffers.h"
#include "game/ui/BoosterContainer.h"
#include "game/ui/MercenaryCreateButton.h"
#include "host/core/Log.h"
#include "host/core/TempDir.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/Screen.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Press.h"

namespace {

using namespace BattleRunKit;
using Ironvale::Manager::ServiceLocator;
namespace Dialog = Ironvale::Dialog;

// Each test starts a level with Begin, presses controls by their hierarchy path, and steps the
// driver until the expected dialog or state appears. The wallet is the same store the game charges
// and pays, so tests set a balance before an action and read the outcome from it afterwards.
// Battles are ended by damaging a statue: the enemy's for a win, the ally's for a defeat. Dialogs
// and scenes come and go while frames run, so they are looked up again by path or through
// BattleRun::Scene() rather than held for long.
class BattleDialogsSceneTest : public DialogBattleTest {
protected:
    // The base fixture is set up first, because the wallet comes from the service locator that the
    // game's start-up fills. Holding it as a shared pointer keeps the same store at hand across
    // scene changes.
    void SetUp() override {
        DialogBattleTest::SetUp();
        wallet = ServiceLocator::Resolve<Ironvale::Manager::StoreManager>();
    }

    template <typename T>
    static T* Find(const std::string& path) {
        return Host::UI::Find<T>(path);
    }
    // Steps frames until the condition holds and tells whether it did within the limit. The tests
    // count thirty frames to a second, so the default of 120 gives about four seconds; waits for a
    // battle's end or a scene load pass 600, about twenty.
    bool Until(const std::function<bool()>& done, int frames = 120) {
        return run->driver->RunUntil(done, frames);
    }
    Ironvale::UI::LevelView* View() { return BattleRun::Scene()->levelView(); }
    // True picks the player's statue, false the enemy's. The result is null when the statue is
    // missing, so callers either assert on it or use it directly once a battle is running.
    Engine::Components::Health* StatueHealth(bool ally) {
        auto* statue = ally ? View()->GetAllyStatue() : View()->GetEnemyStatue();
        return statue ? statue->GetComponent<Engine::Components::Health>() : nullptr;
    }
    // This one-argument form hides the base method of the same name, so the call has to be
    // qualified to reach the one that also takes the folder.
    void Picture(const std::string& name) { DialogBattleTest::Picture("battle-dialogs", name); }

    std::shared_ptr<Ironvale::Manager::StoreManager> wallet;
};

TEST_F(BattleDialogsSceneTest, PauseHoldsTheBattleAndResumeLetsItRunOn) {
    Begin(1);
    LevelScene* scene = BattleRun::Scene();
    run->driver->RunFrames(30);
    ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
    // Waits for the dialog and the stopped time scale together, so that the gold below is sampled
    // only once the battle stands still.
    ASSERT_TRUE(Until([] {
        return Find<Dialog::DialogPause>("CanvasDialog/DialogPause") && Host::Time::TimeScale() == 0;
    }));
    EXPECT_TRUE(scene->Paused);
    const int32_t gold = View()->Gold(Engine::Components::FactionType::Ally);
    // Three seconds' worth of frames: with time held, not one coin of the ally's gold may come or
    // go.
    run->driver->RunFrames(90);
    EXPECT_EQ(View()->Gold(Engine::Components::FactionType::Ally), gold);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Resume"));
    // A second press while the dialog may already be closing. Its result is not asserted, since
    // the button may no longer take it; the checks below show that a double press still leaves the
    // time scale at exactly 1.
    Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Resume");
    ASSERT_TRUE(Until([] { return !Find<Dialog::DialogPause>("CanvasDialog/DialogPause"); }));
    EXPECT_FALSE(scene->Paused);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    // Gold serves as the sign of life here. Any change counts, up or down, so the check does not
    // depend on whether income or spending comes first.
    EXPECT_TRUE(Until([&] { return View()->Gold(Engine::Components::FactionType::Ally) != gold; }, 600));
}

TEST_F(BattleDialogsSceneTest, RestartWithoutTheCoinsSaysSoAndTheBattleGoesOnWithThemItStartsOver) {
    Begin(1);
    LevelScene* first = BattleRun::Scene();
    auto levels = ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>();
    // One coin below the price is the largest balance that must still be refused.
    wallet->SetCoins(levels->GetLevelCost() - 1);
    ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
    ASSERT_TRUE(Until([] { return Find<Dialog::DialogPause>("CanvasDialog/DialogPause") != nullptr; }));
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Restart"));
    ASSERT_TRUE(
        Until([] { return Find<Dialog::DialogNotEnough>("CanvasDialog/DialogNotEnough") != nullptr; }));
    EXPECT_EQ(Find<Dialog::DialogNotEnough>("CanvasDialog/DialogNotEnough")->Description->text(),
              Host::I18n::Catalogue::Get("not_enough_coins"));
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogNotEnough/Panel/Ok"));
    ASSERT_TRUE(Until([] { return !Find<Dialog::DialogNotEnough>("CanvasDialog/DialogNotEnough"); }));
    // Not frozen: no dialog, not paused, time runs.
    EXPECT_FALSE(first->Paused);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    // The same scene pointer shows that the refused restart loaded nothing.
    EXPECT_EQ(BattleRun::Scene(), first);

    // The 50 coins above the price are what must remain afterwards, so the final balance shows
    // that the price was taken exactly once.
    wallet->SetCoins(levels->GetLevelCost() + 50);
    ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
    ASSERT_TRUE(Until([] { return Find<Dialog::DialogPause>("CanvasDialog/DialogPause") != nullptr; }));
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Restart"));
    // A new scene (the old one is gone; its memory may hold the new one).
    Host::Ref<LevelScene> old(first);
    // The conditions run in order: the old scene is destroyed, a scene exists, and that scene has
    // finished initialising. The middle one keeps Initialized from being read through a null
    // pointer between the two scenes.
    ASSERT_TRUE(Until([&] { return !old && BattleRun::Scene() && BattleRun::Scene()->Initialized; }, 600));
    EXPECT_EQ(wallet->Coins(), 50);
    EXPECT_TRUE(
        Until([] { return Find<Dialog::DialogBeginGame>("CanvasDialog/DialogBeginGame") != nullptr; }, 300));
}

TEST_F(BattleDialogsSceneTest, AWinPaysOnceAndItsStarsComeFromTheBattlesLength) {
    auto vip = ServiceLocator::Resolve<Ironvale::Manager::VipDataManager>();
    // Cleared so that the 30 read further down can only have come from this battle.
    vip->SetScoreSave(0);
    Begin(1);
    // Read after Begin, so that whatever starting the level does to the balance stays out of the
    // sum.
    const int32_t coins = wallet->Coins();
    Engine::Components::Health* enemy = StatueHealth(false);
    ASSERT_NE(enemy, nullptr);
    // Twice the maximum brings the statue down whatever health it has left.
    enemy->TakeDamage(enemy->GetMaxHealth() * 2);
    ASSERT_TRUE(
        Until([] { return Find<Dialog::DialogVictory>("CanvasDialog/DialogVictory") != nullptr; }, 600));
    LevelScene* scene = BattleRun::Scene();
    const int32_t paid = scene->Result().coins;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(wallet->Coins(), coins + paid);
    // A second report of the end pays and shows nothing more.
    scene->ShowDialogLevelComplete(true);
    run->driver->RunFrames(20);
    EXPECT_EQ(wallet->Coins(), coins + paid);
    int victories = 0;
    // Counts the dialogs among the canvas's children by component. A lookup by path yields a
    // single object and would not reveal a second dialog beside it.
    for (Host::Transform* child : scene->canvasDialog->transform()->children())
        victories += child->gameObject()->GetComponent<Dialog::DialogVictory>() != nullptr;
    EXPECT_EQ(victories, 1);
    // A battle of seconds: 30 stars, on the gift track once.
    EXPECT_EQ(Find<Host::UI::Text>("CanvasDialog/DialogVictory/Panel/Left/Rewards/Stars/Amount")->text(),
              "30");
    EXPECT_EQ(vip->ScoreSave(), 30);
    // Passes when the bar is gone as well as when it is there but inactive; the test on existence
    // also guards the activeSelf call.
    EXPECT_FALSE(Find<Host::GameObject>("Hud/BoosterContainer") &&
                 Find<Host::GameObject>("Hud/BoosterContainer")->activeSelf());
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogVictory/Panel/Left/Next"));
    // Pressed again while the scene may already be leaving. The balance check after the return to
    // the menu shows that the double press pays nothing extra.
    Host::UI::Press("CanvasDialog/DialogVictory/Panel/Left/Next");
    EXPECT_TRUE(run->BackToMenu());
    EXPECT_EQ(wallet->Coins(), coins + paid);
}

TEST_F(BattleDialogsSceneTest, ADefeatAfterTheReinforcementOfferLeavesForTheMenuByRetry) {
    // The first level whose plan sends reinforcements.
    int32_t level = 0;
    // Takes the first match in the configuration's own order, which need not be the lowest level.
    // Zero stands for "none found" and is caught by the assertion after the loop.
    for (const auto& plan : Engine::Manager::IPreloadManager::Current()->EnemyConfig().LevelEnenyStrategys())
        if (plan.IsHadReinforcement() && plan.Level() <= 25) {
            level = plan.Level();
            break;
        }
    ASSERT_GT(level, 0);
    // The purchase below is expected to bring the balance to zero, so these twelve gems are
    // exactly the price of the offer.
    wallet->SetGems(12);
    Begin(level);
    Engine::Components::Health* ally = StatueHealth(true);
    ASSERT_NE(ally, nullptr);
    // Sixty percent of the maximum leaves a full statue at forty percent: hurt enough to raise the
    // offer, but still standing.
    ally->TakeDamage(ally->GetMaxHealth() * 0.6f);
    auto* offer = Find<ReforcementButton>("Hud/ReforcementButton");
    ASSERT_NE(offer, nullptr);
    // No frame has run since the damage, so the offer must be raised within the damage call itself
    // and not on a later update.
    EXPECT_TRUE(offer->IsShowing());
    ASSERT_TRUE(Host::UI::Press("Hud/ReforcementButton/Button"));
    ASSERT_TRUE(Until([] {
        return Find<Dialog::DialogBuyReinforcements>("CanvasDialog/DialogBuyReinforcements") != nullptr;
    }));
    run->driver->RunFrames(15);
    Host::LogCapture log;
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBuyReinforcements/Panel/Gems"));
    ASSERT_TRUE(Until([&] { return wallet->Gems() == 0 && !offer->IsShowing(); }));
    // Once bought, the offer is hidden but stays marked as activated for this trigger.
    EXPECT_TRUE(offer->IsActivated(WhomShowButton::Status));
    EXPECT_EQ(Host::Time::TimeScale(), 1);

    ally->TakeDamage(ally->GetMaxHealth() * 2);
    ASSERT_TRUE(Until(
        [] { return Find<Dialog::DialogDefeated>("CanvasDialog/DialogDefeated-New") != nullptr; }, 600));
    // The fatal damage also passes through the range that raised the offer before, and it must not
    // bring it back.
    EXPECT_FALSE(offer->IsShowing());
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogDefeated-New/Panel/Left/Retry"));
    EXPECT_TRUE(run->BackToMenu());
}

TEST_F(BattleDialogsSceneTest, TheMercenaryCallShowsFromLevelTenLockedForItsFirstMinute) {
    auto* mercenaries = Ironvale::MercenaryManager::Instance();
    ASSERT_NE(mercenaries, nullptr);
    mercenaries->UnlockMercenary("minotaur");
    mercenaries->SetSelectedMercenary("minotaur");
    // Looks through the current scene's buttons on each call, because the second Begin brings a
    // new set and a pointer from the first battle would be stale.
    const auto mercenaryButton = []() -> Ironvale::UI::CreateButton* {
        for (auto* b : BattleRun::Scene()->CreateButtons())
            if (b->EntityType() == Engine::Entities::EntityType::Minotaur) return b;
        return nullptr;
    };
    Begin(9);
    ASSERT_NE(mercenaryButton(), nullptr);
    // Below level ten the selected mercenary still has a button in the list, but it is not active
    // in the hierarchy.
    EXPECT_FALSE(mercenaryButton()->gameObject()->activeInHierarchy());
    // The stored progress is raised along with the level passed to Begin, so that both say ten.
    ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>()->Setlevel(10);
    Begin(10);
    Ironvale::UI::CreateButton* button = mercenaryButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->gameObject()->activeInHierarchy());
    auto* lock = button->gameObject()->GetComponent<Ironvale::MercenaryCreateButton>();
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(button->button->IsInteractable());
    // 30 * 59 is 1770 frames, or 59 seconds, and the button must still be locked. The 60 frames
    // after that bring the total to 1830, or 61 seconds, just past the minute.
    run->driver->RunFrames(30 * 59);
    EXPECT_FALSE(button->button->IsInteractable());
    run->driver->RunFrames(60);
    EXPECT_TRUE(button->button->IsInteractable());
}

TEST_F(BattleDialogsSceneTest, EachBoosterIsAppliedFromTheBar) {
    auto boosters = ServiceLocator::Resolve<Ironvale::Manager::BoosterStoreManager>();
    // One of each of the ten types, values 0 to 9. With a single one in stock, one press must
    // bring the count to exactly zero.
    for (int i = 0; i < 10; ++i) boosters->AddBooster(static_cast<Engine::Entities::BoosterType>(i));
    Begin(1);
    auto* bar = Find<Engine::UI::BoosterContainer>("Hud/BoosterContainer");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(Host::UI::Press("Hud/BoosterContainer/Fold"));
    run->driver->RunFrames(20);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto type = static_cast<Engine::Entities::BoosterType>(i);
        // The buttons are named by number, and the same number cast to the enum gives the booster
        // whose stock must fall. Both the store and the label are checked before another frame
        // runs, so the press itself has to update them.
        ASSERT_TRUE(Host::UI::Press("Hud/BoosterContainer/Container/Booster" + std::to_string(i)));
        EXPECT_EQ(boosters->GetBoosterValue(type), 0);
        EXPECT_EQ(Find<Host::UI::Text>("Hud/BoosterContainer/Container/Booster" + std::to_string(i) +
                                       "/Value/Count")
                      ->text(),
                  "0");
        run->driver->RunFrames(5);
    }
    // The battle reports the running boosters' time back to the bar.
    EXPECT_TRUE(
        Until([&] { return bar->ButtonOf(Engine::Entities::BoosterType::MinerHarder)->IsProcessing(); }, 60));
    // Asks the battle's own control manager, which shows that the booster reached the miners and
    // did not merely change the bar.
    auto* control = View()->EntityManager()->ControlManager();
    EXPECT_TRUE(
        control->IsBoosterEnable(Engine::Entities::EntityType::Miner, Engine::Manager::IDBooster::SpeedDig));
}

TEST_F(BattleDialogsSceneTest, CoinsRunningShortUnderTheRestartsOverlayTakeItDownAndTheBattleGoesOn) {
    Begin(1);
    LevelScene* scene = BattleRun::Scene();
    auto levels = ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>();
    auto* overlay = ServiceLocator::Resolve<Ironvale::Manager::SceneLoader>()->Loading();
    ASSERT_NE(overlay, nullptr);
    // Exactly the price, so the restart is accepted when the button is pressed.
    wallet->SetCoins(levels->GetLevelCost());
    ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
    ASSERT_TRUE(Until([] { return Find<Dialog::DialogPause>("CanvasDialog/DialogPause") != nullptr; }));
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Restart"));
    // Spent elsewhere while the overlay comes up.
    ASSERT_TRUE(Until([&] { return overlay->IsShown(); }));
    // With the overlay already up, the balance falls one coin short. The restart has to look at
    // the coins again when it comes to pay, and the dialog must appear although the first check
    // passed.
    wallet->SetCoins(levels->GetLevelCost() - 1);
    ASSERT_TRUE(
        Until([] { return Find<Dialog::DialogNotEnough>("CanvasDialog/DialogNotEnough") != nullptr; }, 300));
    run->driver->RunFrames(15);
    ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogNotEnough/Panel/Ok"));
    // The overlay has to go as well as the dialog; left up, it would cover a battle that is
    // running again.
    ASSERT_TRUE(Until([&] {
        return !Find<Dialog::DialogNotEnough>("CanvasDialog/DialogNotEnough") && !overlay->IsShown();
    }));
    EXPECT_EQ(BattleRun::Scene(), scene);
    EXPECT_FALSE(scene->Paused);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
    // The balance is as the test left it, so the abandoned restart took nothing.
    EXPECT_EQ(wallet->Coins(), levels->GetLevelCost() - 1);
}

TEST_F(BattleDialogsSceneTest, AWinsStarsFollowTheBattlesLengthOnItsClock) {
    struct Case {
        double seconds;
        int stars;
    };
    double now = 1000;
    // The battle's clock now reads this local variable, so battle time moves only when the test
    // moves it, however many frames run.
    LevelScene::BattleClock() = [&now] { return now; };
    // The cases sit on both sides of the five-minute limit: 299.5 seconds still gives 30 stars,
    // while exactly 300 gives 20. At 2700 seconds it is still 20, so the count does not drop
    // further by then.
    for (const Case c : {Case{0, 30}, Case{4 * 60 + 59.5, 30}, Case{5 * 60, 20}, Case{45 * 60, 20}}) {
        SCOPED_TRACE(c.seconds);
        Begin(1);
        // Moved on after Begin has started the battle, so the difference between start and end is
        // exactly the case's seconds. For the second case the clock goes from 1000 to 1299.5.
        now += c.seconds;
        StatueHealth(false)->TakeDamage(1e9f);
        ASSERT_TRUE(
            Until([] { return Find<Dialog::DialogVictory>("CanvasDialog/DialogVictory") != nullptr; }, 600));
        EXPECT_EQ(Find<Host::UI::Text>("CanvasDialog/DialogVictory/Panel/Left/Rewards/Stars/Amount")->text(),
                  std::to_string(c.stars));
        EXPECT_DOUBLE_EQ(BattleRun::Scene()->Result().elapsedSeconds, c.seconds);
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogVictory/Panel/Left/Next"));
        ASSERT_TRUE(run->BackToMenu());
        // Puts the stored level back to 1, so the win just played does not carry over into the
        // next case.
        ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>()->Setlevel(1);
    }
}

TEST_F(BattleDialogsSceneTest, TheHudsWidgetsLieApartAndOnScreenAtEachShape) {
    // The most the HUD shows at once: seven train buttons (a mercenary from level ten), the bar
    // unfolded, both offers, the free-gems row.
    auto* mercenaries = Ironvale::MercenaryManager::Instance();
    ASSERT_NE(mercenaries, nullptr);
    mercenaries->UnlockMercenary("werewolf");
    mercenaries->SetSelectedMercenary("werewolf");
    ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>()->Setlevel(10);
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{1600, 720}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        // Set before the battle begins, so the HUD is built and laid out for this shape from the
        // start.
        Host::Render::Screen::SetSize(static_cast<float>(shape.width), static_cast<float>(shape.height));
        Begin(10);
        ASSERT_TRUE(Host::UI::Press("Hud/BoosterContainer/Fold"));
        run->driver->RunFrames(30);
        // The offers are switched on by hand instead of being earned in battle. If one is missing
        // it is passed over here, but the path list below asserts that it exists.
        if (auto* offer = Find<Host::GameObject>("Hud/ReforcementButton/Button")) offer->SetActive(true);
        if (auto* offer = Find<Host::GameObject>("Hud/AdSoldiers")) offer->SetActive(true);

        std::vector<std::pair<std::string, Host::UI::RectTransform*>> items;
        for (const char* path :
             {"Hud/Gold", "Hud/Population", "Hud/Wallet", "Hud/Pause", "Hud/Retreat/Highlight",
              "Hud/Defense/Highlight", "Hud/Attack/Highlight", "Hud/BoosterContainer/Container",
              "Hud/BoosterContainer/Shop", "Hud/AdSoldiers", "Hud/ReforcementButton/Button",
              "Hud/GemShopFreeGamePlay"}) {
            auto* rt = Find<Host::UI::RectTransform>(path);
            ASSERT_NE(rt, nullptr) << path;
            items.emplace_back(path, rt);
        }
        int shown = 0;
        for (auto* button : BattleRun::Scene()->CreateButtons())
            if (button->gameObject()->activeInHierarchy()) {
                ++shown;
                items.emplace_back(button->gameObject()->name(),
                                   dynamic_cast<Host::UI::RectTransform*>(button->transform()));
            }
        EXPECT_EQ(shown, 7);
        // Activating the offers changes the layout, so it is brought up to date before any
        // rectangle is read.
        Host::UI::Canvas::ForceUpdateCanvases();
        const Host::Rect canvas = Find<Host::UI::RectTransform>("Hud")->WorldRect();
        for (size_t i = 0; i < items.size(); ++i) {
            const Host::Rect a = items[i].second->WorldRect();
            // Touching the edge of the canvas still counts as inside.
            EXPECT_TRUE(a.x >= canvas.x && a.y >= canvas.y && a.x + a.width <= canvas.x + canvas.width &&
                        a.y + a.height <= canvas.y + canvas.height)
                << items[i].first << " " << TestKit::Describe(a) << " off " << TestKit::Describe(canvas);
            // Starts at i + 1, so each pair is compared once and no widget is compared with
            // itself.
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Host::Rect b = items[j].second->WorldRect();
                // Two rectangles are apart when one ends before the other begins on either axis.
                // Shared edges are allowed: one spanning x from 0 to 100 and another starting at
                // 100 satisfy 100 <= 100.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << items[i].first << " " << TestKit::Describe(a) << " overlaps "
                                   << items[j].first << " " << TestKit::Describe(b);
            }
        }
        Picture("scene-hud-" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + ".png");
        ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
        run->driver->RunFrames(15);
        // Leaves through the game's own Quit button, so the next shape starts from the menu.
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Quit"));
        ASSERT_TRUE(run->BackToMenu());
    }
}

TEST_F(BattleDialogsSceneTest, PicturesOfEveryDialogOverARunningBattle) {
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        Host::I18n::Catalogue::SetLocale(locale);
        // English pictures keep the plain name and the others add the locale, as in scene-hud.png
        // and scene-hud-ja.png.
        const std::string suffix = std::string(locale) == "en" ? "" : std::string("-") + locale;
        ASSERT_TRUE(run->Play(1));
        ASSERT_TRUE(Until(
            [] {
                auto* d = Find<Dialog::DialogBeginGame>("CanvasDialog/DialogBeginGame");
                // Being present is not enough: the picture waits until the dialog reports that it
                // has finished opening.
                return d && d->DidOpen();
            },
            300));
        Picture("scene-begin" + suffix + ".png");
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBeginGame/Outside"));
        run->driver->RunFrames(30 * 20);  // twenty seconds of battle
        Host::UI::Press("Hud/BoosterContainer/Fold");
        run->driver->RunFrames(20);
        Picture("scene-hud" + suffix + ".png");
        ASSERT_TRUE(Host::UI::Press("Hud/Pause"));
        Picture("scene-pause" + suffix + ".png");
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogPause/Panel/Buttons/Resume"));
        run->driver->RunFrames(20);
        // Shown by a direct call, so the picture does not depend on the battle sending
        // reinforcements at this moment.
        BattleRun::Scene()->Dialogs().ShowReinforcement(*BattleRun::Scene());
        run->driver->RunFrames(5);
        Picture("scene-reinforcements" + suffix + ".png");
        run->driver->RunFrames(60);
        // Created and shown without going through the offer button, since only its look matters
        // here. It is then hidden at once, so that it does not stand over the victory picture.
        auto* buy = Dialog::DialogBuyReinforcements::Create();
        buy->Show(BattleRun::Scene()->canvasDialog.Get(), true);
        Picture("scene-buy-reinforcements" + suffix + ".png");
        buy->HideImmediately();
        run->driver->RunFrames(2);
        StatueHealth(false)->TakeDamage(1e9f);
        ASSERT_TRUE(
            Until([] { return Find<Dialog::DialogVictory>("CanvasDialog/DialogVictory") != nullptr; }, 600));
        Picture("scene-victory" + suffix + ".png");
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogVictory/Panel/Left/Next"));
        ASSERT_TRUE(run->BackToMenu());
        // A battle ends only one way, so the defeat needs a second one, started from the menu like
        // the first.
        ASSERT_TRUE(run->Play(1));
        ASSERT_TRUE(Until(
            [] {
                auto* d = Find<Dialog::DialogBeginGame>("CanvasDialog/DialogBeginGame");
                return d && d->DidOpen();
            },
            300));
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogBeginGame/Outside"));
        run->driver->RunFrames(30 * 10);
        StatueHealth(true)->TakeDamage(1e9f);
        ASSERT_TRUE(Until(
            [] { return Find<Dialog::DialogDefeated>("CanvasDialog/DialogDefeated-New") != nullptr; }, 600));
        Picture("scene-defeat" + suffix + ".png");
        ASSERT_TRUE(Host::UI::Press("CanvasDialog/DialogDefeated-New/Panel/Left/Retry"));
        ASSERT_TRUE(run->BackToMenu());
    }
}

}  // namespace
