/*
 * Turns shapes, pictures and text given in the current space into triangles in device pixels and
 * hands them to the backend. Paths are mapped by the innermost transform, then filled or stroked
 * with a soft edge whose outer vertices have alpha 0. Triangles pass through Submit, which applies
 * the current alpha, drops what cannot show and decides whether blending is needed. A filled shape
 * is held rather than drawn at once, so that an opaque outline along the same path can stand in
 * for its soft edge. Whatever draws next, or changes the clip or the alpha, must therefore draw
 * the held fill first.
 */
#include "host/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Host::Render {
namespace {

// The soft edge drawn around every shape, in device pixels: it starts kInside within the outline,
// where the shape is whole, and ends kOutside beyond it, so a shape edged on whole pixels spills
// nothing into its neighbours.
constexpr float kInside = 0.75f, kOutside = 0.5f, kSoft = kInside + kOutside;
// Alpha that reaches the output as a full 255.
constexpr float kOpaqueAlpha = 254.5f / 255.0f;
// A filled shape whose triangles' boxes sum to more than kCompactBelow times its area plus
// kCompactSlack square pixels is drawn in strips kStripWidth pixels wide instead.
constexpr float kCompactBelow = 3;
// The slack keeps small shapes out of strips: a shape of 10000 square pixels needs boxes adding up
// to more than 62768 before it is cut.
constexpr float kCompactSlack = 32768;
constexpr float kStripWidth = 32;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace formula. The square (0,0), (1,0), (1,1), (0,1) gives +1 and the same points in reverse
// give -1; callers use the sign to learn the winding.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return a / 2;
}

float Perimeter(const std::vector<Vector2>& p) {
    float l = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) l += Vector2::Distance(p[i], p[(i + 1) % n]);
    return l;
}

/// `p` without points repeating their predecessor, into `out`.
void Dedup(const std::vector<Vector2>& p, bool closed, std::vector<Vector2>& out) {
    out.clear();
    // The limit is a squared distance, so points within 0.01 pixel of the last kept one are
    // dropped. Comparing with the kept point, not the previous input, lets a run of tiny steps add
    // up to a new point.
    for (auto& v : p)
        if (out.empty() || (v - out.back()).SqrMagnitude() > 1e-4f) out.push_back(v);
    // The path closes by itself, so an end point lying on the start would make an edge of no
    // length, which has no normal.
    if (closed)
        while (out.size() > 1 && (out.front() - out.back()).SqrMagnitude() <= 1e-4f) out.pop_back();
}

/// Edge normals (pointing outwards for `outwardSign` = +1) and miter normals at each vertex,
/// into `miter`.
void MiterNormals(const std::vector<Vector2>& p, bool closed, float outwardSign,
                  std::vector<Vector2>& miter) {
    size_t n = p.size();
    static thread_local std::vector<Vector2> edge;
    edge.assign(n, Vector2{});
    // An open path needs at least two points: with none, n - 1 would wrap around, and the last
    // vertex below reads edge[n - 2].
    size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        Vector2 d = (p[(i + 1) % n] - p[i]).Normalized();
        // In a path of positive area the edge direction (1, 0) gives the normal (0, -1), which
        // points away from the inside; a negative area needs the sign flipped.
        edge[i] = Vector2{d.y, -d.x} * outwardSign;
    }
    miter.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 n0, n1;
        if (closed) {
            n0 = edge[(i + n - 1) % n];
            n1 = edge[i];
        } else {
            n0 = i == 0 ? edge[0] : edge[i - 1];
            n1 = i == n - 1 ? edge[n - 2] : edge[i];
        }
        // At a right angle the normals (0, -1) and (1, 0) add up to (1, -1) with squared length 2,
        // so the miter is (1, -1): moving the corner by it shifts both edges by exactly 1. Where
        // the path turns straight back the sum is near zero, and the first normal is used.
        Vector2 s = n0 + n1;
        float len2 = s.SqrMagnitude();
        // 2s/|s|^2 has unit projection on both edge normals; cap it so sharp corners do not spike.
        Vector2 m = len2 > 1e-6f ? s * (2.0f / len2) : n0;
        // The test is on the squared length: a corner moves at most 4 times as far as its edges
        // do.
        if (m.SqrMagnitude() > 16.0f) m = m.Normalized() * 4.0f;
        miter[i] = m;
    }
}

/// Ear clipping; returns index triples. `sign` is the sign of the polygon's area.
std::vector<int> Triangulate(const std::vector<Vector2>& p, float sign) {
    std::vector<int> out;
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    int guard = 0;
    // Each pass cuts off one corner and starts over, so n corners end as n - 2 triangles. The
    // search stops at three corners, which the fan below turns into the last triangle.
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        size_t n = idx.size();
        for (size_t i = 0; i < n; ++i) {
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            // Multiplying by `sign` makes convex corners positive for either winding, so the tests
            // below need only one case.
            float cr = Cross(p[b] - p[a], p[c] - p[b]) * sign;
            if (cr <= 0) continue;  // reflex or flat
            bool inside = false;
            for (size_t k = 0; k < n && !inside; ++k) {
                int q = idx[k];
                if (q == a || q == b || q == c) continue;
                float d1 = Cross(p[b] - p[a], p[q] - p[a]) * sign;
                float d2 = Cross(p[c] - p[b], p[q] - p[b]) * sign;
                float d3 = Cross(p[a] - p[c], p[q] - p[c]) * sign;
                // A corner on the triangle's border counts as inside, so an ear that merely
                // touches another corner is not cut.
                inside = d1 >= 0 && d2 >= 0 && d3 >= 0;
            }
            if (inside) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate input: fan what is left
    }
    // Three remaining corners give one triangle; fewer than three give none.
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

/// Sum of the bounding boxes of the triangles `idx` over `p`, in square pixels.
float BoxArea(const std::vector<Vector2>& p, const std::vector<int>& idx) {
    float sum = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector2 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
        float w = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
        float h = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
        sum += (w + 1) * (h + 1);
    }
    return sum;
}

