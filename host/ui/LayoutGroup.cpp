/*
 * Computes positions and sizes for the children of a layout group, and sizes for objects that fit
 * their content or keep an aspect ratio. A group collects its children with LayoutChildren,
 * measures them with PreferredOf and FlexibleOf where their sizes matter, and writes the result
 * through Place. PreferredOf asks a nested group for its PreferredSize, which measures that
 * group's children in turn, so sizes come up from the innermost content. The fitters change their
 * own rectangle instead of their children's.
 */
#include "host/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace Host::UI {

HOST_REGISTER_COMPONENT(LayoutElement, "LayoutElement");
HOST_REGISTER_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup");
HOST_REGISTER_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup");
HOST_REGISTER_COMPONENT(GridLayoutGroup, "GridLayoutGroup");
HOST_REGISTER_COMPONENT(ContentSizeFitter, "ContentSizeFitter");
HOST_REGISTER_COMPONENT(AspectRatioFitter, "AspectRatioFitter");

void LayoutElement::Reflect(Fields<LayoutElement>& f) {
    f.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

void Padding::Reflect(Fields<Padding>& f) {
    f.Field("left", &Padding::left).Field("right", &Padding::right).Field("top", &Padding::top).Field("bottom", &Padding::bottom);
}

// ---- LayoutGroup ----

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        // Tests the child's own active flag, not that of its parents, so a group under an inactive
        // parent still measures its children.
        if (!rt || !rt->gameObject()->activeSelf() || rt->gameObject()->IsDestroying()) continue;
        auto* le = rt->gameObject()->GetComponent<LayoutElement>();
        // A disabled LayoutElement has no say, so its ignoreLayout does not take the child out.
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

Vector2 LayoutGroup::PreferredOf(RectTransform* child, bool keepCurrent) {
    // A size the group sets must not feed back into the next layout.
    Vector2 size = keepCurrent ? child->size() : Vector2{};
    // An enabled group on the child wins over a text on it. PreferredSize is virtual, so rows,
    // columns and grids nest freely.
    if (auto* group = child->gameObject()->GetComponent<LayoutGroup>(); group && group->enabled())
        size = group->PreferredSize();
    else if (auto* text = child->gameObject()->GetComponent<Text>(); text && text->enabled())
        size = {text->preferredWidth(), text->preferredHeight()};
    // Checked last, so it overrides the measured size, and each axis separately: a preferredWidth
    // of 80 with a height of -1 replaces only the width. Zero counts as a set size.
    if (auto* le = child->gameObject()->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    }
    return size;
}

// A flexible size of 0 on the element overrides force-expand, which keeps that one child from
// getting a share; a negative one leaves the 1 or 0 from the group.
Vector2 LayoutGroup::FlexibleOf(RectTransform* child, bool expandX, bool expandY) {
    Vector2 flex{expandX ? 1.0f : 0.0f, expandY ? 1.0f : 0.0f};
    if (auto* le = child->gameObject()->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->flexibleWidth >= 0) flex.x = le->flexibleWidth;
        if (le->flexibleHeight >= 0) flex.y = le->flexibleHeight;
    }
    return flex;
}

// Both anchors sit on the same point, so the size delta is the whole size. The anchored position
// is that of the pivot, with y upwards: at (10, 20) with size 100 x 50 and a centred pivot it
// becomes (60, -45).
void LayoutGroup::Place(RectTransform* child, float x, float y, float width, float height) {
    child->SetAnchors({0, 1}, {0, 1});
    child->SetSizeDelta({width, height});
    Vector2 p = child->pivot();
    child->SetAnchoredPosition({x + width * p.x, -(y + height * (1 - p.y))});
}

// ---- Horizontal / vertical ----

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    auto children = LayoutChildren();
    float main = 0, cross = 0;
    for (auto* c : children) {
        Vector2 p = PreferredOf(c);
        main += vertical_ ? p.y : p.x;
        cross = std::max(cross, vertical_ ? p.x : p.y);
    }
    // The count is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    if (!children.empty()) main += spacing * static_cast<float>(children.size() - 1);
    float padMain = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    float padCross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;
    return vertical_ ? Vector2{cross + padCross, main + padMain} : Vector2{main + padMain, cross + padCross};
}

