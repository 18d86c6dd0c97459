// Balance records bound from JSON: the binding rules, the unit-type names, the plan and mode
// tables, the booster and gift-track tables, and the checks that keep bad remote tables out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/BalanceTestKit.h"
#include "engine/BattleTestKit.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/strategy/BalanceTable.h"
#include "engine/strategy/booster/BoosterConfig.h"
#include "engine/strategy/level/EnemyStrategy.h"
#include "engine/strategy/level/LevelModeConfig.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "engine/strategy/provider/MagicMinion.h"
#include "engine/strategy/provider/MineCreator.h"
#include "engine/strategy/subscription/DefaultVipManager.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

using Engine::Entities::BoosterType;
using Engine::Entities::EntityType;
using Engine::Manager::IDBooster;
using Engine::Strategy::BindRecord;
using Engine::Strategy::Booster::BoosterConfig;
using Engine::Strategy::Level::EnemyConfig;
using Engine::Strategy::Level::EnemyStrategy;
using Engine::Strategy::Level::LevelMode;
using Engine::Strategy::Level::LevelModeConfig;
using Engine::Strategy::Provider::EntityCreator;
using Engine::Strategy::Provider::MagicMinion;
using Engine::Strategy::Provider::MineCreator;
using Engine::Strategy::Subscription::DefaultVipManager;
using Engine::Strategy::Subscription::ElementReward;
using Engine::Strategy::Subscription::SubscriptionType;
using Host::Json::BindError;
using Host::Json::Parse;

namespace {

// The record name passed here is the first part of the paths that BindError reports, so failures
// expected below read "sword.time" or "sword.type", whatever type the JSON itself names.
EntityCreator Creator(const std::string& json) { return BindRecord<EntityCreator>(Parse(json), "sword"); }

// The path of the BindError that `read` raises, or "<none>".
template <typename F>
std::string FailingPath(F read) {
    // Two failures are told apart: a field the binder refuses gives its own path, while text that
    // is not valid JSON has no field to name and gives "<parse>". An exception of another kind is
    // not caught here and fails the calling test.
    try {
        read();
    } catch (const BindError& error) {
        return error.Path();
    } catch (const Host::Json::ParseError&) {
        return "<parse>";
    }
    return "<none>";
}

}  // namespace

// One row holds the text of a record and the value expected from its getters. A number missing
// from the text is expected as 0 and a missing damage list as empty, so a default that changes in
// the record breaks these rows.
TEST(EntityCreator, KeysMatchWithoutLetterCaseUnknownOnesAreIgnoredAbsentOnesAreEmpty) {
    struct Case {
        const char* json;
        int health;
        std::vector<int32_t> damage;
        int charge;
        float move, attack;
        int range, cost;
        float time;
    };
    // The third row nests a "health" inside the unknown member "extra": health must stay 0, since
    // unknown members are skipped whole and not searched. The last row writes "health" twice, 5
    // and then 9, and the later value counts.
    const Case cases[] = {
        {R"({"type":"Sword","health":150,"damage":[12,18],"damage_charge":12,"speed_move":1.25,"speed_attack":0.9,
             "range":1,"cost":125,"time":8})",
         150, {12, 18}, 12, 1.25f, 0.9f, 1, 125, 8.0f},
        {R"({"TYPE":"Sword","Health":7,"DAMAGE_CHARGE":3,"Speed_Move":2,"cost":1,"Time":2})", 7, {}, 3, 2, 0, 0, 1, 2},
        {R"({"type":"Sword","armour":99,"nickname":"x","damage":[1,2],"extra":{"health":3}} )", 0, {1, 2}, 0, 0, 0, 0,
         0, 0},
        {R"({"type":"Sword"})", 0, {}, 0, 0, 0, 0, 0, 0},
        {R"({"type":"Sword","health":5,"health":9})", 9, {}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::optional<EntityCreator> creator(Creator(c.json));
        EXPECT_EQ(creator->Type(), EntityType::Sword);
        EXPECT_EQ(creator->Health(), c.health);
        EXPECT_EQ(creator->Damage(), c.damage);
        EXPECT_EQ(creator->DamageCharge(), c.charge);
        EXPECT_FLOAT_EQ(creator->SpeedMove(), c.move);
        EXPECT_FLOAT_EQ(creator->SpeedAttack(), c.attack);
        EXPECT_EQ(creator->Range(), c.range);
        EXPECT_EQ(creator->Cost(), c.cost);
        EXPECT_FLOAT_EQ(creator->Time(), c.time);
    }
    // Whole seconds only: a fraction is no training time; a known key of the wrong kind is no
    // unknown member.
    EXPECT_EQ(FailingPath([] { Creator(R"({"type":"Sword","time":7.5})"); }), "sword.time");
    // An object under an unknown key is skipped, as in the third row above, but under "health" it
    // is an error: the key is known, so its value must be a number.
    EXPECT_EQ(FailingPath([] { Creator(R"({"type":"Sword","health":{"value":3}})"); }), "sword.health");
}

