#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/Affine2.h"
#include "host/scene/Fields.h"

namespace Host::Render {

/// An orthographic camera: its object's position is the centre of the view, and the view is
/// 2 x orthographicSize world units high (600 by default, the game's screen height), as wide as
/// the screen's aspect gives. The main camera is the first enabled camera tagged "MainCamera", or
/// else the first enabled camera. Draws nothing itself; DrawList uses it for world drawables.
class Camera : public Component {
public:
    static constexpr float kDefaultOrthographicSize = 300;

    /// Half the view's height in world units.
    float orthographicSize = kDefaultOrthographicSize;
    Color backgroundColor{0.1f, 0.12f, 0.16f, 1};

    static void Reflect(Fields<Camera>& f);

    /// The main camera, or null.
    static Camera* main();

    /// World units to reference screen pixels (both y up).
    Affine2 WorldToScreenMatrix() const;
    Vector2 WorldToScreenPoint(Vector2 world) const;
    Vector2 ScreenToWorldPoint(Vector2 screen) const;
    /// (0, 0) lower-left to (1, 1) upper-right of the view, to world.
    Vector2 ViewportToWorldPoint(Vector2 viewport) const;
    Vector2 WorldToViewportPoint(Vector2 world) const;
    /// The visible world rectangle.
    Rect WorldBounds() const;
    float aspect() const;
    /// Screen pixels per world unit.
    float PixelsPerUnit() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Host::Render
