// The menu scene: its opening, the road into a battle (the level cost paid once), the rating
// prompt and the menu's own Play button.
#include <gtest/gtest.h>

#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogHourlyReward.h"
#include "game/dialog/DialogRate.h"
#include "game/dialog/DialogSubscriptionGift.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/dialog/DialogWaiting.h"
#include "game/manager/PendingServices.h"
#include "game/services/AdsManager.h"
#include "game/ui/GiftButtons.h"
#include "host/scene/ComponentRegistry.h"
#include "tests/game/menu/MenuTest.h"

namespace Ironvale::Testing {

// The static inside the function gives the probe and the tests one shared slot. SetUp empties it,
// so a slot without a value means that no battle scene has started during the current test.
std::optional<BattleStart>& LastBattleStart() {
    static std::optional<BattleStart> start;
    return start;
}

namespace {

/// The battle scene stand-in's one object: notes the state it was started with.
class BattleStartProbe : public Host::Component {
protected:
    // Runs while the battle scene is being built, so it sees the wallet as the menu left it. A
    // service that cannot be resolved leaves its field at the default, and the slot is filled in
    // one go at the end.
    void Awake() override {
        BattleStart s;
        if (auto wallet = Manager::PendingServices::TryResolve<Manager::StoreManager>()) s.coins = wallet->Coins();
        s.trial = Record::IsTrial();
        s.trialEmpire = Record::TrialEmpire();
        s.selectedEmpire = Record::SelectedEmpire();
        // Read straight from the preferences, beside the answer Record gives, so the stored choice
        // and the one in force can be told apart.
        s.storedEmpire = Host::Preferences::GetString(Record::k_SelectedEmpire, "base");
        if (auto store = Manager::PendingServices::TryResolve<Manager::BoosterStoreManager>())
            s.ambush = store->GetBoosterValue(Engine::Entities::BoosterType::Ambush);
        LastBattleStart() = s;
    }
};
HOST_REGISTER_COMPONENT(BattleStartProbe, "BattleStartProbe");

using namespace std::chrono_literals;

class MenuSceneTest : public MenuTest {};

/// An ads service with an interstitial loaded.
class ReadyAds final : public Services::AdsManager {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    // Together with HeldGate this puts the menu on its interstitial path; rewarded videos stay
    // unavailable.
    bool IsInterstitialReady() override { return true; }
    bool IsRewardedVideoAvailable() override { return false; }
    // Answers before it returns, so no frames are needed between the request and its result.
    void ShowInterstitial(ResultCallback callback) override { if (callback) callback(Services::AdsResult::ShowSuccess); }
    void ShowRewardedAd(ResultCallback callback) override { if (callback) callback(Services::AdsResult::NotLoaded); }
    bool HasBannerAd(Services::AdSpaceId) override { return false; }
    void ShowBannerAd(Services::AdSpaceId) override {}
    void HideBannerAd(Services::AdSpaceId) override {}
    void ShowBannerAd(Services::AdSpaceId, float, float) override {}
    void ReshowBannerAd(Services::AdSpaceId) override {}
    Host::Vector2 getBannerSizeInPixels(Services::AdSpaceId) override { return {}; }
    std::pair<float, float> GetBannerSize(Services::AdSpaceId) override { return {0, 0}; }
    bool BannerShowed() override { return false; }
};

/// A facade whose start-game gate opens when the test says so.
class HeldGate final : public Manager::AdsContoller {
public:
    // Takes the no-video path at once and leaves the other two callbacks uncalled.
    void ShowRewardedAd(Host::UI::Canvas*, const std::string&, Callback noVideo, Callback, Callback) override {
        if (noVideo) noVideo();
    }
    // Stores the callback instead of running it, so the test picks the moment the gate opens. Both
    // lists grow by one per request, which lets their sizes show how often the gate was asked for.
    void ShowStartGameInterstitial(const std::string& category, Callback callback) override {
        categories.push_back(category);
        held.push_back(std::move(callback));
    }
    std::vector<std::string> categories;
    std::vector<Callback> held;
};

// One fixture serves all four cases, so stock, retrack mark and running upgrades are set afresh at
// the top of each pass, and the menu and hub are removed at the end.
TEST_F(MenuSceneTest, TheOpeningShowsTheHubTakesBackTheLentAmbushAndCompletesDueUpgrades) {
    struct Case {
        int retrack, owned;
        int ambushAfter;
    };
    // A mark above zero takes back one Ambush, whatever its size: with mark 2 and 3 owned, 2
    // remain. With mark 1 and none owned the stock stays at 0 instead of going negative, and with
    // mark 0 both owned ones are kept.
    for (Case c : {Case{1, 1, 0}, Case{1, 0, 0}, Case{0, 2, 2}, Case{2, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << "retrack " << c.retrack << " owned " << c.owned);
        while (boosters->GetBoosterValue(BoosterType::Ambush) > 0) boosters->TakeBooster(BoosterType::Ambush);
        for (int i = 0; i < c.owned; ++i) boosters->AddBooster(BoosterType::Ambush);
        Record::SetTutorial2BoosterAmbushRetrack(c.retrack);
        // A troll's upgrade and a swordsman's that ended while the game was closed, and one still running.
        timing->GetCurrentUpgradeSkills().clear();
        timing->GetMercenaryUpgradeSkills().clear();
        // The last argument is the duration: one hour on the clock is past 0.01 but short of 5.0,
        // so the first two entries are due and the archer's is not.
        timing->GetMercenaryUpgradeSkills().emplace_back(EntityType::Troll, 1, 0, 0.01f);
        timing->GetCurrentUpgradeSkills().emplace_back(EntityType::Sword, 2, 0, 0.01f);
        timing->GetCurrentUpgradeSkills().emplace_back(EntityType::Archer, 0, 0, 5.0f);
        // Taken before the menu opens and compared as a difference, because each case raises the
        // troll and the swordsman once more and fixed levels would fail from the second case on.
        const int troll = Level(EntityType::Troll, 1), sword = Level(EntityType::Sword, 2), archer = Level(EntityType::Archer, 0);
        // The clock has to move before OpenMenu, since the opening is what completes the upgrades.
        clock->Advance(1h);

        MainMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(Open<DialogBooster>().size(), 1u);
        // The mark is used up by the opening, so a later one would not take a second Ambush.
        EXPECT_EQ(Record::Tutorial2BoosterAmbushRetrack(), 0);
        EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), c.ambushAfter);
        EXPECT_EQ(Level(EntityType::Troll, 1), troll + 1);
        EXPECT_EQ(Level(EntityType::Sword, 2), sword + 1);
        EXPECT_EQ(Level(EntityType::Archer, 0), archer);
        EXPECT_TRUE(timing->GetMercenaryUpgradeSkills().empty());
        // Only finished entries leave the list; the archer's must survive with its level
        // unchanged.
        ASSERT_EQ(timing->GetCurrentUpgradeSkills().size(), 1u);
        EXPECT_EQ(timing->GetCurrentUpgradeSkills()[0].entityType, EntityType::Archer);
        EXPECT_EQ(Host::Time::TargetFrameRate(), 30);
        EXPECT_FALSE(loader->Loading()->IsShown());
        EXPECT_TRUE(Open<DialogEmpire>().empty());
        // The next case expects exactly one hub, and the one opened here would be counted too if
        // it stayed.
        Host::Destroy(menu->gameObject());
        for (auto* hub : Open<DialogBooster>()) hub->HideImmediately();
        driver.RunFrames(2);
    }
}

TEST_F(MenuSceneTest, AskedToTheEmpireScreenTheMenuOpensItAboveTheHub) {
    MainMenu* menu = OpenMenu(true);
    ASSERT_NE(menu, nullptr);
    auto* hub = Top<DialogBooster>();
    auto* empire = Top<DialogEmpire>();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(empire, nullptr);
    // A later sibling is drawn over an earlier one, so the higher index puts the empire screen on
    // top.
    EXPECT_GT(empire->transform()->GetSiblingIndex(), hub->transform()->GetSiblingIndex());
    EXPECT_EQ(empire->SelectedEmpireName(), "roman");  // nothing unlocked yet: the free choice
}

TEST_F(MenuSceneTest, PlayPaysTheLevelCostOnceAndStartsTheBattle) {
    WithBattleScene();
    MainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const int32_t cost = levels->GetLevelCost();
    ASSERT_GT(cost, 0);
    // The smallest wallet that may play; the next test shows that one coin less is refused.
    Give(cost, 0, 1);  // exactly the cost
    DialogBooster* hub = Top<DialogBooster>();
    ASSERT_NE(hub, nullptr);
    // Two presses of the hub's Play and a stray call from the upgrade screen before the overlay is up.
    EXPECT_TRUE(PressAt(hub, "Frame/Next/Play"));
    // The result is not checked, because it does not matter here whether the button takes the
    // second press; what counts is that the wallet is charged once.
    Host::UI::Press(hub->playButton.Get());
    menu->GoToPlay();
    // Read before any frame has run: the payment happens within the press itself, not when the
    // battle loads.
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_TRUE(menu->Starting());
    driver.RunFrames(80, 0.05f);  // the overlay goes up, then the battle loads
    ASSERT_TRUE(LastBattleStart().has_value());
    // The probe's own reading proves the order: the cost had already left the wallet when the
    // battle scene was built.
    EXPECT_EQ(LastBattleStart()->coins, 0);
    EXPECT_FALSE(LastBattleStart()->trial);
    EXPECT_EQ(LastBattleStart()->selectedEmpire, "base");
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_EQ(Host::SceneManager::ActiveSceneName(), "LevelScene");
}

TEST_F(MenuSceneTest, AWalletTooPoorForTheLevelShowsTheNoticeAndStaysOnTheMenu) {
    WithBattleScene();
    MainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const int32_t cost = levels->GetLevelCost();
    // One coin short, the nearest case to the boundary.
    Give(cost - 1, 0, 1);
    DialogBooster* hub = Top<DialogBooster>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(PressAt(hub, "Frame/Next/Play"));
    driver.RunFrames(10, 0.05f);
    EXPECT_EQ(Notices(), std::vector<std::string>{Host::I18n::Catalogue::Get("not_enough_coins")});
    // The game stands still while the notice is up. The frames driven by the test still run, so
    // the notice can be closed.
    EXPECT_EQ(Host::Time::TimeScale(), 0);
    // A refused press must not be reported as a play, nor take coins or leave the menu in its
    // starting state.
    EXPECT_EQ(analytics->Count("track_play"), 0);
    EXPECT_EQ(wallet->Coins(), cost - 1);
    EXPECT_FALSE(menu->Starting());
    // Closing the notice leads to the coin shop and the game runs again.
    CloseNotices();
    EXPECT_NE(Top<Dialog::DialogCoins>(), nullptr);
    // Two seconds of game time, enough room for a battle started by mistake to show up in the
    // probe or the scene name.
    driver.RunFrames(40, 0.05f);
    EXPECT_FALSE(LastBattleStart().has_value());
    EXPECT_NE(Host::SceneManager::ActiveSceneName(), "LevelScene");
}

TEST_F(MenuSceneTest, ABattleThatCannotLoadGivesTheCostBackAndLeavesTheMenuUsable) {
    MainMenu* menu = OpenMenu();  // no battle scene in these assets
    ASSERT_NE(menu, nullptr);
    const int32_t cost = levels->GetLevelCost();
    // The 7 extra coins make each stage readable: 7 left after paying, cost + 7 after the refund.
    // A refund made twice or in part would give another sum.
    Give(cost + 7, 0, 1);
    // Has to exist before the press, as it is asked later for the refund message logged during the
    // frames.
    Host::LogCapture log;
    DialogBooster* hub = Top<DialogBooster>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(PressAt(hub, "Frame/Next/Play"));
    EXPECT_EQ(wallet->Coins(), 7);
    driver.RunFrames(80, 0.05f);
    EXPECT_EQ(wallet->Coins(), cost + 7);
    EXPECT_FALSE(menu->Starting());
    // An overlay left up would cover the menu even though the start had been given up.
    EXPECT_FALSE(loader->Loading()->IsShown());
    EXPECT_EQ(log.Count("the level cost is refunded"), 1);
    // The same hub's Play tries again.
    EXPECT_TRUE(PressAt(hub, "Frame/Next/Play"));
    EXPECT_EQ(wallet->Coins(), 7);
    EXPECT_TRUE(menu->Starting());
}

TEST_F(MenuSceneTest, WithAnInterstitialReadyTheBattleWaitsBehindOneGateAndPaysOnce) {
    // Installs the gate and the ready ads for this test and undoes it in the destructor, which
    // also runs when an ASSERT leaves early. The gate is declared before previous because the
    // second initializer hands it to SetInstance.
    struct Installed {
        std::shared_ptr<HeldGate> gate = std::make_shared<HeldGate>();
        std::shared_ptr<Manager::AdsContoller> previous = Manager::AdsContoller::SetInstance(gate);
        Installed() { Manager::ServiceLocator::Register(std::static_pointer_cast<Services::AdsManager>(std::make_shared<ReadyAds>())); }
        ~Installed() {
            Manager::AdsContoller::SetInstance(previous);
            // The facade gets its former instance back, while the ads service is replaced by a
            // fresh NullAds.
            Manager::ServiceLocator::Register(std::static_pointer_cast<Services::AdsManager>(std::make_shared<Services::NullAds>()));
        }
    } installed;
    HeldGate* gate = installed.gate.get();
    MainMenu* menu = OpenMenu();  // no battle scene in these assets
    ASSERT_NE(menu, nullptr);
    const int32_t cost = levels->GetLevelCost();
    // Enough for two battles, so a second payment would go through and show as 0 instead of being
    // hidden by an empty wallet.
    Give(2 * cost, 0, 1);
    menu->GoToPlay();
    menu->GoToPlay();
    // Two calls, one request: the second GoToPlay is absorbed while the first one waits at the
    // gate.
    EXPECT_EQ(gate->categories, std::vector<std::string>{"scene_menu"});
    EXPECT_EQ(wallet->Coins(), 2 * cost);  // nothing paid before the gate opens
    driver.RunFrames(4, 0.05f);
    // The waiting cover stays up for as long as the gate is held.
    EXPECT_EQ(Open<Dialog::DialogWaiting>().size(), 1u);
    ASSERT_EQ(gate->held.size(), 1u);
    // Opens the gate by hand. The payment happens inside this call, so the wallet falls from 2 *
    // cost to cost with no frame in between.
    gate->held[0]();
    EXPECT_EQ(wallet->Coins(), cost);
    // The battle does not load: the cost comes back and the waiting cover goes.
    driver.RunFrames(80, 0.05f);
    EXPECT_EQ(wallet->Coins(), 2 * cost);
    EXPECT_TRUE(Open<Dialog::DialogWaiting>().empty());
    EXPECT_FALSE(menu->Starting());
}

TEST_F(MenuSceneTest, TheMenusPlayButtonOpensTheHubOncePerOpening) {
    MainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The opening has already shown a hub, so it is backed out first and the count below starts
    // from none.
    for (auto* hub : Open<DialogBooster>()) hub->OnButtonBackClicked();
    driver.RunFrames(10, 0.05f);
    ASSERT_TRUE(Open<DialogBooster>().empty());

    menu->OnPlayButtonClicked();
    // Both clicks land before any frame runs, when the first hub may not be on the canvas yet; the
    // button must still end up with one.
    menu->OnPlayButtonClicked();
    driver.RunFrames(10, 0.05f);
    EXPECT_EQ(Open<DialogBooster>().size(), 1u);
    EXPECT_TRUE(Open<Dialog::DialogWaiting>().empty());
    // Backed out of again, the button still works.
    Top<DialogBooster>()->OnButtonBackClicked();
    driver.RunFrames(10, 0.05f);
    menu->OnPlayButtonClicked();
    driver.RunFrames(10, 0.05f);
    EXPECT_EQ(Open<DialogBooster>().size(), 1u);
}

TEST_F(MenuSceneTest, TheRatingPromptFollowsTheRulesAndLeadsToTheEmpireScreen) {
    MainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // First launch, level 3 reached by a win in this run: the first hub opened through the menu
    // shows the prompt, then the empire screen once it closes; a second opening shows neither.
    ASSERT_EQ(wallet->Session(), 1);
    levels->Setlevel(2);
    levels->FinishLevel(2);
    // This hub came from the opening, not from the menu's button; it goes so that the click below
    // opens a new one.
    for (auto* hub : Open<DialogBooster>()) hub->HideImmediately();
    driver.RunFrames(2);
    menu->OnShopButtonClicked();
    driver.RunFrames(20, 0.05f);
    auto* rate = Top<Dialog::DialogRate>();
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(Open<DialogEmpire>().empty());
    // The empire screen is looked for on both sides of this call, which shows that it waits for
    // the prompt to close.
    rate->Hide(true);
    driver.RunFrames(20, 0.05f);
    ASSERT_NE(Top<DialogEmpire>(), nullptr);
    Top<DialogEmpire>()->HideImmediately();
    for (auto* hub : Open<DialogBooster>()) hub->HideImmediately();
    driver.RunFrames(2);
    menu->OnShopButtonClicked();
    driver.RunFrames(20, 0.05f);
    EXPECT_EQ(Open<DialogBooster>().size(), 1u);
    EXPECT_EQ(Top<Dialog::DialogRate>(), nullptr);
    EXPECT_EQ(Top<DialogEmpire>(), nullptr);

    struct Case {
        int session;
        bool hadRating;
        bool shownThisRun;
        int lastLevel;
        bool won;
        bool prompt;
    };
    // The first launch needs level 3 and a win; at level 2, or without a win, there is no prompt.
    // The second and third launches ask even at level 1 without a win, and the fourth does not ask
    // at level 9 with one. An earlier rating blocks the prompt, and so does one shown in this run.
    // Sessions must not go down from row to row, as the loop below only moves forward.
    const Case cases[] = {  // by launch, each launch a new wallet
        {1, false, false, 3, true, true},  {1, false, false, 2, true, false}, {1, false, false, 3, false, false},
        {1, true, false, 3, true, false},  {1, false, true, 3, true, false},  {2, false, false, 1, false, true},
        {2, true, false, 9, true, false},  {3, false, false, 1, false, true}, {4, false, false, 9, true, false},
    };
    std::shared_ptr<Manager::DefaultStoreManager> store = wallet;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "session " << c.session << " level " << c.lastLevel << " won " << c.won
                                        << " rated " << c.hadRating << " shown " << c.shownThisRun);
        while (store->Session() < c.session) store = MakeWallet();
        store->SetIsHadRating(c.hadRating);
        store->SetIsThisSessionHadShowRating(c.shownThisRun);
        // The order matters: StartGame drops the win of the row before, FinishLevel records a new
        // one, and Setlevel comes last so that the level is the row's own whatever finishing did
        // to it.
        levels->StartGame();
        if (c.won) levels->FinishLevel(1);
        levels->Setlevel(c.lastLevel);
        ASSERT_EQ(levels->HadWiner(), c.won);
        EXPECT_EQ(menu->CheckToShowRating(), c.prompt);
        EXPECT_FALSE(menu->CheckToShowRating());  // once a run
    }
}

