/*
 * Runs the game loop in a window and saves frames as pictures. In RunWindowed, hooks pump the
 * window's events in the Input phase and draw in the Render phase of each RunFrame, and the loop
 * then waits out the rest of the frame's time. CaptureAfterFrames uses a Render hook too, on a
 * headless driver.
 */
#include "host/window/App.h"

#include <SDL2/SDL.h>

#include "host/audio/AudioBackend.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/render/DrawList.h"
#include "host/scene/SceneManager.h"

namespace Host::Window {

bool Screenshot(const std::filesystem::path& png) {
    Render::OffscreenRenderer r;
    Render::DrawList::RenderFrame(r);
    if (png.has_parent_path()) {
        // The error_code overload reports failure without throwing; the caller learns the outcome
        // from SavePng.
        std::error_code ec;
        std::filesystem::create_directories(png.parent_path(), ec);
    }
    return r.SavePng(png);
}

bool CaptureAfterFrames(HeadlessDriver& driver, int frames, const std::filesystem::path& png) {
    if (frames < 1) frames = 1;
    bool ok = false;
    int64_t target = Time::FrameCount() + frames;
    // Drawn in the last frame's render phase, as the window would draw it.
    int hook = driver.runtime().AddHook(Runtime::Phase::Render, [&] {
        if (Time::FrameCount() == target) ok = Screenshot(png);
    });
    driver.RunFrames(frames);
    // The hook refers to locals of this function, so it must go before they do.
    driver.runtime().RemoveHook(hook);
    return ok;
}

int RunWindowed(const std::string& firstScene, const GameWindow::Options& options) {
    GameWindow window;
    if (!window.Open(options)) return 1;
    if (!Audio::AudioSystem::UseMixer()) Log::Warning("[App] no sound: playing silently");
    int code = 0;
    {
        // This scope destroys the runtime, whose hooks refer to the window, before the sound shuts
        // down and the window closes.
        RealTimeClock clock;
        Runtime runtime(&clock);
        runtime.AddHook(Runtime::Phase::Input, [&] { window.PumpEvents(); });
        runtime.AddHook(Runtime::Phase::Render, [&] { window.Render(); });
        if (!SceneManager::LoadSceneNow(firstScene)) {
            code = 1;
        } else {
            double last = clock.Now();
            while (!window.QuitRequested()) {
                double start = clock.Now();
                // A long stall (a drag of the window, a breakpoint) is not simulated as one huge step.
                float dt = static_cast<float>(std::min(0.25, start - last));
                last = start;
                runtime.RunFrame(dt);
                int fps = Time::TargetFrameRate();
                // With no target rate the budget is 0 and the loop adds no wait of its own while
                // focused.
                double budget = fps > 0 ? 1.0 / fps : 0;
                // Unfocused, the game idles at a low rate instead of spinning.
                if (!window.HasFocus()) budget = std::max(budget, 1.0 / 15);
                double left = budget - (clock.Now() - start);
                // SDL_Delay can oversleep, so it stops about a millisecond short and the loop
                // below spins to the exact time: 10.5 ms left means a 9 ms sleep.
                if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
                while (clock.Now() - start < budget) {
                }
            }
        }
    }
    Audio::AudioSystem::Shutdown();
    window.Close();
    return code;
}

}  // namespace Host::Window
