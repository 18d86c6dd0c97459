/*
 * Fits a UI panel to the screen minus the device insets by turning that rectangle into anchors
 * between 0 and 1. Awake finds the panel, and Refresh, repeated by Update, compares the screen
 * with the size stored last and goes on to ApplySafeArea only after a change. The stored rectangle
 * is the one before the conform rules, which ApplySafeArea works into its own copy.
 */
#include "Runtime/Services/SafeAreaLayer.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"

namespace Plexo {

HOST_REGISTER_COMPONENT(SafeAreaLayer, "SafeAreaLayer");

void SafeAreaLayer::Awake() {
    _panel = dynamic_cast<Host::UI::RectTransform*>(transform());
    if (!_panel) {
        Host::Log::Errorf("Cannot apply safe area - no RectTransform found on {}", name());
        Host::Destroy(gameObject());
        return;
    }
    Refresh();
}

void SafeAreaLayer::Refresh() {
    if (!_panel) return;
    const int width = static_cast<int>(Host::Render::Screen::width());
    const int height = static_cast<int>(Host::Render::Screen::height());
    const Orientation orientation = width >= height ? Orientation::Landscape : Orientation::Portrait;
    // The insets are read only past this check, so a changed setting shows at the next size
    // change.
    if (_orientation && *_orientation == orientation && width == _screenWidth && height == _screenHeight) return;
    _orientation = orientation;
    _screenWidth = width;
    _screenHeight = height;

    SafeInset inset = Platform::GetSafeInset();
    // With left 40 and right 0 both become 40, which keeps the panel centred horizontally.
    if (_mirrorEnabled) inset.left = inset.right = std::max(inset.left, inset.right);
    const Host::Rect rect{static_cast<float>(inset.left), static_cast<float>(inset.bottom),
                          static_cast<float>(width - inset.left - inset.right),
                          static_cast<float>(height - inset.top - inset.bottom)};
    _inset = inset;
    _safeArea = rect;
    ApplySafeArea(rect);
}

void SafeAreaLayer::ApplySafeArea(Host::Rect rect) {
    if (!_conformX) {
        rect.x = 0;
        rect.width = static_cast<float>(_screenWidth);
    }
    if (!_conformY) {
        rect.y = 0;
        rect.height = static_cast<float>(_screenHeight);
    }
    // A zero width or height would make the divisions below meaningless, so the anchors then stay
    // as they are.
    if (_screenWidth > 0 && _screenHeight > 0) {
        const float w = static_cast<float>(_screenWidth);
        const float h = static_cast<float>(_screenHeight);
        // On a 2000 x 1000 screen with 100 left, 100 right and 50 at the bottom, the rectangle
        // 100, 50, 1800, 950 gives min (0.05, 0.05) and max (0.95, 1).
        const Host::Vector2 min{rect.x / w, rect.y / h};
        const Host::Vector2 max{(rect.x + rect.width) / w, (rect.y + rect.height) / h};
        // Written so that a value that is not a number fails too.
        if (min.x >= 0 && min.y >= 0 && max.x >= 0 && max.y >= 0) _panel->SetAnchors(min, max);
    }
    if (_logEnabled)
        Host::Log::Infof("New safe area applied to {}: x={}, y={}, w={}, h={} on full extents w={}, h={}", name(),
                         rect.x, rect.y, rect.width, rect.height, _screenWidth, _screenHeight);
}

}  // namespace Plexo
