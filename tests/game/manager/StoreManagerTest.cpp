/*
 * Runs the wallet, DefaultStoreManager, over a real preferences file and checks what a launch
 * reads from the "store_manager" record, when the setters write it back, who hears of a change and
 * in what order, and how shop tables and begin amounts are taken from the remote configuration.
 * MakeWallet plays the part of one launch: it loads the stored record and counts a session. The
 * tests therefore put the preferences or configuration in place first and make the wallet after.
 * What was saved is read back as raw text through Stored or by making a second wallet.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTest.h"
#include "game/manager/ConfigKey.h"
#include "game/shop/FreeQuota.h"

namespace Ironvale::Testing {
namespace {

using Manager::StoreDialog;

class StoreManagerTest : public ShellTest {};

// No setter is called here, so the stored text can only come from Initialize itself. The
// comparison is on the exact text, so it also fixes the names and order of the members.
TEST_F(StoreManagerTest, FirstLaunchTakesTheBeginAmountsAndWritesTheRecordAtOnce) {
    auto wallet = MakeWallet();
    EXPECT_EQ(wallet->Coins(), 5000);
    EXPECT_EQ(wallet->Gems(), 0);
    EXPECT_FALSE(wallet->NoAds());
    EXPECT_FALSE(wallet->IsHadRating());
    EXPECT_FALSE(wallet->IsHadLike());
    EXPECT_EQ(wallet->Session(), 1);
    EXPECT_EQ(Stored("store_manager"),
              R"({"Coins":5000,"Gems":0,"NoAds":false,"Session":1,"IsHadRating":false,"IsHadLike":false})");
}

// The wallet is built by hand because MakeWallet would already have made the first Initialize
// call. A second real load would find the record just written and count it as another launch,
// giving session 2 instead of 1.
TEST_F(StoreManagerTest, InitializeRunsOnceAndHandsOutTheSameTask) {
    auto wallet = std::make_shared<Manager::DefaultStoreManager>(data, config);
    auto first = wallet->Initialize();
    auto second = wallet->Initialize();
    EXPECT_TRUE(first == second);
    EXPECT_EQ(wallet->Session(), 1);
}

// The count goes up by one per load and stops at 1000: 999 becomes 1000, and 1000 stays. Coins at
// 7 show that the stored record was used and not the begin amounts.
TEST_F(StoreManagerTest, SessionCountsLaunchesUpToAThousand) {
    struct Case {
        const char* stored;
        int32_t session;
    };
    const Case cases[] = {
        {R"({"Coins":7,"Session":0})", 1},
        {R"({"Coins":7,"Session":1})", 2},
        {R"({"Coins":7,"Session":999})", 1000},
        {R"({"Coins":7,"Session":1000})", 1000},
    };
    for (const Case& c : cases) {
        Host::Preferences::SetString("store_manager", c.stored);
        auto wallet = MakeWallet();
        EXPECT_EQ(wallet->Session(), c.session) << c.stored;
        EXPECT_EQ(wallet->Coins(), 7);
    }
}

// Session is 1 in these rows whichever way the wallet started, since a missing Session counts from
// 0 to 1. The coins tell the two apart: 5000 for a first run, 0 or the stored amount for a record.
TEST_F(StoreManagerTest, OnlyTheExactEmptyObjectIsAFirstRun) {
    struct Case {
        const char* stored;
        int32_t coins;
        int32_t session;
    };
    const Case cases[] = {
        {"{}", 5000, 1},
        {"{ }", 0, 1},               // a record, with every field at 0
        {R"({"Gems":3})", 0, 1},     // partial record: no begin amounts
        {R"({"coins":12})", 12, 1},  // members match without regard to case
    };
    for (const Case& c : cases) {
        Host::Preferences::SetString("store_manager", c.stored);
        auto wallet = MakeWallet();
        EXPECT_EQ(wallet->Coins(), c.coins) << c.stored;
        EXPECT_EQ(wallet->Session(), c.session) << c.stored;
    }
}

TEST_F(StoreManagerTest, SettersWriteOnlyOnChange) {
    auto wallet = MakeWallet();
    // Replaces the stored text without the wallet knowing. A write by any setter would put a full
    // record over "sentinel", so finding it intact proves that nothing was written.
    Host::Preferences::SetString("store_manager", "sentinel");
    int calls = 0;
    wallet->SetOnCoinsChanged(StoreDialog::DialogCoins, [&](int32_t) { ++calls; });
    // These five values are the ones the wallet already holds from its first launch, so neither a
    // save nor a callback may follow.
    wallet->SetCoins(5000);
    wallet->SetGems(0);
    wallet->SetNoAds(false);
    wallet->SetIsHadRating(false);
    wallet->SetIsHadLike(false);
    EXPECT_EQ(Stored("store_manager"), "sentinel");
    EXPECT_EQ(calls, 0);

    // One real change writes the whole record, not just the changed member, and so replaces the
    // sentinel.
    wallet->SetIsHadLike(true);
    EXPECT_EQ(Stored("store_manager"),
              R"({"Coins":5000,"Gems":0,"NoAds":false,"Session":1,"IsHadRating":false,"IsHadLike":true})");
    wallet->SetNoAds(true);
    wallet->SetIsHadRating(true);
    wallet->SetGems(40);
    wallet->SetCoins(1234);
    // A second wallet sees only what reached the preferences. Its session is 2 because making it
    // counts as another launch.
    auto reloaded = MakeWallet();
    EXPECT_EQ(reloaded->Coins(), 1234);
    EXPECT_EQ(reloaded->Gems(), 40);
    EXPECT_TRUE(reloaded->NoAds());
    EXPECT_TRUE(reloaded->IsHadRating());
    EXPECT_TRUE(reloaded->IsHadLike());
    EXPECT_EQ(reloaded->Session(), 2);
}

// The slots are filled upgrade first and gems second, yet gems is called first: the order follows
// the dialog, not the registration. Each coin change gives four lines (two slots, the event, the
// mirror) and the gem change one, so 2 * 4 + 1 = 9.
TEST_F(StoreManagerTest, CoinChangeCallsTheDialogsInOrderThenTheEventThenTheMirror) {
    auto wallet = MakeWallet();
    std::vector<std::string> calls;
    wallet->SetOnCoinsChanged(StoreDialog::DialogUpgrade, [&](int32_t v) { calls.push_back("upgrade " + std::to_string(v)); });
    wallet->SetOnCoinsChanged(StoreDialog::DialogGems, [&](int32_t v) { calls.push_back("gems " + std::to_string(v)); });
    wallet->SetOnGemChanged(StoreDialog::DialogGems, [&](int32_t v) { calls.push_back("gem slot " + std::to_string(v)); });
    const int eventId = wallet->EventCoinChanged().Subscribe([&](int32_t v) { calls.push_back("event " + std::to_string(v)); });
    const int mirrorId = Module::User().EventCoinChanged().Subscribe(
        [&](int32_t before, int32_t after) { calls.push_back("mirror " + std::to_string(before) + "->" + std::to_string(after)); });

    wallet->SetCoins(4000);
    wallet->SetCoins(3500);
    wallet->SetGems(9);
    // Both callbacks hold references to the local calls vector, so they must not stay subscribed
    // after the test returns.
    wallet->EventCoinChanged().Unsubscribe(eventId);
    Module::User().EventCoinChanged().Unsubscribe(mirrorId);

    // Must be an ASSERT: calls[3] is read just below to build the expected list, which would run
    // past the end of a shorter vector.
    ASSERT_EQ(calls.size(), 9u);
    const std::vector<std::string> expected = {
        "gems 4000", "upgrade 4000", "event 4000", calls[3],  // the first mirror line: whatever was mirrored before
        "gems 3500", "upgrade 3500", "event 3500", "mirror 4000->3500", "gem slot 9"};
    EXPECT_EQ(calls, expected);
    // The list above compares calls[3] with itself, so its ending is checked here. "->4000" is six
    // characters long.
    EXPECT_EQ(calls[3].substr(calls[3].size() - 6), "->4000");
}

// A dialog has one coin slot and one gem slot. The second callback replaces the first, so
// SetCoins(1) records 2; after nullptr, SetCoins(2) records nothing, and the emptied gem slot
// stays silent too. That leaves just {2}.
TEST_F(StoreManagerTest, CallbackSlotsAreReplacedAndEmptied) {
    auto wallet = MakeWallet();
    std::vector<int> seen;
    wallet->SetOnCoinsChanged(StoreDialog::DialogBooster, [&](int32_t) { seen.push_back(1); });
    wallet->SetOnCoinsChanged(StoreDialog::DialogBooster, [&](int32_t) { seen.push_back(2); });
    wallet->SetCoins(1);
    wallet->SetOnCoinsChanged(StoreDialog::DialogBooster, nullptr);
    wallet->SetCoins(2);
    wallet->SetOnGemChanged(StoreDialog::DialogBooster, [&](int32_t) { seen.push_back(3); });
    wallet->RemoveOnGemsChanged(StoreDialog::DialogBooster);
    wallet->SetGems(5);
    EXPECT_EQ(seen, std::vector<int>{2});
}

TEST_F(StoreManagerTest, ACallbackMayRemoveSlotsAndAThrowingOneStillLetsTheChangeBeSaved) {
    auto wallet = MakeWallet();
    Host::LogCapture log;
    std::vector<std::string> calls;
    wallet->SetOnCoinsChanged(StoreDialog::DialogGems, [&](int32_t) {
        calls.push_back("gems");
        // The callback removes its own slot while it is running, and then the slot that comes
        // next. "coins" is still called in this round, so a removal takes effect from the next
        // change on.
        wallet->RemoveOnCoinsChanged(StoreDialog::DialogGems);
        wallet->RemoveOnCoinsChanged(StoreDialog::DialogCoins);
    });
    wallet->SetOnCoinsChanged(StoreDialog::DialogCoins, [&](int32_t) {
        calls.push_back("coins");
        // The exception must not leave SetCoins: it is logged once, the upgrade dialog is still
        // called, and 777 is still saved.
        throw std::runtime_error("dialog already gone");
    });
    wallet->SetOnCoinsChanged(StoreDialog::DialogUpgrade, [&](int32_t) { calls.push_back("upgrade"); });

    wallet->SetCoins(777);
    EXPECT_EQ(calls, (std::vector<std::string>{"gems", "coins", "upgrade"}));
    EXPECT_EQ(log.Count("dialog already gone"), 1);
    EXPECT_EQ(MakeWallet()->Coins(), 777);

    calls.clear();
    // The gems and coins slots are gone by now, so only upgrade hears of the second change.
    wallet->SetCoins(778);
    EXPECT_EQ(calls, std::vector<std::string>{"upgrade"});
}

TEST_F(StoreManagerTest, ShopPackagesComeFromTheTableByIndex) {
    auto wallet = MakeWallet();
    EXPECT_EQ(wallet->GetGemsPackage(1).Package, "gems_free");
    EXPECT_EQ(wallet->GetGemsPackage(1).Amount, 5);
    EXPECT_EQ(wallet->GetCoinsPackage(1).Package, "coins_pack_1");
    EXPECT_GT(wallet->GetCoinsPackage(1).Price, 0.0f);
    // An index past the end or below zero throws; it is not clamped to a neighbouring package.
    EXPECT_THROW(wallet->GetCoinsPackage(6), std::out_of_range);
    EXPECT_THROW(wallet->GetGemsPackage(-1), std::out_of_range);
}

// The fallback works per shop type: with the coin shop missing, gems still come from the remote
// table while coins come from the shipped one. Lookups use index 1, so the remote shops that are
// meant to be used carry a filler element at index 0.
TEST_F(StoreManagerTest, RemoteShopTableProblemsFallBackToTheShippedTable) {
    struct Case {
        const char* name;
        const char* table;
        const char* gem1;   // package at gem index 1
        const char* coin1;  // package at coin index 1
    };
    const Case cases[] = {
        {"remote table", R"({"shops":[{"type":"gems","elements":[{"package":"g0"},{"package":"g1","amount":9}]},)"
                         R"({"type":"coins","elements":[{"package":"c0"},{"package":"c1","price":3}]}]})",
         "g1", "c1"},
        {"later shop of a type wins", R"({"shops":[{"type":"gems","elements":[]},{"type":"gems","elements":[{},{"package":"late"}]},)"
                                      R"({"type":"coins","elements":[{},{"package":"c1"}]}]})",
         "late", "c1"},
        {"unknown shop type skipped", R"({"shops":[{"type":"specials","elements":[]},{"type":"gems","elements":[{},{"package":"g1"}]},)"
                                      R"({"type":"coins","elements":[{},{"package":"c1"}]}]})",
         "g1", "c1"},
        {"coin shop missing", R"({"shops":[{"type":"gems","elements":[{},{"package":"g1"}]}]})", "g1", "coins_pack_1"},
        {"no shops", R"({})", "gems_free", "coins_pack_1"},
        {"not JSON", R"({"shops":[)", "gems_free", "coins_pack_1"},
        {"wrong kind", R"({"shops":[{"type":"gems","elements":[{"amount":"many"}]}]})", "gems_free", "coins_pack_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the wallet is made, so that the row's table is in place whenever the wallet
        // reads it.
        config->SetDefaultString(Manager::ConfigKey::IapConfig, c.table);
        auto wallet = MakeWallet();
        EXPECT_EQ(wallet->GetGemsPackage(1).Package, c.gem1);
        EXPECT_EQ(wallet->GetCoinsPackage(1).Package, c.coin1);
    }
}

TEST_F(StoreManagerTest, AFreeGemsAdPaysItsPackageAndNeverLessThanNothing) {
    struct Case {
        const char* gems;  // the gem shop's elements
        int32_t paid;
        // Whether a line with the caller's tag is expected. A missing package is logged; a
        // negative amount is raised to 0 silently.
        bool logged;
    };
    const Case cases[] = {
        {R"([{"package":"g0"},{"package":"gems_free","amount":9}])", 9, false},
        {R"([{"package":"g0"},{"package":"gems_free","amount":-4}])", 0, false},
        {R"([{"package":"g0"}])", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        config->SetDefaultString(Manager::ConfigKey::IapConfig,
                                 std::string(R"({"shops":[{"type":"gems","elements":)") + c.gems + "}]}");
        auto wallet = MakeWallet();
        Host::LogCapture log;
        EXPECT_EQ(Shop::FreeGemsAmount(*wallet, "test"), c.paid);
        EXPECT_EQ(log.Count("[test]"), c.logged ? 1 : 0);
    }
}

// The members are judged one by one: a bad begin_coins gives 5000 and a bad begin_gems gives 0,
// without spoiling the other. A number written as text, such as "2", is accepted.
TEST_F(StoreManagerTest, GeneralConfigMembersFallBackToTheirInCodeDefaults) {
    struct Case {
        const char* general;
        int32_t coins;
        int32_t gems;
    };
    const Case cases[] = {
        {R"({"begin_coins":300,"begin_gems":7})", 300, 7},
        {R"({"begin_gems":7})", 5000, 7},                        // missing member
        {R"({"begin_coins":null,"begin_gems":"2"})", 5000, 2},   // null member, text number
        {R"({"begin_coins":"lots","begin_gems":[1]})", 5000, 0}, // wrong kinds
        {R"({"begin_coins":)", 5000, 0},                         // not JSON
        {R"([300])", 5000, 0},                                   // not an object
    };
    for (const Case& c : cases) {
        // Begin amounts count only on a first run. Without this, the record saved by the previous
        // row's wallet would be loaded and the new configuration would have no effect.
        Host::Preferences::DeleteKey("store_manager");
        config->SetDefaultString(Manager::ConfigKey::GeneralConfig, c.general);
        auto wallet = MakeWallet();
        EXPECT_EQ(wallet->Coins(), c.coins) << c.general;
        EXPECT_EQ(wallet->Gems(), c.gems) << c.general;
    }
}

TEST_F(StoreManagerTest, AnUnreadableRecordStartsAsOnAFirstRunAndIsKept) {
    // Another store's record, checked at the end to show that a bad wallet record leaves it alone.
    Host::Preferences::SetString("level_manager", R"({"LastLevel":9})");
    // Only the first text is broken JSON. The others parse but have the wrong shape: text for a
    // number, an array for the record, a number for a boolean. One wrong member makes the whole
    // record unreadable, whereas a missing member merely reads as 0.
    for (const char* bad : {R"({"Coins":)", R"({"Coins":"many"})", R"([1,2])", R"({"NoAds":1})"}) {
        SCOPED_TRACE(bad);
        Host::LogCapture log;
        Host::Preferences::DeleteKey("store_manager.unreadable");  // each case as the first
        Host::Preferences::SetString("store_manager", bad);
        auto wallet = MakeWallet();
        EXPECT_EQ(wallet->Coins(), 5000);
        EXPECT_EQ(wallet->Session(), 1);
        EXPECT_EQ(Stored("store_manager.unreadable"), bad);
        EXPECT_EQ(log.Count("\"store_manager\" is unreadable"), 1);
    }
    EXPECT_EQ(Stored("level_manager"), R"({"LastLevel":9})");
}

}  // namespace
}  // namespace Ironvale::Testing