// The names are checked by two routes, through a bound record and through ParseType directly, so
// that both keep accepting the same spellings.
TEST(EntityCreator, TheSixteenTypeNamesAndNothingElse) {
    const std::pair<const char*, EntityType> names[] = {
        {"Statue", EntityType::Statue},       {"Miner", EntityType::Miner},     {"Sword", EntityType::Sword},
        {"Archer", EntityType::Archer},       {"ArcherTower", EntityType::ArcherTower}, {"Spear", EntityType::Spear},
        {"Wizard", EntityType::Wizard},       {"Giant", EntityType::Giant},     {"Minion", EntityType::Minion},
        {"Boss", EntityType::Boss},           {"Healer", EntityType::Healer},   {"SpearLegend", EntityType::SpearLegend},
        {"Catapult", EntityType::Catapult},   {"Minotaur", EntityType::Minotaur}, {"Troll", EntityType::Troll},
        {"Werewolf", EntityType::Werewolf},
    };
    for (auto [name, type] : names) {
        // The raw string ends just after the opening quote of the value, and the appended text
        // closes the quote and the object: for Sword this makes {"type":"Sword"}.
        EXPECT_EQ(Creator(std::string(R"({"type":")") + name + "\"}").Type(), type) << name;
        EXPECT_EQ(EntityCreator::ParseType(name), type);
    }
    // Letter case counts in the names (only keys are matched without it); Mine and Unknown are
    // types without a record; a number is no name; no type at all builds nothing.
    for (const char* json : {R"({"type":"sword"})", R"({"type":"SWORD"})", R"({"type":"Mine"})", R"({"type":"Unknown"})",
                             R"({"type":""})", R"({"type":"Sword "})", R"({"health":5})", R"({"type":null})",
                             R"({"type":2})"})
        EXPECT_EQ(FailingPath([&] { Creator(json); }), "sword.type") << json;
}

TEST(EntityCreator, TrainButtonNumbersAndTheLastDamagePairOfAMergedRecord) {
    // The index in this array is the button number. Numbers 1 to 10 have a unit type; 0 and 11 are
    // the first numbers outside that range, and both must give Unknown and not a neighbouring
    // type.
    const EntityType buttons[] = {EntityType::Unknown,  EntityType::Miner,  EntityType::Sword,    EntityType::Archer,
                                  EntityType::Spear,    EntityType::Wizard, EntityType::Giant,    EntityType::Catapult,
                                  EntityType::Minotaur, EntityType::Troll,  EntityType::Werewolf, EntityType::Unknown};
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(EntityCreator::ConvertToEntityType(i), buttons[i]) << i;
    // A negative number also has to come back as Unknown, so the conversion must check its lower
    // bound before it uses the number as an index.
    EXPECT_EQ(EntityCreator::ConvertToEntityType(-1), EntityType::Unknown);

    // The last two values of the list are kept, so a record whose lists were joined by a merge
    // uses the pair added last: [10,12,30,40] gives 30 and 40, and [1,2,3] gives 2 and 3. Lists
    // with fewer than two values stay as they are, the empty one included.
    const std::pair<const char*, std::vector<int32_t>> damages[] = {
        {"[10,12]", {10, 12}}, {"[10,12,30,40]", {30, 40}}, {"[1,2,3]", {2, 3}}, {"[5]", {5}}, {"[]", {}}};
    for (const auto& [json, pair] : damages)
        EXPECT_EQ(Creator(std::string(R"({"type":"Sword","damage":)") + json + "}").Damage(), pair) << json;
}

