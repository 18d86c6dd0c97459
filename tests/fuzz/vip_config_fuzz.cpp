// libFuzzer target for the gift-track reward tables: any text either reads (both columns then
// answer) or fails with ParseError or BindError; as the remote table the manager always has both
// columns (the shipped table stands in).
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 vip_config_fuzz
//   mkdir -p build/fuzz/corpus/vip_config
//   ./build/fuzz/tests/fuzz/vip_config_fuzz -max_total_time=60 build/fuzz/corpus/vip_config tests/fuzz/corpus/vip_config

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/strategy/subscription/DefaultVipManager.h"
#include "game/manager/NullConfigManager.h"
#include "host/core/Log.h"
#include "host/json/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Strategy::Subscription;
    static bool quiet = [] {
        Host::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto config = DefaultVipManager::VipConfig::Read(text);
        if (config.vipRewards().size() != 2) std::abort();
    } catch (const Host::Json::ParseError&) {
    } catch (const Host::Json::BindError&) {
    }
    Ironvale::Manager::NullConfigManager remote;
    remote.SetDefaultString("vip_config", text);
    DefaultVipManager manager(remote);
    for (auto column : {SubscriptionType::Normal, SubscriptionType::Vip}) {
        const auto& table = manager.GetVipReward(column);
        if (table.Type() != column) std::abort();
        for (const auto& line : table.Elements()) {
            (void)line.GetRewardType();
            (void)line.GetBoosterType();
        }
    }
    return 0;
}
