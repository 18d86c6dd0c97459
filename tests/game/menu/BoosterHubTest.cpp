// The booster hub: descriptions, buying for gems, Play against the level cost, the layouts and the
// texts that follow the language and the empire.
#include <gtest/gtest.h>

#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogSettings.h"
#include "game/ui/DialogCheat.h"
#include "game/ui/GemBar.h"
#include "tests/game/menu/MenuTest.h"

namespace Ironvale::Testing {
namespace {

using Engine::Strategy::Booster::ElementBooster;
using Engine::Strategy::Booster::EntityBooster;

// Drives a booster hub through its buttons. The callbacks for leaving to battle or for a short
// wallet only count and store what they get, so a test decides itself whether the follow-up runs.
// OpenHub gives null when no hub could be made, which is why the tests check its result before
// using it.
class BoosterHubTest : public MenuTest {
protected:
    /// A hub made and shown the way the menu does it, with counting callbacks.
    DialogBooster* OpenHub(bool gamePlay = false) {
        // The mode and the callbacks are set before Show, so they are in place when the hub
        // appears; the eight frames of 0.05 let it settle before a test presses anything.
        Host::Ref<DialogBooster> hub = Await(caching->CreateDialog<DialogBooster>(canvas->transform()));
        EXPECT_TRUE(hub);
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded above and passed on as null.
        if (!hub) return nullptr;
        hub->SetIsGamePlay(gamePlay);
        hub->SetOnGoToPlay([this] { ++goToPlay; });
        // The hub hands over what should follow the notice. It is kept and not run, so a test can
        // check the state in between.
        hub->SetOnNotEnoughGems([this](std::function<void()> next) {
            ++notEnoughGems;
            lastFollowUp = std::move(next);
        });
        hub->SetOnNotEnoughCoins([this](std::function<void()> next) {
            ++notEnough;
            lastFollowUp = std::move(next);
        });
        hub->Show(canvas, false);
        driver.RunFrames(8, 0.05f);
        return hub.Get();
    }
    // Starts at 0 for each test, because GoogleTest makes a new fixture object for each.
    int notEnoughGems = 0;
};

TEST_F(BoosterHubTest, EachBoosterIsDescribedWithTheValuesItsTypeShows) {
    // Distinct values in each slot, so a swapped or wrong argument shows.
    const std::vector<ElementBooster> two{{"a", "Sword", 3, 40}, {"b", "Sword", 7, 90}};
    const std::vector<ElementBooster> one{{"a", "Sword", 3, 40}};
    struct Case {
        const char* type;
        const char* key;
        std::vector<ElementBooster> elements;
        const char* text;
    };
    // The type picks the values and the key picks the pattern. With the two effects above,
    // SpearMadness and StatueTurret give the first value 3 and the second time 90, while SwordRage
    // gives 3 and 40, both from the first. Healer gives the time 40 alone, and Griffon gives no
    // value, so {0} stays in the text.
    const Case cases[] = {
        {"MinerHarder", "booster_miner_harder_desc", two, "Miners dig twice as fast for 40 seconds."},
        {"SwordRage", "booster_sword_rage_desc", two, "Swordsmen strike 3x harder and faster for 40 seconds."},
        {"RainArrow", "booster_rain_arrow_desc", two, "Archers deal 3x damage and shoot faster for 40 seconds."},
        {"Training", "booster_training_desc", two, "Soldiers train 3% faster for 40 seconds."},
        {"SpearMadness", "booster_spear_madness_desc", two, "Spearmen attack 3x faster and hold firmer for 90 seconds."},
        {"Ambush", "booster_ambush_desc", two, "3 swordsmen ambush the enemy behind its lines."},
        {"GoldenSpear", "booster_golden_spear_desc", two, "A legendary golden spearman joins your army."},
        // A remote record with fewer effects than its type shows: the missing values read 0.
        {"SpearMadness", "booster_spear_madness_desc", one, "Spearmen attack 3x faster and hold firmer for 0 seconds."},
        {"Training", "booster_training_desc", {}, "Soldiers train 0% faster for 0 seconds."},
        // A pattern that uses the other type's values: the healer gives a time, the turret two values.
        {"Healer", "booster_miner_harder_desc", two, "Miners dig twice as fast for 40 seconds."},
        {"StatueTurret", "booster_sword_rage_desc", two, "Swordsmen strike 3x harder and faster for 90 seconds."},
        {"Griffon", "booster_ambush_desc", two, "{0} swordsmen ambush the enemy behind its lines."},
    };
    // The expected texts are English, so the language is fixed first.
    Host::I18n::Catalogue::SetLocale("en");
    Host::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EntityBooster record(c.type, "booster_x", c.key, 5, c.elements);
        EXPECT_EQ(DialogBooster::GetDescription(record), c.text);
    }
    // Every shipped booster's description fills all its values.
    for (const auto& [type, record] : menuPreload->BoosterConfig().EntityBoosters()) {
        SCOPED_TRACE(record.Name());
        const std::string text = DialogBooster::GetDescription(record);
        EXPECT_FALSE(text.empty());
        // A brace left over would mean that a pattern asks for a value its type does not give, as
        // in the Griffon case above.
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
}

TEST_F(BoosterHubTest, BuyingTakesTheGemsOnceAndAShortWalletLeadsToTheGemShop) {
    DialogBooster* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    hub->Button(BoosterType::SpearMadness)->OnButtonClicked();
    EXPECT_EQ(hub->BoosterChoice(), BoosterType::SpearMadness);
    EXPECT_TRUE(hub->Button(BoosterType::SpearMadness)->IsHighlighted());
    EXPECT_FALSE(hub->Button(BoosterType::MinerHarder)->IsHighlighted());
    const int32_t price = menuPreload->BoosterConfig().Find(BoosterType::SpearMadness)->Price();
    EXPECT_EQ(TextOf(hub, "Frame/Detail/Price/Amount"), std::to_string(price));

    // A double press buys one booster.
    Give(0, 2 * price);
    // The second press follows with no frame in between. Its result is not checked, since it may
    // be refused; what counts is that the wallet goes from twice the price to the price once.
    EXPECT_TRUE(PressAt(hub, "Frame/Detail/Buy"));
    PressAt(hub, "Frame/Detail/Buy");
    EXPECT_EQ(wallet->Gems(), price);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::SpearMadness), 1);
    EXPECT_EQ(TextOf(hub, "Frame/Boosters/SpearMadness/Count/Amount"), "1");
    EXPECT_EQ(audio->Count(Manager::Audio::BuyBooster), 1);
    // A later press with exactly the price buys another and leaves no gems.
    driver.RunFrames(8, 0.05f);
    // The frames just run let the button take a press again. The balance equals the price here, so
    // a purchase must not ask for more gems than it costs.
    EXPECT_TRUE(PressAt(hub, "Frame/Detail/Buy"));
    EXPECT_EQ(wallet->Gems(), 0);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::SpearMadness), 2);
    EXPECT_EQ(TextOf(hub, "Frame/Boosters/SpearMadness/Count/Amount"), "2");
    // Then too few gems: nothing bought, the notice callback with the gem shop to follow.
    driver.RunFrames(8, 0.05f);
    EXPECT_TRUE(PressAt(hub, "Frame/Detail/Buy"));
    EXPECT_EQ(wallet->Gems(), 0);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::SpearMadness), 2);
    EXPECT_EQ(notEnoughGems, 1);
    ASSERT_TRUE(lastFollowUp);
    // The hub itself has only reported the shortage so far; running the stored follow-up is what
    // opens the gem shop.
    lastFollowUp();
    driver.RunFrames(8, 0.05f);
    EXPECT_EQ(Open<Dialog::DialogGems>().size(), 1u);
}

