// The game's events through the real start-up, as the SDK stand-in writes them to its analytics file.
#include <functional>

#include <gtest/gtest.h>

#include "game/Analytics/ConvertTotName.h"
#include "game/Module.h"
#include "game/Record.h"
#include "game/manager/AnalyticsController.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/ServiceLocator.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FunctionLogger.h"
#include "game/services/GameplayStatistical.h"
#include "host/core/TempDir.h"
#include "tests/game/services/GameRun.h"

namespace {

using namespace Ironvale;
using namespace Ironvale::Testing;
using Manager::AnalyticsController;

// The clock stands still: every composite's id is its milliseconds.
constexpr const char* kId = "1710072000000";

// One call on the facade with the complete list of events it must write. `call` only labels
// failures. The parameters are the raw JSON text, so a changed key order or spacing counts as a
// difference.
struct EventCase {
    const char* call;
    std::function<void(AnalyticsController&)> run;
    std::vector<std::pair<std::string, std::string>> events;  // name, parameters in order
};

// Each test gets its own directory and a freshly started game. Start-up and set-up may write
// events too, so the tests note the event count before acting and look only at what follows it.
class AnalyticsEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<Host::FakeWallClock>(kRunStart, 2h);
        run = std::make_unique<GameRun>(dir.Path(), clock);
        ASSERT_TRUE(run->StartUp());
        // Last level 3, the roman army.
        Record::SetSelectedEmpire("roman");
        // Finishing level 2 makes 3 the last level. That 3 and "roman" are what the expected
        // events carry wherever the call passes no level or empire of its own; the
        // TrackEventEmpire cases pass theirs and get them back.
        Manager::ServiceLocator::Resolve<Manager::LevelStoreManager>()->FinishLevel(2);
    }
    // Ends the game while its directory and clock still exist.
    void TearDown() override { run.reset(); }

    Host::Testing::TempDir dir;
    std::shared_ptr<Host::FakeWallClock> clock;
    std::unique_ptr<GameRun> run;
};