// The order is lower-left, lower-right, upper-right, upper-left in a y-up space. The gradient,
// sprite and text code pairs colours and texture coordinates with these positions, so it must not
// change.
std::vector<Vector2> RectPoints(Rect r) {
    return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
}

}  // namespace

// ---- frame and state ----

void Renderer::BeginFrame(Color clear) {
    // A fill still held from before is dropped, not drawn into the new frame.
    hasPending_ = false;
    transforms_.assign(1, Affine2::Identity());
    clips_.clear();
    alphas_.assign(1, 1.0f);
    triangles_ = 0;
    // The clip is lifted before clearing, or a clip left by the last frame could limit it.
    SetDeviceClip(nullptr);
    ClearOutput(Color::Black());
    FillDeviceRect(viewport_, clear);
    // Taken from the viewport as it is now: a SetViewport later in the frame does not move the
    // base of the stack.
    transforms_[0] = ScreenToDevice();
}

void Renderer::EndFrame() {
    // The held fill belongs under the clip that is still set, so it is drawn before the clips go.
    DrawPendingFill(false);
    clips_.clear();
    SetDeviceClip(nullptr);
    Present();
}

void Renderer::FitViewportToOutput() {
    Vector2 out = OutputSize();
    float aspect = kReferenceWidth / kReferenceHeight;
    float w = out.x, h = out.y;
    // An output of 1920 x 1200 is narrower than 16:9: the width stays, the height becomes 1080 and
    // the viewport starts at y = 60. One of 2560 x 1080 is wider: the width becomes 1920 and the
    // viewport starts at x = 320.
    if (w / h > aspect)
        w = std::round(h * aspect);
    else
        h = std::round(w / aspect);
    viewport_ = Rect{std::floor((out.x - w) / 2), std::floor((out.y - h) / 2), w, h};
}

Affine2 Renderer::ScreenToDevice() const {
    // With a viewport 1080 high that starts at y = 60, k is 1.5: screen y = 0 lands on device y =
    // 1140, the bottom edge, and y = 720 on 60, the top.
    float k = viewport_.height / kReferenceHeight;
    // y up on screen, y down on the device.
    return Affine2{k, 0, 0, -k, viewport_.x, viewport_.y + viewport_.height};
}

// Transform changes need not draw the held fill, unlike clip and alpha changes: its points are
// already device pixels.
void Renderer::PushTransform(const Affine2& local) { transforms_.push_back(transforms_.back() * local); }
void Renderer::PushAbsoluteTransform(const Affine2& toDevice) { transforms_.push_back(toDevice); }
void Renderer::PopTransform() {
    // The base transform stays, so back() remains valid even after one pop too many.
    if (transforms_.size() > 1) transforms_.pop_back();
}

void Renderer::PushClipRect(Rect r) {
    // The held fill was asked for under the old clip and must be drawn before it changes.
    DrawPendingFill(false);
    auto pts = ToDevice(RectPoints(r));
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The edges are rounded, not the size, so clips that share an edge still meet: 10.4 to 20.6
    // becomes 10 to 21, 11 pixels wide.
    Rect d{std::round(x0), std::round(y0), std::round(x1) - std::round(x0), std::round(y1) - std::round(y0)};
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float nx0 = std::max(d.x, o.x), ny0 = std::max(d.y, o.y);
        float nx1 = std::min(d.x + d.width, o.x + o.width), ny1 = std::min(d.y + d.height, o.y + o.height);
        // Clips that do not overlap give a size of 0, which Submit takes as nothing to draw. The
        // inner clip can only shrink the outer one, so testing the innermost is enough.
        d = Rect{nx0, ny0, std::max(0.0f, nx1 - nx0), std::max(0.0f, ny1 - ny0)};
    }
    clips_.push_back(d);
    ApplyClip();
}