// Works in main and cross axes so that one body serves rows and columns: measure the children,
// share out the room left, then place them one after another.
void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self) return;
    auto children = LayoutChildren();
    // Reverses only this local list; the order of the children in the hierarchy stays.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    // Must come before n - 1 is formed below, which would wrap for no children.
    if (children.empty()) return;
    Vector2 size = self->size();
    float innerW = size.x - padding.left - padding.right, innerH = size.y - padding.top - padding.bottom;
    float innerMain = vertical_ ? innerH : innerW, innerCross = vertical_ ? innerW : innerH;
    bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
    float alignMain = vertical_ ? AlignY() : AlignX(), alignCross = vertical_ ? AlignX() : AlignY();

    size_t n = children.size();
    std::vector<float> mainSize(n), crossSize(n), flex(n);
    float total = spacing * static_cast<float>(n - 1), flexSum = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 cur = children[i]->size(), pref = PreferredOf(children[i], false);
        Vector2 f = FlexibleOf(children[i], vertical_ ? false : expandMain, vertical_ ? expandMain : false);
        // A size the group controls starts from the preferred one, measured without the current
        // size; otherwise the child's current size counts.
        mainSize[i] = controlMain ? (vertical_ ? pref.y : pref.x) : (vertical_ ? cur.y : cur.x);
        float crossPref = controlCross ? (vertical_ ? pref.x : pref.y) : (vertical_ ? cur.x : cur.y);
        // Across the main axis there is no sharing: a controlled child fills the inner size with
        // force-expand, else takes its preferred size. The element's flexible size for this axis
        // is not used.
        crossSize[i] = controlCross && expandCross ? innerCross : crossPref;
        flex[i] = vertical_ ? f.y : f.x;
        total += mainSize[i];
        flexSum += flex[i];
    }
    // Negative when the children do not fit. They are not shrunk then, but start at the padding
    // and run over the far end.
    float extra = innerMain - total;
    // Room left goes to flexible children when the group sets sizes, else into wider slots.
    std::vector<float> slot = mainSize;
    if (extra > 0 && flexSum > 0) {
        for (size_t i = 0; i < n; ++i) {
            // With 140 left and flexible sizes 1 and 3 the shares are 35 and 105. Children whose
            // size is not controlled keep it and get only a wider slot.
            float share = extra * flex[i] / flexSum;
            slot[i] += share;
            if (controlMain) mainSize[i] += share;
        }
        // The room is used up, so the whole block must not be shifted by the alignment as well.
        extra = 0;
    }
    float pos = (vertical_ ? padding.top : padding.left) + std::max(0.0f, extra) * alignMain;
    for (size_t i = 0; i < n; ++i) {
        // Alignment inside the slot matters only for children that did not grow with it; for a
        // controlled size the difference is 0.
        float inSlot = pos + (slot[i] - mainSize[i]) * alignMain;
        float crossPos = (vertical_ ? padding.left : padding.top) + (innerCross - crossSize[i]) * alignCross;
        if (vertical_)
            Place(children[i], crossPos, inSlot, crossSize[i], mainSize[i]);
        else
            Place(children[i], inSlot, crossPos, mainSize[i], crossSize[i]);
        pos += slot[i] + spacing;
    }
}

// ---- Grid ----

