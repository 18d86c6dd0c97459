// The first battle's stored tutorial progress fed arbitrary text: reading it must give a step
// the tutorial can begin at (0 to the number of steps) without throwing, leave a sound record
// behind that reads back the same with nothing logged, and keep any text it could not take as
// it was under the backup key.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target tutorial_progress_fuzz
//   ./build/fuzz/tests/fuzz/tutorial_progress_fuzz -max_len=262144 <scratch folder>
//   tests/fuzz/corpus/tutorial_progress

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/ui/tutorial/TutorialProgress.h"
#include "host/core/Log.h"
#include "host/prefs/Preferences.h"

using Ironvale::Tutorial::TutorialProgress;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Log::SetConsoleEnabled(false);
    const auto file = std::filesystem::temp_directory_path() /
                      ("ironvale-tutorial-progress-fuzz-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(file);
    Host::Preferences::Open(file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const std::string key(TutorialProgress::Key);
    Host::Preferences::DeleteAll();
    Host::Preferences::SetString(key, text);

    const int32_t step = TutorialProgress::Load();
    if (step < 0 || step > TutorialProgress::kSteps) std::abort();

    // What is stored now is sound: it reads back the same and nothing is logged.
    const std::string after = Host::Preferences::GetString(key);
    {
        Host::LogCapture log;
        if (TutorialProgress::Load() != step) std::abort();
        if (log.Count(Host::LogLevel::Error) + log.Count(Host::LogLevel::Warning) != 0) std::abort();
    }
    if (Host::Preferences::GetString(key) != after) std::abort();
    // A text that was not kept as it was is under the backup key.
    if (after != text && text != "{}" && Host::Preferences::GetString(key + ".unreadable", "") != text) std::abort();
    return 0;
}
