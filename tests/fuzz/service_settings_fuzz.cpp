// libFuzzer target for the services' readers of outside text: the remote ads switches
// ("ads_settings", "option_config_v2"), the stored list of sent conversions and the stored date of
// the first launch. None throws; a switch is a flag whatever the text; the conversion list read
// back from what it reads is the same list; a date reads only as a real calendar date, which
// formats back to the same text.
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j4 service_settings_fuzz
//   ./build/fuzz/tests/fuzz/service_settings_fuzz -max_total_time=60 tests/fuzz/corpus/service_settings

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/ModuleTracking.h"
#include "game/manager/ConfigDefaults.h"
#include "game/services/AdsSettings.h"
#include "game/services/AnalyticsManager.h"
#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/prefs/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Ironvale;
    static bool ready = [] {
        Host::Log::SetConsoleEnabled(false);
        // A damaged conversion list is kept under a backup key: the store must exist.
        const auto folder = std::filesystem::temp_directory_path() / "ironvale-service-settings-fuzz";
        std::filesystem::create_directories(folder);
        return Host::Preferences::Open(folder / "prefs.db");
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const char* member : {"interstitial_on", "banner_on", "banner_gameplay_on", "interstitital_end_game_win"})
        (void)Services::AdsSettings::IsOn("ads_settings", text, member, Manager::ConfigDefaults::AdsConfig);
    (void)Services::AdsSettings::IsOn("option_config_v2", text, "show_watch_more_video",
                                      Manager::ConfigDefaults::OptionConfig);
    Services::AdsSettings::ResetReports();

    const auto tracked = Services::MultiAnalyticsManager::ReadTracked(text);
    Host::Json::OrderedJson list = Host::Json::OrderedJson::array();
    for (const auto& name : tracked) list.push_back(name);
    if (Services::MultiAnalyticsManager::ReadTracked(Host::Json::Dump(list)) != tracked) std::abort();
    Host::Preferences::DeleteAll();

    if (const auto day = ModuleTracking::ParseDate(text))
        if (ModuleTracking::FormatDate(*day) != text) std::abort();
    return 0;
}
