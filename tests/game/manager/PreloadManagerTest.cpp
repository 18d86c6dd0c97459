// The preload service: the creator tables of every empire with the mercenaries merged in, the
// fallback to the shipped tables when a remote one does not read, and the start-up steps.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/manager/DefaultLevelManager.h"
#include "engine/strategy/skill/DefaultSkillManager.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/Record.h"
#include "game/manager/DefaultPreloadManager.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/json/Json.h"
#include "tests/game/manager/ShellTest.h"

using Engine::Entities::EntityType;
using Engine::Strategy::Provider::EntityProvider;
using Ironvale::Manager::ConfigManager;
using Ironvale::Manager::DefaultPreloadManager;
using Ironvale::Manager::NullConfigManager;
using Ironvale::Manager::ServiceUtils;

namespace {

const char* const kEmpires[] = {"base", "roman", "viking", "japan", "egypt", "mongolia"};

/// The shipped defaults, with remote values in front of chosen keys; counts whole-text reads.
class RemoteConfig final : public ConfigManager {
public:
    RemoteConfig() { ServiceUtils::InitConfigManager(defaults); }

    // Only GetString looks here; the numeric, bool and key-config getters answer from defaults
    // whatever this map holds.
    std::map<std::string, std::string, std::less<>> remote;
    // Counts GetString calls by key, whichever side answers. So size() is the number of different
    // tables asked for, and a value of 2 means that one table was read twice.
    std::map<std::string, int, std::less<>> reads;

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    Host::WallClock::TimePoint Timestamp() override { return defaults.Timestamp(); }
    void SetDefaultInt(std::string_view k, int32_t v) override { defaults.SetDefaultInt(k, v); }
    void SetDefaultFloat(std::string_view k, float v) override { defaults.SetDefaultFloat(k, v); }
    void SetDefaultString(std::string_view k, std::string_view v) override { defaults.SetDefaultString(k, v); }
    void SetDefaultBool(std::string_view k, bool v) override { defaults.SetDefaultBool(k, v); }
    bool GetBool(std::string_view k) override { return defaults.GetBool(k); }
    int32_t GetInt(std::string_view k) override { return defaults.GetInt(k); }
    float GetFloat(std::string_view k) override { return defaults.GetFloat(k); }
    // An entry in remote wins even when its text is empty, because find decides and not the
    // content. This is how a test can serve an empty table instead of getting the shipped text
    // back.
    std::string GetString(std::string_view k) override {
        ++reads[std::string(k)];
        auto it = remote.find(k);
        return it != remote.end() ? it->second : defaults.GetString(k);
    }
    int32_t GetIntFromKeyConfig(std::string_view c, std::string_view k) override {
        return defaults.GetIntFromKeyConfig(c, k);
    }
    float GetFloatFromKeyConfig(std::string_view c, std::string_view k) override {
        return defaults.GetFloatFromKeyConfig(c, k);
    }
    std::optional<std::string> GetStringFromKeyConfig(std::string_view c, std::string_view k) override {
        return defaults.GetStringFromKeyConfig(c, k);
    }
    std::vector<int32_t> GetIntArrayFromKeyConfig(std::string_view c, std::string_view k) override {
        return defaults.GetIntArrayFromKeyConfig(c, k);
    }

private:
    NullConfigManager defaults;
};

class PreloadTest : public Ironvale::Testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Tests below set this value to mongolia and egypt, and it is reached through a static
        // call and not through the fixture. Setting it here gives each test the same start.
        Ironvale::Module::Empire().SetValue("base");
    }

    /// Runs PreloadConfig, then InitEmpire, to the end.
    void Preload(DefaultPreloadManager& preload, const std::string& empire) {
        // Neither task moves on by itself: RunUntil drives the frames until the task is done or
        // its limit of 20 is reached. The ASSERTs need a function that returns void, and on
        // failure they leave this helper, not the calling test.
        auto config = preload.PreloadConfig();
        ASSERT_TRUE(driver.RunUntil([&] { return config.IsCompleted(); }, 20));
        config.Result();
        auto init = preload.InitEmpire(empire);
        ASSERT_TRUE(driver.RunUntil([&] { return init.IsCompleted(); }, 20));
        init.Result();
    }

    std::shared_ptr<RemoteConfig> remote = std::make_shared<RemoteConfig>();
    Host::HeadlessDriver driver;
};

