/*
 * Checks the configuration that the game ships with: which defaults are registered and in what
 * order, what the tables hold, and how a JSON resource is loaded. InitConfigManager is run against
 * a recorder that keeps what it is given, while the shape tests load the real resources through
 * GetMinifyJsonFromFile. The loader's own rules are tested on small files in a temporary
 * directory, which the fixture puts in place of the assets directory for the length of a test.
 */
#include "game/manager/ServiceUtils.h"

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/EmpireDefinition.h"
#include "game/manager/ConfigDefaults.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/DefaultStoreManager.h"
#include "host/core/Paths.h"
#include "host/core/TempDir.h"
#include "host/json/Json.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {
namespace {

// Records the defaults it is given, in order.
class RecordingConfigManager final : public ConfigManager {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    Host::WallClock::TimePoint Timestamp() override { return {}; }
    void SetDefaultInt(std::string_view key, int32_t value) override { Add(key, std::to_string(value)); }
    void SetDefaultFloat(std::string_view key, float value) override { Add(key, std::to_string(value)); }
    void SetDefaultString(std::string_view key, std::string_view value) override { Add(key, std::string(value)); }
    // The prefix keeps a bool apart from a text default that reads true or false, so the order
    // test can also tell which setter was called.
    void SetDefaultBool(std::string_view key, bool value) override { Add(key, value ? "bool:true" : "bool:false"); }
    // The getters return fixed empty values, because the test looks at what was set and reads
    // nothing back through them.
    bool GetBool(std::string_view) override { return false; }
    int32_t GetInt(std::string_view) override { return 0; }
    float GetFloat(std::string_view) override { return 0; }
    std::string GetString(std::string_view) override { return {}; }
    int32_t GetIntFromKeyConfig(std::string_view, std::string_view) override { return 0; }
    float GetFloatFromKeyConfig(std::string_view, std::string_view) override { return 0; }
    std::optional<std::string> GetStringFromKeyConfig(std::string_view, std::string_view) override { return {}; }
    std::vector<int32_t> GetIntArrayFromKeyConfig(std::string_view, std::string_view) override { return {}; }