TEST(MineAndMinionRecords, BindByTheirKeys) {
    // MAX_GOLD is in capitals to show that these records follow the same key rule as units, and
    // the unknown "x" must not stop the binding. Some getters differ in name from their keys:
    // "gold_dig" is read by GoldEachDig and "time_dig" by TimeForEachDig.
    const MineCreator mine = BindRecord<MineCreator>(
        Parse(R"({"MAX_GOLD":3000,"max_miner":3,"bag_gold":40,"gold_dig":8,"time_dig":1.5,"x":1})"), "mine");
    EXPECT_EQ(mine.MaxGold(), 3000);
    EXPECT_EQ(mine.MaxMiner(), 3);
    EXPECT_EQ(mine.BagGold(), 40);
    EXPECT_EQ(mine.GoldEachDig(), 8);
    EXPECT_FLOAT_EQ(mine.TimeForEachDig(), 1.5f);
    const MagicMinion minion = BindRecord<MagicMinion>(Parse(R"({"Minion":3})"), "magic_minion");
    EXPECT_EQ(minion.Minion(), 3);
    // The text above has no delay, so this checks the default of 0 and not a bound value.
    EXPECT_EQ(minion.Delay(), 0);
}

// What counts is the total, not whether some entry is above zero: {1, -1} adds up to 0 and gives
// no reinforcement, while a single 1 in the last of seven places is enough.
TEST(EnemyStrategy, ReinforcementIsAPositiveSum) {
    const std::pair<std::vector<int32_t>, bool> cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, false}, {{}, false}, {{1, -1}, false}, {{0, 0, 3}, true}, {{0, 0, 0, 0, 0, 0, 1}, true}};
    for (const auto& [reinforcements, had] : cases) {
        // The reinforcement list is the one argument that changes between cases; the empty soldier
        // and skill lists and the zero times must not affect the answer.
        EnemyStrategy plan(1, "dual", {}, {}, reinforcements, 0, 0);
        EXPECT_EQ(plan.IsHadReinforcement(), had) << ::testing::PrintToString(reinforcements);
    }
}

TEST(EnemyConfig, ReadsPlansInLevelOrderAndRefusesTablesTheControllersCannotUse) {
    // The second plan is deliberately uneven: its keys mix letter case, it has no mode, skills or
    // reinforcements, and it lists six soldier counts where the first lists seven. Both must be
    // accepted.
    const EnemyConfig config = EnemyConfig::Read(
        R"({"Levels":[{"level":1,"mode":"dual","soldiers":[3,2,0,0,0,0,0],"skills":[0,1],"reinforcements":[],
                       "attack_time":0,"attack_delay":0,"note":"x"},
                      {"LEVEL":9,"soldiers":[3,4,1,0,0,0],"Attack_Time":2,"attack_delay":30.5}]})");
    // This has to stop the test on failure, because the next line takes the element at index 1.
    ASSERT_EQ(config.LevelEnenyStrategys().size(), 2u);
    const EnemyStrategy& second = config.LevelEnenyStrategys()[1];
    EXPECT_EQ(second.Level(), 9) << "kept as written, never used to find the plan";
    EXPECT_EQ(second.Mode(), "");
    // Six counts are kept as six: the list is not padded with a zero to the length of the first
    // plan.
    EXPECT_EQ(second.Soldiers(), (std::vector<int32_t>{3, 4, 1, 0, 0, 0}));
    EXPECT_EQ(second.AttackTime(), 2);
    EXPECT_FLOAT_EQ(second.AttackDelay(), 30.5f);

    // A valid soldiers member is spliced into the rows that test some other field. Without it a
    // row could fail for its missing soldiers and not for the field its path names.
    const std::string plan = R"("soldiers":[2,2,0,0,0,0,0])";
    // A missing, empty or wrongly typed list is reported as "levels"; deeper faults carry the
    // zero-based plan index, and a bad entry its own index too. A list of the wrong length is
    // named as a whole: three soldiers, or eight skills. The row with "many" writes soldiers
    // twice, and the later, wrong value counts. 3000000000 does not fit in 32 signed bits, whose
    // largest value is 2147483647, so it must be refused and not wrapped. The last text is cut off
    // before its closing brackets.
    const std::pair<std::string, std::string> bad[] = {
        {"[]", "(root)"},
        {R"({"levels":[]})", "levels"},
        {R"({})", "levels"},
        {R"({"levels":{}})", "levels"},
        {R"({"levels":[{)" + plan + R"(},{"soldiers":[1,2,3]}]})", "levels[1].soldiers"},
        {R"({"levels":[{"soldiers":[2,2,0,-1,0,0,0]}]})", "levels[0].soldiers[3]"},
        {R"({"levels":[{)" + plan + R"(,"reinforcements":[0,-2]}]})", "levels[0].reinforcements[1]"},
        {R"({"levels":[{)" + plan + R"(,"skills":[0,0,0,0,0,0,0,1]}]})", "levels[0].skills"},
        {R"({"levels":[{)" + plan + R"(,"skills":[0,-3]}]})", "levels[0].skills[1]"},
        {R"({"levels":[{)" + plan + R"(,"attack_time":-1}]})", "levels[0].attack_time"},
        {R"({"levels":[{)" + plan + R"(,"attack_delay":-0.5}]})", "levels[0].attack_delay"},
        {R"({"levels":[{)" + plan + R"(,"soldiers":"many"}]})", "levels[0].soldiers"},
        {R"({"levels":[{"soldiers":[2,2,0,0,0,0,3000000000]}]})", "levels[0].soldiers[6]"},
        {R"({"levels":[{)" + plan + R"(} )", "<parse>"},
    };
    // The read is wrapped in a lambda so that the exception is raised inside FailingPath, where it
    // is caught, and not while the arguments are being evaluated.
    for (const auto& [text, path] : bad) EXPECT_EQ(FailingPath([&] { EnemyConfig::Read(text); }), path) << text;
}

