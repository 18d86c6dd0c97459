/*
 * Plays through the coin and gem shops, the free rows, the hourly gift and the gift track by
 * pressing objects found by path, then compares the wallet, the stores and the shown text. Each
 * test begins with a fresh run of wallet, stores and canvas; Restart ends that run and starts
 * another on the reopened preferences, so what survives must have been written there. The fake ads
 * answer with the outcome a test has set, and hours pass by advancing the fixture's clock. The
 * last test renders the dialogs to image files and checks the colours.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/dialog/DialogCoins.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogHourlyReward.h"
#include "game/dialog/DialogNotEnough.h"
#include "game/dialog/DialogWaiting.h"
#include "game/dialog/DialogSubscriptionGift.h"
#include "game/dialog/DialogWatchMore.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/VipDataManager.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/render/DrawList.h"
#include "host/render/Font.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/Press.h"
#include "tests/game/dialog/DialogCanvasProbe.h"
#include "tests/game/manager/ShellTest.h"
#include "tests/game/shop/FakeAds.h"

namespace Ironvale::Testing {
namespace {

using namespace Manager;
using Dialog::DialogCoins;
using Dialog::DialogGems;
using Dialog::DialogHourlyReward;
using Dialog::DialogSubscriptionGift;
using Shop::GiftState;

/// One run of the game as far as the shops and gifts need: the wallet and the three stores
/// registered, the ads facade faked, and a dialog canvas named "DialogCanvas".
class ShopScreensTest : public ShellTest, protected DialogCanvasProbe {
protected:
    // The base comes first because the run is built on what it sets up. Time scale and locale are
    // global, so they are put into a known state before any dialog exists.
    void SetUp() override {
        ShellTest::SetUp();
        Host::Time::SetTimeScale(1);
        Host::I18n::Catalogue::SetLocale("en");
        StartRun();
    }
    // The reverse of SetUp: the canvas goes first, then the fonts its texts may use, then the
    // base.
    void TearDown() override {
        EndRun();
        Host::I18n::Catalogue::SetLocale("en");
        Host::Render::Fonts::Shutdown();
        ShellTest::TearDown();
    }
    // Also called in the middle of a test, after EndRun. It replaces every store pointer and the
    // canvas, so anything a test copied out of them earlier belongs to the old run.
    void StartRun() {
        wallet = MakeWallet();
        free = MakeStore<FreeDataManager>();
        hourly = MakeStore<HourlyDataManager>();
        vip = MakeStore<VipDataManager>();
        auto* rt = Host::UI::CreateUIObject("DialogCanvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        canvas = rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }
    // Destroying takes effect over the following frames, hence the two steps. The canvas is set to
    // null so that a second call, as in TearDown after a Restart that failed halfway, does not
    // destroy it twice. The time scale is reset because a dialog removed while it paused the game
    // may leave it at 0.
    void EndRun() {
        if (canvas) Host::Destroy(canvas->gameObject());
        canvas = nullptr;
        driver.RunFrames(2, 0.05f);
        Host::Time::SetTimeScale(1);
    }
    // The order matters: the objects go while their stores still exist, then the same file is
    // closed and reopened, then a new data manager is made, and only then the stores that are
    // built on it. Dialog pointers from before the call must not be used after it.
    void Restart() {
        EndRun();
        Host::Preferences::Close();
        ASSERT_TRUE(Host::Preferences::Open(dir / "prefs.db"));
        data = std::make_shared<DefaultDataManager>(std::make_shared<LocalDataStorage>());
        StartRun();
    }
    // Shows the dialog and runs 0.4 s of frames so that it can be pressed. It hands back the type
    // it was given, so a test can open and keep the dialog in one line; null fails the test and is
    // passed on.
    template <typename T>
    T* Open(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->Show(canvas, false);
        driver.RunFrames(8, 0.05f);
        return dialog;
    }
    /// Steps until fades are over (dialogs shown pausing the game run on unscaled time).
    void Settle() { driver.RunFrames(10, 0.05f); }

    /// Writes the frame and checks it as written: not blank, and the panel's cream inside.
    void Picture(const std::string& name, Host::Vector2 creamPoint) {
        using namespace TestKit;
        // Two more frames, so that the latest changes are laid out before drawing.
        driver.RunFrames(2, 0.05f);
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        const std::filesystem::path file = Host::Testing::OutputDir("shops") / name;
        ASSERT_TRUE(renderer.SavePng(file));
        // The renderer's mapping goes along with the file, so points to check can be given in
        // screen units whatever the picture's size in pixels.
        TestKit::Picture pic = TestKit::Picture::FromPng(file, renderer.ScreenToDevice());
        ASSERT_TRUE(pic.Loaded());
        EXPECT_TRUE(NotBlank(pic));
        EXPECT_TRUE(ColoursAt(pic, {{"panel", creamPoint, Host::Color(0.96f, 0.91f, 0.8f, 1)}}));
    }

    // Declared first and therefore destroyed last, after the fake ads and the stores below it.
    Host::HeadlessDriver driver{0.05f};
    ScopedFakeAds ads;
    std::shared_ptr<DefaultStoreManager> wallet;
    std::shared_ptr<FreeDataManager> free;
    std::shared_ptr<HourlyDataManager> hourly;
    std::shared_ptr<VipDataManager> vip;
    // Not owned: the canvas belongs to its game object, and EndRun clears this pointer when it
    // destroys that object.
    Host::UI::Canvas* canvas = nullptr;
};

// --- coin shop ---------------------------------------------------------------------------------

TEST_F(ShopScreensTest, CoinPacksSellForGemsAtTheirPriceAndShortGemsLeadToTheGemShop) {
    // Exactly the price of Row1, so the purchase tests the boundary and leaves 0 for the refused
    // one after it.
    wallet->SetGems(10);
    // The starting balance is taken as a base; the checks below look at what was added to it.
    const int32_t coins = wallet->Coins();
    DialogCoins* shop = Open(DialogCoins::Create());
    ASSERT_NE(shop, nullptr);
    int toGems = 0;
    // The test puts a counter where the change to the gem shop would happen.
    shop->SetOnChangeToGems([&] { ++toGems; });
    EXPECT_EQ(TextOf("DialogCoins/Panel/Rows/Row1/Amount"), "2500");
    EXPECT_EQ(TextOf("DialogCoins/Panel/Rows/Row1/Buy/Price"), "10");
    EXPECT_EQ(TextOf("DialogCoins/Panel/Bar/GemsBox/Amount"), "10");
    // Exactly the balance: bought, 0 gems left; the bar follows.
    ASSERT_TRUE(Press("DialogCoins/Panel/Rows/Row1/Buy"));
    EXPECT_EQ(wallet->Gems(), 0);
    EXPECT_EQ(wallet->Coins(), coins + 2500);
    EXPECT_EQ(TextOf("DialogCoins/Panel/Bar/GemsBox/Amount"), "0");
    // Short of gems: the notice, then (once it closes) the gem shop; nothing is paid.
    ASSERT_TRUE(Press("DialogCoins/Panel/Rows/Row2/Buy"));
    Settle();
    EXPECT_EQ(NoticeText(), "You don't have enough gems.");
    EXPECT_EQ(wallet->Coins(), coins + 2500);
    ASSERT_TRUE(Press("DialogNotEnough/Panel/Ok"));
    Settle();
    // The callback comes once, after the notice has been closed and its closing has run out.
    EXPECT_EQ(toGems, 1);
}

TEST_F(ShopScreensTest, ARemoteTableWithFractionalOrNegativePricesSellsNothingBelowItsPrice) {
    // The run is ended and started again around the change, so the stores and the dialog are all
    // built with the new table.
    EndRun();
    config->SetDefaultString(
        "iap_config_v2",
        R"({"shops":[{"type":"gems","elements":[{"package":"g0","amount":60,"price":0.99},{"package":"gems_free","amount":5,"price":0}]},)"
        R"({"type":"coins","elements":[{"package":"coins_free","amount":1000,"price":0},)"
        R"({"package":"frac","amount":100,"price":10.5},{"package":"neg","amount":100,"price":-3}]}]})");
    StartRun();
    wallet->SetGems(10);
    const int32_t coins = wallet->Coins();
    Host::LogCapture log;
    ASSERT_NE(Open(DialogCoins::Create()), nullptr);
    // 10.5 is rounded up to 11, so no pack goes for less than its listed price. The negative price
    // shows a dash and logs one line.
    EXPECT_EQ(TextOf("DialogCoins/Panel/Rows/Row1/Buy/Price"), "11");
    EXPECT_EQ(TextOf("DialogCoins/Panel/Rows/Row2/Buy/Price"), "-");
    EXPECT_EQ(log.Count("not for sale"), 1);
    // 10 gems do not buy a pack of 10.5; the negative one cannot be bought at all.
    ASSERT_TRUE(Press("DialogCoins/Panel/Rows/Row1/Buy"));
    EXPECT_EQ(wallet->Gems(), 10);
    Settle();
    ASSERT_TRUE(Press("DialogNotEnough/Panel/Ok"));
    Settle();
    // Now the rounded price is there: 11 gems buy the pack and leave 0, which shows that 11 were
    // taken and not 10.
    wallet->SetGems(11);
    DialogCoins* again = Open(DialogCoins::Create());
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(Press("DialogCoins/Panel/Rows/Row1/Buy"));
    EXPECT_EQ(wallet->Gems(), 0);
    EXPECT_EQ(wallet->Coins(), coins + 100);
    // The press is refused for the negative pack. The handler is then called directly, as the
    // button alone must not be what prevents the sale.
    EXPECT_FALSE(Press("DialogCoins/Panel/Rows/Row2/Buy"));
    again->OnBuyClicked(StoreItem::CoinsPack2);
    EXPECT_EQ(wallet->Coins(), coins + 100);
}

TEST_F(ShopScreensTest, FreeCoinsEscalateThroughWatchMoreAndStopAtTheQuota) {
    // The base for all sums below; the ad closed early must leave it as it is.
    const int32_t coins = wallet->Coins();
    ASSERT_NE(Open(DialogCoins::Create()), nullptr);
    EXPECT_EQ(TextOf("DialogCoins/Panel/Rows/Row0/Amount"), "1000");
    EXPECT_EQ(TextOf("DialogCoins/Panel/Rows/Row0/Remain"), "(0/5)");
    // An ad closed early or missing pays nothing and says why.
    ads->outcome = FakeAds::Outcome::ClosedEarly;
    ASSERT_TRUE(Press("DialogCoins/Panel/Rows/Row0/Ads"));
    Settle();
    EXPECT_EQ(NoticeText(), "Watch the whole video to get your reward.");
    ASSERT_TRUE(Press("DialogNotEnough/Panel/Ok"));
    Settle();
    EXPECT_EQ(wallet->Coins(), coins);

    ads->outcome = FakeAds::Outcome::Granted;
    ASSERT_TRUE(Press("DialogCoins/Panel/Rows/Row0/Ads"));
    // What each ad in a row pays. The running sums are 1000, 3000, 7000, 13000 and 23000, and the
    // quota counts one for each.
    const int32_t paid[] = {1000, 2000, 4000, 6000, 10000};
    int32_t total = 0;
    // The first ad was started from the row; the other four are started by the offer's Ok at the
    // end of each pass. Settling at the top lets either one finish before the balance is read.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        total += paid[i];
        Settle();
        EXPECT_EQ(wallet->Coins(), coins + total);
        EXPECT_EQ(free->FreeCoinsAds(), i + 1);
        // The fifth ad uses up the quota, so no further offer comes and there is nothing to press.
        if (i == 4) break;
        // The offer names the next amount and not the one just paid: after the first 1000 it reads
        // +2000.
        EXPECT_EQ(TextOf("DialogWatchMoreCoins/Panel/Reward/Amount"), "+" + std::to_string(paid[i + 1]));
        ASSERT_TRUE(Press("DialogWatchMoreCoins/Panel/Ok"));
    }
    // After the last one: no watch-more offer, the row hidden, no lock screen left.
    EXPECT_EQ(Find<Dialog::DialogWatchMoreCoins>("DialogWatchMoreCoins"), nullptr);
    // With five of five used the row disappears from the open shop without reopening it.
    EXPECT_FALSE(Active("DialogCoins/Panel/Rows/Row0"));
    EXPECT_EQ(Find<Dialog::DialogLockScreen>("DialogLockScreen"), nullptr);
    // The quota is the coins' own: three hours on it is back, the gems' untouched.
    free->SetFreeGemsAds(3);
    // One second past the three hours, so the coins' window is certainly over.
    clock->Advance(std::chrono::hours(3) + std::chrono::seconds(1));
    Restart();
    ASSERT_NE(Open(DialogCoins::Create()), nullptr);
    EXPECT_TRUE(Active("DialogCoins/Panel/Rows/Row0"));
    EXPECT_EQ(TextOf("DialogCoins/Panel/Rows/Row0/Remain"), "(0/5)");
    // Read from the new run's store, so the 3 has come through the preferences, and renewing the
    // coins has not reset it.
    EXPECT_EQ(free->FreeGemsAds(), 3);
}

// --- gem shop ----------------------------------------------------------------------------------

TEST_F(ShopScreensTest, FreeGemsPayTheFreePackageAndMoneyPackagesCannotBeBought) {
    const int32_t gems = wallet->Gems();
    // Built from its template by path and not through a Create function; a missing template throws
    // here.
    ASSERT_NE(Open(Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(DialogGems::TemplatePath))
                       ->GetComponent<DialogGems>()),
              nullptr);
    EXPECT_EQ(TextOf("DialogGems/Panel/Rows/Row1/Amount"), "5");
    // The money package has no buy button at all, just a label in its place.
    EXPECT_EQ(Find<Host::UI::Button>("DialogGems/Panel/Rows/Row0/Buy"), nullptr);
    EXPECT_EQ(TextOf("DialogGems/Panel/Rows/Row0/Unavailable/Label"), "Not sold in this version");
    ads->outcome = FakeAds::Outcome::NoVideo;
    ASSERT_TRUE(Press("DialogGems/Panel/Rows/Row1/Ads"));
    Settle();
    EXPECT_EQ(NoticeText(), "No video is available right now. Please try again later.");
    ASSERT_TRUE(Press("DialogNotEnough/Panel/Ok"));
    Settle();
    ads->outcome = FakeAds::Outcome::Granted;
    ASSERT_TRUE(Press("DialogGems/Panel/Rows/Row1/Ads"));
    Settle();
    // Exactly 5 more, so the attempt without a video has paid nothing.
    EXPECT_EQ(wallet->Gems(), gems + 5);
    EXPECT_EQ(TextOf("DialogWatchMore/Panel/Reward/Amount"), "+5");
    // A click outside closes the gem offer (it does not for coins).
    ASSERT_TRUE(Press("DialogWatchMore/Outside"));
    Settle();
    EXPECT_EQ(Find<Dialog::DialogWatchMore>("DialogWatchMore"), nullptr);
    // Two presses but one use: an ad that could not be shown does not count against the quota.
    EXPECT_EQ(TextOf("DialogGems/Panel/Rows/Row1/Remain"), "(1/5)");
    // Both attempts asked for an ad under the shop's own category, the failed one included.
    EXPECT_EQ(ads->categories, (std::vector<std::string>{"dialog_iap_shop_gems", "dialog_iap_shop_gems"}));
}

// --- free rows of other screens ---------------------------------------------------------------

TEST_F(ShopScreensTest, AStandAloneFreeRowKeepsItsQuotaCallbackWhenAnOlderRowGoes) {
    // Builds a bare row on the canvas, outside any shop dialog, since such a row has to look after
    // its own quota and ads.
    const auto row = [&](const char* name) {
        auto* rt = Host::UI::CreateUIObject(name);
        rt->SetParent(canvas->transform(), false);
        return rt->gameObject()->AddComponent<GemShopFreeBooster>();
    };
    GemShopFreeBooster* older = row("Older");
    // A frame after each row lets the older one start before the newer one exists, so they attach
    // to the store in that order.
    driver.RunFrames(1, 0.05f);
    GemShopFreeBooster* newer = row("Newer");
    driver.RunFrames(1, 0.05f);
    // The older row's removal must take away its own callback and leave the newer row's in place.
    Host::Destroy(older->gameObject());
    driver.RunFrames(1, 0.05f);
    EXPECT_TRUE(newer->gameObject()->activeSelf());
    free->SetFreeGemsAds(5);  // the quota used elsewhere (the gem shop)
    // No frame is run between setting the quota and this check, so the row has to react to the
    // store's callback.
    EXPECT_FALSE(newer->gameObject()->activeSelf());
    free->SetFreeGemsAds(0);
    EXPECT_TRUE(newer->gameObject()->activeSelf());

    // Its own ad cycle: the lock screen, then the free-gems package, then one more offer.
    const int32_t gems = wallet->Gems();
    // Called directly because this row was made without the shop's button objects.
    newer->OnAdsButtonClicked();
    Settle();
    EXPECT_EQ(wallet->Gems(), gems + 5);
    EXPECT_EQ(free->FreeGemsAds(), 1);
    EXPECT_NE(Find<Dialog::DialogWatchMore>("DialogWatchMore"), nullptr);
    // A single ad, under this row's own category and not the gem shop's.
    EXPECT_EQ(ads->categories, (std::vector<std::string>{"dialog_shop_booster"}));
}

TEST_F(ShopScreensTest, TheUpgradeScreensFreeCoinsRowNeverRenewsTheWindowAndFollowsItsSwitch) {
    // The quota is full and four hours pass, longer than the three after which the coin shop
    // renews it. Creating this row must still leave the 5 in place, and so it starts hidden.
    free->SetFreeCoinsAds(5);
    clock->Advance(std::chrono::hours(4));
    auto* rt = Host::UI::CreateUIObject("Upgrade");
    rt->SetParent(canvas->transform(), false);
    auto* row = rt->gameObject()->AddComponent<Engine::UI::CoinShopFreeUpgrade>();
    driver.RunFrames(2, 0.05f);
    EXPECT_EQ(free->FreeCoinsAds(), 5);
    EXPECT_FALSE(row->gameObject()->activeSelf());
    free->SetFreeCoinsAds(1);
    EXPECT_TRUE(row->gameObject()->activeSelf());
    config->SetDefaultString("option_config_v2", R"({"coins_ads_button_upgrade_dialog":0})");
    // One of five is used here, so the quota would show the row; the switch set to 0 is what hides
    // it.
    row->CheckToHideButton();
    EXPECT_FALSE(row->gameObject()->activeSelf());
}

// --- hourly gift -------------------------------------------------------------------------------

TEST_F(ShopScreensTest, HourlyTabsAreClaimedOnceInOrderAndRenewOnThePeriod) {
    const int32_t coins = wallet->Coins();
    // Opening is repeated after the restart, which destroys the first dialog together with its
    // canvas.
    auto open = [&] {
        return Open(Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(DialogHourlyReward::TemplatePath))
                        ->GetComponent<DialogHourlyReward>());
    };
    ASSERT_NE(open(), nullptr);
    // Tabs open in order: the first can be claimed while the second is still locked, and claiming
    // the first unlocks it.
    EXPECT_TRUE(Active("DialogHourlyGift/Panel/Tabs/Tab0/Claim"));
    EXPECT_TRUE(Active("DialogHourlyGift/Panel/Tabs/Tab1/Lock"));
    ASSERT_TRUE(Press("DialogHourlyGift/Panel/Tabs/Tab0/Claim"));
    EXPECT_EQ(wallet->Coins(), coins + 500);
    EXPECT_TRUE(Active("DialogHourlyGift/Notice"));
    EXPECT_EQ(TextOf("DialogHourlyGift/Notice/Box/Text"), "You have received 500 coins");
    EXPECT_TRUE(Active("DialogHourlyGift/Panel/Tabs/Tab0/Complete"));
    EXPECT_TRUE(Active("DialogHourlyGift/Panel/Tabs/Tab1/Claim"));
    ASSERT_TRUE(Press("DialogHourlyGift/Notice/Box/Ok"));
    EXPECT_FALSE(Active("DialogHourlyGift/Notice"));
    // A late reward for the claimed tab pays nothing.
    Find<DialogHourlyReward>("DialogHourlyGift")->OnWatchAdsCompleted(0);
    // The reward handler was called for tab 0, which is already claimed, so the balance stays at
    // the one payment of 500.
    EXPECT_EQ(wallet->Coins(), coins + 500);
    // Across a restart the claim holds; after the period the row renews.
    clock->Advance(std::chrono::hours(1));
    Restart();
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(Active("DialogHourlyGift/Panel/Tabs/Tab0/Complete"));
    // The period is eight hours and one has passed, so seven are left. The start of the period
    // must have survived the restart.
    EXPECT_EQ(TextOf("DialogHourlyGift/Panel/Renew/Time"), "07:00:00");
    // Seven more hours complete the eight. The dialog stays open, and a single frame is enough for
    // it to renew the tabs and start the next countdown.
    clock->Advance(std::chrono::hours(7));
    driver.RunFrames(1, 0.05f);
    EXPECT_TRUE(Active("DialogHourlyGift/Panel/Tabs/Tab0/Claim"));
    EXPECT_EQ(TextOf("DialogHourlyGift/Panel/Renew/Time"), "08:00:00");
}

// --- gift track --------------------------------------------------------------------------------

TEST_F(ShopScreensTest, GiftTrackCheckpointsPayOnceDoubledByAnAdAndResetAfterTwelveHours) {
    // Must be set before the track opens. A score of 100 lies past the checkpoints at 35 and 72.5
    // but short of 112.5, which gives two gifts ready and three not.
    vip->SetScoreSave(100);
    const int32_t coins = wallet->Coins();
    auto open = [&] {
        return Open(Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(DialogSubscriptionGift::TemplatePath))
                        ->GetComponent<DialogSubscriptionGift>());
    };
    DialogSubscriptionGift* track = open();
    ASSERT_NE(track, nullptr);
    // These are scores, one for each of the five places, and the normal and the vip tab at a place
    // share the same one.
    EXPECT_EQ(track->ScoreCheckPoints(), (std::vector<float>{35, 72.5f, 112.5f, 155, 200}));
    const GiftState expected[] = {GiftState::Ready, GiftState::Ready, GiftState::NotReady, GiftState::NotReady,
                                  GiftState::NotReady};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(track->normalGiftTabs[i]->CurrentState(), expected[i]) << i;
        EXPECT_EQ(track->vipGiftTabs[i]->CurrentState(), expected[i]) << i;
    }
    EXPECT_FLOAT_EQ(Find<Host::UI::RectTransform>("DialogSubscriptionGift/Panel/Bar/Fill")->sizeDelta().x, 400);
    EXPECT_EQ(TextOf("DialogSubscriptionGift/Panel/Normal/Tab0/Quantity"), "1000");

    // Double: watch the ad, twice the coins; the tab is done.
    ASSERT_TRUE(Press("DialogSubscriptionGift/Panel/Normal/Tab0"));
    Settle();
    ASSERT_TRUE(Press("DialogSubscriptionDouble/Panel/Double"));
    Settle();
    // The tab shows 1000, and the ad doubles it to 2000.
    EXPECT_EQ(wallet->Coins(), coins + 2000);
    EXPECT_EQ(track->normalGiftTabs[0]->CurrentState(), GiftState::Claimed);
    // Claim as it is: once.
    ASSERT_TRUE(Press("DialogSubscriptionGift/Panel/Vip/Tab0"));
    Settle();
    ASSERT_TRUE(Press("DialogSubscriptionDouble/Panel/Claim"));
    Settle();
    // The vip tab adds 3000 to the 2000 from before, claimed as it is without an ad.
    EXPECT_EQ(wallet->Coins(), coins + 5000);
    // A second path to the same gift (a late ad) pays nothing.
    track->OnReceiveReward(track->vipGiftTabs[0].Get(), track->vipGiftInfos[0], true);
    EXPECT_EQ(wallet->Coins(), coins + 5000);

    // A restart: both stay received.
    Restart();
    // The old pointer went with the old canvas, so the track is opened and fetched again.
    track = open();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->normalGiftTabs[0]->CurrentState(), GiftState::Claimed);
    EXPECT_EQ(track->vipGiftTabs[0]->CurrentState(), GiftState::Claimed);
    EXPECT_FALSE(Find<Host::UI::Button>("DialogSubscriptionGift/Panel/Normal/Tab0")->IsInteractable());
    // With "popup_vip_2x" off a click claims at once.
    config->SetDefaultString("option_config_v2", R"({"popup_vip_2x":0})");
    // The second normal gift was ready from the start. With the switch off it is claimed within
    // the press, with no dialog in between and no frames to wait for.
    ASSERT_TRUE(Press("DialogSubscriptionGift/Panel/Normal/Tab1"));
    EXPECT_EQ(track->normalGiftTabs[1]->CurrentState(), GiftState::Claimed);
    EXPECT_EQ(Find<Dialog::DialogSubscriptionDouble>("DialogSubscriptionDouble"), nullptr);
    // The old dialog is removed first, so the lookup by name and the new opening deal with one
    // track alone.
    Host::Destroy(track->gameObject());
    driver.RunFrames(1, 0.05f);

    // Twelve hours on, the window starts over.
    clock->Advance(std::chrono::hours(12) + std::chrono::seconds(1));
    track = open();
    ASSERT_NE(track, nullptr);
    // The score goes back to 0 along with the gifts, so none of the five is ready any more.
    EXPECT_EQ(vip->ScoreSave(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(track->normalGiftTabs[i]->CurrentState(), GiftState::NotReady) << i;
    // The saved text must equal a freshly written track of five, so the claims are gone from the
    // stored data too and not just from the tabs.
    EXPECT_EQ(vip->GiftDataSave(), Shop::GiftTrack::Write(Shop::GiftTrack::Fresh(5)));
}

TEST_F(ShopScreensTest, WithoutInternetTheGiftTrackClosesWithANotice) {
    // The check for a connection is a static function that can be replaced. It is put back right
    // after opening and before any check, so a failure here cannot leave later tests offline.
    DialogSubscriptionGift::IsInternetReachable = [] { return false; };
    Open(Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(DialogSubscriptionGift::TemplatePath))
             ->GetComponent<DialogSubscriptionGift>());
    DialogSubscriptionGift::IsInternetReachable = [] { return true; };
    Settle();
    EXPECT_EQ(Find<DialogSubscriptionGift>("DialogSubscriptionGift"), nullptr);
    EXPECT_EQ(NoticeText(), "This needs an internet connection.");
}

// --- pictures ----------------------------------------------------------------------------------

TEST_F(ShopScreensTest, PicturesOfTheShopsAndGifts) {
    // Fills the pictures with something to see: a gem balance, and a score that has passed two
    // checkpoints of the track.
    wallet->SetGems(120);
    vip->SetScoreSave(100);
    struct Shot {
        const char* name;
        const char* path;
        const char* locale;
    };
    for (const Shot& s : {Shot{"coin-shop.png", "Prefabs/Dialog/DialogCoins", "en"},
                          Shot{"gem-shop.png", "Prefabs/Dialog/DialogGems", "en"},
                          Shot{"hourly-gift.png", "Prefabs/Dialog/DialogHourlyGift", "en"},
                          Shot{"gift-track.png", "Prefabs/Dialog/DialogSubscriptionGift", "en"},
                          Shot{"gift-track-ja.png", "Prefabs/Dialog/DialogSubscriptionGift", "ja"},
                          Shot{"coin-shop-zh.png", "Prefabs/Dialog/DialogCoins", "zh"}}) {
        SCOPED_TRACE(s.name);
        // Set before the dialog is created, so its texts are built in this language. TearDown goes
        // back to English.
        Host::I18n::Catalogue::SetLocale(s.locale);
        Host::GameObject* object = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(s.path));
        // The base class is enough here, because showing is all the loop does with the various
        // dialogs.
        auto* dialog = object->GetComponent<Dialog::DialogBase>();
        ASSERT_NE(dialog, nullptr);
        Open(dialog);
        // A point on the panel's cream inside, near its lower left corner.
        auto* panel = Find<Host::UI::RectTransform>(object->name() + "/Panel");
        ASSERT_NE(panel, nullptr);
        // Corner 0 is the lower left one. It is converted to screen units and moved 20 inwards
        // both ways, past the panel's edge.
        const auto corners = panel->GetWorldCorners();
        const Host::Vector2 low = canvas->CanvasToScreenPoint(corners[0]);
        Picture(s.name, {low.x + 20, low.y + 20});
        // Each dialog is gone before the next picture, or it would be drawn along with it. Two of
        // the templates also come up twice, and the panel is looked up by name.
        Host::Destroy(object);
        driver.RunFrames(1, 0.05f);
    }
}

}  // namespace
}  // namespace Ironvale::Testing
