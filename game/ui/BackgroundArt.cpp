/*
 * Checks a list of vector shapes once, then paints the good ones each time the layer is drawn.
 * Prepare measures each shape with BoxOf, drops those without a valid box and stores the boxes in
 * step with the shapes that stay. Draw turns the camera's view into local units, uses the boxes to
 * skip or cut shapes, and hands the rest to the renderer. Awake normally triggers Prepare, but
 * Bounds and Draw run it themselves if they come first, so the shapes must be filled in before any
 * of the three.
 */
#include "game/ui/BackgroundArt.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/render/Affine2.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::UI {

void ArtShape::Reflect(Host::Fields<ArtShape>& f) {
    f.Field("kind", &ArtShape::kind)
        .Field("points", &ArtShape::points)
        .Field("rect", &ArtShape::rect)
        .Field("color", &ArtShape::color)
        .Field("color2", &ArtShape::color2)
        .Field("radius", &ArtShape::radius)
        .Field("width", &ArtShape::width);
}

void BackgroundArt::Reflect(Host::Fields<BackgroundArt>& f) {
    // The two sorting values are inherited, not declared by this class, and are exposed through
    // getter and setter pairs.
    f.Field("shapes", &BackgroundArt::shapes)
        .Property<int>(
            "sortingLayer", [](const BackgroundArt& a) { return a.sortingLayer; },
            [](BackgroundArt& a, int v) { a.sortingLayer = v; })
        .Property<int>(
            "sortingOrder", [](const BackgroundArt& a) { return a.sortingOrder; },
            [](BackgroundArt& a, int v) { a.sortingOrder = v; });
}

namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Host::Vector2 p) { return Finite(p.x) && Finite(p.y); }

