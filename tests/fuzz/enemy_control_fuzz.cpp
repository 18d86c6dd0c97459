// libFuzzer target for the enemy controllers' configuration readers ("enemy_control" and
// "function_config" texts from remote configuration).
//
// Build with the "fuzz" preset:
//   cmake --preset fuzz && cmake --build --preset fuzz --target enemy_control_fuzz
//   mkdir -p build/fuzz/corpus/enemy_control
//   ./build/fuzz/tests/fuzz/enemy_control_fuzz -max_total_time=60 build/fuzz/corpus/enemy_control tests/fuzz/corpus/enemy_control
// (new inputs go to the first folder, so the seeds stay read-only.)
//
// Any text must read without throwing or crashing, and leave every threshold a finite number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/entities/EnemyControlDual.h"
#include "host/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Host::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::Entities::EnemyControlSettings settings;
    settings.ReadThresholds(text);
    settings.ReadSwitches(text);
    for (float v : {settings.strongerForAttack, settings.weakerForRetreat, settings.weakerForDefense,
                    settings.statueWeakerForDefense})
        if (!std::isfinite(v)) std::abort();
    return 0;
}