TEST_F(BoosterHubTest, PlayChecksTheCoinsAndHandsOverOnce) {
    DialogBooster* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    const int32_t cost = levels->GetLevelCost();
    Give(cost - 1);
    EXPECT_TRUE(PressAt(hub, "Frame/Next/Play"));
    EXPECT_EQ(notEnough, 1);
    EXPECT_EQ(goToPlay, 0);
    // Two separate events: the press is logged as "Play Game" even when the coins are short, while
    // track_play waits until the cost is covered.
    EXPECT_EQ(analytics->Count("track_play"), 0);
    EXPECT_EQ(analytics->Count("Play Game"), 1);
    ASSERT_TRUE(lastFollowUp);
    lastFollowUp();
    EXPECT_EQ(Open<Dialog::DialogCoins>().size(), 1u);
    Open<Dialog::DialogCoins>()[0]->HideImmediately();

    // Give sets the balance and does not add to it. Exactly the cost is enough to go on, and the
    // last check finds the full amount still there.
    Give(cost);
    EXPECT_TRUE(PressAt(hub, "Frame/Next/Play"));
    PressAt(hub, "Frame/Next/Play");
    EXPECT_EQ(goToPlay, 1);
    EXPECT_EQ(analytics->Count("track_play"), 1);
    EXPECT_EQ(analytics->Count("play_start"), 1);
    EXPECT_EQ(analytics->Count("sink_coin source_play " + std::to_string(cost) + " play_by_soft_currency"), 1);
    EXPECT_EQ(wallet->Coins(), cost);  // the hub takes no coins itself
}

