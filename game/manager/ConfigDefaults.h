#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Ironvale::Manager {

class ConfigManager;

/// The remote-configuration defaults set in code (JSON objects, members in their documented
/// order), and the economy's reads of "general_config" that fall back to them member by member.
class ConfigDefaults {
public:
    static constexpr std::string_view FunctionConfig =
        R"({"pvp_button_in_booster_dialog":1,"reinforcement_popup":1,"blood_effect":1,"ads_soldiers_in_game":1,)"
        R"("random_rewards_in_defeated":1,"hourly_gift_delay_minute":0,"hourly_gift_reset_hours":8,)"
        R"("enemy_die_half":1,"enemy_delay_retreat":1})";

    static constexpr std::string_view BehaviorConfig =
        R"({"swordman_combo":1,"beaten_thrown":1,"attack_random_y":1,"change_target":1,"miner_attack":1,)"
        R"("miner_change_soldier":1})";

    static constexpr std::string_view OptionConfig =
        R"({"show_popup_hourly":1,"gems_ads_button_booster_dialog":1,"coins_ads_button_upgrade_dialog":1,)"
        R"("show_watch_more_video":1,"popup_vip_2x":1,"total_free_gems":5,"reset_free_gems_hour":12,)"
        R"("total_free_coins":5,"reset_free_coins_hour":3,"free_coins_amounts":[1000,2000,4000,6000,10000]})";

    static constexpr std::string_view GeneralConfig =
        R"({"begin_coins":5000,"begin_gems":0,"play_cost":100,"threshold_levels":[5,10,20,30,1000],)"
        R"("levelcosts":[100,200,300,400,500],"win_rewarded":1000,"win_bonus_min_10":200,"win_bonus_min_5":400,)"
        R"("total_free_gems":5,"reset_free_gems_hour":12,"total_free_coins":5,"reset_free_coins_hour":3,)"
        R"("gems_for_reinforcements":12})";

    // The ad-network application and unit ids are settings of a build for the phone stores; this
    // build has none, and nothing reads them.
    static constexpr std::string_view AdsConfig =
        R"({"ads_plugin":1,"interstitial_on":1,"interstitial_intro":1,"interstitial_start_game":1,)"
        R"("interstitital_end_game":1,"admob_app_id":"","admob_app_ios_id":"","admob_ad_video_android_id":"",)"
        R"("admob_ad_video_ios_id":"","admob_ad_interstitial_android_id":"","admob_ad_interstitial_ios_id":"",)"
        R"("banner_gameplay_on":0,"banner_on":1,"admod_ad_banner_rectangle_android_id":"",)"
        R"("admod_ad_banner_rectangle_ios_id":"","iron_app_android_id":"","iron_app_ios_id":""})";

    static constexpr std::string_view EnemyControl =
        R"({"stronger_for_attack":0.3,"weaker_for_retreat":0.5,"weaker_for_defense":0.5,)"
        R"("statue_weaker_for_defense":0.3})";

    /// Member `member` of "general_config" as an integer: the configured value when it reads as
    /// one, else (with one log line) the in-code default's. Never throws; 0 only when neither
    /// holds the member.
    static int32_t GeneralInt(ConfigManager& config, std::string_view member);
    /// The same for an integer list.
    static std::vector<int32_t> GeneralIntArray(ConfigManager& config, std::string_view member);
};

}  // namespace Ironvale::Manager