TEST_F(AnalyticsEventsTest, EachFacadeCallWritesItsEventsWithTheirParametersInOrder) {
    // A std::string, so that + can join it with the raw literals around it in the table. It
    // appears in the events whose call takes no id; calls given one, such as "77" or "991", must
    // write that one unchanged.
    const std::string id = kId;
    // Composite calls list two events, and their order matters. TrackEventGemsBuyCoins with
    // coins_pack_3, 40 and 12000 first writes track_iap with the 40 gems paid, then
    // track_soft_currency with the 12000 coins gained. Both share one id and the reason
    // buy_soft_currency_pack_3, which takes its ending from the pack's name.
    const std::vector<EventCase> cases = {
        {"TrackEventClick", [](auto& a) { a.TrackEventClick("scene_menu", "Play Button"); },
         {{"track_click", R"({"category":"scene_menu","button_name":"Play Button"})"}}},
        {"TrackEventPlay", [](auto& a) { a.TrackEventPlay("play_start"); },
         {{"track_play", R"({"level":3,"result":"play_start","empire_name":"roman"})"}}},
        {"TrackEventClass", [](auto& a) { a.TrackEventClass("play_fail", "archer", "class_buy_done", 4); },
         {{"track_class",
           R"({"level":3,"result":"play_fail","class_name":"archer","empire_name":"roman","class_result":"class_buy_done","value":4})"}}},
        {"TrackEventEmpire with level", [](auto& a) { a.TrackEventEmpire("dialog_empire", 1, "roman", "empire_buy_done", 5); },
         {{"track_empire",
           R"({"category":"dialog_empire","level":1,"empire_name":"roman","empire_result":"empire_buy_done","value":1})"}}},
        {"TrackEventEmpire with last level", [](auto& a) { a.TrackEventEmpire("dialog_empire", "viking", "empire_selected", 9); },
         {{"track_empire",
           R"({"category":"dialog_empire","level":3,"empire_name":"viking","empire_result":"empire_selected","value":1})"}}},
        {"TrackEventNotEnoughGems", [](auto& a) { a.TrackEventNotEnoughGems("dialog_shop_booster", "Reinforcements"); },
         {{"track_dialog", R"({"category":"dialog_shop_booster","level":3,"label":"Reinforcements"})"}}},
        {"TrackEventNotEnoughCoins", [](auto& a) { a.TrackEventNotEnoughCoins("dialog_shop_upgrade", "Play Game"); },
         {{"track_dialog", R"({"category":"dialog_shop_upgrade","level":3,"label":"Play Game"})"}}},
        {"TrackEventIAP",
         [](auto& a) { a.TrackEventIAP("dialog_empire", "77", "iap_buy_done", "sink_gem", "source_empire", "roman", 150, "empire_by_hard_currency"); },
         {{"track_iap",
           R"({"id":"77","category":"dialog_empire","result":"iap_buy_done","sink_type":"sink_gem","source_type":"source_empire","product_id":"roman","value":150,"reason":"empire_by_hard_currency"})"}}},
        {"TrackEventSoftCurrency",
         [](auto& a) { a.TrackEventSoftCurrency("scene_menu", "5", "sink_free", "source_coin", 5000, "FTUE_soft_currency"); },
         {{"track_soft_currency",
           R"({"category":"scene_menu","level":3,"id":"5","sink_type":"sink_free","source_type":"source_coin","value":5000,"reason":"FTUE_soft_currency"})"}}},
        {"TrackEventBooster", [](auto& a) { a.TrackEventBooster("scene_playing", "rain_arrow", "booster_used", 1); },
         {{"track_booster",
           R"({"category":"scene_playing","level":3,"booster_name":"rain_arrow","result":"booster_used","value":1})"}}},
        {"TrackEventUpgrade",
         [](auto& a) { a.TrackEventUpgrade("dialog_shop_upgrade", "upgrade_buy_done", "bow_arrow", "sink_coin", "source_upgrade", 2); },
         {{"track_upgrade",
           R"({"category":"dialog_shop_upgrade","upgrade_result":"upgrade_buy_done","upgrade_name":"bow_arrow","empire_name":"roman","level":3,"sink_type":"sink_coin","source_type":"source_upgrade","value":2})"}}},
        {"TrackAd", [](auto& a) { a.TrackAd("dialog_victory", "rewarded", "ad_start"); },
         {{"track_ad", R"({"category":"dialog_victory","ad_format":"rewarded","ad_result":"ad_start"})"}}},
        {"TrackLatency", [](auto& a) { a.TrackLatency(20, 90, 41); },
         {{"track_latency", R"({"min_latency":20,"max_latency":90,"average_latency":41})"}}},
        {"TrackPvpResult lost", [](auto& a) { a.TrackPvpResult(false, 7); },
         {{"pvp_result", R"({"result":"pvp_lose","match":7})"}}},
        {"TrackPvpResult won", [](auto& a) { a.TrackPvpResult(true, 8); },
         {{"pvp_result", R"({"result":"pvp_win","match":8})"}}},
        {"TrackServerLogin", [](auto& a) { a.TrackServerLogin("10.0.0.2", 35); },
         {{"track_server", R"({"server_ip":"10.0.0.2","latency":35})"}}},
        {"TrackEventGemsRewarded", [](auto& a) { a.TrackEventGemsRewarded("dialog_watch_more_gem", "gems_5", 5); },
         {{"track_iap", R"({"id":")" + id +
                            R"(","category":"dialog_watch_more_gem","result":"iap_rewarded","sink_type":"sink_rewarded_ad","source_type":"source_gem","product_id":"gems_5","value":5,"reason":"hard_currency_by_ads"})"}}},
        {"TrackEventGemsBuyCoins", [](auto& a) { a.TrackEventGemsBuyCoins("dialog_shop_coins", "coins_pack_3", 40, 12000); },
         {{"track_iap", R"({"id":")" + id +
                            R"(","category":"dialog_shop_coins","result":"iap_buy_done","sink_type":"sink_gem","source_type":"","product_id":"coins_pack_3","value":40,"reason":"buy_soft_currency_pack_3"})"},
          {"track_soft_currency", R"({"category":"dialog_shop_coins","level":3,"id":")" + id +
                                      R"(","sink_type":"sink_gem","source_type":"source_coin","value":12000,"reason":"buy_soft_currency_pack_3"})"}}},
        {"TrackEventGemsBuyBooster",
         [](auto& a) { a.TrackEventGemsBuyBooster("dialog_shop_booster", "griffon", 30, 2, "booster_by_hard_currency"); },
         {{"track_iap", R"({"id":")" + id +
                            R"(","category":"dialog_shop_booster","result":"iap_buy_done","sink_type":"sink_gem","source_type":"source_booster","product_id":"griffon","value":30,"reason":"booster_by_hard_currency"})"},
          {"track_booster",
           R"({"category":"dialog_shop_booster","level":3,"booster_name":"griffon","result":"booster_buy_done","value":2})"}}},
        {"TrackEventGemsBuyReinforcements",
         [](auto& a) { a.TrackEventGemsBuyReinforcements("dialog_defeat", "991", 20, "reinforcements_by_hard_currency"); },
         {{"track_iap",
           R"({"id":"991","category":"dialog_defeat","result":"iap_buy_done","sink_type":"sink_gem","source_type":"","product_id":"Reinforcements","value":20,"reason":"reinforcements_by_hard_currency"})"}}},
        {"TrackEventCoinBuyUpgrade", [](auto& a) { a.TrackEventCoinBuyUpgrade("dialog_shop_upgrade", "miner_bag", 300, 1); },
         {{"track_soft_currency", R"({"category":"dialog_shop_upgrade","level":3,"id":")" + id +
                                      R"(","sink_type":"sink_coin","source_type":"source_upgrade","value":300,"reason":"upgrade_by_soft_currency"})"},
          {"track_upgrade",
           R"({"category":"dialog_shop_upgrade","upgrade_result":"upgrade_buy_done","upgrade_name":"miner_bag","empire_name":"roman","level":3,"sink_type":"sink_coin","source_type":"source_upgrade","value":1})"}}},
        {"TrackEventCointRewarded", [](auto& a) { a.TrackEventCointRewarded("dialog_watch_more_coin", 250); },
         {{"track_soft_currency", R"({"category":"dialog_watch_more_coin","level":3,"id":")" + id +
                                      R"(","sink_type":"sink_rewarded_ad","source_type":"source_coin","value":250,"reason":"soft_currency_by_ads"})"}}},
        {"TrackEventBoosterRewarded", [](auto& a) { a.TrackEventBoosterRewarded("dialog_level_completed", "healer", 1); },
         {{"track_booster",
           R"({"category":"dialog_level_completed","level":3,"booster_name":"healer","result":"booster_rewarded","value":1})"}}},
    };
    // The cases run in one game without a reset between them, so each is measured from its own
    // starting count.
    for (const EventCase& c : cases) {
        const size_t before = ReadEvents(dir.Path()).size();
        c.run(AnalyticsController::GetInstance());
        // Read straight after the call with no frame stepped: the events must be in the file by
        // the time the facade returns.
        const std::vector<LoggedEvent> sent = EventsAfter(dir.Path(), before);
        // An extra event fails here just as a missing one does. It is an ASSERT because the loop
        // below uses one index for both lists, and it ends the whole test, leaving later cases
        // unrun.
        ASSERT_EQ(sent.size(), c.events.size()) << c.call;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].name, c.events[i].first) << c.call;
            // Compared as text, not as parsed JSON, which is what pins the order of the
            // parameters.
            EXPECT_EQ(sent[i].parameters, c.events[i].second) << c.call;
        }
    }
}