TEST_F(BoosterHubTest, TheTextsFollowTheLanguageAndTheEmpire) {
    Module::Empire().UnlockEmpire("roman");
    // This level belongs to the empire selected now; the roman progress is separate and still at
    // 1.
    levels->Setlevel(7);
    DialogBooster* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    hub->Button(BoosterType::Ambush)->OnButtonClicked();
    EXPECT_EQ(TextOf(hub, "Frame/Next/Level"), "Level 7");
    const std::string english = TextOf(hub, "Frame/Detail/Description");
    // No frames are run after this, so the hub has to renew its texts as part of the change
    // itself.
    Module::Language().SetValue("ja");
    EXPECT_EQ(TextOf(hub, "Frame/Detail/Title"), Host::I18n::Catalogue::Get("booster_ambush", "ja"));
    EXPECT_NE(TextOf(hub, "Frame/Detail/Description"), english);
    EXPECT_EQ(TextOf(hub, "Frame/Shortcuts/HourlyGift/Label"), Host::I18n::Catalogue::Get("hourly_gift", "ja"));
    EXPECT_EQ(hub->BoosterChoice(), BoosterType::Ambush);  // no reselection
    // Back to English, because the level label below is compared with an English text.
    Module::Language().SetValue("en");
    // The roman army has its own progress.
    SelectEmpire("roman");
    EXPECT_EQ(TextOf(hub, "Frame/Next/Level"), "Level " + std::to_string(levels->GetLastLevel()));
    EXPECT_EQ(TextOf(hub, "Frame/Next/Cost/Amount"), std::to_string(levels->GetLevelCost()));
    // Without this the comparisons above would also hold if both label and store had stayed at
    // level 7.
    EXPECT_EQ(levels->GetLastLevel(), 1);
}

TEST_F(BoosterHubTest, InBattleOnlyTheBattleLayoutShows) {
    for (bool gamePlay : {false, true}) {
        SCOPED_TRACE(gamePlay);
        DialogBooster* hub = OpenHub(gamePlay);
        ASSERT_NE(hub, nullptr);
        // These parts of the home layout show exactly when the close button does not; the boosters
        // belong to both layouts.
        for (const char* home : {"Frame/Back", "Frame/Settings", "Frame/Empire", "Frame/Next", "Frame/Shortcuts"})
            EXPECT_EQ(ActiveAt(hub, home), !gamePlay) << home;
        EXPECT_EQ(ActiveAt(hub, "Frame/Close"), gamePlay);
        EXPECT_TRUE(ActiveAt(hub, "Frame/Boosters"));
        hub->HideImmediately();
        driver.RunFrames(2);
    }
}

TEST_F(BoosterHubTest, ShortcutsPressedTwiceOpenOneScreen) {
    DialogBooster* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    struct Case {
        const char* what;
        std::function<void()> press;
        std::function<size_t()> count;
    };
    const Case cases[] = {
        {"settings", [&] { PressAt(hub, "Frame/Settings"); }, [&] { return Open<Dialog::DialogSettings>().size(); }},
        {"coins", [&] { hub->OnCoinButtonClicked(); }, [&] { return Open<Dialog::DialogCoins>().size(); }},
        {"gems", [&] { hub->OnGemsButtonClicked(); }, [&] { return Open<Dialog::DialogGems>().size(); }},
        {"empires", [&] { PressAt(hub, "Frame/Empire"); }, [&] { return Open<DialogEmpireSelection>().size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both presses come before a frame runs, so the second must be refused even if the first
        // screen has not finished opening.
        c.press();
        c.press();
        driver.RunFrames(10, 0.05f);
        EXPECT_EQ(c.count(), 1u);
    }
    // Closed, a screen opens again.
    Open<Dialog::DialogSettings>()[0]->HideImmediately();
    driver.RunFrames(2);
    // A guard against double presses that was not released on closing would leave the count at 0
    // here.
    PressAt(hub, "Frame/Settings");
    driver.RunFrames(4, 0.05f);
    EXPECT_EQ(Open<Dialog::DialogSettings>().size(), 1u);
}

TEST_F(BoosterHubTest, AHubClosingAfterANewOneOpenedLeavesTheNewOnesBarFollowingTheWallet) {
    DialogBooster* old = OpenHub();
    DialogBooster* fresh = OpenHub();
    ASSERT_NE(old, nullptr);
    ASSERT_NE(fresh, nullptr);
    // Both hubs have a bar that follows the same wallet. The older one may undo only its own link
    // when it closes; otherwise the newer bar would stay at its old numbers.
    old->HideImmediately();
    driver.RunFrames(2);
    Give(4321, 77);
    EXPECT_EQ(fresh->GemBar()->Gems(), 77);
    EXPECT_EQ(fresh->GemBar()->Coins(), 4321);
}

TEST_F(BoosterHubTest, GrantedBoostersShowOnTheirButtons) {
    DialogBooster* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    hub->OnAddBooster(BoosterType::Griffon, 3);
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Griffon), 3);
    // No frames are run in between, so OnAddBooster has to store the count and renew the label
    // itself.
    EXPECT_EQ(TextOf(hub, "Frame/Boosters/Griffon/Count/Amount"), "3");
    EXPECT_EQ(DialogBooster::ConvertToIndex(BoosterType::Training), 9);
    // 12 is no booster type here and gives -1, so a caller must check the result before using it
    // as an index.
    EXPECT_EQ(DialogBooster::ConvertToIndex(static_cast<BoosterType>(12)), -1);
}

