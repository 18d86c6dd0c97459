// The balance data shipped with the game: the enemy plans against the level modes and the armies,
// the template paths of the factories, and the booster amounts in the units the battle reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/entities/EntitiesPath.h"
#include "engine/manager/IControlManager.h"
#include "engine/strategy/booster/BoosterConfig.h"
#include "engine/strategy/level/EnemyStrategy.h"
#include "engine/strategy/level/LevelModeConfig.h"
#include "engine/strategy/provider/EntityProvider.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "engine/strategy/subscription/DefaultVipManager.h"
#include "game/manager/DefaultPreloadManager.h"
#include "game/manager/NullConfigManager.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"

using Engine::Entities::EntityType;
using Engine::Manager::IDBooster;
using Engine::Strategy::Level::EnemyConfig;
using Engine::Strategy::Level::LevelMode;
using Engine::Strategy::Level::LevelModeConfig;
using Engine::Strategy::Provider::EntityProvider;
using Ironvale::Manager::DefaultPreloadManager;

namespace {

// Order matters: the skill check pairs kEmpires[t] with kSkillTables[t], so "base" goes with
// entity_skills_lang and "roman" with roman_entity_skills. An empire added here needs its skill
// table at the same index.
const char* const kEmpires[] = {"base", "roman", "viking", "japan", "egypt", "mongolia"};
const char* const kSkillTables[] = {"entity_skills_lang", "roman_entity_skills",  "viking_entity_skills",
                                    "japan_entity_skills", "egypt_entity_skills", "mongolia_entity_skills"};
// The index is the soldier slot of a plan: slot 0 counts miners, 1 swordsmen, 4 wizards, 5 giants
// and 6 minions. The tests that use bare slot numbers rely on this order.
const EntityType kSlots[] = {EntityType::Miner,  EntityType::Sword, EntityType::Archer, EntityType::Spear,
                             EntityType::Wizard, EntityType::Giant, EntityType::Minion};

// Templates the unit, projectile and effect issues have still to add. The test lists what is
// missing and fails only when a path is malformed or missing and not listed here: remove a line
// when its template lands; once the list is empty every path must name a template.
constexpr const char* kNotYetLanded = R"(
Prefabs/Entities/Miner Prefabs/Entities/Sword Prefabs/Entities/Archer Prefabs/Entities/Spear
Prefabs/Entities/Wizard Prefabs/Entities/Giant Prefabs/Entities/ArcherTower Prefabs/Entities/Minion
Prefabs/Entities/Boss Prefabs/Entities/Healer Prefabs/Entities/SpearLegend Prefabs/Entities/Statue
Prefabs/Entities/Rome/Miner Prefabs/Entities/Rome/Sword Prefabs/Entities/Rome/Archer Prefabs/Entities/Rome/Spear
Prefabs/Entities/Rome/Wizard Prefabs/Entities/Rome/Giant Prefabs/Entities/Rome/ArcherTower
Prefabs/Entities/Rome/Minion Prefabs/Entities/Rome/Boss Prefabs/Entities/Rome/Healer
Prefabs/Entities/Rome/SpearLegend Prefabs/Entities/Rome/Statue Prefabs/Entities/Rome/Catapult
Prefabs/Entities/Viking/Miner Prefabs/Entities/Viking/Sword Prefabs/Entities/Viking/Archer
Prefabs/Entities/Viking/Spear Prefabs/Entities/Viking/Wizard Prefabs/Entities/Viking/Giant
Prefabs/Entities/Viking/ArcherTower Prefabs/Entities/Viking/Minion Prefabs/Entities/Viking/Boss
Prefabs/Entities/Viking/Healer Prefabs/Entities/Viking/SpearLegend Prefabs/Entities/Viking/Statue
Prefabs/Entities/Japan/Miner Prefabs/Entities/Japan/Sword Prefabs/Entities/Japan/Archer
Prefabs/Entities/Japan/Spear Prefabs/Entities/Japan/Wizard Prefabs/Entities/Japan/Giant
Prefabs/Entities/Japan/ArcherTower Prefabs/Entities/Japan/Minion Prefabs/Entities/Japan/Boss
Prefabs/Entities/Japan/Healer Prefabs/Entities/Japan/SpearLegend Prefabs/Entities/Japan/Statue
Prefabs/Entities/Egypt/Miner Prefabs/Entities/Egypt/Sword Prefabs/Entities/Egypt/Archer
Prefabs/Entities/Egypt/Spear Prefabs/Entities/Egypt/Wizard Prefabs/Entities/Egypt/Giant
Prefabs/Entities/Egypt/ArcherTower Prefabs/Entities/Egypt/Minion Prefabs/Entities/Egypt/Boss
Prefabs/Entities/Egypt/Healer Prefabs/Entities/Egypt/SpearLegend Prefabs/Entities/Egypt/Statue
Prefabs/Entities/Mongolia/Miner Prefabs/Entities/Mongolia/Sword Prefabs/Entities/Mongolia/Archer
Prefabs/Entities/Mongolia/Spear Prefabs/Entities/Mongolia/Wizard Prefabs/Entities/Mongolia/Giant
Prefabs/Entities/Mongolia/ArcherTower Prefabs/Entities/Mongolia/Minion Prefabs/Entities/Mongolia/Boss
Prefabs/Entities/Mongolia/Healer Prefabs/Entities/Mongolia/SpearLegend Prefabs/Entities/Mongolia/Statue
Prefabs/Entities/Minotaur Prefabs/Entities/Troll Prefabs/Entities/Werewolf
Prefabs/Entities/Viking/Axe Prefabs/Entities/Arrow Prefabs/Entities/CatapultProjectile Prefabs/Entities/Healee
Prefabs/Entities/LaserRay Prefabs/Entities/Japan/Arrow Prefabs/Entities/Magic
)";

