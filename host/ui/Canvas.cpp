/*
 * Lays out, draws and hit-tests trees of UI objects in screen space. Enabled canvases join a
 * shared list and the draw list; Draw skips those that are not roots, refreshes the layout of a
 * root and then walks its tree. Drawing and hit collection are parallel recursive walks that stop
 * at the same inactive objects and separate canvases, so a change to one usually needs its match
 * in the other. CanvasScaler supplies the root's scale, while CanvasGroup and RectMask2D are
 * consulted during the walks. CollectHits does not refresh the layout itself, so its callers run
 * UpdateLayout first.
 */
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"

namespace Host::UI {
namespace {

// Holds raw pointers, so OnEnable and OnDisable must stay paired. The list is created on first use
// and does not depend on static initialisation order.
std::vector<Canvas*>& AllCanvases() {
    static std::vector<Canvas*> v;
    return v;
}

/// The local matrix of a transform as the canvas applies it.
Render::Affine2 LocalMatrix(const Transform* t) {
    Vector3 p = t->localPosition(), s = t->localScale();
    return Render::Affine2::TRS(p.xy(), t->localRotation(), {s.x, s.y});
}

/// True when `go`'s subtree belongs to another canvas (disabled, or drawn on its own).
bool SeparateCanvas(const GameObject* go) {
    const Canvas* c = go->GetComponent<Canvas>();
    return c && (!c->enabled() || c->overrideSorting());
}

// Enabled Selectables on one object multiply: scales of 0.9 and 0.5 give 0.45.
float PressScale(const GameObject* go) {
    float s = 1;
    for (Selectable* sel : go->GetComponents<Selectable>())
        if (sel->enabled()) s *= sel->VisualScale();
    return s;
}

// Pushes alpha, transform and clip for this object, draws its graphics, then its children, so
// children inherit all three and end up on top.
void DrawNode(Render::Renderer& r, GameObject* go, bool isRoot) {
    if (!go->activeSelf()) return;
    if (!isRoot && SeparateCanvas(go)) return;
    int pushedAlpha = 0, pushedTransform = 0, pushedClip = 0;
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
        r.PushAlpha(g->alpha());
        ++pushedAlpha;
    }
    if (!isRoot) {
        // The root's own transform is left out because Draw has already pushed CanvasToScreen in
        // its place.
        Render::Affine2 m = LocalMatrix(go->transform());
        float s = PressScale(go);
        // Multiplied on the right, the scale applies before the placement, so the object shrinks
        // around its own origin instead of moving.
        if (s != 1) m = m * Render::Affine2::Scale(s, s);
        r.PushTransform(m);
        ++pushedTransform;
    }
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled() && rt) {
        // Comes after the transform push because rect() is in the object's local space.
        r.PushClipRect(rt->rect());
        ++pushedClip;
    }
    // A fully transparent subtree is skipped here instead of by an early return, so the pops below
    // still balance the pushes.
    if (r.CurrentAlpha() > 0) {
        for (Graphic* g : go->GetComponents<Graphic>())
            if (g->enabled()) g->Render(r);
        // Index loop over a copy: nothing may change the hierarchy while drawing, but be safe.
        auto children = go->transform()->children();
        for (Transform* child : children) DrawNode(r, child->gameObject(), false);
    }
    while (pushedClip--) r.PopClipRect();
    while (pushedTransform--) r.PopTransform();
    while (pushedAlpha--) r.PopAlpha();
}

// Carries the matrix from local to canvas space down the tree and inverts it at each object to
// test the point locally. PressScale is not applied, so a pressed control keeps its full hit area.
void CollectNode(const GameObject* go, bool isRoot, const Render::Affine2& parentToCanvas, Vector2 point,
                 std::vector<Graphic*>& out) {
    if (!go->activeSelf()) return;
    if (!isRoot && SeparateCanvas(go)) return;
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts()) return;
    Render::Affine2 toCanvas = isRoot ? Render::Affine2::Identity() : parentToCanvas * LocalMatrix(go->transform());
    Vector2 local = toCanvas.Inverse().Apply(point);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled() && rt) {
        Rect r = rt->rect();
        // The edges count as inside. Outside the mask the whole subtree is passed over, including
        // children that stick out of the rectangle.
        if (local.x < r.x || local.y < r.y || local.x > r.x + r.width || local.y > r.y + r.height) return;
    }
    // Own graphics go in before those of the children, matching DrawNode, so the last entry is the
    // topmost.
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled() && g->raycastTarget() && g->HitTest(local)) out.push_back(g);
    for (Transform* child : go->transform()->children()) CollectNode(child->gameObject(), false, toCanvas, point, out);
}

// Works from the top down: an object is placed and its controllers run before its children are
// visited, so children see the parent's final rectangle.
void LayoutNode(GameObject* go) {
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) rt->SyncPlacement();
    // Pass 0 finishes for all components before pass 1 starts, whatever their order on the object.
    // A controller returning another pass number is never applied.
    for (int pass = 0; pass < 2; ++pass)
        for (Component* c : go->Components())
            if (auto* lc = dynamic_cast<ILayoutController*>(c); lc && lc->LayoutPass() == pass && c->isActiveAndEnabled())
                lc->ApplyLayout();
    for (Transform* child : go->transform()->children())
        if (child->gameObject()->activeSelf()) LayoutNode(child->gameObject());
}

}  // namespace

