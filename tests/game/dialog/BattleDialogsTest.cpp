/*
 * Opens the dialogs shown around a battle on a test canvas, presses their controls by object path,
 * and checks the texts, payments, callbacks and time scale that follow. The usual path is create,
 * set callbacks or amounts, show, settle the fade, press, then settle again before reading the
 * result. That second settle matters: the pause, buy and retry choices are reported only once the
 * dialog has hidden, so several tests first check that nothing has run yet. Results are read back
 * from the fixture's wallet, score, bonus counts, audio, ads and analytics. The time scale,
 * locale, trial flag and ads facade are reached through static calls, so a change to one of them
 * can outlast the dialog that needed it.
 */
#include "tests/game/dialog/BattleDialogsTest.h"

#include <chrono>

#include "game/Record.h"
#include "game/dialog/BattleDialogKit.h"
#include "game/dialog/DialogBeginGame.h"
#include "game/dialog/DialogDefeated.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogPause.h"
#include "game/dialog/DialogReinforcements.h"
#include "game/dialog/DialogVictory.h"
#include "host/core/Log.h"

namespace Ironvale::Testing {
namespace {

using Dialog::DialogBeginGame;
using Dialog::DialogBuyReinforcements;
using Dialog::DialogDefeated;
using Dialog::DialogPause;
using Dialog::DialogReinforcements;
using Dialog::DialogVictory;

/// Holds the level store's name without being one: the store reads as missing.
struct NotALevelStore final : Manager::IService {
    // Registering an object under this name puts it in the level store's place in the service
    // locator, which is how the reward test takes the store away.
    static constexpr std::string_view ServiceName = "LevelStoreManager";
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
};

// --- begin ---------------------------------------------------------------------------------------

TEST_F(BattleDialogsTest, TheBeginDialogIgnoresTouchesUntilItHasOpenedThenClosesOnceAndResumes) {
    DialogBeginGame* begin = DialogBeginGame::Create();
    ASSERT_NE(begin, nullptr);
    int hidden = 0;
    begin->SetTitle("Dual")->SetDescription("Destroy the enemy statue");
    // DoOpen is called from the did-show callback, so the dialog starts to accept touches only
    // when its fade-in has ended. The counter shows how often the hide completes.
    begin->OnDidShow([begin] { begin->DoOpen(); })->OnDidHide([&] { ++hidden; });
    // The second argument stops the battle: the time scale is 0 while the dialog is up and 1 once
    // it has gone. The reinforcement notice passes false and leaves the scale at 1.
    begin->Show(canvas, true);
    // While it fades in, a touch outside does nothing.
    driver.Step(0.05f);
    // The press itself must succeed. That shows the touch reached the control and the dialog chose
    // to ignore it, rather than the control being out of reach.
    ASSERT_TRUE(Press("DialogBeginGame/Outside"));
    Settle();
    EXPECT_NE(Find<DialogBeginGame>("DialogBeginGame"), nullptr);
    EXPECT_EQ(Host::Time::TimeScale(), 0);
    EXPECT_EQ(TextOf("DialogBeginGame/Panel/Paper/Title"), "Dual");
    // Open: the first touch closes it, a second one during the fade-out changes nothing.
    ASSERT_TRUE(Press("DialogBeginGame/Outside"));
    // Calling the handler directly bypasses the button, so the dialog's own closing state has to
    // stop the second close.
    begin->OnClickOutSide();
    Settle();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Find<DialogBeginGame>("DialogBeginGame"), nullptr);
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

// --- pause ---------------------------------------------------------------------------------------

TEST_F(BattleDialogsTest, EachClosingPauseHandlerRunsItsOwnStepOnceAfterTheHideAndLocksTheOthers) {
    // One closing control with what it must cause. Touching outside counts as a resume but has its
    // own click report, and only restart and quit also send a play event.
    struct Row {
        const char* press;  // under DialogPause/
        const char* step;   // the step that must run
        const char* click;  // the click report
        const char* play;   // the play event, or none
    };
    const Row rows[] = {
        {"Panel/Buttons/Resume", "resume", "track_click dialog_pause Resume Button", nullptr},
        {"Panel/Buttons/Restart", "restart", "track_click dialog_pause Restart Button", "play_restart"},
        {"Panel/Buttons/Quit", "quit", "track_click dialog_pause Quit Button", "play_quit"},
        {"Outside", "resume", "track_click dialog_pause btn_touchscreen", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.press);
        std::vector<std::string> ran;
        DialogPause* pause = DialogPause::Create();
        ASSERT_NE(pause, nullptr);
        // The callbacks are given in the order resume, restart, quit. Each one notes its name, so
        // the list shows both which step ran and how many times.
        pause->SetCallback({[&] { ran.push_back("resume"); }, [&] { ran.push_back("restart"); },
                            [&] { ran.push_back("quit"); }});
        pause->ShowWithBanner(canvas);
        Settle();
        EXPECT_EQ(Host::Time::TimeScale(), 0);
        Host::LogCapture log;
        // Showing the dialog may report events of its own, so the list is emptied here and the
        // counts below cover only the presses.
        analytics->events.clear();
        ASSERT_TRUE(Press(std::string("DialogPause/") + row.press));
        EXPECT_TRUE(ran.empty()) << "a step ran before the dialog had hidden";
        // A second press of the same or any other closing control during the fade-out.
        Press(std::string("DialogPause/") + row.press);
        // The results of these late presses are not checked, because it does not matter whether
        // the control or the dialog turns them away. What counts is that the first choice stands
        // and no second step runs.
        Press("DialogPause/Panel/Buttons/Quit");
        Press("DialogPause/Outside");
        Settle();
        EXPECT_EQ(ran, std::vector<std::string>{row.step});
        EXPECT_EQ(analytics->Count(row.click), 1);
        EXPECT_EQ(analytics->Count("track_play"), row.play ? 1 : 0);
        if (row.play) {
            EXPECT_EQ(analytics->Count(row.play), 1);
        }
        // The audio counts are not reset between rows, so the expected number of taps grows with
        // the row's index. The quit row has index 2 and expects 3, one tap for each dialog closed
        // so far and none for the late presses.
        EXPECT_EQ(audio->Count(Manager::Audio::Tap), 1 + static_cast<int>(&row - rows));
        EXPECT_EQ(Find<DialogPause>("DialogPause"), nullptr);
        EXPECT_EQ(Host::Time::TimeScale(), 1);
    }
}

TEST_F(BattleDialogsTest, PauseSwitchesFlipTheStoredFlagsAndOnlySoundComingOnIsHeard) {
    DialogPause* pause = Open(DialogPause::Create());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(TextOf("DialogPause/Panel/Header/Title"), "Pause");
    EXPECT_EQ(TextOf("DialogPause/Panel/Buttons/Resume/Label"), "Resume");
    // The switch's picture shows its state: a filled circle while sound is on and an outline while
    // it is off. The same image is read again after each flip.
    auto* sound = Find<Host::UI::Image>("DialogPause/Panel/Buttons/Switches/Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->sprite().path(), "UI/Circle");

    ASSERT_TRUE(Press("DialogPause/Panel/Buttons/Switches/Sound"));
    EXPECT_FALSE(audio->sound);
    // The tap follows the sound flag as it stands after the flip. Switching off gives 0 taps,
    // switching on again gives 1, and the music switch adds a second because sound is on by then,
    // even though music goes off.
    EXPECT_EQ(audio->Count(Manager::Audio::Tap), 0);
    EXPECT_EQ(sound->sprite().path(), "UI/RoundedOutline");
    ASSERT_TRUE(Press("DialogPause/Panel/Buttons/Switches/Sound"));
    EXPECT_TRUE(audio->sound);
    EXPECT_EQ(audio->Count(Manager::Audio::Tap), 1);
    ASSERT_TRUE(Press("DialogPause/Panel/Buttons/Switches/Music"));
    EXPECT_FALSE(audio->music);
    EXPECT_EQ(audio->Count(Manager::Audio::Tap), 2);
    Settle();
    // The dialog stays open and the battle paused.
    EXPECT_NE(Find<DialogPause>("DialogPause"), nullptr);
    EXPECT_EQ(Host::Time::TimeScale(), 0);
}

TEST_F(BattleDialogsTest, ATrialBattleCannotBeRestartedFromThePause) {
    // The trial flag is kept in Record and not in the dialog, so it is set before the dialog is
    // created and put back to false at the end for the tests that follow.
    Record::SetIsTrial(true);
    int restarts = 0;
    DialogPause* pause = DialogPause::Create();
    ASSERT_NE(pause, nullptr);
    pause->SetCallback({{}, [&] { ++restarts; }, {}});
    Open(pause);
    // The restart control must refuse the press, and the direct call after it checks that the
    // handler refuses too. Either one alone would leave a second way to restart a trial.
    EXPECT_FALSE(Press("DialogPause/Panel/Buttons/Restart"));
    pause->OnRestartButtonClicked();
    Settle();
    EXPECT_EQ(restarts, 0);
    EXPECT_NE(Find<DialogPause>("DialogPause"), nullptr);
    Record::SetIsTrial(false);
}

TEST_F(BattleDialogsTest, ThePanelsGrowAroundTheBannerSpace) {
    using Kit = Dialog::BattleDialogKit;
    struct Row {
        Host::Vector2 placeholder;
        float extraW, minH, extraH;
        Host::Vector2 panel;
    };
    // The extras at the 1080-unit layouts' scale of 2/3, the banner at its own size.
    for (const Row& r :
         {Row{{300, 250}, 780, 915, 347, {820, 610}}, Row{{300, 500}, 780, 915, 347, {820, 731.33f}},
          Row{{0, 0}, 1360, 1015, 283, {906.67f, 676.67f}}, Row{{450, 375}, 1360, 1015, 283, {1260, 676.67f}}}) {
        // The width is the placeholder's plus two thirds of the extra, held at 1260: 300 + 520 =
        // 820, while 450 + 906.67 is cut to 1260. The height is the larger of two thirds of the
        // minimum and the placeholder's plus two thirds of its extra: with 250 the sum is 481.33,
        // so the minimum of 610 wins; with 500 it is 731.33 and the panel grows.
        const Host::Vector2 got = Kit::PanelSize(r.placeholder, r.extraW, r.minH, r.extraH);
        EXPECT_NEAR(got.x, r.panel.x, 0.01f);
        EXPECT_NEAR(got.y, r.panel.y, 0.01f);
    }
    DialogVictory* victory = DialogVictory::Create();
    ASSERT_NE(victory, nullptr);
    victory->ShowWithBanner(canvas);
    Settle();
    EXPECT_NEAR(victory->localBanner->sizeDelta().x, 300, 0.01f);
    EXPECT_NEAR(victory->dialog->sizeDelta().x, 820, 0.01f);
    // The placeholder object stays active here. In the next test, where the ads facade has a
    // rectangle banner, the same object must be inactive.
    EXPECT_TRUE(Active("DialogVictory/Panel/Banner"));
}

/// An ads facade holding a rectangle banner; it notes where the banner was shown and each hide.
class BannerAds final : public Manager::AdsContoller {
public:
    // Grants the reward at once and calls neither of the other callbacks. The one test using this
    // facade presses no ad button, so this only completes the interface.
    void ShowRewardedAd(Host::UI::Canvas*, const std::string&, Callback, Callback reward, Callback) override {
        if (reward) reward();
    }
    bool HasBannerAds(AdSpaceId space) override { return space == AdSpaceId::rectangle_banner; }
    void ShowBannerAd(AdSpaceId, float x, float y, float ax, float ay) override {
        shown.push_back({x, y});
        anchor = {ax, ay};
    }
    void HideBannerAd(AdSpaceId) override { ++hidden; }
    std::vector<Host::Vector2> shown;
    Host::Vector2 anchor;
    int hidden = 0;
};

TEST_F(BattleDialogsTest, WithARectangleBannerTheResultAndPauseDialogsShowItInTheirPlaceholder) {
    auto banner = std::make_shared<BannerAds>();
    // The facade is shared by whatever asks for it, so the previous one is kept and put back at
    // the end. Otherwise later tests would show their ads through this one.
    auto previous = Manager::AdsContoller::SetInstance(banner);
    struct Row {
        const char* name;
        std::function<Dialog::DialogBase*()> open;
        const char* placeholder;
    };
    const Row rows[] = {
        {"victory", [this] { auto* d = DialogVictory::Create(); d->ShowWithBanner(canvas); return d; }, "Panel/Banner"},
        {"pause", [this] { auto* d = DialogPause::Create(); d->ShowWithBanner(canvas); return d; }, "Panel/Banner"},
        {"defeat", [this] { auto* d = DialogDefeated::Create(); d->ShowCanvasDefeated(canvas); return d; }, "Panel/Banner"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        banner->shown.clear();
        banner->hidden = 0;
        Dialog::DialogBase* dialog = r.open();
        ASSERT_NE(dialog, nullptr);
        Settle();
        // The path starts from the object's real name, because the defeat dialog's object is
        // called DialogDefeated-New and not after its class.
        const std::string at = dialog->gameObject()->name() + "/" + r.placeholder;
        auto* placeholder = Find<Host::UI::RectTransform>(at);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_FALSE(placeholder->gameObject()->activeSelf());
        ASSERT_EQ(banner->shown.size(), 1u);
        // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre of the
        // placeholder. It still has a valid rectangle while inactive, and it is converted to
        // screen units because the banner is placed in those.
        const auto corners = placeholder->GetWorldCorners();
        const Host::Vector2 centre =
            canvas->CanvasToScreenPoint({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        EXPECT_NEAR(banner->shown[0].x, centre.x, 1);
        EXPECT_NEAR(banner->shown[0].y, centre.y, 1);
        EXPECT_GT(centre.x, 640);  // the right half of the panel
        // An anchor of one half on both axes means the point handed over is the middle of the
        // banner. With any other anchor, the comparison with the placeholder's centre would not
        // show that the two overlap.
        EXPECT_EQ(banner->anchor, Host::Vector2(0.5f, 0.5f));
        dialog->Hide(true);
        Settle();
        // At least one hide is required, not exactly one, so a dialog may ask for the hide again
        // while closing.
        EXPECT_GE(banner->hidden, 1);
    }
    Manager::AdsContoller::SetInstance(previous);
}

// --- reinforcement dialogs ---------------------------------------------------------------------

TEST_F(BattleDialogsTest, TheBuyDialogShowsThePriceAndReportsExactlyOneChoiceAfterItHasClosed) {
    config->SetDefaultString("general_config", R"({"gems_for_reinforcements":20})");
    // Keeping each reported choice in a list checks the value and the number of reports together:
    // true stands for gems and false for the ad.
    std::vector<bool> choices;
    DialogBuyReinforcements* buy = DialogBuyReinforcements::Create();
    ASSERT_NE(buy, nullptr);
    buy->SetOnDialogBuyCallback([&](bool gems) { choices.push_back(gems); });
    Open(buy);
    EXPECT_EQ(TextOf("DialogBuyReinforcements/Panel/Gems/Price"), "20");
    ASSERT_TRUE(Press("DialogBuyReinforcements/Panel/Gems"));
    Press("DialogBuyReinforcements/Panel/Gems");
    Press("DialogBuyReinforcements/Panel/Ads");
    // Nothing is reported while the dialog fades out, although three presses have been made. Once
    // it has settled, only the first of them, the gems, comes through.
    EXPECT_TRUE(choices.empty());
    Settle();
    EXPECT_EQ(choices, std::vector<bool>{true});
    EXPECT_EQ(Host::Time::TimeScale(), 1);

    // A remote table without the member keeps the shipped price; the ad choice reports false.
    config->SetDefaultString("general_config", R"({"play_cost":100})");
    choices.clear();
    buy = Open(DialogBuyReinforcements::Create());
    // The callback may be set after the dialog has opened, as long as it is there before a choice
    // is made.
    buy->SetOnDialogBuyCallback([&](bool gems) { choices.push_back(gems); });
    EXPECT_EQ(TextOf("DialogBuyReinforcements/Panel/Gems/Price"), "12");
    ASSERT_TRUE(Press("DialogBuyReinforcements/Panel/Ads"));
    Settle();
    EXPECT_EQ(choices, std::vector<bool>{false});
}

TEST_F(BattleDialogsTest, TheReinforcementNoticeIsTranslated) {
    for (const auto& [locale, warning] : {std::pair{"en", "Warning!"}, std::pair{"ja", "警告！"}}) {
        Host::I18n::Catalogue::SetLocale(locale);
        DialogReinforcements* notice = DialogReinforcements::Create();
        ASSERT_NE(notice, nullptr);
        notice->Show(canvas, false);
        // Two short frames are enough to read the texts while the notice is still up.
        driver.RunFrames(2, 0.05f);
        EXPECT_EQ(TextOf("DialogReinforcements/Banner/Warning"), warning);
        EXPECT_EQ(TextOf("DialogReinforcements/Banner/Text"),
                  Host::I18n::Catalogue::Get("call_reinforcements"));
        EXPECT_EQ(Host::Time::TimeScale(), 1);
        // The notice is removed without a fade and one more frame is run, so that the next locale
        // does not find the old dialog under the same name.
        notice->HideImmediately();
        driver.RunFrames(1, 0.05f);
    }
}

// --- victory -------------------------------------------------------------------------------------

TEST_F(BattleDialogsTest, VictoryStarsCountWholeMinutesOfTheMonotonicClock) {
    struct Row {
        double seconds;
        int stars;
    };
    // Only full minutes count: 299.9 seconds are four minutes and earn 30 stars, 300 seconds are
    // five and earn 20. An hour still earns 20, so there is no lower step by then.
    for (const Row& r : {Row{0, 30}, Row{4 * 60 + 59.9, 30}, Row{5 * 60, 20}, Row{60 * 60, 20}})
        EXPECT_EQ(DialogVictory::StarsFor(r.seconds), r.stars) << r.seconds;

    // A battle of 4 min 59.9 s while the wall clock is set back an hour: still 30, shown doubled.
    vip->SetScoreSave(100);
    // The start is read before the clock moves, from the same monotonic source the dialog measures
    // with. Setting the other clock back would give a negative duration if the dialog used wall
    // time.
    const double start = Host::Time::RealtimeSinceStartup();
    driver.clock().Advance(4 * 60 + 59.9);
    clock->Advance(-std::chrono::hours(1));
    DialogVictory* victory = DialogVictory::Create();
    ASSERT_NE(victory, nullptr);
    victory->UpdateInfo(1400, start);
    victory->ShowWithBanner(canvas);
    Settle();
    EXPECT_EQ(TextOf("DialogVictory/Panel/Left/Rewards/Stars/Amount"), "30");
    // The ad column offers twice the plain reward, here 60 stars and 2800 coins. It is only an
    // offer: the score below rises from 100 to 130, by the plain 30.
    EXPECT_EQ(TextOf("DialogVictory/Panel/Left/Ads/Stars/Amount"), "60");
    EXPECT_EQ(TextOf("DialogVictory/Panel/Left/Rewards/Coins/Amount"), "1400");
    EXPECT_EQ(TextOf("DialogVictory/Panel/Left/Ads/Coins/Amount"), "2800");
    EXPECT_EQ(vip->ScoreSave(), 130);
}

TEST_F(BattleDialogsTest, TheVictoryAdPaysOnceClosesTheDialogAndRunsTheCallbackOnce) {
    vip->SetScoreSave(190);
    // What the ad pays comes from the level store, while the amount given to UpdateInfo is what
    // the dialog displays. Both are 1400 here.
    levels->bonus = 1400;
    const int32_t coins = wallet->Coins();
    int next = 0;
    DialogVictory* victory = DialogVictory::Create();
    ASSERT_NE(victory, nullptr);
    victory->SetOnNextLevelCallback([&] { ++next; });
    // A start 400 seconds in the past makes six full minutes, hence 20 stars. UpdateInfo adds them
    // to the score straight away, before the dialog is shown, so calling it twice would add them
    // twice.
    victory->UpdateInfo(1400, Host::Time::RealtimeSinceStartup() - 400);
    EXPECT_EQ(vip->ScoreSave(), 200);  // 190 + 20, held at 200
    victory->ShowWithBanner(canvas);
    Settle();
    ASSERT_TRUE(Press("DialogVictory/Panel/Left/Ads"));
    // Double taps and a late second reward pay nothing more.
    Press("DialogVictory/Panel/Left/Ads");
    Press("DialogVictory/Panel/Left/Next");
    // Stands for a reward that arrives after the first one has been paid, when no button is
    // involved any more. The dialog itself has to remember that it has paid.
    victory->GetReward();
    Settle();
    // The gain is 1400 in total, so UpdateInfo pays no coins of its own. The coins for the win
    // itself are not this dialog's to pay.
    EXPECT_EQ(wallet->Coins(), coins + 1400);
    EXPECT_EQ(vip->ScoreSave(), 200);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(audio->Count(Manager::Audio::CoinsFly), 1);
    EXPECT_EQ(Find<DialogVictory>("DialogVictory"), nullptr);
    EXPECT_EQ(ads->categories, std::vector<std::string>{"dialog_level_completed"});
    EXPECT_EQ(Host::Time::TimeScale(), 1);
}

TEST_F(BattleDialogsTest, AVictoryAdWithoutVideoSaysWhyAndTheButtonsWorkAgain) {
    for (auto outcome : {FakeAds::Outcome::NoVideo, FakeAds::Outcome::ClosedEarly}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        ads->outcome = outcome;
        const int32_t coins = wallet->Coins();
        int next = 0;
        DialogVictory* victory = DialogVictory::Create();
        victory->SetOnNextLevelCallback([&] { ++next; });
        victory->UpdateInfo(1000, Host::Time::RealtimeSinceStartup());
        victory->ShowWithBanner(canvas);
        Settle();
        // The press locks the dialog's buttons against double taps, so an ad that ends without a
        // reward has to unlock them again. The press on Next further down would fail or do nothing
        // if it did not.
        ASSERT_TRUE(Press("DialogVictory/Panel/Left/Ads"));
        Settle();
        EXPECT_EQ(NoticeText(), Host::I18n::Catalogue::Get(
                                    outcome == FakeAds::Outcome::NoVideo ? "no_video" : "cancel_video"));
        ASSERT_TRUE(Press("DialogNotEnough/Panel/Ok"));
        Settle();
        // The notice does not resume the battle under the victory dialog.
        EXPECT_EQ(Host::Time::TimeScale(), 0);
        EXPECT_EQ(wallet->Coins(), coins);
        ASSERT_TRUE(Press("DialogVictory/Panel/Left/Next"));
        Settle();
        EXPECT_EQ(next, 1);
        EXPECT_EQ(Host::Time::TimeScale(), 1);
    }
}

TEST_F(BattleDialogsTest, AVictoryRewardWithAMissingOrNegativeAmountPaysNothingAndLogsOneLine) {
    struct Row {
        const char* what;
        bool registered;
        std::optional<int32_t> bonus;
    };
    for (const Row& r : {Row{"negative", true, -50}, Row{"no level store", false, std::nullopt}}) {
        SCOPED_TRACE(r.what);
        // The replacement is not undone inside the loop, so this row has to come last. The
        // negative amount needs the real fixture store and runs before it.
        if (!r.registered) Manager::ServiceLocator::Register(std::make_shared<NotALevelStore>());
        levels->bonus = r.bonus;
        const int32_t coins = wallet->Coins();
        int next = 0;
        DialogVictory* victory = DialogVictory::Create();
        victory->SetOnNextLevelCallback([&] { ++next; });
        victory->UpdateInfo(1000, Host::Time::RealtimeSinceStartup());
        victory->ShowWithBanner(canvas);
        Settle();
        // Capturing starts after the dialog has opened, so the single reward line can only come
        // from the press.
        Host::LogCapture log;
        analytics->events.clear();
        ASSERT_TRUE(Press("DialogVictory/Panel/Left/Ads"));
        Settle();
        EXPECT_EQ(wallet->Coins(), coins);
        EXPECT_EQ(log.Count("[Reward]"), 1);
        EXPECT_EQ(analytics->Count("track_soft_currency"), 0);
        // A reward that cannot be paid must not hold the player up: the dialog closes and the next
        // level is still called for.
        EXPECT_EQ(next, 1);
    }
}

// --- defeat --------------------------------------------------------------------------------------

TEST_F(BattleDialogsTest, TheDefeatCostsFiveStarsAndShowsTheSelectedBonus) {
    // Three stars are fewer than the five a defeat costs, so the score has to stop at 0 instead of
    // going to -2.
    vip->SetScoreSave(3);
    DialogDefeated* defeat = DialogDefeated::Create();
    ASSERT_NE(defeat, nullptr);
    defeat->ShowCanvasDefeated(canvas);
    Settle();
    EXPECT_EQ(vip->ScoreSave(), 0);
    EXPECT_EQ(Host::Time::TimeScale(), 0);
    const std::string info = "DialogDefeated-New/Panel/Left/Info/";
    // The dialog opens with the first bonus already chosen, so its name, text and highlight are
    // there before anything is pressed.
    EXPECT_EQ(TextOf(info + "Name"), "Miner Army");
    EXPECT_EQ(TextOf(info + "Description"), Host::I18n::Catalogue::Get("defeat_bonus_dialog_1"));
    EXPECT_TRUE(Active("DialogDefeated-New/Panel/Left/Bonuses/B0/Highlight"));
    EXPECT_FALSE(Active("DialogDefeated-New/Panel/Left/Bonuses/B3/Highlight"));
    // A touch outside leaves the player in the dialog: Retry is the way back.
    defeat->OnClickOutSide();
    Settle();
    EXPECT_NE(Find<DialogDefeated>("DialogDefeated-New"), nullptr);
}

TEST_F(BattleDialogsTest, EachDefeatBonusSetsItsCarryOverCountsForGemsOrAnAd) {
    struct Row {
        int button;
        bool gems;
        const char* name;
        int miner, sword, healer, spear, giant;
    };
    const Row rows[] = {{0, true, "Miner Army", 10, 0, 0, 0, 0},
                        {1, false, "Reinforcement", 0, 10, 2, 0, 0},
                        {2, true, "Shield Wall", 0, 0, 0, 10, 0},
                        {3, false, "Giant Call", 0, 0, 0, 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The counts belong to the bonus manager and outlive the dialog, so all five are cleared
        // through their setters. Otherwise the miners of the first row would still be there in the
        // second.
        for (auto set : {&Manager::BonusManager::SetBonusMiner, &Manager::BonusManager::SetBonusSwordman,
                         &Manager::BonusManager::SetBonusHealer, &Manager::BonusManager::SetBonusSpearman,
                         &Manager::BonusManager::SetBonusGiant})
            ((*bonuses).*set)(0);
        // Exactly the price of one bonus: paying leaves 0, which also shows that having just
        // enough is accepted. Taking the ad leaves all 15.
        wallet->SetGems(15);
        DialogDefeated* defeat = Open(DialogDefeated::Create());
        ASSERT_NE(defeat, nullptr);
        const std::string left = "DialogDefeated-New/Panel/Left/";
        ASSERT_TRUE(Press(left + "Bonuses/B" + std::to_string(r.button)));
        EXPECT_EQ(TextOf(left + "Info/Name"), r.name);
        ASSERT_TRUE(Press(left + (r.gems ? "Info/Buy/Pay" : "Info/Buy/Ads")));
        EXPECT_EQ(wallet->Gems(), r.gems ? 0 : 15);
        EXPECT_EQ(bonuses->BonusMiner(), r.miner);
        EXPECT_EQ(bonuses->BonusSwordman(), r.sword);
        EXPECT_EQ(bonuses->BonusHealer(), r.healer);
        EXPECT_EQ(bonuses->BonusSpearman(), r.spear);
        EXPECT_EQ(bonuses->BonusGiant(), r.giant);
        EXPECT_EQ(TextOf(left + "Info/Description"), "Bought!");
        EXPECT_FALSE(Active(left + "Info/Buy"));
        EXPECT_FALSE(Find<Host::UI::Button>(left + "Bonuses/B" + std::to_string(r.button))->IsInteractable());
        // The dialog is destroyed directly, without hiding, and the extra frame lets it go before
        // the next row opens one of the same name.
        Host::Destroy(defeat->gameObject());
        driver.RunFrames(1, 0.05f);
    }
}

TEST_F(BattleDialogsTest, ATakenBonusCannotBeTakenAgainAndShortGemsOpenOneGemShop) {
    // Enough for two bonuses, so a second payment would show: one leaves 15 gems, two would leave
    // 0.
    wallet->SetGems(30);
    int retries = 0;
    DialogDefeated* defeat = DialogDefeated::Create();
    defeat->SetOnRetryCallback([&] { ++retries; });
    Open(defeat);
    const std::string left = "DialogDefeated-New/Panel/Left/";
    ASSERT_TRUE(Press(left + "Info/Buy/Pay"));
    // Taken: a second pay or ad (a late tap, a late reward) takes and grants nothing.
    defeat->OnPayButtonClicked();
    defeat->OnAdsButtonClicked();
    // The reward is handed in directly, as if an ad had finished late. The bonus is already taken,
    // so it must be dropped.
    defeat->GetReward(DefeatBonus::MinerArmy);
    EXPECT_EQ(wallet->Gems(), 15);
    EXPECT_EQ(ads->categories.size(), 0u);
    // Another bonus shows its buttons again; the first shows "Bought!" when selected again.
    ASSERT_TRUE(Press(left + "Bonuses/B2"));
    EXPECT_TRUE(Active(left + "Info/Buy"));
    // The button of a taken bonus no longer reacts, so the selection is made by a direct call.
    defeat->SetChosenBonus(DefeatBonus::MinerArmy);
    EXPECT_EQ(TextOf(left + "Info/Description"), "Bought!");
    EXPECT_FALSE(Active(left + "Info/Buy"));
    // 14 gems: the gem shop opens over the dialog, once for a double tap; nothing is taken.
    wallet->SetGems(14);
    ASSERT_TRUE(Press(left + "Bonuses/B3"));
    ASSERT_TRUE(Press(left + "Info/Buy/Pay"));
    Press(left + "Info/Buy/Pay");
    Settle();
    EXPECT_EQ(wallet->Gems(), 14);
    EXPECT_EQ(bonuses->BonusGiant(), 0);
    int shops = 0;
    // Looking the shop up by name would return one of them even if two were open, so the canvas's
    // children are counted instead.
    for (Host::Transform* child : canvas->transform()->children())
        if (child->gameObject()->GetComponent<Dialog::DialogGems>()) ++shops;
    EXPECT_EQ(shops, 1);
    // Retry once, after the hide.
    Find<Dialog::DialogGems>("DialogGems")->HideImmediately();
    driver.RunFrames(1, 0.05f);
    ASSERT_TRUE(Press(left + "Retry"));
    Press(left + "Retry");
    // The retry waits for the dialog to hide, so two presses have not run it yet and settling runs
    // it once.
    EXPECT_EQ(retries, 0);
    Settle();
    EXPECT_EQ(retries, 1);
}

// --- pictures ------------------------------------------------------------------------------------

TEST_F(BattleDialogsTest, PicturesOfTheBattleDialogs) {
    wallet->SetGems(40);
    struct Shot {
        const char* name;
        const char* locale;
        std::function<Dialog::DialogBase*()> open;
        const char* panel;  // a panel whose lower left inside is cream
    };
    const auto victory = [this] {
        DialogVictory* d = DialogVictory::Create();
        // Started 200 seconds ago, which is three full minutes, so the picture shows the higher
        // reward of 30 stars.
        d->UpdateInfo(1400, Host::Time::RealtimeSinceStartup() - 200);
        d->ShowWithBanner(canvas);
        return d;
    };
    const auto defeat = [this] {
        DialogDefeated* d = DialogDefeated::Create();
        d->ShowCanvasDefeated(canvas);
        return d;
    };
    const auto pause = [this] {
        DialogPause* d = DialogPause::Create();
        d->ShowWithBanner(canvas);
        return d;
    };
    const auto begin = [this] {
        DialogBeginGame* d = DialogBeginGame::Create();
        d->SetTitle(Host::I18n::Catalogue::Get("dual_mode"))
            ->SetDescription(Host::I18n::Catalogue::Get("destroy_enemy_statue"));
        d->Show(canvas, true);
        return d;
    };
    const auto buy = [this] {
        DialogBuyReinforcements* d = DialogBuyReinforcements::Create();
        d->Show(canvas, true);
        return d;
    };
    const auto notice = [this] {
        DialogReinforcements* d = DialogReinforcements::Create();
        d->Show(canvas, false);
        return d;
    };
    const Shot shots[] = {
        {"victory.png", "en", victory, "Panel"},
        {"victory-ja.png", "ja", victory, "Panel"},
        {"defeat.png", "en", defeat, "Panel"},
        {"defeat-ja.png", "ja", defeat, "Panel"},
        {"pause.png", "en", pause, "Panel"},
        {"pause-ja.png", "ja", pause, "Panel"},
        {"begin.png", "en", begin, nullptr},
        {"begin-ja.png", "ja", begin, nullptr},
        {"buy-reinforcements.png", "en", buy, "Panel"},
        {"buy-reinforcements-ja.png", "ja", buy, "Panel"},
        {"reinforcements.png", "en", notice, nullptr},
        {"reinforcements-ja.png", "ja", notice, nullptr},
    };
    // The locale is set before each dialog is created, so its texts are built in that language.
    // The Japanese pictures show whether longer or different glyphs fit the same panels.
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        Host::I18n::Catalogue::SetLocale(s.locale);
        Dialog::DialogBase* dialog = s.open();
        ASSERT_NE(dialog, nullptr);
        Settle();
        Host::Vector2 point{640, 360};
        Host::Color colour(0.96f, 0.91f, 0.8f, 1);
        if (s.panel) {
            auto* panel = Find<Host::UI::RectTransform>(dialog->gameObject()->name() + "/" + s.panel);
            ASSERT_NE(panel, nullptr);
            // Corner 0 is the panel's lower left. Going 14 units in from it on both axes passes
            // the border and lands on the plain cream, away from texts and buttons.
            const Host::Vector2 low = canvas->CanvasToScreenPoint(panel->GetWorldCorners()[0]);
            point = {low.x + 14, low.y + 14};
        } else {
            colour = Host::Color(0, 0, 0, 0);
        }
        if (s.panel)
            Picture(s.name, point, colour);
        else {
            // The begin dialog and the notice have no cream panel to sample, so their picture is
            // drawn and saved here without a colour check. The test only requires that it can be
            // written.
            driver.RunFrames(2, 0.05f);
            Host::Render::OffscreenRenderer renderer;
            Host::Render::DrawList::RenderFrame(renderer);
            ASSERT_TRUE(renderer.SavePng(Host::Testing::OutputDir("battle-dialogs") / s.name));
        }
        // Each dialog is gone before the next opens, so no picture shows two of them and the
        // lookup by name finds the new one.
        dialog->HideImmediately();
        driver.RunFrames(1, 0.05f);
    }
}

}  // namespace
}  // namespace Ironvale::Testing
