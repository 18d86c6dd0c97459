/*
 * Keeps the enabled cameras in one static list and converts points between world units, screen
 * pixels and 0 to 1 viewport coordinates. OnEnable and OnDisable maintain the list that main()
 * searches. The conversions rest on WorldToScreenMatrix or its inverse, rebuilt on each call, so a
 * moved camera or resized screen counts at once.
 */
#include "host/render/Camera.h"

#include <algorithm>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Render {
namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cams;
    return cams;
}

}  // namespace

HOST_REGISTER_COMPONENT(Camera, "Camera");

void Camera::Reflect(Fields<Camera>& f) {
    f.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
}

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

// The list is in order of enabling, so a camera disabled and enabled again loses its place to the
// others.
Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return Cameras().empty() ? nullptr : Cameras().front();
}

float Camera::PixelsPerUnit() const {
    // The floor prevents a division by zero and a mirrored view. A screen 600 high at size 300
    // gives 600 / (2 * 300) = 1.
    return Screen::height() / (2 * std::max(0.001f, orthographicSize));
}

float Camera::aspect() const { return Screen::width() / Screen::height(); }

Affine2 Camera::WorldToScreenMatrix() const {
    float k = PixelsPerUnit();
    Vector2 p = transform()->position().xy();
    // Applied right to left: the camera's position moves to the origin, is scaled, then lands at
    // the screen's centre.
    return Affine2::Translate(Screen::width() / 2, Screen::height() / 2) * Affine2::Scale(k, k) *
           Affine2::Translate(-p.x, -p.y);
}

Vector2 Camera::WorldToScreenPoint(Vector2 world) const { return WorldToScreenMatrix().Apply(world); }
Vector2 Camera::ScreenToWorldPoint(Vector2 screen) const { return WorldToScreenMatrix().Inverse().Apply(screen); }

Vector2 Camera::ViewportToWorldPoint(Vector2 v) const {
    return ScreenToWorldPoint({v.x * Screen::width(), v.y * Screen::height()});
}

Vector2 Camera::WorldToViewportPoint(Vector2 world) const {
    Vector2 s = WorldToScreenPoint(world);
    return {s.x / Screen::width(), s.y / Screen::height()};
}

Rect Camera::WorldBounds() const {
    Vector2 a = ViewportToWorldPoint({0, 0}), b = ViewportToWorldPoint({1, 1});
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace Host::Render
