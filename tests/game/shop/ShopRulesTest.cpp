/*
 * Checks when the shop gives something free, how much it pays and that a restart or a changed
 * clock does not make it pay twice. Quotas, the hourly row and the gift track each work over a
 * store kept in preferences, so the tests move the fixture's clock, call the rule object and then
 * look at both the object and its store. To check persistence they call Restart and build a new
 * store and rule object, since the old ones still hold their values in memory. Gem prices,
 * countdown texts and the weighted pick are checked without a store.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FakeAds.h"
#include "game/manager/FreeDataManager.h"
#include "game/manager/HourlyDataManager.h"
#include "game/manager/VipDataManager.h"
#include "game/shop/FreeQuota.h"
#include "game/shop/GiftTrack.h"
#include "game/shop/HourlyGift.h"
#include "host/core/Log.h"
#include "host/notify/NotificationScheduler.h"
#include "tests/game/manager/ShellTest.h"

namespace Ironvale::Testing {
namespace {

using Engine::Entities::BoosterType;
using Engine::Strategy::Subscription::RewardType;
using Manager::StoredTime;
using Shop::FreeKind;
using Shop::FreeQuota;
using Shop::FreeQuotaSettings;
using Shop::GiftState;
using Shop::GiftTrack;
using Shop::HourlyGift;

class ShopRulesTest : public ShellTest {
protected:
    /// Quits and starts again over the same preferences.
    void Restart() {
        // Closing first makes the next reads come from the database file. Stores made earlier live
        // on with their old values, so a test must make new ones after this call to see what was
        // saved.
        Host::Preferences::Close();
        // A failed ASSERT leaves only this helper, not the calling test, and data then keeps the
        // old manager.
        ASSERT_TRUE(Host::Preferences::Open(dir / "prefs.db"));
        data = std::make_shared<Manager::DefaultDataManager>(std::make_shared<Manager::LocalDataStorage>());
    }
};

// --- free quotas -------------------------------------------------------------------------------

TEST_F(ShopRulesTest, QuotaDefaultsComeFromTheOptionTable) {
    const FreeQuotaSettings gems = FreeQuotaSettings::Read(FreeKind::Gems);
    const FreeQuotaSettings coins = FreeQuotaSettings::Read(FreeKind::Coins);
    EXPECT_EQ(gems.total, 5);
    EXPECT_EQ(gems.hours, 12);
    EXPECT_EQ(coins.total, 5);
    EXPECT_EQ(coins.hours, 3);
    // One amount for each of the five grants in a window, so with the shipped table no amount has
    // to be repeated.
    EXPECT_EQ(coins.amounts, (std::vector<int32_t>{1000, 2000, 4000, 6000, 10000}));
}

TEST_F(ShopRulesTest, EachWindowRenewsOnlyAfterItsOwnLengthAndLeavesTheOtherAlone) {
    struct Case {
        FreeKind kind;
        std::chrono::seconds after;
        bool renews;
    };
    // The end is exclusive: at exactly 3 hours coins still hold, and one second later they renew.
    // Gems at that same moment must hold, which would fail if both kinds shared the shorter
    // length.
    const Case cases[] = {
        {FreeKind::Coins, std::chrono::hours(3), false},
        {FreeKind::Coins, std::chrono::hours(3) + std::chrono::seconds(1), true},
        {FreeKind::Gems, std::chrono::hours(3) + std::chrono::seconds(1), false},
        {FreeKind::Gems, std::chrono::hours(12), false},
        {FreeKind::Gems, std::chrono::hours(12) + std::chrono::seconds(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.kind == FreeKind::Gems ? "gems " : "coins ") << c.after.count() << " s");
        // Earlier cases moved the clock forward, so each case returns to the same start before it
        // writes its windows.
        clock->SetUtcNow(kStart);
        auto store = Make<Manager::FreeDataManager>();
        const std::string start = StoredTime::ToCodeText(Now());
        store->SetLastGemsAdsResetTime(start);
        store->SetLastCoinsAdsResetTime(start);
        // Both counts start above zero, so a count of zero below can only come from a renewal.
        // They also differ, so a mix-up of the two kinds shows.
        store->SetFreeGemsAds(4);
        store->SetFreeCoinsAds(5);
        FreeQuota gems(*store, FreeKind::Gems, FreeQuotaSettings::Read(FreeKind::Gems));
        FreeQuota coins(*store, FreeKind::Coins, FreeQuotaSettings::Read(FreeKind::Coins));
        clock->Advance(c.after);
        FreeQuota& mine = c.kind == FreeKind::Gems ? gems : coins;
        FreeQuota& other = c.kind == FreeKind::Gems ? coins : gems;
        const int32_t otherCount = other.Count();
        EXPECT_EQ(mine.RenewIfDue(), c.renews);
        EXPECT_EQ(mine.Count() == 0, c.renews);
        EXPECT_EQ(other.Count(), otherCount);
        // Picks the start of the window that was not asked to renew, which must still be the text
        // written above.
        const std::string& otherStart =
            c.kind == FreeKind::Gems ? store->LastCoinsAdsResetTime() : store->LastGemsAdsResetTime();
        EXPECT_EQ(otherStart, start);
        // A renewed window is saved: a restart sees the fresh count and start, and does not renew again.
        Restart();
        auto again = Make<Manager::FreeDataManager>();
        FreeQuota reread(*again, c.kind, FreeQuotaSettings::Read(c.kind));
        // This holds in both outcomes: a renewed window reads back zero, an unrenewed one its old
        // 4 or 5. Neither is due again, as the first has just started and the second has not run
        // out.
        EXPECT_EQ(reread.Count(), mine.Count());
        EXPECT_FALSE(reread.RenewIfDue());
    }
}

TEST_F(ShopRulesTest, FreeCoinsEscalateThenHideWhenTheQuotaIsUsed) {
    auto store = Make<Manager::FreeDataManager>();
    // Each pair is the configured amounts and the five payments expected from them. A list shorter
    // than the quota repeats its last amount, so 100, 200, 300 goes on with 300, 300; an empty
    // list pays 0 but still uses up grants.
    for (auto [amounts, expected] :
         {std::pair{std::vector<int32_t>{1000, 2000, 4000, 6000, 10000}, std::vector<int32_t>{1000, 2000, 4000, 6000, 10000}},
          std::pair{std::vector<int32_t>{100, 200, 300}, std::vector<int32_t>{100, 200, 300, 300, 300}},
          std::pair{std::vector<int32_t>{}, std::vector<int32_t>{0, 0, 0, 0, 0}}}) {
        store->RemoveFreeCoinsAdsChanged();
        store->SetFreeCoinsAds(0);
        FreeQuota coins(*store, FreeKind::Coins, FreeQuotaSettings{5, 3, amounts});
        std::vector<int32_t> paid;
        int calls = 0;
        // Set after the count is put to zero, so only the grants below are counted. It holds
        // calls, a local of this pass, by reference and therefore has to be removed before the
        // pass ends.
        store->SetOnFreeCoinsAdsChanged([&] { ++calls; });
        while (coins.IsAvailable()) {
            // The amount depends on how many grants are used, so it is read before OnReceiveReward
            // moves the count on.
            paid.push_back(coins.Amount());
            coins.OnReceiveReward();
        }
        EXPECT_EQ(paid, expected);
        // One notification for each grant, including those that pay 0.
        EXPECT_EQ(calls, 5);
        EXPECT_EQ(coins.RemainText(), "(5/5)");
        store->RemoveFreeCoinsAdsChanged();
    }
}

TEST_F(ShopRulesTest, ABadOrFutureWindowStartNeverGivesTheQuotaBack) {
    Host::LogCapture log;
    auto store = Make<Manager::FreeDataManager>();
    FreeQuota gems(*store, FreeKind::Gems, FreeQuotaSettings{5, 12, {}});
    store->SetFreeGemsAds(5);
    // The clock set back a day: the window keeps its count, one line says why.
    store->SetLastGemsAdsResetTime(StoredTime::ToCodeText(Now()));
    // The stored start now lies 24 hours in the future. The elapsed time is negative and must not
    // count as a finished window.
    clock->Advance(-std::chrono::hours(24));
    EXPECT_FALSE(gems.RenewIfDue());
    EXPECT_EQ(gems.Count(), 5);
    EXPECT_EQ(log.Count("ahead of the clock"), 1);
    // A hand-edited start that does not read: the window renews once, then holds.
    store->SetLastGemsAdsResetTime("yesterday");
    // Renewing replaces the unreadable text with a start that parses. Without that, each later
    // check would renew again and hand out the quota without end.
    EXPECT_TRUE(gems.RenewIfDue());
    EXPECT_EQ(log.Count("does not read"), 1);
    // Takes the count from 0 to 1, so that the last check can tell a window that held from one
    // that was renewed again.
    gems.OnReceiveReward();
    EXPECT_FALSE(gems.RenewIfDue());
    EXPECT_EQ(gems.Count(), 1);
}

TEST_F(ShopRulesTest, CoinPacksAreNeverSoldBelowTheirPrice) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float price;
        std::optional<int32_t> gems;
    };
    // Fractions round up, so 10.5 costs 11 gems and 0.01 costs 1, while 0 is a valid free price.
    // Rounding -0.5 up would give 0 and make the pack free, so a negative price has to be refused
    // before rounding. NaN, infinity and 3e9, which is above the int32_t maximum of 2147483647,
    // have no price either.
    for (const Case& c : {Case{10, 10}, Case{10.5f, 11}, Case{0.01f, 1}, Case{0, 0}, Case{-1, std::nullopt},
                          Case{-0.5f, std::nullopt}, Case{nan, std::nullopt}, Case{inf, std::nullopt},
                          Case{3e9f, std::nullopt}}) {
        SCOPED_TRACE(c.price);
        Host::LogCapture log;
        EXPECT_EQ(Shop::GemPrice("coins_pack_1", c.price), c.gems);
        // The condition asks whether there is a price, not whether it is nonzero, so the free pack
        // expects no log line.
        EXPECT_EQ(log.Count("not for sale"), c.gems ? 0 : 1);
    }
}

// --- hourly gift -------------------------------------------------------------------------------

TEST_F(ShopRulesTest, HourlyTabsFollowTheIndex) {
    auto store = Make<Manager::HourlyDataManager>();
    // The index names the one tab that can be claimed: 0 and 1 lie below it and are taken, 2 is
    // ready, 3 and 4 have to wait.
    store->SaveData().currentRewardIndex = 2;
    HourlyGift gift(*store, 8 * 3600);
    const GiftState expected[] = {GiftState::Claimed, GiftState::Claimed, GiftState::Ready, GiftState::NotReady,
                                  GiftState::NotReady};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gift.StateOf(i), expected[i]) << i;
    // A hand-edited negative index counts as every tab taken, not as a fresh row.
    store->SaveData().currentRewardIndex = -3;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gift.StateOf(i), GiftState::Claimed) << i;
}

TEST_F(ShopRulesTest, HourlyRowRenewsOnItsPeriodAndEachTabPaysOnce) {
    auto store = Make<Manager::HourlyDataManager>();
    HourlyGift gift(*store, 8 * 3600);
    EXPECT_TRUE(gift.RenewIfDue());  // a first run finds its window over
    clock->Advance(std::chrono::seconds(1));
    // The period is 8 hours and one second of it has passed.
    EXPECT_EQ(HourlyGift::CountdownText(gift.Remaining()), "07:59:59");
    EXPECT_TRUE(gift.Claim(0, 5));
    // The first claim moved the index to 1, so tab 0 is already taken and tab 2 is not yet open.
    // Tabs pay strictly in order.
    EXPECT_FALSE(gift.Claim(0, 5));
    EXPECT_FALSE(gift.Claim(2, 5));
    EXPECT_TRUE(gift.Claim(1, 5));
    // A restart: the claims are stored; nothing pays twice.
    Restart();
    auto reread = Make<Manager::HourlyDataManager>();
    HourlyGift again(*reread, 8 * 3600);
    EXPECT_FALSE(again.RenewIfDue());
    EXPECT_FALSE(again.Claim(1, 5));
    // Two claims were stored before the restart, so the index reads back as 2.
    EXPECT_EQ(again.StateOf(2), GiftState::Ready);
    // One second short of the period nothing renews; at the period the row does, once.
    clock->Advance(std::chrono::hours(8) - std::chrono::seconds(2));
    // One second passed before the restart and 7:59:58 after it, which makes 7:59:59 in all.
    EXPECT_FALSE(again.RenewIfDue());
    EXPECT_EQ(HourlyGift::CountdownText(again.Remaining()), "00:00:01");
    clock->Advance(std::chrono::seconds(1));
    // The row renews at exactly 8 hours, unlike the free quotas, which need more than their full
    // length. The renewal starts a new period, so the second call finds nothing due.
    EXPECT_TRUE(again.RenewIfDue());
    EXPECT_FALSE(again.RenewIfDue());
    EXPECT_EQ(again.StateOf(0), GiftState::Ready);
    // The clock set back: no renewal, so nothing is given again.
    EXPECT_TRUE(again.Claim(0, 5));
    // This puts the clock far before the start of the current period. Tab 0 was claimed just
    // above, so a wrong renewal would show as Ready.
    clock->Advance(-std::chrono::hours(30));
    EXPECT_FALSE(again.RenewIfDue());
    EXPECT_EQ(again.StateOf(0), GiftState::Claimed);
}

TEST_F(ShopRulesTest, HourlyPeriodTooShortIsOneHourAndLongOnesShowHoursOfTheDay) {
    auto store = Make<Manager::HourlyDataManager>();
    Host::LogCapture log;
    // A period of zero falls back to 3600 seconds and is reported once.
    EXPECT_EQ(HourlyGift(*store, 0).PeriodSeconds(), 3600);
    EXPECT_EQ(log.Count("too short"), 1);
    EXPECT_EQ(HourlyGift::ReadPeriodSeconds(), 8 * 3600);
    const auto s = StoredTime::TicksPerSecond;
    // The argument is in ticks, hence the factor s. Whole days drop out: 26 hours show as 02, and
    // the other 61 seconds as 01:01.
    EXPECT_EQ(HourlyGift::CountdownText((26 * 3600 + 61) * s), "02:01:01");
    EXPECT_EQ(HourlyGift::CountdownText(-5 * s), "00:00:00");
}

TEST_F(ShopRulesTest, WeightedPickWalksRunningSums) {
    const std::vector<std::pair<int, float>> table = {{100, 50}, {200, 50}};
    // An entry wins when the roll is at or below its running sum, here 50 and then 100. So 50
    // still gives 100 and 50.01 gives 200. A roll above the total, such as 100.5, matches no entry
    // and falls back to the first.
    for (auto [roll, expected] : {std::pair{0.0f, 100}, std::pair{50.0f, 100}, std::pair{50.01f, 200},
                                  std::pair{100.0f, 200}, std::pair{100.5f, 100}, std::pair{101.0f, 100}})
        EXPECT_EQ(HourlyGift::Pick(table, roll), expected) << roll;
    // Rolls may reach 101, past a table total of 100, which is why Pick needs its fallback. The
    // loop samples the range and does not prove it.
    for (int i = 0; i < 1000; ++i) {
        const float roll = HourlyGift::Roll();
        ASSERT_GE(roll, 0.0f);
        ASSERT_LE(roll, 101.0f);
    }
}

// --- gift track --------------------------------------------------------------------------------

TEST_F(ShopRulesTest, AFreshClaimedListInterleavesTheRows) {
    auto store = Make<Manager::VipDataManager>();
    GiftTrack track(*store, 2);
    track.Load();
    // The text is compared exactly, so the order of members matters as well as that of entries.
    // Both rows of one index stand next to each other, the isVip false one first.
    EXPECT_EQ(store->GiftDataSave(),
              R"([{"index":0,"isVip":false,"claimed":false},{"index":0,"isVip":true,"claimed":false},)"
              R"({"index":1,"isVip":false,"claimed":false},{"index":1,"isVip":true,"claimed":false}])");
}

TEST_F(ShopRulesTest, CheckpointsComeFromTheMarkersAndTheFillStopsAtFull) {
    // A marker's share of the width is scaled to a full score of 200: 80 of 400 gives 40, and 200
    // of 400 gives 100.
    const std::vector<float> scores = GiftTrack::CheckpointScores({80, 200, 400}, 400);
    EXPECT_EQ(scores, (std::vector<float>{40, 100, 200}));
    // The same scale in reverse: a score of 100 is half of 200 and fills 200 of 400. Scores beyond
    // either end are clamped, 500 to the full width and -5 to zero.
    for (auto [score, width] : {std::pair{0, 0.0f}, std::pair{100, 200.0f}, std::pair{200, 400.0f},
                                std::pair{500, 400.0f}, std::pair{-5, 0.0f}})
        EXPECT_FLOAT_EQ(GiftTrack::FillWidth(score, 400), width) << score;
}

TEST_F(ShopRulesTest, EachGiftPaysOnceDoubledByAGrantedAdAndAgainOnlyAfterTheReset) {
    auto wallet = MakeWallet();
    ScopedFakeAds ads;
    auto store = Make<Manager::VipDataManager>();
    std::vector<std::pair<BoosterType, int32_t>> boosters;
    // Records boosters in a local list, so the test sees exactly what the track hands out.
    const GiftTrack::AddBooster addBooster = [&](BoosterType t, int32_t n) { boosters.emplace_back(t, n); };
    GiftTrack track(*store, 3);
    track.Load();
    // Later checks compare against these starting balances and need not know what a new wallet
    // holds.
    const int32_t coins = wallet->Coins();
    const int32_t gems = wallet->Gems();

    // The ad decides whether the gift is doubled; one not watched to the end pays nothing.
    struct Case {
        FakeAds::Outcome outcome;
        int32_t index;
        bool isVip;
        RewardType type;
        int32_t paid;
    };
    // The order matters. The first two ads fail and must leave tab 0 unclaimed, or the granted ad
    // in the third case could not pay it. The granted cases double their base amounts: 500 gold to
    // 1000, 10 gems to 20, 1 booster to 2.
    for (const Case& c : {Case{FakeAds::Outcome::NoVideo, 0, false, RewardType::Gold, 0},
                          Case{FakeAds::Outcome::ClosedEarly, 0, false, RewardType::Gold, 0},
                          Case{FakeAds::Outcome::Granted, 0, false, RewardType::Gold, 1000},
                          Case{FakeAds::Outcome::Granted, 0, true, RewardType::Gem, 20},
                          Case{FakeAds::Outcome::Granted, 1, true, RewardType::Booster, 2}}) {
        ads->outcome = c.outcome;
        // Stays 0 when the reward callback does not run, which is the expected result for the two
        // failed ads.
        int32_t paid = 0;
        // FakeAds runs its callback before it returns, so paid is final on the next statement and
        // capturing locals by reference is fine.
        Manager::AdsContoller::GetInstance().ShowRewardedAd(
            nullptr, "dialog_subscription", nullptr,
            [&] { paid = track.Receive(*wallet, addBooster, c.index, c.isVip, c.type, BoosterType::Griffon,
                                       c.type == RewardType::Gold ? 500 : c.type == RewardType::Gem ? 10 : 1, true); },
            nullptr);
        EXPECT_EQ(paid, c.paid);
    }
    EXPECT_EQ(wallet->Coins(), coins + 1000);
    EXPECT_EQ(wallet->Gems(), gems + 20);
    EXPECT_EQ(boosters, (std::vector<std::pair<BoosterType, int32_t>>{{BoosterType::Griffon, 2}}));
    // Claiming without the ad pays once; a second claim of any tab pays nothing.
    EXPECT_EQ(track.Receive(*wallet, addBooster, 1, false, RewardType::Gold, BoosterType::Griffon, 300, false), 300);
    // Tab 0 was paid through an ad and tab 1 without one; asking again the other way pays nothing
    // in either case, as both ways share one claim.
    EXPECT_EQ(track.Receive(*wallet, addBooster, 0, false, RewardType::Gold, BoosterType::Griffon, 500, false), 0);
    EXPECT_EQ(track.Receive(*wallet, addBooster, 1, false, RewardType::Gold, BoosterType::Griffon, 300, true), 0);
    // 1000 from the doubled gift and 300 from the plain one.
    EXPECT_EQ(wallet->Coins(), coins + 1300);
    // An unknown kind is neither paid nor marked.
    EXPECT_EQ(track.Receive(*wallet, addBooster, 2, false, RewardType(7), BoosterType::Griffon, 300, false), 0);
    // The tab stays open, so a later claim with a known kind could still pay.
    EXPECT_FALSE(track.IsClaimed(2, false));

    // A restart: the claims are read back, and nothing pays twice.
    Restart();
    auto store2 = Make<Manager::VipDataManager>();
    auto wallet2 = MakeWallet();
    GiftTrack again(*store2, 3);
    // Load returns whether it reset the track; inside the window it only reads the stored claims.
    EXPECT_FALSE(again.Load());
    EXPECT_TRUE(again.IsClaimed(0, false));
    EXPECT_TRUE(again.IsClaimed(1, true));
    EXPECT_EQ(again.Receive(*wallet2, addBooster, 0, true, RewardType::Gem, BoosterType::Griffon, 10, false), 0);
    EXPECT_EQ(wallet2->Gems(), gems + 20);

    // Exactly 12 hours after the window's start nothing resets; just after, everything does.
    const StoredTime::Ticks start = *StoredTime::ParseCodeText(store2->LastResetTime());
    // Ticks are 100 nanoseconds long, hence the factor. Measuring from the stored start lands on
    // the boundary itself, however much time the test has used so far.
    clock->Advance(std::chrono::nanoseconds((start + 12 * StoredTime::TicksPerHour - Now()) * 100));
    EXPECT_FALSE(again.Load());
    EXPECT_TRUE(again.IsClaimed(0, false));
    clock->Advance(std::chrono::seconds(1));
    EXPECT_TRUE(again.Load());
    // A reset clears the score together with the claims, so progress begins again from nothing.
    EXPECT_EQ(store2->ScoreSave(), 0);
    EXPECT_EQ(again.Claims(), GiftTrack::Fresh(3));
    EXPECT_EQ(store2->GiftDataSave(), GiftTrack::Write(GiftTrack::Fresh(3)));
    // The same tab that paid nothing before the reset pays its plain amount again.
    EXPECT_EQ(again.Receive(*wallet2, addBooster, 0, false, RewardType::Gold, BoosterType::Griffon, 500, false), 500);
}

TEST_F(ShopRulesTest, ADamagedOrHandEditedClaimedListNeverPaysTwice) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<bool> claimed;  // per position, normal row then second row: 0n 0v 1n 1v 2n 2v
        int logLines;
    };
    // A list that cannot be read counts as fully claimed, so damage can cost a gift but not repeat
    // one. In a readable list a claimed entry wins over an unclaimed duplicate, a tab without an
    // entry is unclaimed, and entries for tabs outside 0 to 2 are ignored.
    const Case cases[] = {
        {"not json", "[{\"index\":0,", {true, true, true, true, true, true}, 1},
        {"an object", R"({"index":0})", {true, true, true, true, true, true}, 1},
        {"a text for a flag", R"([{"index":0,"isVip":false,"claimed":"yes"}])", {true, true, true, true, true, true}, 1},
        {"duplicates disagree",
         R"([{"index":0,"isVip":false,"claimed":false},{"index":0,"isVip":false,"claimed":true}])",
         {true, false, false, false, false, false}, 0},
        {"a tab missing (a longer row after an update)", R"([{"index":1,"isVip":true,"claimed":true}])",
         {false, false, false, true, false, false}, 0},
        {"entries that name no tab", R"([{"index":-1,"isVip":false,"claimed":true},{"index":9,"isVip":true,"claimed":true}])",
         {false, false, false, false, false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = Make<Manager::VipDataManager>();
        // Replaces whatever the previous case left in the shared preferences, and has to come
        // before Load, which reads it.
        store->SetGiftDataSave(c.text);
        Host::LogCapture log;
        GiftTrack track(*store, 3);
        track.Load();
        EXPECT_EQ(log.Count("[Gift Track]"), c.logLines);
        // Position i stands for tab i / 2, and odd positions for the isVip row; 3, for example, is
        // tab 1 with isVip true.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(track.IsClaimed(i / 2, i % 2 == 1), c.claimed[i]) << i;
        // The list is rewritten to cover every tab, so a claim of any of them is kept.
        ASSERT_TRUE(GiftTrack::Read(store->GiftDataSave()));
        // Three tabs in two rows give six entries, so missing tabs were added and unknown ones
        // dropped.
        EXPECT_EQ(GiftTrack::Read(store->GiftDataSave())->size(), 6u);
        auto reread = Make<Manager::VipDataManager>();
        GiftTrack again(*reread, 3);
        again.Load();
        // A second load from the rewritten text gives the same claims, so tabs closed because of
        // damage stay closed.
        EXPECT_EQ(again.Claims(), track.Claims());
    }
}

}  // namespace
}  // namespace Ironvale::Testing