// An asked level of 0 stands for the battle's current level, and a level past the table falls back
// to its last plan.
TEST(EnemyConfig, PlanOfLevelOneTheLastLevelAndPastTheEnd) {
    BalanceTest::FakePreload preload;
    std::vector<EnemyStrategy> plans;
    // Plan number i also carries i as its level, so the level read back from a returned plan tells
    // which of the 120 was picked.
    for (int i = 1; i <= 120; ++i) plans.emplace_back(i, "dual", std::vector<int32_t>(7, i), std::vector<int32_t>{}, std::vector<int32_t>{}, 0, 0.0f);
    preload.config = EnemyConfig(plans);
    BattleTest::World w;
    // The flag says whether the lookup had to fall back from past the end of the table, which is
    // the case that must leave a log line.
    struct Case {
        int32_t current, asked, plan;
        bool logged;
    };
    // With current 12, asking 0 or 12 both give plan 12. Asking -3 gives plan 1 and not the plan
    // of the current level 5. Level 120 is the last valid one and stays silent; current 121 with 0
    // asked, and 500 asked outright, both give plan 120 and are logged.
    for (Case c : {Case{1, 0, 1, false}, Case{1, 1, 1, false}, Case{12, 0, 12, false}, Case{12, 12, 12, false},
                   Case{120, 0, 120, false}, Case{5, -3, 1, false}, Case{121, 0, 120, true}, Case{3, 500, 120, true}}) {
        // The capture is made anew for each case and before the manager, so its count starts at
        // zero and covers whatever the manager logs from its construction on.
        Host::LogCapture log;
        // A new manager per case matters as well: the message is limited to one per manager, so a
        // shared one would stay silent in the second of the two logged cases.
        Engine::Manager::DefaultLevelManager level(w.hub.get(), preload, {}, c.current);
        EXPECT_EQ(level.GetEnemyStrategy(c.asked).Level(), c.plan) << c.current << " " << c.asked;
        // The same question is put again on purpose. The plan must not change, and the count below
        // proves that the second fallback adds no second line.
        EXPECT_EQ(level.GetEnemyStrategy(c.asked).Level(), c.plan);
        // One line per battle, naming the table and the field.
        EXPECT_EQ(log.Count("\"enemy_strategy\" levels"), c.logged ? 1 : 0);
    }
}

