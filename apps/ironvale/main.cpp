// The game executable. Opens the window and runs the first scene; with --headless it runs without a
// window on the settable clock (silent sound), and with --screenshot it writes frame N as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/audio/AudioBackend.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/SceneManager.h"
#include "host/window/App.h"

namespace {

/// Placed in the first scene; ready once it has run its first frame.
class BootReady : public Host::Component {
public:
    static inline bool ready = false;
    static void Reflect(Host::Fields<BootReady>&) {}

protected:
    void Update() override { ready = true; }
};
HOST_REGISTER_COMPONENT(BootReady, "BootReady");

constexpr const char* kFirstScene = "Launcher";

void Usage() {
    std::fprintf(stderr,
                 "usage: ironvale [--data-dir DIR] [--assets-dir DIR] [--headless] [--frames N] "
                 "[--screenshot FILE.png]\n");
}

}  // namespace

int main(int argc, char** argv) {
    int maxFrames = 300;
    bool framesGiven = false, headless = false;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data-dir")
            Host::Paths::SetDataDir(next());
        else if (a == "--assets-dir")
            Host::Paths::SetAssetsDir(next());
        else if (a == "--frames") {
            maxFrames = std::atoi(next());
            framesGiven = true;
        } else if (a == "--headless")
            headless = true;
        else if (a == "--screenshot")
            screenshot = next();
        else {
            Usage();
            return 2;
        }
    }

    // The framework's native half: the launcher brings the framework up over it.
    Host::Native::DesktopNativeHalf::Install();
    if (!headless && screenshot.empty()) return Host::Window::RunWindowed(kFirstScene);

    Host::Audio::AudioSystem::UseSilent();
    Host::HeadlessDriver driver(1.0f / 30.0f);
    if (!Host::SceneManager::LoadSceneNow(kFirstScene)) return 1;
    if (!screenshot.empty()) {
        int frames = framesGiven ? maxFrames : 1;
        if (!Host::Window::CaptureAfterFrames(driver, frames, screenshot)) return 1;
        std::printf("ironvale: wrote frame %d of scene '%s' to %s\n", frames,
                    Host::SceneManager::ActiveSceneName().c_str(), screenshot.c_str());
        return 0;
    }
    if (!driver.RunUntil([] { return BootReady::ready; }, maxFrames)) {
        Host::Log::Error("[ironvale] the first scene did not become ready");
        return 1;
    }
    std::printf("ironvale: scene '%s' ready after %lld frames\n", Host::SceneManager::ActiveSceneName().c_str(),
                static_cast<long long>(Host::Time::FrameCount()));
    return 0;
}
