/*
 * Opens an SDL window with a renderer, feeds its events to the game and draws frames into it.
 * PumpEvents empties the event queue, converts mouse positions with WindowToScreen and passes them
 * to Input first and the UI event system second. It also sets the quit and focus flags, which the
 * frame loop reads through QuitRequested and HasFocus. PumpEvents and Render do nothing before a
 * successful Open or after Close.
 */
#include "host/window/GameWindow.h"

#include <SDL2/SDL.h>

#include "host/audio/AudioBackend.h"
#include "host/core/Log.h"
#include "host/input/Input.h"
#include "host/render/DrawList.h"
#include "host/render/Screen.h"
#include "host/ui/EventSystem.h"

namespace Host::Window {
namespace {

Input::Key MapKey(SDL_Keycode k) {
    using Input::Key;
    switch (k) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Key::Control;
        case SDLK_LALT:
        case SDLK_RALT: return Key::Alt;
        default: break;
    }
    // Relies on F1 to F12 being consecutive in Key as they are in SDL, so F3 becomes Key::F1 plus
    // 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    // Printable ASCII from 33 to 126; space was handled above. SDL names letter keys by their
    // lower-case character, so the A key arrives as 'a'.
    if (k > 32 && k < 127) return Input::KeyForChar(static_cast<char>(k));
    return Key::Unknown;
}

}  // namespace

RealTimeClock::RealTimeClock() : start_(SDL_GetPerformanceCounter()) {}

double RealTimeClock::Now() const {
    // Subtracting whole ticks before converting to double keeps precision however large the raw
    // counter is.
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / static_cast<double>(SDL_GetPerformanceFrequency());
}

GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(const Options& o) {
    // SDL counts these initialisations, so each way out after this one must be matched by a quit,
    // made here or in Close.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Errorf("[Window] no display: {}", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a window nobody sees is an error
    // unless such a driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string chosen = driver ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        Log::Error("[Window] no display to open the window on (use --headless)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to be set before any texture
    // exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Errorf("[Window] cannot open the window: {}", SDL_GetError());
        // Close releases the subsystems only when window_ is set, so this path has to do it
        // directly.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, flags);
    if (!r) {
        Log::Warningf("[Window] no accelerated renderer ({}); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        Log::Errorf("[Window] cannot create a renderer: {}", SDL_GetError());
        Close();
        return false;
    }
    renderer_ = std::make_unique<Render::SdlRenderer>(r, true);
    SDL_StartTextInput();
    quit_ = false;
    focused_ = true;
    return true;
}

// The renderer goes first because it draws into the window. A second call finds both members empty
// and does nothing, which the destructor relies on after an explicit Close.
void GameWindow::Close() {
    renderer_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

// Take a 1280 x 800 window with 2560 x 1600 output, a 2560 x 1440 viewport at y 80 and a 1920 x
// 1080 screen. The point (640, 400) becomes pixel (1280, 800), then (960, 540). SDL's y grows
// downwards, hence the flip. Points on the bars are not clamped: (640, 0) gives y 1140, above the
// screen.
Vector2 GameWindow::WindowToScreen(int x, int y) const {
    if (!window_ || !renderer_) return {};
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    Vector2 out = renderer_->OutputSize();
    // Window points to device pixels (they differ on high-density displays), then into the viewport.
    float dx = x * out.x / static_cast<float>(ww), dy = y * out.y / static_cast<float>(wh);
    Rect vp = renderer_->Viewport();
    return {(dx - vp.x) * Render::Screen::width() / vp.width,
            (vp.y + vp.height - dy) * Render::Screen::height() / vp.height};
}

bool GameWindow::PumpEvents() {
    if (!window_) return false;
    // The fit comes before the events because WindowToScreen converts through the viewport.
    if (renderer_) renderer_->FitViewportToOutput();
    // Must come before polling, so that what is fed below counts for the new frame.
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    focused_ = false;
                    Audio::AudioSystem::SetFocusPaused(true);
                    // A button held when focus goes may be released over another window, so its
                    // press must not linger.
                    Input::Reset();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    focused_ = true;
                    Audio::AudioSystem::SetFocusPaused(false);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Other buttons are ignored. By default SDL also reports touches as left-button
                // events, so fingers take this path too.
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vector2 p = WindowToScreen(e.button.x, e.button.y);
                    Input::FeedPointerDown(p);
                    UI::EventSystem::PointerDown(p);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vector2 p = WindowToScreen(e.button.x, e.button.y);
                    Input::FeedPointerUp(p);
                    UI::EventSystem::PointerUp(p);
                }
                break;
            case SDL_MOUSEMOTION: {
                Vector2 p = WindowToScreen(e.motion.x, e.motion.y);
                Input::FeedPointerMove(p);
                UI::EventSystem::PointerMove(p);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                // The pointer position is asked for separately, because the scroll needs a place
                // as well as an amount.
                SDL_GetMouseState(&mx, &my);
                UI::EventSystem::Scroll(WindowToScreen(mx, my), e.wheel.preciseY);
                break;
            }
            // SDL repeats this event while a key is held, and the repeats are passed on as well.
            case SDL_KEYDOWN: Input::FeedKeyDown(MapKey(e.key.keysym.sym)); break;
            case SDL_KEYUP: Input::FeedKeyUp(MapKey(e.key.keysym.sym)); break;
            // Typed characters come as UTF-8 with layout and Shift applied, separately from the
            // key events; Open turned them on with SDL_StartTextInput.
            case SDL_TEXTINPUT: Input::FeedText(e.text.text); break;
            default: break;
        }
    }
    // The queue is emptied even after a quit event, and the result stays false until Open clears
    // the flag.
    return !quit_;
}

void GameWindow::Render() {
    if (!renderer_) return;
    // The window may have been resized since PumpEvents made its fit, so the viewport is fitted
    // again before drawing.
    renderer_->FitViewportToOutput();
    Render::DrawList::RenderFrame(*renderer_);
}

}  // namespace Host::Window
