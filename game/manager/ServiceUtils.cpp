/*
 * Fills the configuration manager with its built-in defaults and turns shipped JSON text resources
 * into compact strings for it. InitConfigManager takes six values from code, reads one advertising
 * resource, sets one flag, then walks the key-to-path table, passing each path through
 * GetMinifyJsonFromFile. Nothing is cached here, so each call reads and parses the resources
 * again. Start-up calls it before initialising the configuration manager, so the defaults are in
 * place by then.
 */
#include "game/manager/ServiceUtils.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "game/manager/ConfigDefaults.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "host/json/Json.h"
#include "host/scene/Template.h"

namespace Ironvale::Manager {
namespace {

// The tables whose defaults ship as text resources, in the order their defaults are set.
constexpr std::pair<std::string_view, std::string_view> kResourceDefaults[] = {
    {ConfigKey::EntityCreator, "Configs/entity_creator_v3"},
    {ConfigKey::EntityCreatorRome, "Configs/entity_creator_rome"},
    {ConfigKey::EntityCreatorViking, "Configs/entity_creator_viking"},
    {ConfigKey::EntityCreatorJapan, "Configs/entity_creator_japan"},
    {ConfigKey::EntityCreatorEgypt, "Configs/entity_creator_egypt"},
    {ConfigKey::EntityCreatorMongolia, "Configs/entity_creator_mongolia"},
    {ConfigKey::EntityCreatorMercenary, "Configs/entity_creator_mercenary"},
    {ConfigKey::EntitySkillsBasic, "Configs/entity_skills_lang"},
    {ConfigKey::EntitySkillsRoman, "Configs/roman_entity_skills"},
    {ConfigKey::EntitySkillsViking, "Configs/viking_entity_skills"},
    {ConfigKey::EntitySkillsJapan, "Configs/japan_entity_skills"},
    {ConfigKey::EntitySkillsEgypt, "Configs/egypt_entity_skills"},
    {ConfigKey::EntitySkillsMercenary, "Configs/mercenary_entity_skills"},
    {ConfigKey::EntitySkillsMongolia, "Configs/mongolia_entity_skills"},
    {ConfigKey::EntityBooster, "Configs/entity_booster_lang"},
    {ConfigKey::EnemyStratergy, "Configs/enemy_strategy"},
    {ConfigKey::LevelMode, "Configs/level_mode"},
    {ConfigKey::IapConfig, "Configs/iap_config_v2"},
    {ConfigKey::PvpConfig, "Configs/pvp_config_v2"},
    {ConfigKey::VipConfig, "Configs/vip_config"},
    {ConfigKey::Empire, "Configs/empire"},
};

}  // namespace

// The first bad resource throws out of this method, leaving the defaults already set in place and
// the later ones unset.
void ServiceUtils::InitConfigManager(ConfigManager& configManager) {
    configManager.SetDefaultString(ConfigKey::FunctionConfig, ConfigDefaults::FunctionConfig);
    configManager.SetDefaultString(ConfigKey::BehaviorConfig, ConfigDefaults::BehaviorConfig);
    configManager.SetDefaultString(ConfigKey::OptionConfig, ConfigDefaults::OptionConfig);
    configManager.SetDefaultString(ConfigKey::GeneralConfig, ConfigDefaults::GeneralConfig);
    configManager.SetDefaultString(ConfigKey::AdsConfig, ConfigDefaults::AdsConfig);
    configManager.SetDefaultString(ConfigKey::EnemyControl, ConfigDefaults::EnemyControl);
    configManager.SetDefaultString(ConfigKey::PlexoAdsConfig, GetMinifyJsonFromFile("Configs/ironvale2_android"));
    configManager.SetDefaultBool("marrowglen_promotion", false);
    // A new resource table needs only a row in kResourceDefaults. The string_view path is copied
    // into a std::string because the reader takes one.
    for (const auto& [key, path] : kResourceDefaults)
        configManager.SetDefaultString(key, GetMinifyJsonFromFile(std::string(path)));
}

// Parsing and dumping again drops the whitespace between tokens and checks the text on the way: {
// "a": 1 } comes back as {"a":1}.
std::string ServiceUtils::GetMinifyJsonFromFile(const std::string& path) {
    const std::optional<std::string> text = Host::Resources::LoadText(path);
    if (!text) throw std::runtime_error(fmt::format("The text resource \"{}\" is missing", path));
    // The ordered type keeps the members in the order of the resource, so the dumped text differs
    // from it in layout and not in sequence.
    Host::Json::OrderedJson json;
    try {
        json = Host::Json::Parse(*text);
    } catch (const Host::Json::ParseError& error) {
        // The parser's error knows nothing of the resource, so it is rethrown with the path added.
        throw std::runtime_error(fmt::format("The text resource \"{}\" is no JSON: {}", path, error.what()));
    }
    // Valid JSON is not enough: a resource holding [1, 2] parses but is refused here.
    if (!json.is_object())
        throw std::runtime_error(fmt::format("The text resource \"{}\" is a JSON {}, not an object", path,
                                             Host::Json::KindName(json)));
    return Host::Json::Dump(json);
}

}  // namespace Ironvale::Manager
