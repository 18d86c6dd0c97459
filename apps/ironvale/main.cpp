// The game executable. Opens the window and runs the first scene; with --headless it runs without a
// window on the settable clock (silent sound) until the launcher's start-up has ended, and with
// --screenshot it writes frame N as a PNG. Exit codes: 0 done, 1 the game could not run, 2 a bad
// command line.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "game/launcher/LaunchOptions.h"
#include "game/launcher/Launcher.h"
#include "host/audio/AudioBackend.h"
#include "host/core/FolderLock.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/scene/SceneManager.h"
#include "host/window/App.h"

namespace {

constexpr const char* kFirstScene = "Launcher";
constexpr int kDefaultHeadlessFrames = 300;

/// The first scene's launcher, or null when it has none.
Host::Ref<Launcher> FindLauncher() { return Host::Ref<Launcher>(Host::Runtime::Current().FindObjectOfType<Launcher>()); }

bool StartUpEnded(const Host::Ref<Launcher>& launcher) {
    return launcher && (launcher->StartUpDone() || !launcher->StartUpError().empty());
}

/// Reports a failed start-up on stderr; true when there was one.
bool ReportStartUpFailure(const Host::Ref<Launcher>& launcher) {
    if (!launcher || launcher->StartUpError().empty()) return false;
    std::fprintf(stderr, "ironvale: %s: %s\n", Launcher::kStartUpFailed, launcher->StartUpError().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const Ironvale::ParsedCommandLine command = Ironvale::ParseCommandLine(args);
    switch (command.action) {
        case Ironvale::ParsedCommandLine::Action::Help:
            std::fputs(Ironvale::CommandLineUsage().c_str(), stdout);
            return 0;
        case Ironvale::ParsedCommandLine::Action::Refuse: {
            const std::string usage = Ironvale::CommandLineUsage();
            std::fprintf(stderr, "ironvale: %s\n%s\nrun 'ironvale --help' for the options\n", command.error.c_str(),
                         usage.substr(0, usage.find('\n')).c_str());
            return 2;
        }
        case Ironvale::ParsedCommandLine::Action::Run:
            break;
    }
    const Ironvale::LaunchOptions& options = command.options;
    if (!options.dataDir.empty()) Host::Paths::SetDataDir(options.dataDir);
    if (!options.assetsDir.empty()) Host::Paths::SetAssetsDir(options.assetsDir);

    // One game per data folder: a second one would overwrite the first one's records with stale copies.
    const std::filesystem::path dataDir = Host::Paths::DataDir();
    const Host::FolderLock dataLock = Host::FolderLock::TryAcquire(dataDir);
    if (dataLock.status() == Host::FolderLock::Status::Busy) {
        std::fprintf(stderr, "ironvale: the game is already running with the data folder %s\n", dataDir.c_str());
        return 1;
    }
    if (!dataLock.held())
        Host::Log::Warningf("[ironvale] {}; a second game on this data folder would go unnoticed", dataLock.error());

    // The framework's native half: the launcher brings the framework up over it.
    Host::Native::DesktopNativeHalf::Install();
    if (!options.headless && options.screenshot.empty()) return Host::Window::RunWindowed(kFirstScene);

    Host::Audio::AudioSystem::UseSilent();
    Host::HeadlessDriver driver(1.0f / 30.0f);
    if (!Host::SceneManager::LoadSceneNow(kFirstScene)) return 1;
    const Host::Ref<Launcher> launcher = FindLauncher();
    if (!options.screenshot.empty()) {
        const int frames = options.frames.value_or(1);
        if (!Host::Window::CaptureAfterFrames(driver, frames, options.screenshot)) return 1;
        std::printf("ironvale: wrote frame %d of scene '%s' to %s\n", frames,
                    Host::SceneManager::ActiveSceneName().c_str(), options.screenshot.c_str());
        return ReportStartUpFailure(launcher) ? 1 : 0;
    }
    const int maxFrames = options.frames.value_or(kDefaultHeadlessFrames);
    const bool ended = driver.RunUntil([&launcher] { return StartUpEnded(launcher); }, maxFrames);
    if (ReportStartUpFailure(launcher)) return 1;
    if (!ended) {
        std::fprintf(stderr, "ironvale: the first scene was not ready after %d frames\n", maxFrames);
        return 1;
    }
    std::printf("ironvale: scene '%s' ready after %lld frames\n", Host::SceneManager::ActiveSceneName().c_str(),
                static_cast<long long>(Host::Time::FrameCount()));
    return 0;
}