    // A list of pairs and not a map, so the order is kept and a key set twice shows up twice.
    std::vector<std::pair<std::string, std::string>> defaults;

private:
    void Add(std::string_view key, std::string value) { defaults.emplace_back(std::string(key), std::move(value)); }
};

TEST(ServiceUtilsTest, InitConfigManagerSetsEveryDefaultInItsOrder) {
    RecordingConfigManager config;
    ServiceUtils::InitConfigManager(config);

    std::vector<std::string> keys;
    for (const auto& [key, value] : config.defaults) keys.push_back(key);
    // Compared item by item, so a new default needs its key at the same position here.
    const std::vector<std::string> expected = {
        "function_config", "behavior_config", "option_config_v2", "general_config", "ads_settings",
        "enemy_control", "ads_config_v2", "marrowglen_promotion", "entity_creator_v3", "entity_creator_rome",
        "entity_creator_viking", "entity_creator_japan", "entity_creator_egypt", "entity_creator_mongolia",
        "entity_creator_mercenary", "entity_skills_v2", "roman_entity_skills", "viking_entity_skills",
        "japan_entity_skills_v2", "egypt_entity_skills", "mercenary_entity_skills", "mongolia_entity_skills",
        "entity_booster_v2", "enemy_strategy", "level_mode", "iap_config_v2", "pvp_config_v2", "vip_config",
        "empire"};
    EXPECT_EQ(keys, expected);

    for (const auto& [key, value] : config.defaults) {
        SCOPED_TRACE(key);
        // The one default that is not JSON text, so it has to leave the loop before the parse.
        if (key == "marrowglen_promotion") {
            EXPECT_EQ(value, "bool:false");
            continue;
        }
        // Every text default is one compact JSON object.
        const Host::Json::OrderedJson json = Host::Json::Parse(value);
        EXPECT_TRUE(json.is_object());
        // Parsing and dumping must give back the same text. A stray space or line break between
        // members would be lost on the way and make the two differ.
        EXPECT_EQ(Host::Json::Dump(json), value);
    }
}

TEST(ServiceUtilsTest, InCodeDefaultsHoldTheDocumentedValues) {
    const auto general = Host::Json::Parse(ConfigDefaults::GeneralConfig);
    EXPECT_EQ(general.at("begin_coins"), 5000);
    EXPECT_EQ(general.at("begin_gems"), 0);
    EXPECT_EQ(general.at("threshold_levels"), Host::Json::Parse("[5,10,20,30,1000]"));
    EXPECT_EQ(general.at("levelcosts"), Host::Json::Parse("[100,200,300,400,500]"));
    EXPECT_EQ(general.at("win_rewarded"), 1000);
    EXPECT_EQ(general.at("win_bonus_min_5"), 400);
    EXPECT_EQ(general.at("gems_for_reinforcements"), 12);
    const auto function = Host::Json::Parse(ConfigDefaults::FunctionConfig);
    EXPECT_EQ(function.at("hourly_gift_reset_hours"), 8);
    EXPECT_EQ(function.at("hourly_gift_delay_minute"), 0);
    EXPECT_EQ(function.size(), 9u);
    const auto option = Host::Json::Parse(ConfigDefaults::OptionConfig);
    EXPECT_EQ(option.at("free_coins_amounts"), Host::Json::Parse("[1000,2000,4000,6000,10000]"));
    EXPECT_EQ(option.at("reset_free_gems_hour"), 12);
    EXPECT_EQ(Host::Json::Parse(ConfigDefaults::BehaviorConfig).size(), 6u);
    // Exact comparison works here, as the parsed 0.3 and the literal are rounded to the same
    // double.
    EXPECT_EQ(Host::Json::Parse(ConfigDefaults::EnemyControl).at("stronger_for_attack"), 0.3);
    const auto ads = Host::Json::Parse(ConfigDefaults::AdsConfig);
    EXPECT_EQ(ads.at("banner_on"), 1);
    EXPECT_EQ(ads.at("banner_gameplay_on"), 0);
    EXPECT_EQ(ads.at("interstitital_end_game"), 1);
}

TEST(ServiceUtilsTest, ShippedTablesHaveTheShapesTheirReadersNeed) {
    const auto shops = DefaultStoreManager::IAPConfig::Parse(ServiceUtils::GetMinifyJsonFromFile("Configs/iap_config_v2"));
    // ASSERT, because at() below throws when the shop is absent.
    ASSERT_TRUE(shops.EntityShops().count(IAP::ShopType::Gems));
    ASSERT_TRUE(shops.EntityShops().count(IAP::ShopType::Coins));
    EXPECT_GE(shops.EntityShops().at(IAP::ShopType::Gems).Elements().size(), 2u);   // 1: the free gems
    EXPECT_EQ(shops.EntityShops().at(IAP::ShopType::Coins).Elements().size(), 6u);  // free + five packs

    const auto empires = Host::Json::Bind<std::map<std::string, EmpireDefinition>>(
        Host::Json::Parse(ServiceUtils::GetMinifyJsonFromFile("Configs/empire")), "empire");
    for (const char* id : {"base", "roman", "viking", "japan", "egypt", "mongolia"}) EXPECT_TRUE(empires.count(id)) << id;

    const auto strategy = Host::Json::Parse(ServiceUtils::GetMinifyJsonFromFile("Configs/enemy_strategy"));
    ASSERT_EQ(strategy.at("levels").size(), 120u);
    for (const auto& plan : strategy.at("levels")) {
        // Soldiers need exactly seven entries, while skills may have fewer, down to none. The
        // preload test above has a plan with three soldiers refused.
        EXPECT_EQ(plan.at("soldiers").size(), 7u);
        EXPECT_LE(plan.at("skills").size(), 7u);
    }
    const auto vip = Host::Json::Parse(ServiceUtils::GetMinifyJsonFromFile("Configs/vip_config"));
    ASSERT_EQ(vip.at("subscriptions").size(), 2u);
}

// Points the assets directory at a temporary one and resets it in TearDown. That runs before the
// member dir is destroyed, so the setting does not go on naming a directory that is gone.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override { Host::Paths::SetAssetsDir(dir.Path()); }
    void TearDown() override { Host::Paths::SetAssetsDir({}); }

    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir / "Configs");
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the loader opens the file.
        std::ofstream(dir / ("Configs/" + name)) << text;
    }

    Host::Testing::TempDir dir;
};

TEST_F(ResourceTest, MinifyDropsLayoutAndKeepsMemberOrder) {
    // The blank inside "y z" belongs to a string and must survive, while the layout around it
    // goes. Member b stays in front of a, so names are not sorted.
    Write("table.json", "{\n  \"b\": [1, 2],\n  \"a\": {\"x\": \"y z\"}\n}\n");
    EXPECT_EQ(ServiceUtils::GetMinifyJsonFromFile("Configs/table"), R"({"b":[1,2],"a":{"x":"y z"}})");
}

TEST_F(ResourceTest, AMissingBrokenOrNonObjectResourceStopsWithItsPathNamed) {
    Write("broken.json", "{\"a\": ");
    Write("list.json", "[1, 2]");
    // Well-formed JSON with 60000 arrays inside one another and a further member after them. The
    // refusal is therefore about depth and not syntax, and it has to come as an ordinary exception
    // instead of exhausting the stack.
    Write("deep.json", R"({"a":)" + std::string(60000, '[') + std::string(60000, ']') + R"(,"b":0})");
    for (const char* path : {"Configs/absent", "Configs/broken", "Configs/list", "Configs/deep"}) {
        try {
            ServiceUtils::GetMinifyJsonFromFile(path);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& error) {
            // The path is looked for as it was passed in, without the .json ending that the files
            // on disk have. Reaching ADD_FAILURE means that the loader returned instead of
            // throwing.
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace Ironvale::Manager