void Renderer::PopClipRect() {
    DrawPendingFill(false);
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

// The pointer leads into clips_ and holds only until the vector next changes, so each change must
// be followed by setting the clip again.
void Renderer::ApplyClip() { SetDeviceClip(clips_.empty() ? nullptr : &clips_.back()); }

void Renderer::PushAlpha(float alpha) {
    // Submit applies the alpha when a fill is drawn, not when it is held, so the held one must go
    // out under the old value. Nested values multiply: 0.5 within 0.5 draws at 0.25.
    DrawPendingFill(false);
    alphas_.push_back(alphas_.back() * Mathf::Clamp01(alpha));
}
void Renderer::PopAlpha() {
    DrawPendingFill(false);
    if (alphas_.size() > 1) alphas_.pop_back();
}

// ---- tessellation ----

std::vector<Vector2> Renderer::ToDevice(std::span<const Vector2> pts) const {
    std::vector<Vector2> out;
    out.reserve(pts.size());
    const Affine2& m = transforms_.back();
    for (auto& p : pts) out.push_back(m.Apply(p));
    return out;
}

int Renderer::CircleSegments(float deviceRadius) const {
    // Aims at sides of about 3 pixels: a radius of 100 gives 210 segments. A radius of 4 would
    // give 9 and is raised to 10; from a radius of about 122 the limit of 256 holds.
    int n = static_cast<int>(std::ceil(2 * Mathf::PI * std::fabs(deviceRadius) / 3.0f));
    return std::clamp(n, 10, 256);
}

void Renderer::Submit(std::span<const Vertex> v, std::span<const int> idx,
                      const std::shared_ptr<const Texture>& tex, bool opaqueTexture) {
    // What was held lies beneath what comes now, so it goes first. When DrawPendingFill itself
    // calls Submit nothing is held any more, so this does not recurse or overwrite its buffers.
    DrawPendingFill(false);
    if (idx.empty()) return;
    if (!clips_.empty() && (clips_.back().width <= 0 || clips_.back().height <= 0)) return;
    float a = alphas_.back();
    if (a <= 0) return;
    if (a < 1) {
        // Faded in a copy: fills and strokes submit the same vertices twice, and fading them in
        // place would apply the alpha twice.
        faded_.assign(v.begin(), v.end());
        for (auto& vert : faded_) vert.color.a *= a;
        v = faded_;
    }
    // Plain colour at full alpha replaces what is under it: no blending needed.
    bool opaque = !tex || opaqueTexture;
    // Only vertices the indices use are tested. This lets the solid inside of a shape skip
    // blending though its transparent edge vertices sit in the same array.
    for (size_t i = 0; i < idx.size() && opaque; ++i) opaque = v[idx[i]].color.a >= kOpaqueAlpha;
    triangles_ += static_cast<int>(idx.size() / 3);
    SubmitTriangles(v, idx, tex, opaque);
}

void Renderer::FillDevicePolygon(const std::vector<Vector2>& input, Color c, bool convex) {
    // This must come before spare_ is filled: drawing the held shape swaps its buffers into
    // spare_, and they are free again only afterwards.
    DrawPendingFill(false);
    // The buffers of the last fill are reused: a frame fills thousands of shapes.
    PendingFill& f = spare_;
    std::vector<Vector2>& p = f.path;
    Dedup(input, true, p);
    if (p.size() < 3 || c.a <= 0) return;
    float area = SignedArea(p);
    if (!(std::fabs(area) >= 1e-4f)) return;  // also NaN
    float sign = area > 0 ? 1.0f : -1.0f;
    // `outer` holds the miter normals for now; the loop below replaces each with the outer point.
    MiterNormals(p, true, sign, f.outer);
    // Thin shapes are not inset, or their two sides would cross.
    bool thin = 2 * std::fabs(area) / Perimeter(p) < 2 * kInside;
    // For a long bar, twice the area over the perimeter is close to its width. A bar of 100 x 1
    // gives 200 / 202 = 0.99, below 1.5, and keeps its full outline as the inside; a 10 x 10
    // square gives 5 and is inset.
    float inset = thin ? 0 : kInside, outset = kOutside;

    size_t n = p.size();
    f.inner.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Copied, because outer[i] is overwritten two lines on.
        Vector2 m = f.outer[i];
        f.inner[i] = p[i] - m * inset;
        f.outer[i] = p[i] + m * outset;
    }
    f.idx.clear();
    // A fan from corner 0 covers a convex shape only; other shapes need ear clipping.
    if (convex) {
        for (size_t i = 1; i + 1 < n; ++i)
            f.idx.insert(f.idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    } else {
        // Triangulated on the path, but the indices serve `inner` too, since both have the same
        // corners in the same order.
        f.idx = Triangulate(p, sign);
    }
    // Large shapes cut into slivers cost the rasteriser their boxes, many times their area.
    f.strips = BoxArea(f.inner, f.idx) > kCompactBelow * std::fabs(area) + kCompactSlack;
    f.color = c;
    // Held until the next drawing: an outline along the same path hides the soft edge.
    std::swap(pending_, spare_);
    // After the swap `f` names the previous buffers, not this shape, so nothing may be written
    // through it from here on.
    hasPending_ = true;
}

void Renderer::DrawPendingFill(bool underOutline) {
    if (!hasPending_) return;
    // Cleared before drawing, because Submit calls back into this method and would otherwise never
    // end.
    hasPending_ = false;
    // Drawn from the spare buffers, which the next fill then reuses.
    std::swap(pending_, spare_);
    const PendingFill& f = spare_;
    // Under an opaque outline the inside reaches the path and needs no soft edge.
    const std::vector<Vector2>& inside = underOutline ? f.path : f.inner;
    if (f.strips) {
        FillInStrips(inside, f.outer, f.color, !underOutline);
        return;
    }
    size_t n = f.path.size();
    std::vector<Vertex>& v = fillVertices_;
    v.clear();
    for (size_t i = 0; i < n; ++i) v.push_back({inside[i], f.color, {}});
    // The inside goes alone, so that a solid colour can be submitted without blending; only the
    // soft edge that follows needs it.
    Submit(v, f.idx, nullptr);
    if (underOutline) return;
    for (size_t i = 0; i < n; ++i) v.push_back({f.outer[i], WithAlpha(f.color, 0), {}});
    std::vector<int>& idx = fillIndices_;
    idx.clear();
    // Vertices 0 to n - 1 are the inside and n to 2n - 1 the outer edge. With n = 4 the last quad
    // joins 3 and 0 with 7 and 4.
    for (size_t i = 0; i < n; ++i) {
        int a = static_cast<int>(i), b = static_cast<int>((i + 1) % n);
        int oa = a + static_cast<int>(n), ob = b + static_cast<int>(n);
        idx.insert(idx.end(), {a, oa, ob, a, ob, b});
    }
    Submit(v, idx, nullptr);
}

// Cuts the shape by vertical lines into trapezoids no wider than a strip, within the output and a
// strip beyond it, so that no triangle's box is much larger than what it covers. Corners are lines
// as well, so no edge begins or ends inside a strip.
void Renderer::FillInStrips(const std::vector<Vector2>& inner, const std::vector<Vector2>& outer, Color c,
                            bool softEdge) {
    const size_t n = inner.size();
    // Strip lines: every corner, and a line every kStripWidth pixels over the output.
    std::vector<float> xs;
    float minX = inner[0].x, maxX = inner[0].x;
    for (auto& q : inner) {
        xs.push_back(q.x);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
    }
    // Lines far outside the output would only add triangles nobody sees, so the regular ones stop
    // one strip beyond it. Corners farther out still get their own lines.
    float from = std::max(minX, -kStripWidth), to = std::min(maxX, OutputSize().x + kStripWidth);
    // Begins at the first multiple above `from`: 40 gives 64.
    for (float x = std::floor(from / kStripWidth + 1) * kStripWidth; x < to; x += kStripWidth)
        xs.push_back(x);
    std::sort(xs.begin(), xs.end());
    // Without repeats every strip has a width above zero, which the crossing test relies on to
    // leave out vertical edges.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    // Where edge i (inner[i] to inner[i + 1]) crosses the line at x: corners exactly, so pieces
    // that meet there share the very same point.
    auto edgeY = [&](size_t i, float x) {
        Vector2 a = inner[i], b = inner[(i + 1) % n];
        if (x == a.x) return a.y;
        if (x == b.x) return b.y;
        // Not reached for a vertical edge: the callers ask only for edges whose ends differ in x,
        // so the divisor is not zero.
        return a.y + (b.y - a.y) * ((x - a.x) / (b.x - a.x));
    };

    // The inside: in each strip, the edges crossing it, bottom to top, bound trapezoids in pairs.
    // Each trapezoid's second triangle comes after all first ones: the software rasteriser turns
    // a pair that forms a rectangle into a filled rectangle, rounded apart from its neighbours.
    std::vector<Vertex> v;
    std::vector<int> idx, second;
    std::vector<std::pair<float, size_t>> crossing;
    for (size_t j = 0; j + 1 < xs.size(); ++j) {
        float x0 = xs[j], x1 = xs[j + 1];
        crossing.clear();
        for (size_t i = 0; i < n; ++i) {
            float ax = inner[i].x, bx = inner[(i + 1) % n].x;
            // Every corner lies on a line, so an edge either spans the whole strip or misses it.
            // The sum of its two heights orders edges by their middle, which is the right order as
            // long as they do not cross in between.
            if (std::min(ax, bx) <= x0 && std::max(ax, bx) >= x1)
                crossing.push_back({edgeY(i, x0) + edgeY(i, x1), i});
        }
        std::sort(crossing.begin(), crossing.end());
        // With four crossings the trapezoids lie between 0 and 1 and between 2 and 3; the space
        // between 1 and 2 is a notch outside the shape.
        for (size_t k = 0; k + 1 < crossing.size(); k += 2) {
            size_t lo = crossing[k].second, hi = crossing[k + 1].second;
            int base = static_cast<int>(v.size());
            v.push_back({{x0, edgeY(lo, x0)}, c, {}});
            v.push_back({{x1, edgeY(lo, x1)}, c, {}});
            v.push_back({{x1, edgeY(hi, x1)}, c, {}});
            v.push_back({{x0, edgeY(hi, x0)}, c, {}});
            idx.insert(idx.end(), {base, base + 1, base + 2});
            second.insert(second.end(), {base, base + 2, base + 3});
        }
    }
    idx.insert(idx.end(), second.begin(), second.end());
    Submit(v, idx, nullptr);
    if (!softEdge) return;

    // The soft edge, cut where the strip lines cut the inside's edges.
    v.clear();
    idx.clear();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = inner[i], b = inner[(i + 1) % n], oa = outer[i], ob = outer[(i + 1) % n];
        int start = static_cast<int>(v.size());
        v.push_back({a, c, {}});
        v.push_back({oa, WithAlpha(c, 0), {}});
        if (a.x != b.x) {
            bool rightwards = b.x > a.x;
            // Picks the lines strictly between the edge's ends; the ends themselves are pushed
            // separately, and taking them here would repeat them.
            auto first = std::upper_bound(xs.begin(), xs.end(), std::min(a.x, b.x));
            auto last = std::lower_bound(xs.begin(), xs.end(), std::max(a.x, b.x));
            std::vector<float> cuts(first, last);
            // The cuts must run from a to b like the vertices around them, or the quads would fold
            // over each other.
            if (!rightwards) std::reverse(cuts.begin(), cuts.end());
            for (float x : cuts) {
                // The outer edge is cut at the same fraction, not at the same x, so each quad
                // keeps its shape even where a miter moved the outer corners.
                float t = (x - a.x) / (b.x - a.x);
                v.push_back({{x, edgeY(i, x)}, c, {}});
                v.push_back({Vector2::Lerp(oa, ob, t), WithAlpha(c, 0), {}});
            }
        }
        v.push_back({b, c, {}});
        v.push_back({ob, WithAlpha(c, 0), {}});
        // Vertices come in pairs, inside then outside. An edge without cuts has 4 and gives one
        // quad; each cut adds a pair and so a quad.
        for (int k = start; k + 3 < static_cast<int>(v.size()); k += 2)
            idx.insert(idx.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
    Submit(v, idx, nullptr);
}

void Renderer::StrokeDevice(const std::vector<Vector2>& input, Color c, float width, bool closed) {
    std::vector<Vector2>& p = strokePath_;
    // Cleaned before the held fill is drawn, because its path is compared with this one. Both went
    // through the same Dedup, so equal input gives equal points.
    Dedup(input, closed, p);
    // An opaque outline at least a core wide along the path just filled covers the fill's edge.
    DrawPendingFill(hasPending_ && closed && width >= 2 * kInside && c.a >= kOpaqueAlpha &&
                    alphas_.back() >= 1 && pending_.path == p);
    // Comes after the held fill is drawn: an outline that shows nothing must not lose the fill
    // before it.
    if (p.size() < 2 || c.a <= 0 || width <= 0) return;
    // Closing a path of two points would run back over the same segment and blend it twice.
    if (closed && p.size() < 3) closed = false;
    float hw = width / 2;
    // A width of 4 gives a solid core reaching 1.25 from the path and a soft edge out to 2.5. At a
    // width of 1.5 or less there is no core.
    float core = std::max(0.0f, hw - kInside);
    float edge = hw + kOutside;
    // Hairlines keep a soft edge and fade with their width instead.
    if (width < kSoft) c.a *= width / kSoft;
    std::vector<Vector2>& miter = strokeMiter_;
    // Which side counts as outwards does not matter here, since both sides are drawn alike.
    MiterNormals(p, closed, 1.0f, miter);

    size_t n = p.size();
    std::vector<Vertex>& v = strokeVertices_;
    std::vector<int>& idx = strokeIndices_;
    v.clear();
    idx.clear();
    for (size_t i = 0; i < n; ++i) {
        // Four vertices to a point, across the line: strip 0 lies between the first two, the core
        // is strip 1 and the other soft edge strip 2. The loop below builds its quads from this
        // order.
        v.push_back({p[i] + miter[i] * edge, WithAlpha(c, 0), {}});
        v.push_back({p[i] + miter[i] * core, c, {}});
        v.push_back({p[i] - miter[i] * core, c, {}});
        v.push_back({p[i] - miter[i] * edge, WithAlpha(c, 0), {}});
    }
    size_t segments = closed ? n : n - 1;
    // The core first (it may need no blending), then both soft edges.
    for (int k : {1, 0, 2}) {
        if (k == 1 && core <= 0) continue;
        for (size_t i = 0; i < segments; ++i) {
            int a = static_cast<int>(i * 4), b = static_cast<int>(((i + 1) % n) * 4);
            idx.insert(idx.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
        }
        if (k == 1) {
            // Submitted alone, its indices touch only vertices of full colour, so an opaque line's
            // core replaces what is under it. Without a core both soft edges go out in one call at
            // the end.
            Submit(v, idx, nullptr);
            idx.clear();
        }
    }
    Submit(v, idx, nullptr);
}

// ---- shapes ----

void Renderer::FillRect(Rect r, Color c) { FillDevicePolygon(ToDevice(RectPoints(r)), c, true); }

void Renderer::FillRectGradient(Rect r, Color bottom, Color top) {
    auto d = ToDevice(RectPoints(r));
    // Drawn at once and without a soft edge, unlike FillRect.
    std::vector<Vertex> v{{d[0], bottom, {}}, {d[1], bottom, {}}, {d[2], top, {}}, {d[3], top, {}}};
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
    Submit(v, idx, nullptr);
}

void Renderer::DrawRect(Rect r, Color c, float width) {
    float k = CurrentTransform().UniformScale();
    // The path lies half a width inside `r`, so the outline stays within it: 100 wide with a width
    // of 4 gives a path 96 wide. A FillRect of the same `r` has a different path and keeps its own
    // soft edge.
    Rect inner{r.x + width / 2, r.y + width / 2, r.width - width, r.height - width};
    StrokeDevice(ToDevice(RectPoints(inner)), c, width * k, true);
}

namespace {
std::vector<Vector2> RoundedRectPoints(Rect r, float radius, int perCorner) {
    // Larger radii stop at half the shorter side, where two arcs meet. The point they share is
    // then listed twice, and Dedup removes it.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
    if (radius <= 0.01f) return RectPoints(r);
    std::vector<Vector2> pts;
    Vector2 centers[4] = {{r.x + radius, r.y + radius},
                          {r.x + r.width - radius, r.y + radius},
                          {r.x + r.width - radius, r.y + r.height - radius},
                          {r.x + radius, r.y + r.height - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        // The arcs follow the order of `centers`: the lower-left one runs from 180 to 270 degrees,
        // the next from 270 to 360, so the points go round in one direction.
        float start = 180.0f + 90.0f * corner;
        for (int i = 0; i <= perCorner; ++i) {
            float a = (start + 90.0f * i / perCorner) * Mathf::Deg2Rad;
            pts.push_back(centers[corner] + Vector2{std::cos(a), std::sin(a)} * radius);
        }
    }
    return pts;
}
}  // namespace

void Renderer::FillRoundedRect(Rect r, float radius, Color c) {
    // A quarter of the full circle's segments for each corner: a device radius of 8 gives 17 / 4 =
    // 4.
    int per = std::max(2, CircleSegments(radius * CurrentTransform().UniformScale()) / 4);
    FillDevicePolygon(ToDevice(RoundedRectPoints(r, radius, per)), c, true);
}

void Renderer::DrawRoundedRect(Rect r, float radius, Color c, float width) {
    float k = CurrentTransform().UniformScale();
    Rect inner{r.x + width / 2, r.y + width / 2, r.width - width, r.height - width};
    int per = std::max(2, CircleSegments(radius * k) / 4);
    // Taking half the width off the radius keeps the arc centres where those of `r` are. A result
    // below 0 is raised to 0 and gives square corners.
    StrokeDevice(ToDevice(RoundedRectPoints(inner, radius - width / 2, per)), c, width * k, true);
}

namespace {
std::vector<Vector2> CirclePoints(Vector2 c, float r, int n) {
    std::vector<Vector2> pts(n);
    for (int i = 0; i < n; ++i) {
        // Stops one step short of the full turn, so the first point is not repeated.
        float a = 2 * Mathf::PI * i / n;
        pts[i] = c + Vector2{std::cos(a), std::sin(a)} * r;
    }
    return pts;
}
}  // namespace

void Renderer::FillCircle(Vector2 center, float radius, Color c) {
    int n = CircleSegments(radius * CurrentTransform().UniformScale());
    FillDevicePolygon(ToDevice(CirclePoints(center, radius, n)), c, true);
}

// The line is centred on the circle, not moved inwards as in DrawRect. FillCircle with the same
// centre and radius thus makes the very same path, and an opaque outline right after it can
// replace the fill's soft edge.
void Renderer::DrawCircle(Vector2 center, float radius, Color c, float width) {
    float k = CurrentTransform().UniformScale();
    int n = CircleSegments(radius * k);
    StrokeDevice(ToDevice(CirclePoints(center, radius, n)), c, width * k, true);
}

void Renderer::FillPie(Vector2 center, float radius, float startDegrees, float sweepDegrees, Color c) {
    // A full turn built as a slice would run from the centre out and back along the same line,
    // leaving a seam.
    if (std::fabs(sweepDegrees) >= 359.999f) {
        FillCircle(center, radius, c);
        return;
    }
    // Takes the sweep's share of a full circle: 90 degrees of 210 segments gives 52.
    int n = std::max(2, static_cast<int>(CircleSegments(radius * CurrentTransform().UniformScale()) *
                                         std::fabs(sweepDegrees) / 360.0f));
    std::vector<Vector2> pts{center};
    for (int i = 0; i <= n; ++i) {
        float a = (startDegrees + sweepDegrees * i / n) * Mathf::Deg2Rad;
        pts.push_back(center + Vector2{std::cos(a), std::sin(a)} * radius);
    }
    // Beyond 180 degrees the corner at the centre turns inwards and the slice is no longer convex.
    FillDevicePolygon(ToDevice(pts), c, std::fabs(sweepDegrees) <= 180.0f);
}

void Renderer::FillPolygon(std::span<const Vector2> points, Color c) {
    FillDevicePolygon(ToDevice(points), c, false);
}

void Renderer::DrawPolyline(std::span<const Vector2> points, Color c, float width, bool closed) {
    StrokeDevice(ToDevice(points), c, width * CurrentTransform().UniformScale(), closed);
}

// Ends closer than 0.01 device pixel fall together in Dedup, and nothing is drawn.
void Renderer::DrawLine(Vector2 a, Vector2 b, Color c, float width) {
    Vector2 pts[2] = {a, b};
    DrawPolyline(pts, c, width, false);
}

// ---- pictures ----

namespace {
/// Texture coordinates of a point given in the sprite's [0, 1] space (y up).
Vector2 SpriteUV(const Sprite& s, Vector2 p) {
    float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
    // Turns y over, since texture rows count from the top. For a sprite at y = 10 and 20 high in a
    // texture of 100, p.y = 0 gives 0.3 and p.y = 1 gives 0.1.
    return {(s.x + p.x * s.width) / tw, (s.y + (1 - p.y) * s.height) / th};
}
}  // namespace

void Renderer::DrawSpritePart(const Sprite& sprite, Rect dest, Rect part, Color tint) {
    if (dest.width == 0 || dest.height == 0) return;
    if (sprite.vector) {
        bool whole = part.x <= 0 && part.y <= 0 && part.width >= 1 && part.height >= 1;
        if (whole) {
            sprite.vector(*this, dest, tint);
            return;
        }
        if (part.width <= 0 || part.height <= 0) return;
        // The whole drawing where `part` of it lands on `dest`, cut to `dest`.
        float w = dest.width / part.width, h = dest.height / part.height;
        // To show the part from 0.25 to 0.75 on 100 units, the whole drawing becomes 200 wide and
        // starts 50 before `dest`; the clip hides the rest.
        Rect full{dest.x - part.x * w, dest.y - part.y * h, w, h};
        PushClipRect(dest);
        sprite.vector(*this, full, tint);
        PopClipRect();
        return;
    }
    if (!sprite.texture) return;
    auto d = ToDevice(RectPoints(dest));
    // Each corner is rounded by itself, so the pieces of a sliced sprite still share their edges
    // without gaps.
    if (CurrentTransform().IsAxisAligned()) {
        // Whole pixels keep pictures drawn at their own size sharp.
        for (auto& p : d) p = {std::round(p.x), std::round(p.y)};
    }
    Vector2 uv[4] = {SpriteUV(sprite, {part.x, part.y}), SpriteUV(sprite, {part.x + part.width, part.y}),
                     SpriteUV(sprite, {part.x + part.width, part.y + part.height}),
                     SpriteUV(sprite, {part.x, part.y + part.height})};
    std::vector<Vertex> v{{d[0], tint, uv[0]}, {d[1], tint, uv[1]}, {d[2], tint, uv[2]}, {d[3], tint, uv[3]}};
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
    Submit(v, idx, sprite.texture);
}

void Renderer::DrawSprite(const Sprite& sprite, Rect dest, Color tint) { DrawSpritePart(sprite, dest, {0, 0, 1, 1}, tint); }

void Renderer::DrawSpriteSliced(const Sprite& sprite, Rect dest, Color tint, float borderScale, bool fillCenter) {
    if (!sprite.texture || sprite.width <= 0 || sprite.height <= 0) return;
    if (!sprite.HasBorder() || sprite.vector) {
        DrawSprite(sprite, dest, tint);
        return;
    }
    float l = sprite.borderLeft * borderScale, r = sprite.borderRight * borderScale;
    float b = sprite.borderBottom * borderScale, t = sprite.borderTop * borderScale;
    // A box smaller than its borders shrinks them in proportion.
    if (l + r > std::fabs(dest.width) && l + r > 0) {
        // Borders of 20 and 20 on a box 30 wide are scaled by 0.75 to 15 each; the middle is then
        // empty and skipped below.
        float k = std::fabs(dest.width) / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > std::fabs(dest.height) && b + t > 0) {
        float k = std::fabs(dest.height) / (b + t);
        b *= k;
        t *= k;
    }
    float xs[4] = {dest.x, dest.x + l, dest.x + dest.width - r, dest.x + dest.width};
    float ys[4] = {dest.y, dest.y + b, dest.y + dest.height - t, dest.y + dest.height};
    // These fractions come from the sprite's own borders, without `borderScale` or the shrinking
    // above: a smaller corner still shows its whole border.
    float us[4] = {0, sprite.borderLeft / sprite.width, 1 - sprite.borderRight / sprite.width, 1};
    float vs[4] = {0, sprite.borderBottom / sprite.height, 1 - sprite.borderTop / sprite.height, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            DrawSpritePart(sprite, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                           {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tint);
        }
}

void Renderer::DrawSpritePolygon(const Sprite& sprite, std::span<const Vector2> points, std::span<const Vector2> uvs,
                                 Color tint) {
    if (!sprite.texture || points.size() < 3 || uvs.size() != points.size()) return;
    auto d = ToDevice(points);
    std::vector<Vertex> v;
    std::vector<int> idx;
    for (size_t i = 0; i < d.size(); ++i) v.push_back({d[i], tint, SpriteUV(sprite, uvs[i])});
    // A fan from the first point, which is why the polygon has to be convex.
    for (size_t i = 1; i + 1 < d.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    Submit(v, idx, sprite.texture);
}

void Renderer::DrawTexture(const std::shared_ptr<const Texture>& texture, Rect dest, Color tint) {
    if (!texture) return;
    Sprite s;
    s.texture = texture;
    s.width = texture->width();
    s.height = texture->height();
    DrawSprite(s, dest, tint);
}

// ---- layers ----

namespace {
constexpr float kLargestLayer = 4096;

bool SameMap(const Affine2& a, const Affine2& b) {
    // The tolerance grows with the value: an offset of 500 may differ by 0.05, values up to 1 by
    // 0.0001.
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-4f * std::max(1.0f, std::fabs(x)); };
    return near(a.a, b.a) && near(a.b, b.b) && near(a.c, b.c) && near(a.d, b.d) && near(a.tx, b.tx) &&
           near(a.ty, b.ty);
}
}  // namespace

void Renderer::DrawLayer(LayerCache& cache, Rect bounds, const std::function<void(Renderer&)>& paint,
                         bool opaque) {
    const Affine2 m = CurrentTransform();
    auto d = ToDevice(RectPoints(bounds));
    float x0 = d[0].x, x1 = d[0].x, y0 = d[0].y, y1 = d[0].y;
    for (auto& p : d) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Rounded outwards, so that the picture holds every pixel the bounds touch: 10.3 to 20.2
    // becomes 10 to 21.
    x0 = std::floor(x0);
    y0 = std::floor(y0);
    x1 = std::ceil(x1);
    y1 = std::ceil(y1);
    bool fits = m.IsAxisAligned() && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) &&
                std::isfinite(y1) && x1 - x0 >= 1 && y1 - y0 >= 1 && x1 - x0 <= kLargestLayer &&
                y1 - y0 <= kLargestLayer;
    // Under a turned transform the picture would not line up with the output's pixels; the finite
    // checks also keep the casts to int below in range.
    if (!fits) {
        paint(*this);
        return;
    }
    int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    // Seen from the picture's own corner, a move by whole pixels changes nothing.
    Affine2 local = Affine2::Translate(-x0, -y0) * m;
    // Neither the painting nor `opaque` is compared: when one of them changes, the old picture
    // stays until Invalidate(). The current alpha needs no check, because Submit applies it
    // whenever the picture is drawn.
    bool current = cache.picture_ && cache.picture_->width() == w && cache.picture_->height() == h &&
                   SameMap(cache.local_, local);
    if (!current) {
        // The absolute transform makes the painting land in the picture at the same scale and
        // sub-pixel offset it would have on the output.
        cache.picture_ = PaintPicture(w, h, opaque ? Color::Black() : Color::Clear(), [&](Renderer& r) {
            r.PushAbsoluteTransform(local);
            paint(r);
            r.PopTransform();
        });
        // The cache stays empty here, so the next call asks for a picture again.
        if (!cache.picture_) {
            paint(*this);
            return;
        }
        cache.local_ = local;
        cache.opaque_ = opaque;
        uint8_t* px = cache.picture_->MutablePixels();
        // Dividing by alpha brings straight colours back: 64 stored at alpha 128 becomes 127.
        // Alpha 0 has no colour to recover and would divide by zero; at 255 nothing changes.
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
            uint8_t* p = px + i * 4;
            if (opaque) {
                p[3] = 255;  // blending rounds the alpha of covered pixels down a little
            } else if (p[3] != 0 && p[3] != 255) {
                // Painted on a clear picture, colours come premultiplied; drawn, alpha is straight.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255, p[k] * 255 / p[3]));
            }
        }
    }
    Color white = Color::White();
    std::vector<Vertex> v{{{x0, y0}, white, {0, 0}},
                          {{x1, y0}, white, {1, 0}},
                          {{x1, y1}, white, {1, 1}},
                          {{x0, y1}, white, {0, 1}}};
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
    // Uses the opacity the picture was painted with, not the argument of this call. Its corners
    // are whole device pixels, so each texel covers one pixel.
    Submit(v, idx, cache.picture_, cache.opaque_);
}

// ---- text ----

void Renderer::DrawTextLayout(const TextLayout& layout, Rect box, Color color) {
    if (color.a <= 0 || layout.runs.empty()) return;
    // A copy: inline icons drawn as shapes push transforms of their own.
    const Affine2 m = CurrentTransform();
    float scale = m.UniformScale();
    float want = layout.fontSize * scale;
    // Written as negations so that NaN is turned away as well.
    if (!(scale > 0) || !(layout.fontSize > 0) || !std::isfinite(want)) return;
    const float largest = static_cast<float>(Fonts::kMaxPixelSize);
    // The raster is made at device size: a font size of 20 at a scale of 1.5 gives 30 pixels.
    int px = std::max(1, static_cast<int>(std::lround(std::min(want, largest))));
    // Text larger than the largest raster is that raster stretched.
    float stretch = want > largest ? want / static_cast<float>(px) : 1.0f;
    // Runs count y downwards from the top of the box, while the space itself is y-up.
    float top = box.y + box.height;
    for (auto& run : layout.runs) {
        if (run.sprite) {
            // Icons keep their own colours and take only the text's alpha.
            DrawSprite(*run.sprite, {box.x + run.x, top - run.y - run.height, run.width, run.height},
                       Color{1, 1, 1, color.a});
            continue;
        }
        int above = 0;
        auto tex = Fonts::Rasterize(run.text, px, layout.style, &above);
        if (!tex) continue;
        Vector2 tl{box.x + run.x, top - run.y};
        float w = static_cast<float>(tex->width()) * stretch, h = static_cast<float>(tex->height()) * stretch;
        float rise = static_cast<float>(above) * stretch;
        std::vector<Vector2> d;
        // Upright, unmirrored and unstretched text starts on a whole pixel, so each texel meets
        // one pixel and stays sharp. `rise` is whole here because stretch is 1.
        if (m.IsAxisAligned() && m.a > 0 && m.d < 0 && stretch == 1) {
            Vector2 p = m.Apply(tl);
            p = {std::round(p.x), std::round(p.y) - rise};
            d = {{p.x, p.y + h}, {p.x + w, p.y + h}, {p.x + w, p.y}, {p.x, p.y}};
        } else {
            // The raster's size is in device pixels; dividing by the scale gives units of the
            // current space, which ToDevice multiplies back while it also turns or mirrors the
            // text.
            float lw = w / scale, lh = h / scale;
            Vector2 at{tl.x, tl.y + rise / scale};
            Vector2 q[4] = {{at.x, at.y - lh}, {at.x + lw, at.y - lh}, {at.x + lw, at.y}, at};
            d = ToDevice(q);
        }
        std::vector<Vertex> v{{d[0], color, {0, 1}}, {d[1], color, {1, 1}}, {d[2], color, {1, 0}}, {d[3], color, {0, 0}}};
        std::vector<int> idx{0, 1, 2, 0, 2, 3};
        Submit(v, idx, tex);
    }
}

void Renderer::DrawText(std::string_view text, Vector2 position, float size, Color color, TextAnchor anchor,
                        FontStyle style) {
    TextSettings s;
    s.fontSize = size;
    s.style = style;
    s.alignment = anchor;
    s.wrap = false;
    // The layout is made for a box of no size and drawn in the same box at `position`, so the
    // anchor places the text around that point. Such a box has no width to wrap to, hence wrap is
    // off.
    TextLayout layout = LayoutText(std::string(text), s, {0, 0});
    DrawTextLayout(layout, {position.x, position.y, 0, 0}, color);
}

}  // namespace Host::Render
