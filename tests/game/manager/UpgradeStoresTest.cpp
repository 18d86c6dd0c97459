/*
 * Covers three stores that keep levels and counts in the preferences: soldier upgrades by empire,
 * mercenary upgrades, and boosters. Tests put text in the preferences or start without it, make
 * and initialize a store, change it, then compare the stored JSON or read it with a second store.
 * A level list has four whole numbers, one for each skill. Records that do not fit are mended on
 * load, and the text as it was found goes under the key with .unreadable added. The regular store
 * looks at the selected empire when it is called, not when it is made.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ShellTest.h"
#include "game/MercenaryUpgradeManager.h"
#include "game/manager/DefaultBoosterStoreManager.h"
#include "game/manager/DefaultUpgradeManager.h"

namespace Ironvale::Testing {
namespace {

using Engine::Entities::BoosterType;
using Engine::Entities::EntityType;

class UpgradeStoresTest : public ShellTest {
protected:
    // A second call gives a new store that loads the preferences afresh, which is how the tests
    // see what a later run would see.
    std::shared_ptr<Manager::DefaultUpgradeManager> MakeUpgrades() {
        auto store = std::make_shared<Manager::DefaultUpgradeManager>(data);
        EXPECT_TRUE(store->Initialize().Result());
        return store;
    }
    std::shared_ptr<Manager::DefaultBoosterStoreManager> MakeBoosters() {
        auto store = std::make_shared<Manager::DefaultBoosterStoreManager>(data);
        EXPECT_TRUE(store->Initialize().Result());
        return store;
    }
};

TEST_F(UpgradeStoresTest, FirstRunHasNoLevelsAndWritesNothing) {
    auto upgrades = MakeUpgrades();
    auto boosters = MakeBoosters();
    for (const char* empire : {"base", "roman", "viking", "japan", "egypt", "mongolia"}) {
        Record::SetSelectedEmpire(empire);
        EXPECT_TRUE(upgrades->GetSkills().empty()) << empire;
        EXPECT_EQ(upgrades->GetTotalSkill(EntityType::Sword), 0);
    }
    EXPECT_TRUE(upgrades->GetMercenarySkills().empty());
    for (int b = 0; b <= 9; ++b) EXPECT_EQ(boosters->GetBoosterValue(BoosterType(b)), 0);
    EXPECT_TRUE(boosters->GetBoosters().empty());
    // Looking up absent levels and counts must have no side effect: a lookup that inserted zeros
    // and saved them would leave one of these keys behind.
    for (const char* key : {"upgrade_manager", "roman_upgrade_manager", "booster_manager"})
        EXPECT_FALSE(Host::Preferences::HasKey(key)) << key;
}

TEST_F(UpgradeStoresTest, UpgradeSkillStoresFourLevelsUnderTheEmpiresKey) {
    struct Case {
        const char* empire;
        const char* key;
    };
    // The basic empire's key has no prefix, and an empty name is treated as the basic empire; the
    // others put their name in front.
    const Case cases[] = {{"base", "upgrade_manager"},           {"", "upgrade_manager"},
                          {"roman", "roman_upgrade_manager"},    {"viking", "viking_upgrade_manager"},
                          {"japan", "japan_upgrade_manager"},    {"egypt", "egypt_upgrade_manager"},
                          {"mongolia", "mongolia_upgrade_manager"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empire);
        // The first two cases share a key, so without the wipe the second would find Sword at
        // [0,0,2,0] and go on from there.
        Host::Preferences::DeleteAll();
        auto upgrades = MakeUpgrades();
        Record::SetSelectedEmpire(c.empire);
        upgrades->UpgradeSkill(EntityType::Sword, 2);
        EXPECT_EQ(Stored(c.key), R"({"SkillList":{"Sword":[0,0,1,0]}})");
        upgrades->UpgradeSkill(EntityType::Sword, 2);
        upgrades->UpgradeSkill(EntityType::Giant, 0);
        // A call adds one level at the index given: Sword's index 2 goes 0, 1, 2, and Giant gets
        // its own list, filled up with zeros.
        EXPECT_EQ(Stored(c.key), R"({"SkillList":{"Sword":[0,0,2,0],"Giant":[1,0,0,0]}})");
        EXPECT_EQ(upgrades->GetTotalSkill(EntityType::Sword), 2);
        // A new store finds the same levels, so UpgradeSkill saves by itself and needs no separate
        // Save.
        EXPECT_EQ(MakeUpgrades()->GetSkills().at(EntityType::Giant), (std::vector<int32_t>{1, 0, 0, 0}));
    }
}

TEST_F(UpgradeStoresTest, EmpiresKeepSeparateLevelsAndAnUnknownOneUsesTheBasicRecord) {
    auto upgrades = MakeUpgrades();
    Record::SetSelectedEmpire("roman");
    upgrades->UpgradeSkill(EntityType::Archer, 1);
    Record::SetSelectedEmpire("base");
    EXPECT_TRUE(upgrades->GetSkills().empty());
    upgrades->UpgradeSkill(EntityType::Archer, 3);
    Host::LogCapture log;
    Record::SetSelectedEmpire("atlantis");
    // An unknown name reads the basic record, [0,0,0,1] with a total of 1, and not the roman one,
    // whose level is at index 1.
    EXPECT_EQ(upgrades->GetTotalSkill(EntityType::Archer), 1);
    EXPECT_EQ(upgrades->GetSkills().at(EntityType::Archer), (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_GE(log.Count("atlantis"), 1);
    // Four skills make 0 to 3 the valid indexes; one outside must throw rather than grow the list.
    EXPECT_THROW(upgrades->UpgradeSkill(EntityType::Archer, 4), std::out_of_range);
    EXPECT_THROW(upgrades->UpgradeSkill(EntityType::Archer, -1), std::out_of_range);
}

TEST_F(UpgradeStoresTest, ShortStoredListsReadWithZerosAndUnreadableRecordsStartEmpty) {
    Host::Preferences::SetString("upgrade_manager", R"({"SkillList":{"Spear":[2]}})");
    Host::Preferences::SetString("roman_upgrade_manager", R"({"SkillList":{"Dragon":[1,1,1,1]}})");
    Host::Preferences::SetString("viking_upgrade_manager", R"({"SkillList":{"Sword":[1,"x",0,0]}})");
    Host::Preferences::SetString("japan_upgrade_manager", R"({"SkillList":{"Sword":[3,0,0,0]}})");
    // Set up before the store is made, because the mending lines are written during the load.
    Host::LogCapture log;
    auto upgrades = MakeUpgrades();
    EXPECT_EQ(upgrades->GetSkills().at(EntityType::Spear), (std::vector<int32_t>{2, 0, 0, 0}));
    upgrades->UpgradeSkill(EntityType::Spear, 3);
    // The purchase works on the filled-up list: [2] was read as [2,0,0,0], and index 3 then goes
    // to 1.
    EXPECT_EQ(Stored("upgrade_manager"), R"({"SkillList":{"Spear":[2,0,0,1]}})");
    // An unknown type is dropped and a level that is no number reads 0; both texts are kept.
    Record::SetSelectedEmpire("roman");
    EXPECT_TRUE(upgrades->GetSkills().empty());
    Record::SetSelectedEmpire("viking");
    EXPECT_EQ(upgrades->GetSkills().at(EntityType::Sword), (std::vector<int32_t>{1, 0, 0, 0}));
    for (const char* empire : {"roman", "viking"})
        EXPECT_TRUE(Host::Preferences::HasKey(std::string(empire) + "_upgrade_manager.unreadable")) << empire;
    Record::SetSelectedEmpire("japan");
    EXPECT_EQ(upgrades->GetTotalSkill(EntityType::Sword), 3);
    // One line per mended record: the short list, the unknown type, the bad level.
    EXPECT_EQ(log.Count("was mended on load"), 3);
}

// Stored level lists of both stores are mended on load: one log line per record, the old text
// kept, and every type that reads left with exactly four whole levels.
TEST_F(UpgradeStoresTest, StoredLevelListsThatAreShortLongOfTheWrongKindOrNameUnknownTypesAreMended) {
    struct Case {
        const char* name;
        const char* levels;  // the stored map of lists
        std::vector<int32_t> sword;  // empty: no levels for the swordsman
        bool mended;
    };
    // An empty list can be filled and gives four zeros, but a string or an object in place of a
    // list drops the type altogether. Inside a list a bad level becomes 0 and leaves the others
    // alone: [1,"x",2.5,-3] reads [1,0,0,0], and 9999999999 does not fit an int32_t. A longer list
    // keeps its first four levels. Other upper or lower case in a name is no reason to mend.
    const Case cases[] = {
        {"as written", R"({"Sword":[1,2,3,4]})", {1, 2, 3, 4}, false},
        {"names in any case", R"({"sWORD":[1,0,0,2]})", {1, 0, 0, 2}, false},
        {"short", R"({"Sword":[2]})", {2, 0, 0, 0}, true},
        {"empty list", R"({"Sword":[]})", {0, 0, 0, 0}, true},
        {"long", R"({"Sword":[1,2,3,4,5,6]})", {1, 2, 3, 4}, true},
        {"levels of the wrong kind", R"({"Sword":[1,"x",2.5,-3]})", {1, 0, 0, 0}, true},
        {"a level too large", R"({"Sword":[1,0,0,9999999999]})", {1, 0, 0, 0}, true},
        {"a list of the wrong kind", R"({"Sword":"3"})", {}, true},
        {"an object for a list", R"({"Sword":{"a":1}})", {}, true},
        {"an unknown type", R"({"Dragon":[1,1,1,1],"Sword":[0,0,1,0]})", {0, 0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        for (const bool mercenary : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mercenary ? " (mercenaries)" : ""));
            Host::Preferences::DeleteAll();
            const std::string key = mercenary ? "mercenary-upgrade-manager" : "upgrade_manager";
            // The map of lists is the whole record for mercenaries but sits under SkillList in the
            // regular store.
            const std::string text = mercenary ? std::string(c.levels) : std::string(R"({"SkillList":)") + c.levels + "}";
            Host::Preferences::SetString(key, text);
            Host::LogCapture log;
            Manager::SkillLevels levels;
            // Both owners are declared outside the branches so that the store behind the plain
            // pointer lives for the whole pass; one of the two stays empty.
            std::unique_ptr<MercenaryUpgradeManager> mercenaries;
            std::shared_ptr<Manager::DefaultUpgradeManager> regular;
            Manager::UpgradeManager* store = nullptr;
            if (mercenary) {
                mercenaries = std::make_unique<MercenaryUpgradeManager>(data);
                EXPECT_TRUE(mercenaries->Initialize().Result());
                store = mercenaries.get();
            } else {
                regular = MakeUpgrades();
                store = regular.get();
            }
            // The comparisons with end() need GetSkills to give the same map on each call, since
            // iterators of two different maps cannot be compared.
            auto it = store->GetSkills().find(EntityType::Sword);
            if (c.sword.empty()) {
                EXPECT_TRUE(it == store->GetSkills().end());
            } else {
                ASSERT_TRUE(it != store->GetSkills().end());
                EXPECT_EQ(it->second, c.sword);
            }
            EXPECT_EQ(store->GetSkills().size(), c.sword.empty() ? 0u : 1u);
            EXPECT_EQ(log.Count("was mended on load"), c.mended ? 1 : 0);
            EXPECT_EQ(Host::Preferences::GetString(key + ".unreadable", ""), c.mended ? text : "");
            // A purchase raises the level it names, and the stored text is the mended one.
            store->UpgradeSkill(EntityType::Sword, 3);
            // A type without levels starts from four zeros. For the long list, [1,2,3,4] becomes
            // [1,2,3,5], a total of 11.
            std::vector<int32_t> expected = c.sword.empty() ? std::vector<int32_t>{0, 0, 0, 0} : c.sword;
            ++expected[3];
            EXPECT_EQ(store->GetSkills().at(EntityType::Sword), expected);
            EXPECT_EQ(store->GetTotalSkill(EntityType::Sword), expected[0] + expected[1] + expected[2] + expected[3]);
            if (mercenary) {
                // Doubled braces in the format stand for single ones, giving {"Sword":[1,2,3,5]}.
                // The name is written in its normal spelling even where it was stored as sWORD.
                EXPECT_EQ(Stored(key), fmt::format(R"({{"Sword":[{}]}})", fmt::join(expected, ",")));
            }
        }
    }
}

TEST_F(UpgradeStoresTest, MercenaryLevelsAreStoredByTheirStoreAndSeenAtOnce) {
    auto upgrades = MakeUpgrades();
    Manager::UpgradeManager* regular = upgrades.get();
    MercenaryUpgradeManager mercenaries(data);
    // The constructor already registers the object, before Initialize. The latest one made takes
    // over, as the last check of this test shows.
    EXPECT_EQ(MercenaryUpgradeManager::Instance(), &mercenaries);
    EXPECT_TRUE(mercenaries.Initialize().Result());
    EXPECT_TRUE(mercenaries.GetSkills().empty());

    mercenaries.UpgradeSkill(EntityType::Werewolf, 2);
    EXPECT_EQ(Stored("mercenary-upgrade-manager"), R"({"Werewolf":[0,0,1,0]})");
    EXPECT_EQ(mercenaries.GetTotalSkill(EntityType::Werewolf), 1);
    // The regular store sees the new level in the same run.
    EXPECT_EQ(regular->GetMercenarySkills().at(EntityType::Werewolf), (std::vector<int32_t>{0, 0, 1, 0}));
    // The mercenary store gives its levels through GetSkills; the call that works on the regular
    // store throws here.
    EXPECT_THROW(mercenaries.GetMercenarySkills(), std::logic_error);

    MercenaryUpgradeManager again(data);
    EXPECT_TRUE(again.Initialize().Result());
    EXPECT_EQ(again.GetSkills().at(EntityType::Werewolf), (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_EQ(MercenaryUpgradeManager::Instance(), &again);
}

TEST_F(UpgradeStoresTest, UnreadableMercenaryLevelsStartEmpty) {
    // The text breaks off in the middle of a list, so no level is taken from it, but the cut text
    // itself is kept.
    Host::Preferences::SetString("mercenary-upgrade-manager", R"({"Werewolf":[1,)");
    MercenaryUpgradeManager mercenaries(data);
    EXPECT_TRUE(mercenaries.Initialize().Result());
    EXPECT_TRUE(mercenaries.GetSkills().empty());
    EXPECT_EQ(Stored("mercenary-upgrade-manager.unreadable"), R"({"Werewolf":[1,)");
    EXPECT_TRUE(MakeUpgrades()->GetMercenarySkills().empty());
}

TEST_F(UpgradeStoresTest, BoosterCountsNeverGoBelowZero) {
    struct Case {
        const char* name;
        const char* stored;
        int32_t after;
        const char* storedAfter;
    };
    // With nothing to take, TakeBooster leaves the record as it is: no entry of 0 is added to {},
    // and a stored -1 stays -1 although GetBoosterValue reports 0.
    const Case cases[] = {
        {"never added", "{}", 0, "{}"},
        {"three owned", R"({"BoosterList":{"Ambush":3}})", 2, R"({"BoosterList":{"Ambush":2}})"},
        {"none left", R"({"BoosterList":{"Ambush":0}})", 0, R"({"BoosterList":{"Ambush":0}})"},
        {"a stored debt", R"({"BoosterList":{"Ambush":-1}})", 0, R"({"BoosterList":{"Ambush":-1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::Preferences::SetString("booster_manager", c.stored);
        auto boosters = MakeBoosters();
        boosters->TakeBooster(BoosterType::Ambush);
        EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), c.after);
        EXPECT_EQ(Stored("booster_manager"), c.storedAfter);
    }
}

TEST_F(UpgradeStoresTest, AddBoosterCountsUpAndSaves) {
    auto boosters = MakeBoosters();
    boosters->AddBooster(BoosterType::Griffon);
    boosters->AddBooster(BoosterType::Griffon);
    boosters->AddBooster(BoosterType::MinerHarder);
    // Types are not written in the order they were added: Griffon came first but stands second.
    EXPECT_EQ(Stored("booster_manager"), R"({"BoosterList":{"MinerHarder":1,"Griffon":2}})");
    auto reloaded = MakeBoosters();
    EXPECT_EQ(reloaded->GetBoosterValue(BoosterType::Griffon), 2);
    reloaded->TakeBooster(BoosterType::Griffon);
    reloaded->TakeBooster(BoosterType::Griffon);
    // Two were stored, so this third take finds none and must not go to -1.
    reloaded->TakeBooster(BoosterType::Griffon);
    EXPECT_EQ(reloaded->GetBoosterValue(BoosterType::Griffon), 0);
}

TEST_F(UpgradeStoresTest, AnUnreadableBoosterRecordStartsEmpty) {
    Host::Preferences::SetString("booster_manager", R"({"BoosterList":{"Ambush":"two"}})");
    auto boosters = MakeBoosters();
    EXPECT_EQ(boosters->GetBoosterValue(BoosterType::Ambush), 0);
    EXPECT_EQ(Stored("booster_manager.unreadable"), R"({"BoosterList":{"Ambush":"two"}})");
    // The count that did not read is 0, so one added booster makes it 1, and the main key holds a
    // readable record again.
    boosters->AddBooster(BoosterType::Ambush);
    EXPECT_EQ(Stored("booster_manager"), R"({"BoosterList":{"Ambush":1}})");
}

}  // namespace
}  // namespace Ironvale::Testing
