#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/render/Affine2.h"
#include "host/render/DrawList.h"
#include "host/scene/Fields.h"

namespace Host::UI {

class RectTransform;

/// The root of a UI tree drawn over the world in screen space. Its rectangle is the screen in
/// canvas units (screen pixels divided by the CanvasScaler's factor on the same object), centred
/// on the canvas's origin. Root canvases are drawn in sortingOrder, lowest first; inside a canvas
/// objects are drawn in hierarchy order (parents before children, earlier siblings first), so the
/// last child is on top. A canvas below another canvas is part of it (disabling it hides its
/// subtree) unless overrideSorting makes it a root with its own order. The canvas's object tag
/// tells canvases apart ("LevelScene"). Needs a RectTransform; one is put in place when missing.
class Canvas : public Component, public Render::IDrawable {
public:
    static void Reflect(Fields<Canvas>& f);

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v) { overrideSorting_ = v; }

    /// True when this canvas draws itself (no canvas above it, or overrideSorting).
    bool isRootCanvas() const;
    /// The root canvas this one belongs to (itself when root).
    Canvas* rootCanvas() const;
    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// Size in canvas units.
    Vector2 size() const;
    RectTransform* rectTransform() const;

    /// Canvas units (origin at the centre) to screen pixels (origin at the lower-left).
    Render::Affine2 CanvasToScreen() const;
    Vector2 ScreenToCanvasPoint(Vector2 screen) const;
    Vector2 CanvasToScreenPoint(Vector2 canvas) const;

    /// Brings every rectangle of the tree up to date: root size, anchors, layout groups, fitters.
    void UpdateLayout();
    /// UpdateLayout for every canvas (before reading rectangles that layout groups set).
    static void ForceUpdateCanvases();
    /// Enabled root canvases in drawing order (lowest first).
    static std::vector<Canvas*> RootCanvases();

    /// Raycast targets of this canvas under a canvas-space point, in drawing order (topmost last).
    void CollectHits(Vector2 canvasPoint, std::vector<class Graphic*>& out) const;

    void Draw(Render::Renderer& renderer) override;
    Render::DrawSpace Space() const override { return Render::DrawSpace::Screen; }
    int SortingOrder() const override { return sortingOrder_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
};

/// How a root canvas maps reference units to screen pixels: the factor that makes the reference
/// resolution fill the screen's width (match 0), height (match 1) or a blend between them.
class CanvasScaler : public Component {
public:
    static void Reflect(Fields<CanvasScaler>& f);

    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 v) { referenceResolution_ = v; }
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float v) { match_ = v; }
    /// Screen pixels per canvas unit for the current screen.
    float ScaleFactor() const;

private:
    Vector2 referenceResolution_{1280, 720};
    float match_ = 1;
};

/// Fades, disables and lets clicks through a whole subtree. Alphas of nested groups multiply;
/// interactable and blocksRaycasts hold for the subtree unless a nested group ignores its parents.
class CanvasGroup : public Component {
public:
    static void Reflect(Fields<CanvasGroup>& f);

    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    /// Product of the alphas of the enabled groups on `go` and above it (up to a group ignoring its parents).
    static float EffectiveAlpha(const GameObject* go);
    /// False when an enabled group on `go` or above it is not interactable.
    static bool AllowsInteraction(const GameObject* go);
    /// False when an enabled group on `go` or above it lets raycasts through.
    static bool AllowsRaycasts(const GameObject* go);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

/// Clips the drawing and the pointer hits of its object's subtree to its rectangle.
class RectMask2D : public Component {
public:
    static void Reflect(Fields<RectMask2D>&) {}
};

}  // namespace Host::UI