// Reads a table from the Configs resources as text. A missing table is recorded as a failure, yet
// "{}" is returned so that the reader still gets a JSON object and the test can go on to its own
// checks.
std::string Shipped(const std::string& name) {
    auto text = Host::Resources::LoadText("Configs/" + name);
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("{}");
}

// Loads the shipped tables anew for each test, since gtest builds a fresh fixture object every
// time. The tests only read what SetUp has filled in.
class ShippedData : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Log::SetConsoleEnabled(false);
        // The config manager is initialised first, because BuildCreatorConfig is handed it for
        // every empire below.
        Ironvale::Manager::ServiceUtils::InitConfigManager(config);
        plans = EnemyConfig::Read(Shipped("enemy_strategy"));
        modes = LevelModeConfig::Read(Shipped("level_mode"));
        // One creator table per empire, keyed by the names in kEmpires. The tests look them up
        // with operator[], which would insert a null pointer for a name not built here.
        for (const char* empire : kEmpires)
            creators[empire] = DefaultPreloadManager::BuildCreatorConfig(config, empire);
    }
    void TearDown() override { Host::Log::SetConsoleEnabled(true); }

    /// The enemy army of a level: egyptian on the multiples of 5, otherwise roman.
    static const EntityProvider::PathTable& EnemyArmy(int level) {
        return EntityProvider::PathsOfEmpire(level % 5 == 0 ? "egypt" : "roman");
    }

    Ironvale::Manager::NullConfigManager config;
    EnemyConfig plans;
    LevelModeConfig modes;
    std::map<std::string, std::shared_ptr<const Ironvale::UI::CreatorConfig>> creators;
};

// Tells whether the table has an entry for the type. Only the key is compared; whether the path
// leads to a template is the business of the template path test.
bool HasPath(const EntityProvider::PathTable& table, EntityType type) {
    return std::any_of(table.begin(), table.end(), [type](const auto& entry) { return entry.first == type; });
}

}  // namespace