HOST_REGISTER_COMPONENT(Canvas, "Canvas");
HOST_REGISTER_COMPONENT(CanvasScaler, "CanvasScaler");
HOST_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup");
HOST_REGISTER_COMPONENT(RectMask2D, "RectMask2D");

// ---- Canvas ----

void Canvas::Reflect(Fields<Canvas>& f) {
    f.Field("sortingOrder", &Canvas::sortingOrder_).Field("overrideSorting", &Canvas::overrideSorting_);
}

void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(transform())) gameObject()->SetTransformType<RectTransform>();
}

void Canvas::OnEnable() {
    AllCanvases().push_back(this);
    Render::DrawList::Add(this);
}

void Canvas::OnDisable() {
    std::erase(AllCanvases(), this);
    Render::DrawList::Remove(this);
}

// Looks only at ancestors; a disabled canvas above does not count, so this one can still be a
// root.
bool Canvas::isRootCanvas() const {
    if (overrideSorting_) return true;
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    if (overrideSorting_) return const_cast<Canvas*>(this);
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) {
            // The climb goes on after a match, so the highest enabled canvas wins, unless one with
            // overrideSorting ends the search earlier.
            root = c;
            if (c->overrideSorting_) break;
        }
    return const_cast<Canvas*>(root);
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Reads the scaler of the root, so a CanvasScaler on a nested canvas has no effect.
float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ScaleFactor() : 1.0f;
}

Vector2 Canvas::size() const {
    float k = scaleFactor();
    return {Render::Screen::width() / k, Render::Screen::height() / k};
}

// Scales first, then moves the origin to the screen centre. On a 1920x1080 screen with factor 1.5,
// canvas point (100, 0) becomes (960 + 150, 540) = (1110, 540).
Render::Affine2 Canvas::CanvasToScreen() const {
    float k = scaleFactor();
    return Render::Affine2::Translate(Render::Screen::width() / 2, Render::Screen::height() / 2) *
           Render::Affine2::Scale(k, k);
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const { return CanvasToScreen().Inverse().Apply(screen); }
Vector2 Canvas::CanvasToScreenPoint(Vector2 canvas) const { return CanvasToScreen().Apply(canvas); }

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) {
        // Recurses once at most, since rootCanvas() yields a canvas for which isRootCanvas() is
        // true.
        rootCanvas()->UpdateLayout();
        return;
    }
    if (auto* rt = rectTransform()) {
        // A root canvas covers the screen, centred on its origin.
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(size());
        rt->SetAnchoredPosition({0, 0});
        rt->SetLocalRotation(0);
        rt->SetLocalScale({1, 1, 1});
    }
    LayoutNode(gameObject());
}

void Canvas::ForceUpdateCanvases() {
    // RootCanvases returns its own vector, so a canvas enabled or disabled during layout does not
    // disturb this loop.
    for (Canvas* c : RootCanvases()) c->UpdateLayout();
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : AllCanvases())
        if (c->isRootCanvas() && c->isActiveAndEnabled()) roots.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order in which they were enabled.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
    return roots;
}

void Canvas::CollectHits(Vector2 canvasPoint, std::vector<Graphic*>& out) const {
    CollectNode(gameObject(), true, Render::Affine2::Identity(), canvasPoint, out);
}

void Canvas::Draw(Render::Renderer& r) {
    if (!isRootCanvas()) return;  // drawn by its root
    UpdateLayout();
    r.PushTransform(CanvasToScreen());
    DrawNode(r, gameObject(), true);
    r.PopTransform();
}

// ---- CanvasScaler ----

void CanvasScaler::Reflect(Fields<CanvasScaler>& f) {
    f.Field("referenceResolution", &CanvasScaler::referenceResolution_).Field("matchWidthOrHeight", &CanvasScaler::match_);
}

// Blends the two ratios as logarithms, which gives a geometric mean rather than an arithmetic one.
// With reference 1280x720 on a 2560x720 screen, logW is 1 and logH is 0: match 0 gives 2, match 1
// gives 1 and match 0.5 gives about 1.414.
float CanvasScaler::ScaleFactor() const {
    // Keeps the divisions and logarithms below away from zero and negative references.
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
    float logW = std::log2(Render::Screen::width() / referenceResolution_.x);
    float logH = std::log2(Render::Screen::height() / referenceResolution_.y);
    return std::exp2(logW + (logH - logW) * Mathf::Clamp01(match_));
}

// ---- CanvasGroup ----

void CanvasGroup::Reflect(Fields<CanvasGroup>& f) {
    // Goes through SetAlpha so that reflected values are clamped to 0..1 too; the other fields
    // need no check.
    f.Property<float>("alpha", [](const CanvasGroup& g) { return g.alpha_; }, [](CanvasGroup& g, float a) { g.SetAlpha(a); })
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

// Climbs from the object to the top of the hierarchy. Groups of 0.5 and 0.4 give 0.2; without
// groups the result is 1.
float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            a *= g->alpha_;
            // Tested after the multiplication, so a group that ignores its parents still
            // contributes its own alpha.
            if (g->ignoreParentGroups_) break;
        }
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            // The group's own flag is checked before ignoreParentGroups_, which shields only from
            // groups further up.
            if (!g->interactable_) return false;
            if (g->ignoreParentGroups_) break;
        }
    return true;
}

// Climbs in the same way as AllowsInteraction; disabled groups neither block nor end the climb.
bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->blocksRaycasts_) return false;
            if (g->ignoreParentGroups_) break;
        }
    return true;
}

}  // namespace Host::UI
