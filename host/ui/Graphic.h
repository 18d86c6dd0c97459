#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/Renderer.h"
#include "host/scene/Fields.h"

namespace Host::UI {

class Canvas;
class RectTransform;

/// A component that draws in its RectTransform's rectangle and can be hit by the pointer: the
/// base of Image and Text. `color` is the graphic's own colour; a Selectable tints it further
/// (the tint is not saved). Drawn by its canvas in hierarchy order.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// The colour's alpha alone.
    void SetAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    /// Multiplier set by Selectable transitions.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    RectTransform* rectTransform() const;
    /// The canvas that draws this graphic, or null outside any canvas.
    Canvas* canvas() const;

    /// Draws the graphic and the shadows of its object (renderer in the object's local space).
    void Render(Render::Renderer& r);
    /// True when a point in local space hits the graphic.
    virtual bool HitTest(Vector2 local) const;
    /// The size the graphic would like for layout, in canvas units (its current size by default).
    virtual Vector2 PreferredSize() const;

protected:
    /// Draws in `rect` (local space) with the final colour `c` (colour, tint and effects applied).
    virtual void DrawGraphic(Render::Renderer& r, Rect rect, Color c) = 0;
    template <typename T>
    static void ReflectGraphic(Fields<T>& f) {
        f.template Property<Color>("color", [](const T& g) { return g.color_; }, [](T& g, Color c) { g.color_ = c; })
            .template Property<bool>("raycastTarget", [](const T& g) { return g.raycastTarget_; },
                                     [](T& g, bool v) { g.raycastTarget_ = v; });
    }

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
    Color tint_ = Color::White();
};

/// Draws its object's graphics again, offset and in one colour, beneath them (a drop shadow).
class Shadow : public Component {
public:
    static void Reflect(Fields<Shadow>& f);
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{2, -2};
    /// An outline draws the copy at four diagonal offsets instead of one.
    virtual bool IsOutline() const { return false; }
};

/// A Shadow drawn all around: an outline of about effectDistance.
class Outline : public Shadow {
public:
    static void Reflect(Fields<Outline>& f);
    bool IsOutline() const override { return true; }
};

/// Runs on a UI object when its canvas brings rectangles up to date, before its children:
/// layout groups and fitters set rectangles of their object or children.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void ApplyLayout() = 0;
    /// Fitters (0) size their object before groups (1) place its children.
    virtual int LayoutPass() const { return 1; }
};

}  // namespace Host::UI