TEST_F(BoosterHubTest, TheDebugScreenOpensOnlyBehindItsGate) {
    // UseCheat is shared by the whole process, so it is put back at the end, where the last check
    // also ties its default to the kind of build.
    const bool before = GameSetting::UseCheat;
    for (bool gate : {false, true}) {
        SCOPED_TRACE(gate);
        GameSetting::UseCheat = gate;
        levels->Setlevel(1);
        DialogBooster* hub = OpenHub();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(ActiveAt(hub, "Frame/Debug"), gate);
        EXPECT_EQ(ActiveAt(hub, "Frame/Next/Cheat/Level"), gate);
        EXPECT_EQ(ActiveAt(hub, "Frame/Next/Cheat/Steps"), gate);
        // The button exists with the gate closed too, merely inactive. Calling its handler
        // directly shows that the handler checks the gate as well: no screen opens without it.
        auto* button = hub->transform()->Find("Frame/Debug")->gameObject()->GetComponent<CheatOpenDialogCheatBtn>();
        ASSERT_NE(button, nullptr);
        button->OnBtnClicked();
        button->OnBtnClicked();
        driver.RunFrames(8, 0.05f);
        EXPECT_EQ(Open<Dialog::DialogCheat>().size(), gate ? 1u : 0u);
        if (gate) {
            // A switch sets its flag; opened again, the screen shows it as set.
            auto* cheat = Top<Dialog::DialogCheat>();
            // Setting the toggle is enough to write its flag, with no confirming step, and the
            // flag for gold must stay untouched.
            cheat->unlimitedArmyToggle->SetIsOn(true);
            EXPECT_TRUE(GameSetting::UseCheatUnlimitedArmy);
            EXPECT_FALSE(GameSetting::UseCheatUnlimitedGold);
            cheat->HideImmediately();
            driver.RunFrames(2);
            button->OnBtnClicked();
            driver.RunFrames(8, 0.05f);
            ASSERT_NE(Top<Dialog::DialogCheat>(), nullptr);
            EXPECT_TRUE(Top<Dialog::DialogCheat>()->unlimitedArmyToggle->isOn());
            EXPECT_FALSE(Top<Dialog::DialogCheat>()->skipAdsToggle->isOn());
            Top<Dialog::DialogCheat>()->HideImmediately();
            // The flag outlives the dialog, as the reopened screen has just shown, so it is
            // cleared by hand to keep it out of later tests.
            GameSetting::UseCheatUnlimitedArmy = false;
            // The level steps stay within 1..120 and the display shows the stored level.
            auto* steps = hub->transform()->Find("Frame/Next/Cheat/Steps")->gameObject()->GetComponent<CheatChangeLevelButton>();
            ASSERT_NE(steps, nullptr);
            steps->OnLevelDown();
            EXPECT_EQ(levels->GetLastLevel(), 1);
            steps->OnLevelUp();
            EXPECT_EQ(levels->GetLastLevel(), 2);
            EXPECT_EQ(TextOf(hub, "Frame/Next/Cheat/Level"), "2");
            // Jumps to the upper end so that one more step up has to be held at 120.
            levels->Setlevel(120);
            steps->OnLevelUp();
            EXPECT_EQ(levels->GetLastLevel(), 120);
            EXPECT_EQ(TextOf(hub, "Frame/Next/Cheat/Level"), "120");
        }
        hub->HideImmediately();
        driver.RunFrames(2);
    }
    GameSetting::UseCheat = before;
    EXPECT_EQ(GameSetting::UseCheat, GameSetting::IsDevelopmentBuild());
}

}  // namespace
}  // namespace Ironvale::Testing
