#pragma once

#include "host/core/Math.h"

namespace Host::Render {

/// The game's screen as game code sees it: always the 1280 x 720 reference in screen pixels, which
/// the window letterboxes at any size, so layout, input and world-to-pixel conversions are the
/// same in the window, headless and in tests. Tests may set another size or a safe area. Main
/// thread only.
class Screen {
public:
    static float width() { return width_; }
    static float height() { return height_; }
    /// Dots per inch of the display (96 on desktops; 0 when unknown).
    static float dpi() { return dpi_; }
    /// The part of the screen free of notches and rounded corners, in screen pixels (origin at the
    /// lower-left). The desktop has no insets, so it is the whole screen, computed the same way.
    static Rect safeArea();

    static void SetSize(float width, float height);
    static void SetDpi(float dpi) { dpi_ = dpi; }
    /// Insets of the safe area from each edge, in screen pixels.
    static void SetSafeAreaInsets(float left, float right, float top, float bottom);
    /// Back to 1280 x 720, 96 dpi, no insets.
    static void Reset();

private:
    static inline float width_ = 1280;
    static inline float height_ = 720;
    static inline float dpi_ = 96;
    static inline float insets_[4] = {0, 0, 0, 0};  // left, right, top, bottom
};

}  // namespace Host::Render
