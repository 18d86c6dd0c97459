/*
 * Derives a rectangle from the parent's rectangle, the anchors, the size delta and the pivot, and
 * keeps the transform's local position in agreement with the anchored position. Sizes are computed
 * on request by walking up the parents. Positions are stored twice, so SyncPlacement reconciles
 * them whenever one is read or set, using the last position it wrote to notice moves made from
 * outside. The canvas-space queries first sync the whole parent chain, then combine its
 * transforms.
 */
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "host/core/GameObject.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Canvas.h"

namespace Host::UI {

HOST_REGISTER_COMPONENT(RectTransform, "RectTransform");

// The offset setters convert with the pivot and size delta of that moment, while pivot and
// sizeDelta are written directly, so changing either afterwards moves the edges that the offsets
// had set.
void RectTransform::Reflect(Fields<RectTransform>& f) {
    f.Property<Vector2>("anchorMin", [](const RectTransform& t) { return t.anchorMin_; },
                        [](RectTransform& t, Vector2 v) { t.anchorMin_ = v; })
        .Property<Vector2>("anchorMax", [](const RectTransform& t) { return t.anchorMax_; },
                           [](RectTransform& t, Vector2 v) { t.anchorMax_ = v; })
        .Property<Vector2>("pivot", [](const RectTransform& t) { return t.pivot_; },
                           [](RectTransform& t, Vector2 v) { t.pivot_ = v; })
        .Property<Vector2>("anchoredPosition", [](const RectTransform& t) { return t.anchoredPosition(); },
                           [](RectTransform& t, Vector2 v) { t.SetAnchoredPosition(v); })
        .Property<Vector2>("sizeDelta", [](const RectTransform& t) { return t.sizeDelta_; },
                           [](RectTransform& t, Vector2 v) { t.sizeDelta_ = v; })
        .Property<Vector2>("offsetMin", [](const RectTransform& t) { return t.offsetMin(); },
                           [](RectTransform& t, Vector2 v) { t.SetOffsetMin(v); })
        .Property<Vector2>("offsetMax", [](const RectTransform& t) { return t.offsetMax(); },
                           [](RectTransform& t, Vector2 v) { t.SetOffsetMax(v); });
}

Rect RectTransform::parentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    // A root canvas is sized by the canvas itself: its parent rectangle is an empty point.
    if (auto* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) return Rect{0, 0, 0, 0};
    // Under a plain transform the screen stands in for the parent, centred on the origin: 800 x
    // 600 gives x -400 and y -300.
    float w = Render::Screen::width(), h = Render::Screen::height();
    return Rect{-w / 2, -h / 2, w, h};
}

// In the object's own space, where the pivot is the origin. In a parent 400 wide with anchors 0
// and 1, a size delta of -20 gives width 380, and a centred pivot puts x at -190.
Rect RectTransform::rect() const {
    Rect p = parentRect();
    Vector2 size{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point from which the anchored position is measured: the pivot's fraction of the way between
// the anchors, in the parent's space.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
    Vector2 lo{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    Vector2 hi{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

void RectTransform::SyncPlacement() const {
    // Reading a position may have to move the transform, so const getters reach this too.
    auto* self = const_cast<RectTransform*>(this);
    Vector2 ref = AnchorReference(parentRect());
    Vector3 lp = localPosition();
    if (parent() != writtenParent_) {
        // Re-parented: SetParent(p, false) leaves the local position alone and the anchored
        // values apply under the new parent; SetParent(p, true) moved it to keep the world place.
        if (lp.xy() != written_) anchoredPosition_ = lp.xy() - ref;
        writtenParent_ = parent();
    } else if (lp.xy() != written_) {
        // Someone moved the transform directly, so the move is taken over: last written at 10 and
        // now at 25 adds 15. An unchanged position means that only the anchors, the parent's size
        // or the anchored value can have changed, and the transform follows them.
        anchoredPosition_ += lp.xy() - written_;
    }
    Vector2 want = ref + anchoredPosition_;
    if (want != lp.xy()) self->SetLocalPosition({want.x, want.y, lp.z});
    written_ = want;
}

void RectTransform::SyncChain() const {
    std::vector<const RectTransform*> chain;
    for (const Transform* t = this; t; t = t->parent())
        if (auto* rt = dynamic_cast<const RectTransform*>(t)) chain.push_back(rt);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncPlacement();
}

Vector2 RectTransform::anchoredPosition() const {
    SyncPlacement();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Takes in any outside move first. Otherwise the second sync would add it to the new value:
    // with 10 written and 25 found, setting 50 would end at 65.
    SyncPlacement();
    anchoredPosition_ = v;
    SyncPlacement();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left edges and keeps the upper-right ones. With edges at 0 and 100 and a centred
// pivot, setting 20 makes the size 80 and moves the pivot from 50 to 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    SetAnchoredPosition(anchoredPosition() + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)});
}

// The mirror case: the position shifts by the pivot's share of the growth, which holds the
// lower-left edges still.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    SetAnchoredPosition(anchoredPosition() + Vector2{d.x * pivot_.x, d.y * pivot_.y});
}

// Arguments are inward margins, so right and top are negated. Margins of 10 and 30 in a parent 400
// wide leave 360.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetOffsetMin({left, bottom});
    SetOffsetMax({-right, -top});
}

// Solves the size formula of rect() for the delta: 250 in a parent 400 wide with anchors half the
// width apart needs 50. The anchored position stays.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect p = parentRect();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
}

Render::Affine2 RectTransform::LocalToCanvas() const {
    SyncChain();
    Render::Affine2 m;
    for (const Transform* t = this; t; t = t->parent()) {
        // The root canvas's own space is canvas space.
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
        Vector3 p = t->localPosition(), s = t->localScale();
        // Each parent is multiplied on the left, so the object's own transform applies first to a
        // point.
        m = Render::Affine2::TRS(p.xy(), t->localRotation(), {s.x, s.y}) * m;
    }
    return m;
}

// The order is lower left, upper left, upper right, lower right, in canvas space.
std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    auto m = LocalToCanvas();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
            m.Apply({r.x + r.width, r.y})};
}

// The upright box around the corners, larger than the rectangle itself when that is rotated.
Rect RectTransform::WorldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Tests in the object's own space, so rotation and scale count; points on the edge are inside.
bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    Vector2 local = LocalToCanvas().Inverse().Apply(canvasPoint);
    Rect r = rect();
    return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

RectTransform* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->SetTransformType<RectTransform>();
}

// A 1000 x 2000 screen with a safe area from y 100 and 1800 high gives anchors (0, 0.05) and (1,
// 0.95). An empty screen gives the full area instead of dividing by zero.
std::pair<Vector2, Vector2> SafeAreaAnchors(Rect safe, Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return {{0, 0}, {1, 1}};
    return {{safe.x / screen.x, safe.y / screen.y},
            {(safe.x + safe.width) / screen.x, (safe.y + safe.height) / screen.y}};
}

}  // namespace Host::UI
