#pragma once

#include <memory>
#include <string>

#include "host/core/Math.h"
#include "host/core/Runtime.h"
#include "host/render/SdlRenderer.h"

struct SDL_Window;

namespace Host::Window {

/// Real time for the frame loop (a monotonic clock from when it was made).
class RealTimeClock final : public FrameClock {
public:
    RealTimeClock();
    double Now() const override;

private:
    uint64_t start_;
};

/// The game's window: 1280 x 720 by default, resizable, the 16:9 screen letterboxed inside it.
/// Turns SDL events into Host::Input state and UI pointer events (mouse and touch alike, in
/// screen pixels), Escape into the back key, and focus loss into a sound pause. Main thread only;
/// one at a time.
class GameWindow {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        std::string title = "Ironvale";
        bool vsync = true;
    };

    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Opens the window and its renderer; false (logged) when there is no display.
    bool Open(const Options& options);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    /// Handles pending events; false once the player closed the window.
    bool PumpEvents();
    bool QuitRequested() const { return quit_; }
    bool HasFocus() const { return focused_; }

    /// Draws the frame (DrawList::RenderFrame) letterboxed into the window and presents it.
    void Render();
    Render::SdlRenderer* renderer() const { return renderer_.get(); }
    /// A window pixel to screen pixels (origin lower-left, y up).
    Vector2 WindowToScreen(int x, int y) const;

private:
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Render::SdlRenderer> renderer_;
    bool quit_ = false;
    bool focused_ = true;
};

}  // namespace Host::Window