int BalanceErrors(const Host::LogCapture& log) { return log.Count("[Balance]"); }

}  // namespace

// One log capture spans both halves of the test: the creator tables built directly for six
// empires, then a full preload for base. The zero counts therefore cover the tables read by either
// half.
TEST_F(PreloadTest, EveryShippedTableBindsThroughTheRealLoaders) {
    Host::LogCapture log;
    for (const char* empire : kEmpires) {
        SCOPED_TRACE(empire);
        auto config = DefaultPreloadManager::BuildCreatorConfig(*remote, empire);
        for (const auto& [type, path] : EntityProvider::PathsOfEmpire(empire)) {
            const auto* record = config->GetEntityCreator(type);
            ASSERT_NE(record, nullptr) << path;
            EXPECT_EQ(record->Type(), type);
            EXPECT_EQ(record->Damage().size(), 2u) << path;
        }
        EXPECT_EQ(config->catapult.has_value(), std::string(empire) == "roman") << "only the roman army has one";
        EXPECT_TRUE(config->mine && config->magic_minion);
    }
    DefaultPreloadManager preload(remote);
    Preload(preload, "base");
    EXPECT_EQ(BalanceErrors(log), 0);
    EXPECT_EQ(log.Count(Host::LogLevel::Exception), 0);
    const auto& skills = preload.SkillConfigData();
    // Six tables by eight types make 48 lookups after a preload for base, so the skill tables of
    // all empires are loaded and not just the player's.
    for (const auto* table : {&skills.SkillConfigBasic(), &skills.SkillConfigRoman(), &skills.SkillConfigViking(),
                              &skills.SkillConfigJapan(), &skills.SkillConfigEgypt(), &skills.SkillConfigMongolia()})
        for (EntityType t : {EntityType::Statue, EntityType::Miner, EntityType::Sword, EntityType::Archer,
                             EntityType::ArcherTower, EntityType::Spear, EntityType::Wizard, EntityType::Giant})
            ASSERT_NE(table->Find(t), nullptr) << int(t);
    EXPECT_NE(skills.SkillConfigRoman().Find(EntityType::Catapult), nullptr);
    for (EntityType t : {EntityType::Minotaur, EntityType::Troll, EntityType::Werewolf})
        EXPECT_NE(skills.MercenarySkillConfig().Find(t), nullptr);
    // The sizes are exact, so a row added to or dropped from a shipped table means a new number
    // here. The fallback test below uses 120, 10 and 6 again to recognise the shipped tables.
    EXPECT_EQ(preload.BoosterConfig().EntityBoosters().size(), 10u);
    EXPECT_EQ(preload.EnemyConfig().LevelEnenyStrategys().size(), 120u);
    EXPECT_EQ(preload.EmpireDefinitions().size(), 6u);
    EXPECT_EQ(preload.PlayerEntityProviders()->size(), 15u);
    EXPECT_EQ(preload.RomanEntityProviders()->size(), 16u);
    EXPECT_EQ(preload.EgyptEntityProviders()->size(), 15u);
    EXPECT_EQ(preload.WeaponProviders()->size(), 7u);
}

