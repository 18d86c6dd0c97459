/*
 * Turns the horizontal insets of the screen's safe area into x offsets for four menus. Awake and
 * Update both go through Refresh, which compares the current area with LastSafeArea and calls
 * ApplySafeArea on a difference. That call stores the area, moves the menus and then invokes the
 * event, so handlers run with the menus already placed.
 */
#include "game/utils/SafeArea.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(SafeArea, "SafeArea");

namespace {

// The side menus are laid out on a canvas this many units wide.
constexpr float kLayoutWidth = 800;

void SetX(Host::UI::RectTransform* rect, float x) {
    if (!rect) return;
    Host::Vector2 p = rect->anchoredPosition();
    rect->SetAnchoredPosition({x, p.y});
}

}  // namespace

void SafeArea::Reflect(Host::Fields<SafeArea>& f) {
    f.Field("Panel", &SafeArea::Panel)
        .Field("LastSafeArea", &SafeArea::LastSafeArea)
        .Field("leftMenuTop", &SafeArea::leftMenuTop)
        .Field("leftMenuBottom", &SafeArea::leftMenuBottom)
        .Field("rightMenuTop", &SafeArea::rightMenuTop)
        .Field("rightMenuBottom", &SafeArea::rightMenuBottom);
}

void SafeArea::Awake() {
    Panel = dynamic_cast<Host::UI::RectTransform*>(transform());
    if (!Panel) {
        Host::Log::Errorf("Cannot apply safe area - no RectTransform found on {}", name());
        Host::Destroy(gameObject());
        return;
    }
    Refresh();
}

void SafeArea::Refresh() {
    Host::Rect safeArea = GetSafeArea();
    if (safeArea != LastSafeArea) ApplySafeArea(safeArea);
}

void SafeArea::ApplySafeArea(Host::Rect r) {
    LastSafeArea = r;
    float width = Host::Render::Screen::width();
    // k is layout units per pixel. On a screen 2400 wide with a safe area from 120 to 2320, k is
    // 1/3, left is 40 and right is 80 / 3, about 26.7.
    float k = kLayoutWidth / width;
    float left = r.x * k;
    float right = (width - (r.x + r.width)) * k;
    SetX(leftMenuTop.Get(), left);
    SetX(leftMenuBottom.Get(), left);
    // Negative x moves a right-hand menu inwards.
    SetX(rightMenuTop.Get(), -right);
    SetX(rightMenuBottom.Get(), -right);
    EventApplySafeArea.Invoke();
}

Host::Rect SafeArea::GetSafeArea() const { return Host::Render::Screen::safeArea(); }