TEST_F(ShippedData, APlanForEachOfTheHundredAndTwentyLevelsInItsMode) {
    const auto& levels = plans.LevelEnenyStrategys();
    // An ASSERT, because the loop below indexes the plans up to levels[119] and must not start on
    // a shorter list.
    ASSERT_EQ(levels.size(), 120u);
    // Indexed by the numeric value of LevelMode, so the order of the names must follow that of the
    // enumerators.
    const char* names[] = {"dual", "defense", "boss"};
    int defence = 0, boss = 0;
    for (int level = 1; level <= 120; ++level) {
        SCOPED_TRACE(level);
        // Levels count from 1 and the vector from 0: level 1 is levels[0], level 120 is
        // levels[119].
        const auto& plan = levels[level - 1];
        // The mode comes from the level_mode table and the plan from enemy_strategy. Comparing the
        // two below catches a change made in only one of them.
        const LevelMode mode = modes.GetLevelMode(level);
        EXPECT_EQ(plan.Level(), level);
        EXPECT_EQ(plan.Mode(), names[int(mode)]);
        // Stops the test on a wrong slot count, since slots 0 to 6 are read directly in the checks
        // that follow.
        ASSERT_EQ(plan.Soldiers().size(), 7u);
        EXPECT_EQ(plan.Soldiers()[6], 0) << "minions are summoned, never trained";
        EXPECT_GT(plan.Soldiers()[1], 0) << "every army has swordsmen";
        if (mode == LevelMode::Defense) {
            ++defence;
            EXPECT_EQ(plan.Soldiers()[0], 0) << "a defence enemy has no miners";
            EXPECT_GE(plan.AttackTime(), 2);
            EXPECT_GT(plan.AttackDelay(), 0);
            EXPECT_FALSE(plan.IsHadReinforcement());
        } else {
            // The comparison adds 1 on a boss level and 0 otherwise, as this branch handles every
            // mode except defence.
            boss += mode == LevelMode::Boss;
            EXPECT_GE(plan.Soldiers()[0], 3);
            EXPECT_EQ(plan.AttackTime(), 0);
            // Equality checks both directions: level 6 must have no reinforcement and level 8 must
            // have one. Level 7 is a defence level and takes the other branch.
            EXPECT_EQ(plan.IsHadReinforcement(), level >= 8);
        }
        if (level <= 10) {
            EXPECT_EQ(plan.Soldiers()[4], 0) << "no mages in the first ten levels";
            EXPECT_EQ(plan.Soldiers()[5], 0) << "no giants in the first ten levels";
        }
        // Level 1 has nothing before it. For level 2 the comparison is levels[1] against
        // levels[0], hence the index level - 2.
        if (level > 1) {
            const auto& before = levels[level - 2].Skills();
            for (size_t i = 0; i < plan.Skills().size(); ++i)
                EXPECT_GE(plan.Skills()[i], before[i]) << "skill points never go down, slot " << i;
        }
    }
    // The totals guard the level_mode table as a whole: 12 defence and 12 boss levels leave 96 of
    // the 120 in neither mode.
    EXPECT_EQ(defence, 12);
    EXPECT_EQ(boss, 12);
    EXPECT_EQ(modes.GetLevelMode(10), LevelMode::Boss);
    EXPECT_EQ(modes.GetLevelMode(7), LevelMode::Defense);
    EXPECT_EQ(modes.GetLevelMode(120), LevelMode::Boss);
}