// MergeConfig leaves its result in the first argument. Two objects under one name are merged in
// turn, two arrays are joined with the incoming items last, and for other pairs the incoming value
// takes over. Merging {"o":{"y":[2],"z":3}} into {"o":{"x":1,"y":[1]}} keeps x, grows y to [1,2]
// and appends z.
TEST(PreloadMerge, ValuesAreReplacedArraysAppendedObjectsMergedAndNewMembersAdded) {
    struct Case {
        const char* into;
        const char* from;
        const char* merged;
    };
    // Unlike kinds under one name, such as an object and 5, give the incoming value whole. In the
    // Sword row names match without regard to case: sword finds Sword and HEALTH finds health, the
    // existing spelling stays, and 1 becomes 2.
    const Case cases[] = {
        {R"({"a":1,"b":2})", R"({"b":3,"c":4})", R"({"a":1,"b":3,"c":4})"},
        {R"({"d":[1,2]})", R"({"d":[3,4]})", R"({"d":[1,2,3,4]})"},
        {R"({"o":{"x":1,"y":[1]}})", R"({"o":{"y":[2],"z":3}})", R"({"o":{"x":1,"y":[1,2],"z":3}})"},
        {R"({"o":{"x":1}})", R"({"o":5})", R"({"o":5})"},
        {R"({"o":5})", R"({"o":{"x":1}})", R"({"o":{"x":1}})"},
        {R"({"d":[1]})", R"({"d":"text"})", R"({"d":"text"})"},
        {R"({"Sword":{"health":1}})", R"({"sword":{"HEALTH":2}})", R"({"Sword":{"health":2}})"},
        {R"({})", R"({})", R"({})"},
    };
    for (const Case& c : cases) {
        Host::Json::OrderedJson into = Host::Json::Parse(c.into);
        DefaultPreloadManager::MergeConfig(into, Host::Json::Parse(c.from));
        EXPECT_EQ(Host::Json::Dump(into), c.merged) << c.into << " + " << c.from;
    }
}

