// libFuzzer target for the shop-package table: any text either reads or fails with ParseError,
// BindError or a runtime_error naming the fault; every coin pack read is sold for at least its
// price or not at all.
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 iap_config_fuzz
//   mkdir -p build/fuzz/corpus/iap_config
//   ./build/fuzz/tests/fuzz/iap_config_fuzz -max_total_time=60 build/fuzz/corpus/iap_config tests/fuzz/corpus/iap_config

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game/manager/DefaultStoreManager.h"
#include "game/shop/FreeQuota.h"
#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/json/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Ironvale::Manager::DefaultStoreManager;
    static bool quiet = [] {
        Host::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto config = DefaultStoreManager::IAPConfig::Parse(text);
        for (const auto& [type, shop] : config.EntityShops()) {
            if (shop.Type() != type) std::abort();
            for (const auto& element : shop.Elements()) {
                const auto gems = Ironvale::Shop::GemPrice(element.Package, element.Price);
                if (gems && !(float(*gems) >= element.Price)) std::abort();
                if (gems && *gems < 0) std::abort();
            }
        }
    } catch (const Host::Json::ParseError&) {
    } catch (const Host::Json::BindError&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