TEST(LevelModeConfig, EveryModeAndADefenceLevelInBothLists) {
    // Level 5 stands in both lists to fix which one wins: it must come out as Defense. The key
    // "Defense" is capitalised and still has to match, whereas the list "other" is no known mode,
    // so its level 3 stays Dual.
    const LevelModeConfig config = LevelModeConfig::Read(
        R"({"level_mode":{"Defense":[5,7],"boss":[5,10],"other":[3]},"x":1})");
    const std::pair<int32_t, LevelMode> cases[] = {{5, LevelMode::Defense}, {7, LevelMode::Defense},
                                                   {10, LevelMode::Boss},   {3, LevelMode::Dual},
                                                   {0, LevelMode::Dual},    {121, LevelMode::Dual}};
    for (auto [level, mode] : cases) EXPECT_EQ(config.GetLevelMode(level), mode) << level;
    // A config that was never read from text must answer too, with Dual for a level that the table
    // above calls Defense.
    EXPECT_EQ(LevelModeConfig().GetLevelMode(5), LevelMode::Dual);
    // A missing "level_mode" is accepted and leaves the levels Dual. This differs from
    // EnemyConfig, which refuses a table without its levels.
    EXPECT_EQ(LevelModeConfig::Read("{}").GetLevelMode(10), LevelMode::Dual);
    // Level numbers start at 1, so the 0 is refused. The path points at index 1, the second entry,
    // because the 10 before it is valid.
    EXPECT_EQ(FailingPath([] { LevelModeConfig::Read(R"({"level_mode":{"boss":[10,0]}})"); }), "level_mode.boss[1]");
    EXPECT_EQ(FailingPath([] { LevelModeConfig::Read(R"({"level_mode":[7]})"); }), "level_mode");
}

TEST(BoosterConfig, ExactTypeNamesEffectKindsAndTargets) {
    // The three records cover two types, with Griffon written twice. Keys vary in letter case,
    // while the type names have to be spelled exactly, as the refused "griffon" further down
    // shows.
    const BoosterConfig config = BoosterConfig::Read(R"({"BOOSTERS":[
        {"type":"Griffon","name":"a","price":10,"elements":[{"id":"provider","target":"Giant","amount":3}]},
        {"type":"SwordRage","name":"b","price":5,"elements":[{"ID":"speed_attack","Target":"Sword","amount":50,"time_effect":20}]},
        {"type":"Griffon","name":"c","price":12,"x":true}]})");
    ASSERT_EQ(config.EntityBoosters().size(), 2u);
    EXPECT_EQ(config.Find(BoosterType::Griffon)->Name(), "c") << "a later record of a type replaces an earlier one";
    EXPECT_EQ(config.Find(BoosterType::Griffon)->Price(), 12);
    // A type without a record gives a null pointer and not an empty booster, so a caller must
    // check the result before using it.
    EXPECT_EQ(config.Find(BoosterType::Ambush), nullptr);
    // The element is taken with at(), so a record that lost its elements raises an exception here
    // and does not read past the end of the list.
    const auto& rage = config.Find(BoosterType::SwordRage)->Elements().at(0);
    // The element keeps its id as text; turning it into an IDBooster is a separate step, tested
    // next.
    EXPECT_EQ(rage.id, "speed_attack");
    EXPECT_EQ(rage.time_effect, 20);

    // Matching is exact, so "Damage" with a capital is Unknown although "damage" is known. Text
    // that does not match is no error at this point: it yields Unknown and leaves the caller to
    // deal with it.
    const std::pair<const char*, IDBooster> ids[] = {
        {"speed_dig", IDBooster::SpeedDig},   {"speed_attack", IDBooster::SpeedAttack}, {"provider", IDBooster::Provider},
        {"defense", IDBooster::Defense},      {"damage", IDBooster::Damage},           {"health", IDBooster::Health},
        {"laser_attack", IDBooster::LaserAttack}, {"speed_training", IDBooster::SpeedTraining},
        {"ambush", IDBooster::Ambush},        {"Damage", IDBooster::Unknown},          {"", IDBooster::Unknown}};
    for (auto [text, id] : ids) EXPECT_EQ(Engine::Strategy::Booster::ConvertToIDBooster(text), id) << text;
    // Booster targets are a smaller set than the unit names of EntityCreator. Minion and Catapult
    // are good names for a balance record, yet as a target they give Unknown.
    const std::pair<const char*, EntityType> targets[] = {
        {"Miner", EntityType::Miner},   {"Sword", EntityType::Sword},   {"Archer", EntityType::Archer},
        {"Spear", EntityType::Spear},   {"Wizard", EntityType::Wizard}, {"Giant", EntityType::Giant},
        {"Statue", EntityType::Statue}, {"ArcherTower", EntityType::ArcherTower}, {"Boss", EntityType::Boss},
        {"SpearLegend", EntityType::SpearLegend}, {"Healer", EntityType::Healer},
        {"Minion", EntityType::Unknown}, {"Catapult", EntityType::Unknown}, {"giant", EntityType::Unknown}};
    for (auto [text, type] : targets) EXPECT_EQ(Engine::Strategy::Booster::ConvertToEntityType(text), type) << text;

    // The form of the path depends on how far reading got. A type that is not recognised can be
    // named by its place alone, as in "boosters[1].type"; once the type is known, later faults are
    // reported under it, as in "Griffon.price".
    const std::pair<const char*, const char*> bad[] = {
        {R"({"boosters":[{"type":"griffon"}]})", "boosters[0].type"},
        {R"({"boosters":[{"type":"Griffon"},{"type":"Dragon"}]})", "boosters[1].type"},
        {R"({"boosters":[{"type":"Griffon","price":-1}]})", "Griffon.price"},
        {R"({"boosters":[{"type":"Healer","elements":[{"amount":-5}]}]})", "Healer.elements[0].amount"},
        {R"({"boosters":[{"type":"Healer","elements":[{"time_effect":-5}]}]})", "Healer.elements[0].time_effect"},
    };
    for (auto [text, path] : bad) EXPECT_EQ(FailingPath([&] { BoosterConfig::Read(text); }), path) << text;
}

