/*
 * Holds one shared screen in static fields. Insets are stored raw and fitted to the size only when
 * the safe area is computed, so the setters may run in any order.
 */
#include "host/render/Screen.h"

#include <algorithm>

namespace Host::Render {

Rect Screen::safeArea() {
    // Left and top win: at width 1280, insets 1000 and 500 become 1000 and 280.
    float l = std::clamp(insets_[0], 0.0f, width_), r = std::clamp(insets_[1], 0.0f, width_ - l);
    float t = std::clamp(insets_[2], 0.0f, height_), b = std::clamp(insets_[3], 0.0f, height_ - t);
    return Rect{l, b, width_ - l - r, height_ - t - b};
}

void Screen::SetSize(float width, float height) {
    width_ = std::max(1.0f, width);
    height_ = std::max(1.0f, height);
}

void Screen::SetSafeAreaInsets(float left, float right, float top, float bottom) {
    insets_[0] = left;
    insets_[1] = right;
    insets_[2] = top;
    insets_[3] = bottom;
}

void Screen::Reset() {
    width_ = 1280;
    height_ = 720;
    dpi_ = 96;
    SetSafeAreaInsets(0, 0, 0, 0);
}

}  // namespace Host::Render
