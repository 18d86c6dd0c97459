#pragma once

#include <array>
#include <string>

#include "host/core/Transform.h"
#include "host/render/Affine2.h"
#include "host/scene/Fields.h"

namespace Host::UI {

class Canvas;

enum class Axis { Horizontal = 0, Vertical = 1 };

/// The placement of a UI object inside its parent's rectangle. Anchors are fractions of the
/// parent's rectangle (equal anchors pin a point, different ones stretch); the pivot is the
/// object's own origin as a fraction of its size; anchoredPosition places the pivot relative to
/// the anchors' reference point; sizeDelta is the size beyond the anchored span. Units are canvas
/// units (reference pixels under the default canvas scaler), y up.
///
/// The Transform's local position follows these values (it is refreshed whenever a rectangle is
/// read and by the canvas each frame); moving the object through Transform (a tween,
/// SetPosition) moves the anchored position with it. A RectTransform outside any canvas takes the
/// screen rectangle, centred on the origin, as its parent rectangle.
class RectTransform : public Transform {
public:
    static void Reflect(Fields<RectTransform>& f);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    /// Both anchors at once.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }

    /// Lower-left corner relative to the lower-left anchor, and upper-right relative to upper-right.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// Stretches over the whole parent with the given insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The rectangle in local space (origin at the pivot).
    Rect rect() const;
    Vector2 size() const { return {rect().width, rect().height}; }
    /// The parent's rectangle in the parent's local space.
    Rect parentRect() const;

    /// Local space to canvas space (the root canvas's space; world space outside any canvas).
    Render::Affine2 LocalToCanvas() const;
    /// Corners in canvas space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    /// Axis-aligned bounds of the corners in canvas space.
    Rect WorldRect() const;
    /// True when a canvas-space point lies inside the rectangle.
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    /// Brings the Transform's local position in line with the anchors, after reading any move
    /// made through Transform. Called by readers; cheap when nothing changed.
    void SyncPlacement() const;
    /// SyncPlacement for this object's ancestors (top first) and itself.
    void SyncChain() const;

private:
    Vector2 AnchorReference(const Rect& parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    // anchoredPosition_ is the truth; the Transform's local position is derived from it.
    mutable Vector2 anchoredPosition_{0, 0};
    // What SyncPlacement last wrote, and under which parent, to notice moves made elsewhere.
    mutable Vector2 written_{0, 0};
    mutable const Transform* writtenParent_ = nullptr;
};

/// A new active UI object (with a RectTransform) in the active scene, under `parent` when given.
RectTransform* CreateUIObject(std::string name, Transform* parent = nullptr);

/// Anchors that make a stretched rectangle cover `safeArea` (screen pixels) of a screen of
/// `screenSize` pixels: the safe area expressed as fractions of the screen.
std::pair<Vector2, Vector2> SafeAreaAnchors(Rect safeArea, Vector2 screenSize);

}  // namespace Host::UI