TEST(GiftTrackRewards, RewardKindsBoosterNamesAndColumns) {
    // Exactly "gem" and "gold" are currencies, and other text counts as a booster name.
    // MinerHarder is also the fallback value, given for the currencies and for names that match no
    // booster, such as "griffon" or "Gem". Code that uses the booster type must therefore look at
    // the reward kind first.
    const std::tuple<const char*, Engine::Strategy::Subscription::RewardType, BoosterType> lines[] = {
        {"gem", Engine::Strategy::Subscription::RewardType::Gem, BoosterType::MinerHarder},
        {"gold", Engine::Strategy::Subscription::RewardType::Gold, BoosterType::MinerHarder},
        {"Griffon", Engine::Strategy::Subscription::RewardType::Booster, BoosterType::Griffon},
        {"Training", Engine::Strategy::Subscription::RewardType::Booster, BoosterType::Training},
        {"griffon", Engine::Strategy::Subscription::RewardType::Booster, BoosterType::MinerHarder},
        {"Gem", Engine::Strategy::Subscription::RewardType::Booster, BoosterType::MinerHarder},
    };
    for (auto [reward, kind, booster] : lines) {
        ElementReward line(reward, 5);
        EXPECT_EQ(line.GetRewardType(), kind) << reward;
        EXPECT_EQ(line.GetBoosterType(), booster) << reward;
    }
    // The vip column stands first in the text and normal second, yet both are looked up by type
    // below, so the order of the columns must not matter.
    const auto config = DefaultVipManager::VipConfig::Read(R"({"subscriptions":[
        {"type":"vip","elements":[{"reward":"gem","amount":5}]},
        {"type":"normal","elements":[{"Reward":"Griffon","Amount":1},{"reward":"gold","amount":1000}]}]})");
    const auto& normal = config.vipRewards().at(SubscriptionType::Normal);
    // The line count is asserted before the first line is read by index.
    ASSERT_EQ(normal.Elements().size(), 2u);
    EXPECT_EQ(normal.Elements()[0].GetBoosterType(), BoosterType::Griffon);
    EXPECT_EQ(config.vipRewards().at(SubscriptionType::Vip).Elements()[0].Amount(), 5);

    // Both columns are required: with normal alone the whole table is refused, under the path
    // "subscriptions". Column names are exact, so "VIP" is an error at its index. A fault inside a
    // recognised column is reported under the column's name, as in "vip.elements[0].amount".
    const std::pair<const char*, const char*> bad[] = {
        {R"({"subscriptions":[{"type":"normal"}]})", "subscriptions"},
        {R"({"subscriptions":[{"type":"normal"},{"type":"VIP"}]})", "subscriptions[1].type"},
        {R"({"subscriptions":[{"type":"normal"},{"type":"vip","elements":[{"reward":"gem","amount":-5}]}]})",
         "vip.elements[0].amount"},
    };
    for (auto [text, path] : bad)
        EXPECT_EQ(FailingPath([&] { DefaultVipManager::VipConfig::Read(text); }), path) << text;
}