TEST_F(ShippedData, EveryPlanNamesOnlyKindsItsEnemyArmyAndEveryPlayerTableHave) {
    std::vector<Engine::Strategy::Skill::SkillConfig> skillTables;
    // Read once before the level loop, in the order of kSkillTables, so that index t below selects
    // both the table and its empire.
    for (const char* table : kSkillTables) skillTables.push_back(Engine::Strategy::Skill::SkillConfig::Read(Shipped(table)));
    const auto& levels = plans.LevelEnenyStrategys();
    for (int level = 1; level <= 120; ++level) {
        SCOPED_TRACE(level);
        const auto& plan = levels[level - 1];
        // Soldiers and reinforcements share the slot layout of kSlots, so one loop checks both.
        for (const auto* army : {&plan.Soldiers(), &plan.Reinforcements()})
            for (size_t slot = 0; slot < army->size(); ++slot) {
                // A zero count fields no unit, so the slot needs neither a path nor a creator
                // record.
                if ((*army)[slot] == 0) continue;
                // Guards the kSlots lookup below: a non-zero count in an eighth slot would read
                // past the end of the seven entries.
                ASSERT_LT(slot, 7u);
                EXPECT_TRUE(HasPath(EnemyArmy(level), kSlots[slot])) << "slot " << slot;
                // Both sides are configured from the player's table, the reinforcements also
                // come to the player: every empire needs the record.
                for (const char* empire : kEmpires)
                    EXPECT_NE(creators[empire]->GetEntityCreator(kSlots[slot]), nullptr) << empire << " " << slot;
            }
        // The boss has no soldier slot in kSlots, so the loop above cannot cover it and its path
        // and records are checked here.
        if (modes.GetLevelMode(level) == LevelMode::Boss) {
            EXPECT_TRUE(HasPath(EnemyArmy(level), EntityType::Boss));
            for (const char* empire : kEmpires) EXPECT_NE(creators[empire]->GetEntityCreator(EntityType::Boss), nullptr);
        }
        // The enemy's skill slots take their skills from the player's empire table.
        for (size_t slot = 0; slot < plan.Skills().size(); ++slot) {
            // A slot without skill points asks for no skill, so the tables may lack its record.
            if (plan.Skills()[slot] == 0) continue;
            for (size_t t = 0; t < std::size(kSkillTables); ++t) {
                // The same slot can stand for a different unit when the player is roman, so the
                // type is worked out per table. The std::string wrapper makes == compare the text;
                // two plain char pointers would compare addresses.
                const EntityType type =
                    Engine::Strategy::Skill::DefaultSkillManager::EnemySkillSlotType(slot, std::string(kEmpires[t]) == "roman");
                EXPECT_NE(skillTables[t].Find(type), nullptr) << kSkillTables[t] << " slot " << slot;
            }
        }
    }
}

TEST_F(ShippedData, EveryTemplatePathIsWellFormedAndMissingOnlyWhileItsIssueIsOpen) {
    std::set<std::string> allowed;
    std::istringstream list(kNotYetLanded);
    // Extraction with >> splits at any white space, so the line breaks and spacing inside the list
    // carry no meaning.
    for (std::string path; list >> path;) allowed.insert(path);
    std::vector<std::string> paths;
    for (const char* empire : kEmpires)
        for (const auto& [type, path] : EntityProvider::PathsOfEmpire(empire)) paths.push_back(path);
    // These paths belong to no single empire table, so they are added to those gathered per
    // empire. Duplicates are harmless, as the set below removes them.
    for (const auto& [type, path] : Engine::Entities::EntitiesPath::Paths()) paths.push_back(path);
    // regex_match must cover the whole path and the empire folder is optional:
    // Prefabs/Entities/Sword and Prefabs/Entities/Rome/Sword pass, while
    // Prefabs/Entities/rome/Sword fails on its lower-case folder.
    const std::regex form(R"(Prefabs/Entities/((Rome|Viking|Japan|Egypt|Mongolia)/)?[A-Z][A-Za-z]+)");
    std::set<std::string> missing;
    for (const std::string& path : std::set<std::string>(paths.begin(), paths.end())) {
        EXPECT_TRUE(std::regex_match(path, form)) << "malformed: " << path;
        // Absence and damage are treated apart. An absent file is tolerated if listed, but a file
        // that exists has to load, whether it is listed or not.
        if (!std::filesystem::exists(Host::Resources::FilePath(path, ".json"))) {
            missing.insert(path);
            EXPECT_TRUE(allowed.count(path)) << "no template at " << path;
        } else {
            EXPECT_NE(Host::Resources::LoadTemplate(path), nullptr) << "does not load: " << path;
        }
    }
    std::string report;
    for (const auto& path : missing) report += "\n  " + path;
    // Printed on a passing run too, so the remaining work stays visible without failing the test.
    std::cout << missing.size() << " of " << std::set<std::string>(paths.begin(), paths.end()).size()
              << " templates not yet there:" << report << std::endl;
    // A stale list entry only produces a reminder; it does not fail the test.
    for (const auto& path : allowed)
        if (!missing.count(path)) std::cout << "landed, remove from the list: " << path << std::endl;
}