// The click event is preceded by its function-log line, in the engine log and the crash log.
TEST_F(AnalyticsEventsTest, AClickWritesItsFunctionLogLineWithTheCallersFileAndLine) {
    // Made before the call, so that the call's log line falls within the capture.
    Host::LogCapture log;
    // The call and __LINE__ must stay on one source line: the log line names the place of the
    // call, and splitting the two would make the expected number wrong.
    AnalyticsController::GetInstance().TrackEventClick("dialog_pause", "Resume Button"); const int line = __LINE__;
    // The file's name is followed directly by the number, but a directory in front of it would
    // still match, since both checks below look for this text inside the log.
    const std::string expected = "AnalyticsEventsTest.cpp:" + std::to_string(line) + ": TrackEventClick";
    // Exactly one line in the engine log, while the crash log below only has to contain the text.
    EXPECT_EQ(log.Count(expected), 1);
    std::ifstream crash(dir.Path() / "crashlytics.log");
    // Takes in the whole file at once. If it could not be opened the text is empty, and the check
    // below fails instead of passing unnoticed.
    std::string text((std::istreambuf_iterator<char>(crash)), {});
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// A battle's statistics: the play event, then one class event per kind of unit in order of first
// appearance; a battle without allied units sends the play event alone.
TEST_F(AnalyticsEventsTest, ABattlesStatisticsSendThePlayEventThenOneClassEventPerKind) {
    using Engine::Entities::EntityType;
    {
        // Registers itself as the current instance when made. The enclosing block ends its life
        // before the second object is made further down.
        Services::GameplayStatistical stats;
        EXPECT_EQ(Services::GameplayStatistical::Instance(), &stats);
        // A kind is the unit together with how it came, not the unit alone. These four spawns make
        // three kinds: bought swords twice, a recruited archer tower once and a booster's sword
        // once.
        stats.OnSpawn(EntityType::Sword, "class_buy_done");
        stats.OnSpawn(EntityType::ArcherTower, "class_recruited");
        stats.OnSpawn(EntityType::Sword, "class_buy_done");
        stats.OnSpawn(EntityType::Sword, "class_used_booster");
        // Counted after the spawns, so the four events expected below come from OnGameOver alone.
        const size_t before = ReadEvents(dir.Path()).size();
        // The second argument becomes the result in every event; the scene name passed first
        // appears in none of them.
        stats.OnGameOver("scene_playing", "play_completed");
        // Checked while `stats` is still alive, which shows that OnGameOver itself clears the
        // instance and does not leave that to the destructor.
        EXPECT_EQ(Services::GameplayStatistical::Instance(), nullptr);
        const auto sent = EventsAfter(dir.Path(), before);
        // An ASSERT, since the checks below index sent[0] to sent[3].
        ASSERT_EQ(Names(sent), (std::vector<std::string>{"track_play", "track_class", "track_class", "track_class"}));
        EXPECT_EQ(sent[0].parameters, R"({"level":3,"result":"play_completed","empire_name":"roman"})");
        // The first and third spawns fall together here, hence the value 2.
        EXPECT_EQ(sent[1].parameters,
                  R"({"level":3,"result":"play_completed","class_name":"sword","empire_name":"roman","class_result":"class_buy_done","value":2})");
        // Second because the tower appeared before the booster's sword; ArcherTower is written as
        // archer_tower.
        EXPECT_EQ(sent[2].parameters,
                  R"({"level":3,"result":"play_completed","class_name":"archer_tower","empire_name":"roman","class_result":"class_recruited","value":1})");
        // The same unit as in the first class event, kept apart by its different class_result.
        EXPECT_EQ(sent[3].parameters,
                  R"({"level":3,"result":"play_completed","class_name":"sword","empire_name":"roman","class_result":"class_used_booster","value":1})");
    }
    // Gets no OnSpawn call, so there is no kind to report, yet the end of the battle must still be
    // recorded.
    Services::GameplayStatistical empty;
    const size_t before = ReadEvents(dir.Path()).size();
    empty.OnGameOver("scene_playing", "play_fail");
    EXPECT_EQ(Names(EventsAfter(dir.Path(), before)), std::vector<std::string>{"track_play"});
}

// One-off conversions go out once per installation, also across a restart; blank names never.
TEST_F(AnalyticsEventsTest, AConversionIsSentOncePerInstallationAcrossRestarts) {
    // Belongs to the first run; after the restart below the tracker is asked for anew instead of
    // being used through this reference.
    auto& tracking = Module::Tracking();
    size_t before = ReadEvents(dir.Path()).size();
    tracking.TrackConversion("conversion_watch_ad");
    // The repeat within one run must be dropped as well, not just one after a restart.
    tracking.TrackConversion("conversion_watch_ad");
    // Three spaces here and an empty name next: both must be ignored, so the four calls leave a
    // single event.
    tracking.TrackConversion("   ");
    tracking.TrackConversion("");
    auto sent = EventsAfter(dir.Path(), before);
    // Guards the access to sent[0] that follows.
    ASSERT_EQ(Names(sent), std::vector<std::string>{"conversion_watch_ad"});
    // A conversion has no parameters and is written with an empty object, not with empty text.
    EXPECT_EQ(sent[0].parameters, "{}");
    // The names already sent are stored as a JSON array. Neither the repeat nor the blank names
    // may leave an entry, since this list is what the next run goes by.
    EXPECT_EQ(Host::Preferences::GetString("MultiAnalyticsManager_tracked", ""), R"(["conversion_watch_ad"])");

    // The first game must be gone before the second is built. Assigning over `run` alone would
    // construct the new one while the old one still lives, because make_unique finishes before the
    // old pointer is released.
    run.reset();
    // The same directory is what makes this a restart of one installation; a new one would stand
    // for a fresh install.
    run = std::make_unique<GameRun>(dir.Path(), clock);
    ASSERT_TRUE(run->StartUp());
    // Taken again after the second start-up, so that events it may write itself are not counted.
    before = ReadEvents(dir.Path()).size();
    // Known from the stored list, so it writes nothing. The new name after it does go out, which
    // shows that the tracker still sends after a restart.
    Module::Tracking().TrackConversion("conversion_watch_ad");
    Module::Tracking().TrackConversion("conversion_click_reward");
    EXPECT_EQ(Names(EventsAfter(dir.Path(), before)), std::vector<std::string>{"conversion_click_reward"});
    // The new name is added behind the stored one; the list is extended, not started over.
    EXPECT_EQ(Host::Preferences::GetString("MultiAnalyticsManager_tracked", ""),
              R"(["conversion_watch_ad","conversion_click_reward"])");
}

}  // namespace
