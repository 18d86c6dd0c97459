// libFuzzer target for the booster table: any text either reads (every effect then converts) or
// fails with ParseError or BindError.
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 booster_table_fuzz
//   mkdir -p build/fuzz/corpus/booster_table
//   ./build/fuzz/tests/fuzz/booster_table_fuzz -max_total_time=60 build/fuzz/corpus/booster_table tests/fuzz/corpus/booster_table

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/strategy/booster/BoosterConfig.h"
#include "host/json/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Strategy::Booster;
    try {
        const auto table = BoosterConfig::Read(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& [type, booster] : table.EntityBoosters()) {
            if (table.Find(type) != &booster || booster.Price() < 0) std::abort();
            for (const auto& element : booster.Elements()) {
                if (element.amount < 0 || element.time_effect < 0) std::abort();
                (void)ConvertToIDBooster(element.id);
                (void)ConvertToEntityType(element.target);
            }
        }
    } catch (const Host::Json::ParseError&) {
    } catch (const Host::Json::BindError&) {
    }
    return 0;
}