TEST_F(ShippedData, BoosterAmountsAreInTheUnitsTheBattleReads) {
    const auto boosters = Engine::Strategy::Booster::BoosterConfig::Read(Shipped("entity_booster_lang"));
    ASSERT_EQ(boosters.EntityBoosters().size(), 10u);
    for (const auto& [type, booster] : boosters.EntityBoosters()) {
        SCOPED_TRACE(booster.Name());
        EXPECT_GT(booster.Price(), 0);
        ASSERT_FALSE(booster.Elements().empty());
        for (const auto& element : booster.Elements()) {
            // The element's id text is turned into the enum that decides every check below, so an
            // unknown id ends the test at once.
            const IDBooster id = Engine::Strategy::Booster::ConvertToIDBooster(element.id);
            ASSERT_NE(id, IDBooster::Unknown) << element.id;
            switch (id) {
                // Factors: 2 is twice as fast or as hard.
                case IDBooster::SpeedDig:
                case IDBooster::SpeedAttack:
                case IDBooster::Damage:
                    // The narrow range catches mixed units: a percentage such as 50 entered as a
                    // factor exceeds 4 and fails.
                    EXPECT_GE(element.amount, 2);
                    EXPECT_LE(element.amount, 4);
                    break;
                // Percentages.
                case IDBooster::Defense:
                case IDBooster::SpeedTraining:
                    // Both bounds are exclusive: 99 passes, while 0 and 100 fail.
                    EXPECT_GT(element.amount, 0);
                    EXPECT_LT(element.amount, 100);
                    break;
                // Amounts of the other boosters have no range here, but their duration and target
                // are still checked below.
                default:
                    break;
            }
            const bool timed = id == IDBooster::SpeedDig || id == IDBooster::SpeedAttack || id == IDBooster::Defense ||
                               id == IDBooster::Damage || id == IDBooster::LaserAttack || id == IDBooster::SpeedTraining;
            // Works both ways: a timed booster without a duration fails, and so does an instant
            // one that carries a duration.
            EXPECT_EQ(element.time_effect > 0, timed);
            if (id == IDBooster::SpeedTraining) {
                EXPECT_EQ(element.target, "Miner") << "read under the miner";
            }
            // These boosters act on a kind of unit, so their target must convert to a known type.
            // Others may have a target that does not convert.
            if (timed || id == IDBooster::Provider || id == IDBooster::Ambush) {
                EXPECT_NE(Engine::Strategy::Booster::ConvertToEntityType(element.target), EntityType::Unknown);
            }
        }
    }
}

TEST_F(ShippedData, GiftTrackColumnsPayGoldGemsOrNamedBoosters) {
    // The rewards are read through the manager itself, built on the fixture's config, so this test
    // covers its loading as well as the data.
    Engine::Strategy::Subscription::DefaultVipManager vip(config);
    for (auto column : {Engine::Strategy::Subscription::SubscriptionType::Normal,
                        Engine::Strategy::Subscription::SubscriptionType::Vip}) {
        const auto& elements = vip.GetVipReward(column).Elements();
        // Without this an empty column would pass, since the loop would check nothing.
        ASSERT_FALSE(elements.empty());
        for (const auto& line : elements) {
            EXPECT_GT(line.Amount(), 0);
            // Only a booster reward has to name something parseable; ParseBoosterType returns an
            // empty optional for a name it does not know. Other rewards are checked by amount
            // alone.
            if (line.GetRewardType() == Engine::Strategy::Subscription::RewardType::Booster) {
                EXPECT_TRUE(Engine::Strategy::Booster::ParseBoosterType(line.Reward()).has_value()) << line.Reward();
            }
        }
    }
}
