// libFuzzer target for the empire descriptions: any text either reads or fails with ParseError or
// BindError.
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 empire_table_fuzz
//   mkdir -p build/fuzz/corpus/empire_table
//   ./build/fuzz/tests/fuzz/empire_table_fuzz -max_total_time=60 build/fuzz/corpus/empire_table tests/fuzz/corpus/empire_table

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/manager/DefaultPreloadManager.h"
#include "host/json/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto empires = Ironvale::Manager::DefaultPreloadManager::ReadEmpireDefinitions(
            std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& [id, empire] : empires)
            if (empire.RequiredLevel < 0 || empire.UnlockPrice < 0) std::abort();
    } catch (const Host::Json::ParseError&) {
    } catch (const Host::Json::BindError&) {
    }
    return 0;
}