// The mercenary table is merged over the empire's and arrays are appended, so a sword damage of
// [a, b] becomes [a, b, 30, 40] in the merged data. Damage() must still give two numbers, 30 and
// 40, and the longer array must not raise a report.
TEST_F(PreloadTest, AMercenaryDamageOverrideTakesEffectAfterTheAppendingMerge) {
    const auto shipped = DefaultPreloadManager::BuildCreatorConfig(*remote, "base");
    // Starting from the shipped table keeps the troll in it. A remote table without one would be
    // turned down, as the last creator row of the next test shows.
    Host::Json::OrderedJson mercenaries = Host::Json::Parse(remote->GetString("entity_creator_mercenary"));
    mercenaries["sword"] = Host::Json::Parse(R"({"type":"Sword","health":999,"damage":[30,40]})");
    mercenaries["minotaur"]["damage"] = Host::Json::Parse("[1, 2]");
    remote->remote["entity_creator_mercenary"] = Host::Json::Dump(mercenaries);
    Host::LogCapture log;
    const auto merged = DefaultPreloadManager::BuildCreatorConfig(*remote, "base");
    EXPECT_EQ(BalanceErrors(log), 0);
    EXPECT_EQ(merged->sword->Health(), 999) << "a plain value of the mercenary table replaces the empire's";
    EXPECT_EQ(merged->sword->Damage(), (std::vector<int32_t>{30, 40})) << "the override holds after [a, b] + [30, 40]";
    EXPECT_EQ(merged->sword->Cost(), shipped->sword->Cost()) << "members the override lacks stay the empire's";
    EXPECT_EQ(merged->minotaur->Damage(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(merged->archer->Health(), shipped->archer->Health());
}

// The creator rows each serve one bad text and expect one error with the quoted key, the failing
// field and the word shipped. The sword is then compared with the shipped one, even in the row
// where the sword itself is well formed and the statue is absent.
TEST_F(PreloadTest, ABadRemoteTableIsLoggedOnceByKeyAndFieldAndTheShippedOneIsUsed) {
    const auto shipped = DefaultPreloadManager::BuildCreatorConfig(*remote, "roman");
    const std::string table = remote->GetString("entity_creator_rome");
    // Parses the shipped text afresh at each call and changes one member of sword, so the rows do
    // not build on one another. The value is JSON text: a string needs its own quotes inside, a
    // number such as -125 does not.
    auto with = [&](const char* member, const char* value) {
        Host::Json::OrderedJson json = Host::Json::Parse(table);
        json["sword"][member] = Host::Json::Parse(value);
        return Host::Json::Dump(json);
    };
    struct Case {
        const char* key;
        std::string text;
        const char* field;
    };
    // Positions count from zero, so [5,-1] is reported at sword.damage[1], while the wrong lengths
    // [5] and [] are reported on sword.damage itself. Spear is an existing EntityType, yet it is
    // refused here: the type has to fit the member that holds it.
    const Case cases[] = {
        {"entity_creator_rome", R"({"sword":)", "parse error"},
        {"entity_creator_rome", "", "parse error"},
        {"entity_creator_rome", "[1,2]", "(root)"},
        {"entity_creator_rome", with("type", R"("Swordsman")"), "sword.type"},
        {"entity_creator_rome", with("type", R"("Spear")"), "sword.type"},
        {"entity_creator_rome", with("damage", "[5]"), "sword.damage"},
        {"entity_creator_rome", with("damage", "[]"), "sword.damage"},
        {"entity_creator_rome", with("damage", "[5,-1]"), "sword.damage[1]"},
        {"entity_creator_rome", with("cost", "-125"), "sword.cost"},
        {"entity_creator_rome", with("time", "-4"), "sword.time"},
        {"entity_creator_rome", with("health", R"("lots")"), "sword.health"},
        {"entity_creator_rome", R"({"sword":{"type":"Sword","damage":[1,2]}})", "statue"},
        {"entity_creator_mercenary", R"({"minotaur":{"type":"Minotaur","damage":[1]}})", "minotaur.damage"},
        {"entity_creator_mercenary", R"({"minotaur":{"type":"Minotaur","damage":[1,2],"cost":-1}})", "minotaur.cost"},
        // Each table reads on its own; only the merge shows that no table holds the troll.
        {"entity_creator_mercenary", R"({"minotaur":{"type":"Minotaur","damage":[1,2]}})", "troll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        remote->remote.clear();
        remote->remote[c.key] = c.text;
        Host::LogCapture log;
        const auto config = DefaultPreloadManager::BuildCreatorConfig(*remote, "roman");
        // ASSERT, because Entries().back() below needs at least one entry.
        ASSERT_EQ(log.Count(Host::LogLevel::Error), 1);
        const std::string line = log.Entries().back().message;
        EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
        EXPECT_NE(line.find("shipped"), std::string::npos) << line;
        EXPECT_EQ(config->sword->Health(), shipped->sword->Health());
        EXPECT_EQ(config->sword->Damage(), shipped->sword->Damage());
        // The troll comes from the mercenary table, so its presence shows that the merge still
        // takes place after either table has fallen back.
        ASSERT_TRUE(config->troll.has_value());
    }

    // The other tables the preload reads, one bad remote text each.
    struct Other {
        const char* key;
        const char* text;
        const char* field;
    };
    // A skill field is named by its entity type and not by its position: the Sword at entities[0]
    // is reported as Sword.skills[0].price, while a booster is reported as boosters[0].type.
    const Other others[] = {
        {"enemy_strategy", R"({"levels":[{"soldiers":[1,2,3]}]})", "levels[0].soldiers"},
        {"enemy_strategy", R"({"levels":[]})", "levels"},
        {"enemy_strategy", "{", "JSON parse error"},
        {"entity_booster_v2", R"({"boosters":[{"type":"Dragon"}]})", "boosters[0].type"},
        {"entity_skills_v2", R"({"entities":[{"type":"Sword","skills":[{"price":-5}]}]})", "Sword.skills[0].price"},
        {"empire", R"({"roman":{"UnlockPrice":-1}})", "roman.UnlockPrice"},
        {"empire", R"({"roman":{"UnlockPrice":"free"}})", "roman.UnlockPrice"},
    };
    for (const Other& o : others) {
        SCOPED_TRACE(o.text);
        remote->remote.clear();
        remote->remote[o.key] = o.text;
        Host::LogCapture log;
        DefaultPreloadManager preload(remote);
        Preload(preload, "base");
        ASSERT_EQ(BalanceErrors(log), 1);
        EXPECT_EQ(log.Count(std::string("\"") + o.key + "\": " + o.field), 1);
        // These sizes are checked whichever table was bad: the bad one must have fallen back, and
        // the others must be unaffected.
        EXPECT_EQ(preload.EnemyConfig().LevelEnenyStrategys().size(), 120u);
        EXPECT_EQ(preload.BoosterConfig().EntityBoosters().size(), 10u);
        EXPECT_EQ(preload.EmpireDefinitions().size(), 6u);
        EXPECT_EQ(preload.SkillConfigData().SkillConfigBasic().EntitySkills().size(), 8u);
    }
}

// Remote texts that bind are used as they are. A member the reader does not know is passed over
// without a report, and the list of plans may be shorter than the shipped one, though an empty
// list is refused in the test above.
TEST_F(PreloadTest, ARemoteValueReplacesTheShippedOneOnlyWhenItBinds) {
    Host::Json::OrderedJson table = Host::Json::Parse(remote->GetString("entity_creator_v3"));
    table["sword"]["health"] = 999;
    table["sword"]["Extra_Member"] = "ignored";
    remote->remote["entity_creator_v3"] = Host::Json::Dump(table);
    Host::Json::OrderedJson plans = Host::Json::Parse(remote->GetString("enemy_strategy"));
    plans["levels"].erase(plans["levels"].begin() + 40, plans["levels"].end());
    remote->remote["enemy_strategy"] = Host::Json::Dump(plans);
    Host::LogCapture log;
    DefaultPreloadManager preload(remote);
    Preload(preload, "base");
    EXPECT_EQ(BalanceErrors(log), 0);
    EXPECT_EQ(preload.CreatorConfig()->sword->Health(), 999);
    // A list shorter than the levels is kept: the levels past its end play its last plan.
    ASSERT_EQ(preload.EnemyConfig().LevelEnenyStrategys().size(), 40u);
    // Level 75 lies past the 40 plans left by the erase, so the last one is used and its Level()
    // reads 40. The gap is logged once, with the level that was asked for.
    Engine::Manager::DefaultLevelManager level(nullptr, preload, {}, 75);
    EXPECT_EQ(level.GetEnemyStrategy(0).Level(), 40);
    EXPECT_EQ(log.Count("\"enemy_strategy\" levels: no plan for level 75"), 1);
}

// The driver is stepped by hand here, without the Preload helper, to see what each frame does.
// Moving work between start-up steps changes the expected 3 frames of PreloadConfig or the 6 of
// InitEmpire.
TEST_F(PreloadTest, StartUpStepsRunOneFrameEachAndReadEveryTableOnce) {
    DefaultPreloadManager preload(remote);
    EXPECT_TRUE(preload.Initialize().Result());
    EXPECT_TRUE(preload.EnemyConfig().LevelEnenyStrategys().empty()) << "empty until its step has run";
    EXPECT_TRUE(preload.PlayerEntityProviders()->empty());
    EXPECT_FALSE(preload.CreatorConfig()->sword.has_value());

    auto config = preload.PreloadConfig();
    EXPECT_TRUE(remote->reads.empty()) << "the first step waits for the next frame";
    // Holds running totals of different keys, not reads of a single frame: 7, then 7 + 1 = 8, then
    // 8 + 1 = 9.
    std::vector<size_t> readsPerFrame;
    while (!config.IsCompleted()) {
        driver.Step();
        readsPerFrame.push_back(remote->reads.size());
    }
    // Seven skill tables in one frame, then the empires, then the boosters.
    EXPECT_EQ(readsPerFrame, (std::vector<size_t>{7, 8, 9}));
    // The fixture left the current empire at base, yet the argument decides: the viking key is
    // read and entity_creator_v3 is not.
    auto init = preload.InitEmpire("viking");
    int frames = 0;
    while (!init.IsCompleted()) {
        driver.Step();
        ++frames;
        if (frames == 1) {
            EXPECT_TRUE(preload.CreatorConfig()->sword.has_value());
            EXPECT_TRUE(preload.PlayerEntityProviders()->empty());
        }
    }
    EXPECT_EQ(frames, 6);
    // The counts were not cleared between the two tasks, so this also fails when InitEmpire reads
    // again what PreloadConfig had read.
    for (const auto& [key, count] : remote->reads) EXPECT_EQ(count, 1) << key;
    EXPECT_EQ(remote->reads.count("entity_creator_viking"), 1u);
    EXPECT_EQ(remote->reads.count("entity_creator_v3"), 0u);
    EXPECT_EQ(preload.PlayerEntityProviders()->at(EntityType::Sword)->Path(), "Prefabs/Entities/Viking/Sword");

    // A battle takes what was built and reads nothing more.
    remote->reads.clear();
    Engine::Strategy::Skill::DefaultSkillManager skills(preload);
    EXPECT_NE(skills.GetEntitySkill(EntityType::Sword), nullptr);
    EXPECT_TRUE(remote->reads.empty());
    preload.Destroy();
}

// A change of empire gives the player a new creator config and new entity providers. The Roman,
// Egyptian and weapon providers and the enemy plans do not depend on the player's empire and must
// stay the very same objects.
TEST_F(PreloadTest, EmpireAndTrialChangesRebuildOnlyThePlayersPart) {
    DefaultPreloadManager preload(remote);
    preload.Initialize().Result();
    Preload(preload, "base");
    // Held across the changes below; creator and player are read again afterwards, which shows
    // that a rebuild makes new objects and does not edit those already handed out.
    const auto creator = preload.CreatorConfig();
    const auto player = preload.PlayerEntityProviders();
    const auto roman = preload.RomanEntityProviders();
    const auto egypt = preload.EgyptEntityProviders();
    const auto weapons = preload.WeaponProviders();
    const auto* plans = &preload.EnemyConfig().LevelEnenyStrategys().front();

    // No driver step follows, so the new data must be there without waiting for a frame.
    Ironvale::Module::Empire().SetValue("mongolia");
    EXPECT_NE(preload.CreatorConfig(), creator);
    EXPECT_EQ(preload.PlayerEntityProviders()->at(EntityType::Sword)->Path(), "Prefabs/Entities/Mongolia/Sword");
    EXPECT_EQ(preload.RomanEntityProviders(), roman);
    EXPECT_EQ(preload.EgyptEntityProviders(), egypt);
    EXPECT_EQ(preload.WeaponProviders(), weapons);
    EXPECT_EQ(&preload.EnemyConfig().LevelEnenyStrategys().front(), plans);
    // What a battle took before the change is still whole.
    EXPECT_EQ(player->at(EntityType::Sword)->Path(), "Prefabs/Entities/Sword");
    EXPECT_TRUE(creator->sword.has_value());

    // The trial empire is named before the flag goes up, so the switch finds japan. While the flag
    // is set, japan goes before mongolia; lowering it brings mongolia back without another
    // SetValue.
    Ironvale::Record::SetTrialEmpire("japan");
    Ironvale::Record::SetIsTrial(true);
    EXPECT_EQ(preload.PlayerEntityProviders()->at(EntityType::Sword)->Path(), "Prefabs/Entities/Japan/Sword");
    Ironvale::Record::SetIsTrial(false);
    EXPECT_EQ(preload.PlayerEntityProviders()->at(EntityType::Sword)->Path(), "Prefabs/Entities/Mongolia/Sword");

    // After Destroy the manager no longer follows the empire, but its data can still be read and
    // stays that of mongolia.
    preload.Destroy();
    Ironvale::Module::Empire().SetValue("egypt");
    EXPECT_EQ(preload.PlayerEntityProviders()->at(EntityType::Sword)->Path(), "Prefabs/Entities/Mongolia/Sword")
        << "no rebuild once destroyed";
}

// Ids are matched exactly and with regard to case, and an id that is not recognised gets the same
// key as base. So rome falls back too: the id is roman, although its key ends in rome.
TEST(PreloadKeys, EveryEmpireIdPicksItsCreatorKey) {
    const std::pair<const char*, const char*> cases[] = {
        {"egypt", "entity_creator_egypt"},  {"japan", "entity_creator_japan"},     {"roman", "entity_creator_rome"},
        {"viking", "entity_creator_viking"}, {"mongolia", "entity_creator_mongolia"}, {"base", "entity_creator_v3"},
        {"", "entity_creator_v3"},          {"rome", "entity_creator_v3"},          {"EGYPT", "entity_creator_v3"}};
    for (auto [empire, key] : cases) EXPECT_EQ(DefaultPreloadManager::CreatorKey(empire), key) << empire;
}
