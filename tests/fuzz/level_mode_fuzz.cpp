// libFuzzer target for the level modes: any text either reads (every level then has one mode) or
// fails with ParseError or BindError.
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 level_mode_fuzz
//   mkdir -p build/fuzz/corpus/level_mode
//   ./build/fuzz/tests/fuzz/level_mode_fuzz -max_total_time=60 build/fuzz/corpus/level_mode tests/fuzz/corpus/level_mode

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/strategy/level/LevelModeConfig.h"
#include "host/json/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Engine::Strategy::Level::LevelMode;
    try {
        const auto modes =
            Engine::Strategy::Level::LevelModeConfig::Read(std::string_view(reinterpret_cast<const char*>(data), size));
        for (int32_t level : {0, 1, 7, 10, 120, -1}) {
            const LevelMode mode = modes.GetLevelMode(level);
            if (mode != LevelMode::Dual && mode != LevelMode::Defense && mode != LevelMode::Boss) std::abort();
        }
    } catch (const Host::Json::ParseError&) {
    } catch (const Host::Json::BindError&) {
    }
    return 0;
}
