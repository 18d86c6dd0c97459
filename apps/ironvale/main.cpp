// The game executable. Boots the host runtime without a window, loads the first scene and runs
// frames until the scene says it is ready.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/SceneManager.h"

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

void Usage() { std::fprintf(stderr, "usage: ironvale [--data-dir DIR] [--assets-dir DIR] [--frames N]\n"); }

}  // namespace

int main(int argc, char** argv) {
    int maxFrames = 300;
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
        else if (a == "--frames")
            maxFrames = std::atoi(next());
        else if (a == "--headless")
            continue;
        else {
            Usage();
            return 2;
        }
    }

    // The framework's native half: the launcher brings the framework up over it.
    Host::Native::DesktopNativeHalf::Install();
    Host::HeadlessDriver driver(1.0f / 30.0f);
    if (!Host::SceneManager::LoadSceneNow("Launcher")) return 1;
    if (!driver.RunUntil([] { return BootReady::ready; }, maxFrames)) {
        Host::Log::Error("[ironvale] the first scene did not become ready");
        return 1;
    }
    std::printf("ironvale: scene '%s' ready after %lld frames\n", Host::SceneManager::ActiveSceneName().c_str(),
                static_cast<long long>(driver.runtime().ActiveScene() ? Host::Time::FrameCount() : 0));
    return 0;
}
