/*
 * Names the entries that ConfigManager's reads take as key or keyConfig. The views point at string
 * literals, so holders may keep them without copying. The text, not the constant's name, has to
 * match the configuration.
 */
#pragma once

#include <string_view>

namespace Ironvale::Manager {

/// The remote-configuration keys.
class ConfigKey {
public:
    // ConfigDefaults reads under this key and starts its error texts with it, as in
    // "general_config.play_cost".
    static constexpr std::string_view GeneralConfig = "general_config";
    static constexpr std::string_view FunctionConfig = "function_config";
    // The text carries a version suffix that the constant's name leaves out, as several keys below
    // do.
    static constexpr std::string_view OptionConfig = "option_config_v2";
    static constexpr std::string_view BehaviorConfig = "behavior_config";
    // Not to be confused with the next constant, whose text is the one spelled "ads_config_v2".
    static constexpr std::string_view AdsConfig = "ads_settings";
    static constexpr std::string_view PlexoAdsConfig = "ads_config_v2";
    static constexpr std::string_view EnemyControl = "enemy_control";
    static constexpr std::string_view EntityCreator = "entity_creator_v3";
    static constexpr std::string_view EntityCreatorRome = "entity_creator_rome";
    static constexpr std::string_view EntityCreatorViking = "entity_creator_viking";
    static constexpr std::string_view EntityCreatorJapan = "entity_creator_japan";
    static constexpr std::string_view EntityCreatorEgypt = "entity_creator_egypt";
    static constexpr std::string_view EntityCreatorMongolia = "entity_creator_mongolia";
    static constexpr std::string_view EntityCreatorMercenary = "entity_creator_mercenary";
    // Skill keys follow no single pattern: the empire comes first except here, and only this one
    // and Japan's end in "_v2". Creator keys put the empire last and say "rome" where these say
    // "roman", so a key cannot be built from an empire name.
    static constexpr std::string_view EntitySkillsBasic = "entity_skills_v2";
    static constexpr std::string_view EntitySkillsRoman = "roman_entity_skills";
    static constexpr std::string_view EntitySkillsViking = "viking_entity_skills";
    static constexpr std::string_view EntitySkillsJapan = "japan_entity_skills_v2";
    static constexpr std::string_view EntitySkillsEgypt = "egypt_entity_skills";
    static constexpr std::string_view EntitySkillsMongolia = "mongolia_entity_skills";
    static constexpr std::string_view EntitySkillsMercenary = "mercenary_entity_skills";
    static constexpr std::string_view EntityBooster = "entity_booster_v2";
    static constexpr std::string_view EnemyStratergy = "enemy_strategy";
    static constexpr std::string_view LevelMode = "level_mode";
    static constexpr std::string_view IapConfig = "iap_config_v2";
    static constexpr std::string_view PvpConfig = "pvp_config_v2";
    static constexpr std::string_view VipConfig = "vip_config";
    static constexpr std::string_view Empire = "empire";
};

}  // namespace Ironvale::Manager