// The shape's local box, or nothing when it cannot be drawn.
std::optional<Host::Rect> BoxOf(const ArtShape& s) {
    using K = ArtShape::Kind;
    // Boxes the points and grows the box by pad on each side. A line from (0, 0) to (4, 0) of
    // width 1 has pad 0.5 and gives x -0.5, y -0.5, width 5, height 1, so its thickness counts
    // when the view is tested. One bad point rejects the whole shape.
    auto ofPoints = [&](size_t least, float pad) -> std::optional<Host::Rect> {
        if (s.points.size() < least || !Finite(pad) || pad < 0) return std::nullopt;
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (Host::Vector2 p : s.points) {
            if (!Finite(p)) return std::nullopt;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        Host::Rect r{x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
        // Finite corners can still lie so far apart that their difference overflows to infinity.
        if (!Finite(r.width) || !Finite(r.height)) return std::nullopt;
        return r;
    };
    switch (s.kind) {
        case K::Polygon:
            return ofPoints(3, 0);
        case K::Line:
            // Written as a negation so that a NaN width fails too; the same form is used for the
            // sizes below.
            if (!(s.width > 0)) return std::nullopt;
            return ofPoints(2, s.width / 2);
        case K::Circle:
            // Only the first point matters for a circle; further ones are neither checked nor
            // drawn.
            if (!(s.radius > 0) || !Finite(s.radius) || s.points.empty() || !Finite(s.points[0])) return std::nullopt;
            return Host::Rect{s.points[0].x - s.radius, s.points[0].y - s.radius, 2 * s.radius, 2 * s.radius};
        case K::Rect:
        case K::Gradient: {
            const Host::Rect& r = s.rect;
            // The far edges are tested as well, since a finite origin plus a finite size can
            // overflow.
            if (!Finite(r.x) || !Finite(r.y) || !(r.width > 0) || !(r.height > 0) || !Finite(r.width) ||
                !Finite(r.height) || !Finite(r.x + r.width) || !Finite(r.y + r.height))
                return std::nullopt;
            // Radius 0 means square corners. A Gradient has no rounded form, so its radius is not
            // looked at.
            if (s.kind == K::Rect && !(s.radius >= 0 && Finite(s.radius))) return std::nullopt;
            return r;
        }
    }
    // Reached only when kind holds a number outside the enum.
    return std::nullopt;
}

// The part of a polygon between two vertical lines (each pass keeps one side). Only used on
// shapes wider than the view, which here are ranges of hills: a polygon a vertical line crosses
// at most twice stays one simple polygon.
void ClipBetween(const std::vector<Host::Vector2>& in, float x0, float x1, std::vector<Host::Vector2>& out,
                 std::vector<Host::Vector2>& scratch) {
    // Walks the closed outline edge by edge, keeping each start corner that is inside and adding a
    // point where an edge crosses the cut. With the cut at x = 4 and the right side kept, the edge
    // (0, 0) to (10, 5) gives t = 0.4 and adds (4, 2); (10, 5) follows as the start of the next
    // edge.
    auto pass = [](const std::vector<Host::Vector2>& src, std::vector<Host::Vector2>& dst, float edge, bool keepRight) {
        dst.clear();
        auto inside = [&](Host::Vector2 p) { return keepRight ? p.x >= edge : p.x <= edge; };
        for (size_t i = 0; i < src.size(); ++i) {
            Host::Vector2 a = src[i], b = src[(i + 1) % src.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) dst.push_back(a);
            if (ia != ib) {
                // No division by zero: one end is inside and the other is not, so their x values
                // differ.
                float t = (edge - a.x) / (b.x - a.x);
                dst.push_back({edge, a.y + (b.y - a.y) * t});
            }
        }
    };
    // The second pass reads what the first wrote, so in, scratch and out must be three different
    // vectors.
    pass(in, scratch, x0, true);
    pass(scratch, out, x1, false);
}

// Strict comparisons: boxes that merely touch along an edge do not overlap.
bool Overlaps(const Host::Rect& a, const Host::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

static Host::Rect CutToColumns(const Host::Rect& r, const Host::Rect& view, float margin) {
    // Clamping the width at 0 keeps a rectangle wholly beside the view from getting a negative
    // one.
    float x0 = std::max(r.x, view.x - margin), x1 = std::min(r.x + r.width, view.x + view.width + margin);
    return {x0, r.y, std::max(0.0f, x1 - x0), r.height};
}

void BackgroundArt::Awake() { Prepare(); }

void BackgroundArt::Prepare() {
    prepared_ = true;
    std::vector<ArtShape> kept;
    boxes_.clear();
    kept.reserve(shapes.size());
    size_t dropped = 0;
    for (ArtShape& s : shapes) {
        if (auto box = BoxOf(s)) {
            boxes_.push_back(*box);
            // The box has to be taken before this move empties the shape. Both lists grow
            // together, which lets Draw use one index for both.
            kept.push_back(std::move(s));
        } else {
            ++dropped;
        }
    }
    shapes = std::move(kept);
    if (dropped > 0)
        Host::Log::Warning("[BackgroundArt] '" + gameObject()->name() + "': " + std::to_string(dropped) +
                           " shape(s) cannot be drawn (too few points, no size or numbers out of range); left out");
}

Host::Rect BackgroundArt::Bounds() {
    if (!prepared_) Prepare();
    // Without this the infinite start values would end up in the result.
    if (boxes_.empty()) return {};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Host::Rect& r : boxes_) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void BackgroundArt::Draw(Host::Render::Renderer& renderer) {
    if (!prepared_) Prepare();
    Host::Transform* t = transform();
    Host::Vector3 p = t->position();
    Host::Vector3 scale = t->lossyScale();
    // Zero or NaN scale would spoil the divisions below. Negative scale passes and mirrors the
    // layer.
    if (!(std::fabs(scale.x) > 0) || !(std::fabs(scale.y) > 0) || !Finite(p.x) || !Finite(p.y)) return;
    // The camera's view in this layer's units: shapes wholly outside it are not drawn.
    std::optional<Host::Rect> view;
    // Without a main camera there is no view, so nothing is skipped or cut.
    if (Host::Render::Camera* camera = Host::Render::Camera::main()) {
        Host::Rect w = camera->WorldBounds();
        float ax = (w.x - p.x) / scale.x, bx = (w.x + w.width - p.x) / scale.x;
        float ay = (w.y - p.y) / scale.y, by = (w.y + w.height - p.y) / scale.y;
        // Negative scale swaps the edges, hence min and fabs. A view from -10 to 10 with p.x = 5
        // and scale.x = -2 gives ax = 7.5 and bx = -2.5, so x is -2.5 and the width 10.
        view = Host::Rect{std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)};
    }
    renderer.PushTransform(Host::Render::Affine2::TRS({p.x, p.y}, 0, {scale.x, scale.y}));
    using K = ArtShape::Kind;
    // Shapes wider than the view are cut to it (with a margin, so no edge of the cut shows).
    const float margin = view ? view->width * 0.05f + 1 : 0;
    // For a view 20 wide the margin is 2, so only boxes wider than 24 are cut.
    auto wide = [&](const Host::Rect& box) { return view && box.width > view->width + 2 * margin; };
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (view && !Overlaps(boxes_[i], *view)) continue;
        const ArtShape& s = shapes[i];
        switch (s.kind) {
            case K::Polygon:
                if (wide(boxes_[i])) {
                    ClipBetween(s.points, view->x - margin, view->x + view->width + margin, clipped_, scratch_);
                    if (clipped_.size() >= 3) renderer.FillPolygon(clipped_, s.color);
                } else {
                    renderer.FillPolygon(s.points, s.color);
                }
                break;
            case K::Line:
                // Lines are drawn whole however wide they are; cutting is only for polygons,
                // square-cornered rectangles and gradients.
                renderer.DrawPolyline(s.points, s.color, s.width);
                break;
            case K::Circle:
                renderer.FillCircle(s.points[0], s.radius, s.color);
                break;
            case K::Rect:
                // Rounded rectangles stay whole too, as cutting one would move its round corners
                // to the cut.
                if (s.radius > 0)
                    renderer.FillRoundedRect(s.rect, s.radius, s.color);
                else
                    renderer.FillRect(wide(boxes_[i]) ? CutToColumns(s.rect, *view, margin) : s.rect, s.color);
                break;
            case K::Gradient:
                // Cut across only: the colours run from bottom to top.
                renderer.FillRectGradient(wide(boxes_[i]) ? CutToColumns(s.rect, *view, margin) : s.rect, s.color,
                                          s.color2);
                break;
        }
    }
    // Pairs with PushTransform above; a return added between them would leave the transform on the
    // renderer for whatever is drawn next.
    renderer.PopTransform();
}

HOST_REGISTER_COMPONENT(BackgroundArt, "BackgroundArt");

}  // namespace Ironvale::UI
