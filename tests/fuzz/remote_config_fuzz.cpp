// libFuzzer target for the remote configuration's files and the game's reads of what they bring:
// the input as the cache (remote_config_cache.json), then as the fetched values (remote_config.json),
// then as the shop table and the defaults table the game reads from remote values.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target remote_config_fuzz
//   ./build/fuzz/tests/fuzz/remote_config_fuzz -max_len=262144 <scratch folder>
//   tests/fuzz/corpus/remote_config
//
// Any cache must load (or be forgotten) with a fetch time in 1970..2200; any values file must be a
// fetch that fails, or one whose every member is served, after activation, as the remote value,
// and again after a restart from the cache. The table readers answer or raise their errors.

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Runtime/RemoteConfig/RemoteConfigManager.h"
#include "game/manager/DefaultStoreManager.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/firebase/Firebase.h"
#include "host/firebase/RemoteConfig.h"
#include "host/json/Json.h"

namespace {

using namespace Host::Firebase;

struct Setup {
    Setup() {
        Host::Log::SetConsoleEnabled(false);
        dir = std::filesystem::temp_directory_path() /
              ("ironvale-remote-config-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        Settings settings;
        settings.folder = dir;
        settings.fetchSeconds = 0;
        Configure(settings);
    }
    std::filesystem::path dir;
    Host::HeadlessDriver driver{0.1f};
};

void Write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string TextOf(const Host::Json::OrderedJson& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return Host::Json::Dump(value);
}

void ReadEveryView(const ConfigValue& value) {
    (void)value.BooleanValue();
    (void)value.LongValue();
    (void)value.DoubleValue();
    (void)value.StringValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path cache = setup.dir / "remote_config_cache.json";
    const std::filesystem::path values = setup.dir / "remote_config.json";
    const auto latest = std::chrono::system_clock::time_point(std::chrono::seconds(7'258'118'400));

    // The input as the cache of an earlier run.
    std::filesystem::remove(values);
    Write(cache, text);
    RemoteConfig::Reload();
    RemoteConfig& loaded = RemoteConfig::DefaultInstance();
    const auto fetchTime = loaded.Info().fetchTime;
    if (fetchTime < std::chrono::system_clock::time_point() || fetchTime > latest) std::abort();
    loaded.SetDefaultsAsync({{"coins", 100}, {"flag", true}});
    for (const char* key : {"coins", "flag", "iap_config_v2", "general_config", ""})
        ReadEveryView(loaded.GetValue(key));
    (void)loaded.FetchAsync(std::chrono::hours(1));  // may answer from the cache at once
    (void)loaded.ActivateAsync().Result();

    // The input as the fetched values, from a fresh state.
    std::filesystem::remove(cache);
    Write(values, text);
    RemoteConfig::Reload();
    RemoteConfig& config = RemoteConfig::DefaultInstance();
    Host::Task<void> fetch = config.FetchAsync(std::chrono::seconds(0));
    if (!setup.driver.RunUntil([&] { return fetch.IsCompleted(); }, 20)) std::abort();
    const auto json = Host::Json::TryParse(text);
    const bool usable =
        json && json->is_object() && text.find_first_not_of(" \t\r\n") != std::string_view::npos;
    try {
        fetch.Result();
        if (!usable) std::abort();
    } catch (const FetchFailedException&) {
        if (usable) std::abort();
        if (config.Info().lastFetchStatus != LastFetchStatus::Failure) std::abort();
    }
    if (usable) {
        if (!config.ActivateAsync().Result()) std::abort();
        for (int pass = 0; pass < 2; ++pass) {
            RemoteConfig& now = RemoteConfig::DefaultInstance();
            for (auto it = json->begin(); it != json->end(); ++it) {
                const ConfigValue value = now.GetValue(it.key());
                if (value.Source() != ValueSource::RemoteValue || value.StringValue() != TextOf(it.value()))
                    std::abort();
                ReadEveryView(value);
            }
            RemoteConfig::Reload();  // the next pass is a new run, served from the cache
        }
    }

    // The input as tables the game reads from remote values.
    try {
        (void)Ironvale::Manager::DefaultStoreManager::IAPConfig::Parse(std::string(text));
    } catch (const std::exception&) {
    }
    try {
        (void)Plexo::FirebaseUtils::ParseDefaults(text);
    } catch (const Host::Json::ParseError&) {
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
