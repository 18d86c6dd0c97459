/*
 * Runs the store of upgrades in progress against a fake clock and the stored preferences. An
 * upgrade takes its start from the clock when it is made and works out its end from its hours.
 * Tests add entries straight to the list the store hands out, call Save, and build a second store
 * to read the text back as a later run would. The regular list follows the selected empire's key,
 * and the mercenary list is stored apart from it. Text that does not read in full is also kept
 * under a key ending in .unreadable.
 */
#include "game/manager/DefaultUpgradeSkillsTimingManager.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ShellTest.h"

namespace Ironvale::Testing {
namespace {

using Engine::Entities::EntityType;
using Manager::DefaultUpgradeSkillsTimingManager;
using Manager::StoredTime;

class TimedUpgradesTest : public ShellTest {
protected:
    // Initialize reads the stored lists, so a store made after a Save or a direct SetString sees
    // what the preferences hold at that moment.
    std::unique_ptr<DefaultUpgradeSkillsTimingManager> MakeStore() {
        auto store = std::make_unique<DefaultUpgradeSkillsTimingManager>();
        EXPECT_TRUE(store->Initialize().Result());
        return store;
    }
};

TEST_F(TimedUpgradesTest, AnUpgradeLastsItsHoursToTheMillisecondAndCompletesAtItsEnd) {
    // Level 0 of a skill: (0 + 1) x 120 / 3600 hours, two minutes.
    const UpgradeTimingInfo info(EntityType::Sword, 1, 0, 1 * 120 / 3600.0f);
    EXPECT_EQ(info.startTime, Now());
    // The duration is a float in hours, and 1/30 hour has no exact float: the nearest one is about
    // 120.000006 seconds. The end must still fall on exactly 120 seconds, or the check at the last
    // second would fail.
    EXPECT_EQ(info.endTime - info.startTime, 120 * StoredTime::TicksPerSecond);
    clock->Advance(119s);
    EXPECT_FALSE(info.IsCompleted());
    clock->Advance(1s);
    // The end itself counts as completed: still running at 119 s, done at 120 s.
    EXPECT_TRUE(info.IsCompleted());
    clock->Advance(1s);
    EXPECT_TRUE(info.IsCompleted());
}

TEST_F(TimedUpgradesTest, ListsRoundTripWithTheirStoredTimes) {
    auto store = MakeStore();
    store->GetCurrentUpgradeSkills().emplace_back(EntityType::Archer, 2, 3, 0.5f);
    store->GetMercenaryUpgradeSkills().emplace_back(EntityType::Troll, 0, 1, 4 * 120 / 3600.0f);
    store->Save();
    // One Save writes both lists. Half an hour ends the first upgrade at 14:30, and 4 x 120 / 3600
    // hours, 8 minutes, ends the second at 14:08.
    EXPECT_EQ(Stored("upgrade_info"),
              R"([{"entityType":3,"skillIndex":2,"currentLevel":3,"startTime":"2024-03-10T14:00:00+02:00",)"
              R"("endTime":"2024-03-10T14:30:00+02:00","upgradeTime":0.5}])");
    EXPECT_EQ(Stored("mercenary-upgrade-info"),
              R"([{"entityType":16,"skillIndex":0,"currentLevel":1,"startTime":"2024-03-10T14:00:00+02:00",)"
              R"("endTime":"2024-03-10T14:08:00+02:00","upgradeTime":0.13333334}])");

    // Read back later, in another time zone: the stored end holds, not a new start.
    clock->Advance(29min + 59s);
    clock->SetUtcOffset(-3h);
    auto reloaded = MakeStore();
    ASSERT_EQ(reloaded->GetCurrentUpgradeSkills().size(), 1u);
    const UpgradeTimingInfo& info = reloaded->GetCurrentUpgradeSkills()[0];
    EXPECT_EQ(info.entityType, EntityType::Archer);
    EXPECT_EQ(info.skillIndex, 2);
    EXPECT_EQ(info.currentLevel, 3);
    EXPECT_FLOAT_EQ(info.upgradeTime, 0.5f);
    // The clock is now 29:59 past the start and its zone five hours away, yet the end stays 30
    // minutes after the first start.
    EXPECT_EQ(info.endTime, StoredTime::FromTimePoint(kStart) + 30 * StoredTime::TicksPerMinute);
    EXPECT_FALSE(info.IsCompleted());
    clock->Advance(1s);
    EXPECT_TRUE(info.IsCompleted());
    ASSERT_EQ(reloaded->GetMercenaryUpgradeSkills().size(), 1u);
    EXPECT_EQ(reloaded->GetMercenaryUpgradeSkills()[0].entityType, EntityType::Troll);
}

TEST_F(TimedUpgradesTest, AbsentEmptyOrBlankListsReadEmpty) {
    // An empty object counts as an empty list here, although an object with content is unreadable
    // in a later test.
    for (const char* text : {"", "   ", "\n\t", "[]", "{}"}) {
        Host::Preferences::SetString("upgrade_info", text);
        EXPECT_TRUE(MakeStore()->GetCurrentUpgradeSkills().empty()) << '"' << text << '"';
    }
    Host::Preferences::DeleteKey("upgrade_info");
    EXPECT_TRUE(MakeStore()->GetCurrentUpgradeSkills().empty());
}

TEST_F(TimedUpgradesTest, EachEmpireHasItsListAndSwitchingKeepsTheOldOneStored) {
    Module::Empire().SetValue("base");
    auto store = MakeStore();
    store->GetCurrentUpgradeSkills().emplace_back(EntityType::Sword, 0, 0, 1.0f);
    store->Save();

    struct Case {
        const char* empire;
        const char* key;
    };
    const Case cases[] = {{"roman", "upgrade_info_roman"},   {"viking", "upgrade_info_viking"},
                          {"japan", "upgrade_info_japan"},   {"egypt", "upgrade_info_egypt"},
                          {"mongolia", "upgrade_info_mongolia"}, {"atlantis", "upgrade_info"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empire);
        Module::Empire().SetValue(c.empire);
        // Of these names "atlantis" alone falls back to upgrade_info, where the sword upgrade
        // saved before the loop is waiting, hence 1; the others start with nothing stored.
        EXPECT_EQ(store->GetCurrentUpgradeSkills().size(), std::string(c.key) == "upgrade_info" ? 1u : 0u);
        store->GetCurrentUpgradeSkills().emplace_back(EntityType::Giant, 3, 0, 1.0f);
        store->Save();
        EXPECT_NE(Stored(c.key).find(R"("entityType":6)"), std::string::npos);
    }
    // The basic army's list kept its own upgrade and got the one added under "atlantis".
    Module::Empire().SetValue("base");
    EXPECT_EQ(store->GetCurrentUpgradeSkills().size(), 2u);
    Module::Empire().SetValue("roman");
    EXPECT_EQ(store->GetCurrentUpgradeSkills().size(), 1u);
    EXPECT_EQ(store->GetMercenaryUpgradeSkills().size(), 0u);

    // Destroy stops following the empire.
    store->Destroy();
    Module::Empire().SetValue("viking");
    EXPECT_EQ(store->GetCurrentUpgradeSkills().size(), 1u);
    EXPECT_EQ(store->GetCurrentUpgradeSkills()[0].entityType, EntityType::Giant);
}

TEST_F(TimedUpgradesTest, ATrialNeverSavesOneEmpiresListUnderAnothersKey) {
    Module::Empire().SetValue("base");
    auto store = MakeStore();
    store->GetCurrentUpgradeSkills().emplace_back(EntityType::Sword, 0, 0, 1.0f);
    store->Save();
    // A trial switches the selected empire without an empire change event.
    Record::SetTrialEmpire("japan");
    Record::SetIsTrial(true);
    // Save has to write under the key its list was loaded from. Taking the key from the selected
    // empire at this moment would put the basic army's sword upgrade into upgrade_info_japan.
    store->Save();
    Record::SetIsTrial(false);
    EXPECT_FALSE(Host::Preferences::HasKey("upgrade_info_japan"));
    EXPECT_NE(Stored("upgrade_info").find(R"("entityType":2)"), std::string::npos);
}

// A text that is no list starts empty; a list whose upgrades do not read keeps none of them.
// Either way the text is kept and one line says so.
TEST_F(TimedUpgradesTest, AnUnreadableListStartsEmptyAndIsKept) {
    const char* cases[] = {
        R"([{"entityType":2,"skillIndex":0)",
        R"({"entityType":2})",
        R"([{"entityType":2,"startTime":"yesterday","endTime":"2024-03-10T14:00:00+02:00"}])",
        R"([{"entityType":"Sword","skillIndex":"first"}])",
    };
    // A mercenary list that reads, so the one log line counted below can only concern
    // upgrade_info.
    Host::Preferences::SetString("mercenary-upgrade-info", "[]");
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Host::LogCapture log;
        Host::Preferences::DeleteKey("upgrade_info.unreadable");  // each case as the first
        Host::Preferences::SetString("upgrade_info", text);
        auto store = MakeStore();
        EXPECT_TRUE(store->GetCurrentUpgradeSkills().empty());
        EXPECT_EQ(Stored("upgrade_info.unreadable"), text);
        EXPECT_EQ(log.Count("is unreadable") + log.Count("was mended on load"), 1);
    }
}

TEST_F(TimedUpgradesTest, UpgradesThatNameNoSkillOrRepeatOneAreDroppedAndTheRestKept) {
    const UpgradeTimingInfo good(EntityType::Sword, 1, 0, 0.1f);
    const UpgradeTimingInfo mercenary(EntityType::Troll, 3, 2, 0.1f);
    // Replaces just the type and the skill index in a valid upgrade's JSON, so an entry is dropped
    // for those values and not for its times.
    auto with = [](UpgradeTimingInfo info, int type, int index) {
        Host::Json::OrderedJson json = info.ToJson();
        json["entityType"] = type;
        json["skillIndex"] = index;
        return Host::Json::Dump(json);
    };
    // Eight entries: the valid one, types 99 and 7, skill indexes 4 and -1 outside 0 to 3, the
    // valid one again, a plain string and the mercenary.
    const std::string text = "[" + Host::Json::Dump(good.ToJson()) + "," + with(good, 99, 0) + "," +
                             with(good, 7, 0) + "," + with(good, 2, 4) + "," + with(good, 2, -1) + "," +
                             Host::Json::Dump(good.ToJson()) + ",\"x\"," + Host::Json::Dump(mercenary.ToJson()) + "]";
    Host::Preferences::SetString("upgrade_info", text);
    Host::Preferences::SetString("mercenary-upgrade-info", "[]");
    Host::LogCapture log;
    auto store = MakeStore();
    ASSERT_EQ(store->GetCurrentUpgradeSkills().size(), 2u);
    EXPECT_EQ(store->GetCurrentUpgradeSkills()[0].entityType, EntityType::Sword);
    // The first and the last of the eight remain, in their order; a mercenary type is accepted in
    // the regular list too.
    EXPECT_EQ(store->GetCurrentUpgradeSkills()[1].entityType, EntityType::Troll);
    EXPECT_EQ(log.Count("was mended on load"), 1);
    EXPECT_EQ(Stored("upgrade_info.unreadable"), text);
}

}  // namespace
}  // namespace Ironvale::Testing