void GridLayoutGroup::Reflect(Fields<GridLayoutGroup>& f) {
    // A pointer to a base member has the base's type; the casts make it a member of
    // GridLayoutGroup, as the field list expects.
    f.Field("padding", static_cast<Padding GridLayoutGroup::*>(&LayoutGroup::padding))
        .Field("childAlignment", static_cast<Render::TextAnchor GridLayoutGroup::*>(&LayoutGroup::childAlignment))
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

int GridLayoutGroup::Columns(int count) const {
    // Also keeps the clamp at the end valid, whose upper bound must not be below 1.
    if (count <= 0) return 1;
    switch (constraint) {
        case Constraint::FixedColumnCount: return std::max(1, constraintCount);
        // Rounds up: 7 children in 3 rows need 3 columns. The row count is a limit rather than a
        // promise, as 4 children get 2 columns and so fill only 2 rows.
        case Constraint::FixedRowCount: return std::max(1, (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
        case Constraint::Flexible: break;
    }
    auto* self = dynamic_cast<RectTransform*>(transform());
    float inner = self ? self->size().x - padding.left - padding.right : cellSize.x;
    // n cells have n - 1 gaps, so one gap is added before dividing: cells of 100 with gaps of 10
    // in 320 give 330 / 110 = 3. The small addend keeps rounding just below a whole number from
    // losing a column.
    int cols = static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    return std::clamp(cols, 1, count);
}

// In Flexible mode the columns come from the current width, so the answer changes when the object
// is resized. Without children it is one cell wide and no cell high, plus padding.
Vector2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren().size());
    int cols = std::min(Columns(n), std::max(1, n));
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    return {padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
            padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::ApplyLayout() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self) return;
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    // A fixed column count may exceed the number of children; unused columns must not widen the
    // block that is aligned.
    int cols = std::min(Columns(n), n);
    int rows = (n + cols - 1) / cols;
    Vector2 size = self->size();
    float blockW = cols * cellSize.x + (cols - 1) * spacing.x, blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    // The block is aligned as a whole, so a short last row still begins at its left column. A
    // block larger than the inner size gives a negative offset unless aligned to the left.
    float x0 = padding.left + (size.x - padding.left - padding.right - blockW) * AlignX();
    float y0 = padding.top + (size.y - padding.top - padding.bottom - blockH) * AlignY();
    for (int i = 0; i < n; ++i) {
        // With 3 columns, child 4 lands in column 1 of row 1. Cells share one size; the children's
        // preferred sizes play no part.
        int c = i % cols, r = i / cols;
        Place(children[i], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

// ---- fitters ----

void ContentSizeFitter::Reflect(Fields<ContentSizeFitter>& f) {
    f.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::ApplyLayout() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self) return;
    // Starts from the current size, so an object with neither a group nor a text keeps its size.
    Vector2 pref = self->size();
    if (auto* group = GetComponent<LayoutGroup>(); group && group->enabled())
        pref = group->PreferredSize();
    else if (auto* text = GetComponent<Text>(); text && text->enabled())
        pref = {text->preferredWidth(), text->preferredHeight()};
    // The width goes first because the text height below is measured again with it.
    if (horizontalFit == FitMode::PreferredSize) self->SetSizeWithCurrentAnchors(Axis::Horizontal, pref.x);
    if (verticalFit == FitMode::PreferredSize) {
        // A text's height depends on the width just set.
        if (auto* text = GetComponent<Text>(); text && text->enabled() && !GetComponent<LayoutGroup>())
            pref.y = text->preferredHeight();
        self->SetSizeWithCurrentAnchors(Axis::Vertical, pref.y);
    }
}

void AspectRatioFitter::Reflect(Fields<AspectRatioFitter>& f) {
    f.Field("aspectMode", &AspectRatioFitter::aspectMode).Field("aspectRatio", &AspectRatioFitter::aspectRatio);
}

void AspectRatioFitter::ApplyLayout() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    // A ratio of 0 would divide by zero below, so such an object is left alone.
    if (!self || aspectRatio <= 0) return;
    Vector2 size = self->size();
    Rect parent = self->parentRect();
    switch (aspectMode) {
        case AspectMode::None: return;
        case AspectMode::WidthControlsHeight:
            self->SetSizeWithCurrentAnchors(Axis::Vertical, size.x / aspectRatio);
            return;
        case AspectMode::HeightControlsWidth:
            self->SetSizeWithCurrentAnchors(Axis::Horizontal, size.y * aspectRatio);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            bool fit = aspectMode == AspectMode::FitInParent;
            float w = parent.width, h = parent.height;
            // For a 200 x 100 parent and ratio 1 the comparison is false. Fitting then takes the
            // height as the limit and gives 100 x 100; enveloping takes the width and gives 200 x
            // 200, which covers the parent.
            bool widthLimits = (parent.height * aspectRatio > parent.width) == fit;
            if (widthLimits)
                h = w / aspectRatio;
            else
                w = h * aspectRatio;
            // With both anchors at the parent's centre the size delta is the full size, and
            // position 0 puts the pivot on that centre.
            self->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            self->SetSizeDelta({w, h});
            self->SetAnchoredPosition({0, 0});
            return;
        }
    }
}

}  // namespace Host::UI