TEST_F(MenuSceneTest, TheHubsShortcutsOpenTheirScreensOnceEach) {
    MainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    DialogBooster* hub = Top<DialogBooster>();
    ASSERT_NE(hub, nullptr);
    struct Case {
        const char* path;
        // A function, not a number, so that the screens are counted after the presses and frames.
        std::function<size_t()> count;
    };
    const Case cases[] = {
        {"Frame/Shortcuts/Upgrade", [&] { return Open<Dialog::DialogUpgrade>().size(); }},
        {"Frame/Shortcuts/HourlyGift", [&] { return Open<Dialog::DialogHourlyReward>().size(); }},
        {"Frame/Shortcuts/GiftTrack", [&] { return Open<Dialog::DialogSubscriptionGift>().size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(PressAt(hub, c.path));
        // A second press before any frame runs; only the number of screens is checked, not whether
        // the button took it.
        PressAt(hub, c.path);
        driver.RunFrames(20, 0.05f);
        EXPECT_EQ(c.count(), 1u);
        EXPECT_TRUE(Open<Dialog::DialogWaiting>().empty());
    }
    // The upgrade screen's Play goes through the same paid-once road.
    auto* upgrade = Top<Dialog::DialogUpgrade>();
    ASSERT_NE(upgrade, nullptr);
    // Exactly one battle's cost: the upgrade screen's Play spends it at once, and the hub's Play
    // after it finds a start already under way.
    Give(levels->GetLevelCost(), 0, 1);
    upgrade->OnPlayButtonClicked();
    hub->OnPlayButtonClicked();
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_TRUE(menu->Starting());
}

// The hub's two gift buttons stand among its shortcuts with their reminder dots; the hourly one's
// box hops on its own from where it rests; each opens its screen.
TEST_F(MenuSceneTest, TheHubsGiftButtonsShowAmongItsShortcutsAndOpenTheirScreens) {
    MainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    DialogBooster* hub = Top<DialogBooster>();
    ASSERT_NE(hub, nullptr);
    auto* hourly = hub->GetComponentInChildren<HourlyGiftButton>();
    auto* gift = hub->GetComponentInChildren<SubscriptionGiftButton>();
    ASSERT_NE(hourly, nullptr);
    ASSERT_NE(gift, nullptr);
    // World rectangles are only meaningful once the layout is up to date, so this precedes the
    // measurements below.
    canvas->UpdateLayout();
    const Host::Rect screen = dynamic_cast<Host::UI::RectTransform*>(canvas->transform())->WorldRect();
    // Touching edges count as inside.
    auto inside = [](Host::Rect inner, Host::Rect outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    struct Case {
        const char* name;
        Host::Component* widget;
        Host::UI::Image* reminder;
        std::function<size_t()> screens;
    };
    const Case cases[] = {
        {"hourly gift", hourly, hourly->reminderIcon.Get(), [&] { return Open<Dialog::DialogHourlyReward>().size(); }},
        {"gift track", gift, gift->reminderIcon.Get(), [&] { return Open<Dialog::DialogSubscriptionGift>().size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::GameObject* object = c.widget->gameObject();
        EXPECT_TRUE(object->activeInHierarchy());
        // The direct parent is compared, so a button placed elsewhere in the hub fails even if it
        // is visible.
        EXPECT_EQ(object->transform()->parent()->gameObject()->name(), "Shortcuts");
        EXPECT_TRUE(inside(dynamic_cast<Host::UI::RectTransform*>(object->transform())->WorldRect(), screen));
        ASSERT_NE(c.reminder, nullptr);
        EXPECT_EQ(c.reminder->transform()->parent(), object->transform()) << "the dot sits on its button";
    }

    // The box rests where the template says and hops 10 up from there, always over its button.
    Host::Transform* box = hourly->boxImage.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), hourly->transform());
    // Start values far outside the range, so the first sample replaces both.
    float lowest = 1e9f, highest = -1e9f;
    // 70 steps of 0.05 make 3.5 seconds, sampled after every step so that both the rest and the
    // top of a hop are seen.
    for (int i = 0; i < 70; ++i) {
        driver.Step(0.05f);
        const Host::Vector3 p = box->localPosition();
        // The hop is purely vertical: x must stay at its origin in every sample.
        EXPECT_FLOAT_EQ(p.x, hourly->originBoxImagePosition.x);
        lowest = std::min(lowest, p.y - hourly->originBoxImagePosition.y);
        highest = std::max(highest, p.y - hourly->originBoxImagePosition.y);
    }
    EXPECT_NEAR(lowest, 0, 0.01f);
    // The margin is wider than at the bottom because a sample every 0.05 seconds can fall just
    // beside the peak.
    EXPECT_NEAR(highest, 10, 0.5f);

    // Comes after the hop check, so that was measured with neither screen open. The first screen
    // stays open during the second pass, which does no harm as each count looks at its own dialog
    // type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Host::UI::Press(c.widget->gameObject()->GetComponent<Host::UI::Button>()));
        driver.RunFrames(20, 0.05f);
        EXPECT_EQ(c.screens(), 1u);
    }
}

}  // namespace
}  // namespace Ironvale::Testing
