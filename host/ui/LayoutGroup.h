#pragma once

#include <vector>

#include "host/render/TextLayout.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

class RectTransform;

/// Sizes a child of a layout group: preferred and flexible sizes (-1 leaves them to the group),
/// or leaves the child out of the layout.
class LayoutElement : public Component {
public:
    static void Reflect(Fields<LayoutElement>& f);
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

/// Insets of a layout group's content.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    static void Reflect(Fields<Padding>& f);
};

/// Places the active children of its object (those without ignoreLayout) inside its rectangle
/// less the padding, each frame before drawing. A placed child is anchored to the group's
/// upper-left corner. A child's preferred size is its LayoutElement's, else its own layout group's
/// or text's, else (for a size the group does not set) its current size, or 0.
class LayoutGroup : public Component, public ILayoutController {
public:
    Padding padding;
    Render::TextAnchor childAlignment = Render::TextAnchor::UpperLeft;

    /// The size the children need, padding included.
    virtual Vector2 PreferredSize() const = 0;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    /// `keepCurrent`: without anything that says otherwise, the child's current size (else 0).
    static Vector2 PreferredOf(RectTransform* child, bool keepCurrent = true);
    static Vector2 FlexibleOf(RectTransform* child, bool expandX, bool expandY);
    /// Puts a child at (x, y) from the group's upper-left corner (y downwards) with a size.
    static void Place(RectTransform* child, float x, float y, float width, float height);
    float AlignX() const { return (static_cast<int>(childAlignment) % 3) / 2.0f; }
    float AlignY() const { return (static_cast<int>(childAlignment) / 3) / 2.0f; }
};

/// Children in a row (horizontal) or a column (vertical, top to bottom), `spacing` apart. With
/// control of a size the group sets it (preferred size plus a share of the room left, by
/// flexible size; force-expand counts as flexible 1); without it the child keeps its size.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    void ApplyLayout() override;
    Vector2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    template <typename T>
    static void ReflectGroup(Fields<T>& f) {
        // Members of the bases, seen as members of T.
        f.Field("padding", static_cast<Padding T::*>(&LayoutGroup::padding))
            .Field("childAlignment", static_cast<Render::TextAnchor T::*>(&LayoutGroup::childAlignment))
            .Field("spacing", static_cast<float T::*>(&HorizontalOrVerticalLayoutGroup::spacing))
            .Field("childControlWidth", static_cast<bool T::*>(&HorizontalOrVerticalLayoutGroup::childControlWidth))
            .Field("childControlHeight", static_cast<bool T::*>(&HorizontalOrVerticalLayoutGroup::childControlHeight))
            .Field("childForceExpandWidth", static_cast<bool T::*>(&HorizontalOrVerticalLayoutGroup::childForceExpandWidth))
            .Field("childForceExpandHeight",
                   static_cast<bool T::*>(&HorizontalOrVerticalLayoutGroup::childForceExpandHeight))
            .Field("reverseArrangement", static_cast<bool T::*>(&HorizontalOrVerticalLayoutGroup::reverseArrangement));
    }

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void Reflect(Fields<HorizontalLayoutGroup>& f) { ReflectGroup(f); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void Reflect(Fields<VerticalLayoutGroup>& f) { ReflectGroup(f); }
};

/// Children in cells of cellSize, row by row from the upper-left; as many columns as fit
/// (Flexible), or a fixed number of columns or rows.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    static void Reflect(Fields<GridLayoutGroup>& f);

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void ApplyLayout() override;
    Vector2 PreferredSize() const override;

private:
    int Columns(int count) const;
};

/// Sizes its own object to what it contains: the layout group on it, else its text.
class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    static void Reflect(Fields<ContentSizeFitter>& f);
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void ApplyLayout() override;
    int LayoutPass() const override { return 0; }
};

/// Keeps its object's rectangle at an aspect ratio (width / height).
class AspectRatioFitter : public Component, public ILayoutController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    static void Reflect(Fields<AspectRatioFitter>& f);
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    void ApplyLayout() override;
    int LayoutPass() const override { return 0; }
};

}  // namespace Host::UI

template <>
struct Host::EnumNames<Host::UI::GridLayoutGroup::Constraint> {
    using C = Host::UI::GridLayoutGroup::Constraint;
    static constexpr std::pair<C, const char*> values[] = {
        {C::Flexible, "Flexible"}, {C::FixedColumnCount, "FixedColumnCount"}, {C::FixedRowCount, "FixedRowCount"}};
};
template <>
struct Host::EnumNames<Host::UI::ContentSizeFitter::FitMode> {
    using M = Host::UI::ContentSizeFitter::FitMode;
    static constexpr std::pair<M, const char*> values[] = {{M::Unconstrained, "Unconstrained"},
                                                           {M::PreferredSize, "PreferredSize"}};
};
template <>
struct Host::EnumNames<Host::UI::AspectRatioFitter::AspectMode> {
    using M = Host::UI::AspectRatioFitter::AspectMode;
    static constexpr std::pair<M, const char*> values[] = {{M::None, "None"},
                                                           {M::WidthControlsHeight, "WidthControlsHeight"},
                                                           {M::HeightControlsWidth, "HeightControlsWidth"},
                                                           {M::FitInParent, "FitInParent"},
                                                           {M::EnvelopeParent, "EnvelopeParent"}};
};
