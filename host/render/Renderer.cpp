#include "host/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Host::Render {
namespace {

// Half width of the soft edge drawn around every shape, in device pixels.
constexpr float kAA = 0.75f;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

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

std::vector<Vector2> Dedup(std::vector<Vector2> p, bool closed) {
    std::vector<Vector2> out;
    for (auto& v : p)
        if (out.empty() || (v - out.back()).SqrMagnitude() > 1e-4f) out.push_back(v);
    if (closed)
        while (out.size() > 1 && (out.front() - out.back()).SqrMagnitude() <= 1e-4f) out.pop_back();
    return out;
}

/// Edge normals (pointing outwards for `outwardSign` = +1) and miter normals at each vertex.
std::vector<Vector2> MiterNormals(const std::vector<Vector2>& p, bool closed, float outwardSign) {
    size_t n = p.size();
    std::vector<Vector2> edge(n);
    size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        Vector2 d = (p[(i + 1) % n] - p[i]).Normalized();
        edge[i] = Vector2{d.y, -d.x} * outwardSign;
    }
    std::vector<Vector2> miter(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 n0, n1;
        if (closed) {
            n0 = edge[(i + n - 1) % n];
            n1 = edge[i];
        } else {
            n0 = i == 0 ? edge[0] : edge[i - 1];
            n1 = i == n - 1 ? edge[n - 2] : edge[i];
        }
        Vector2 s = n0 + n1;
        float len2 = s.SqrMagnitude();
        // 2s/|s|^2 has unit projection on both edge normals; cap it so sharp corners do not spike.
        Vector2 m = len2 > 1e-6f ? s * (2.0f / len2) : n0;
        if (m.SqrMagnitude() > 16.0f) m = m.Normalized() * 4.0f;
        miter[i] = m;
    }
    return miter;
}

/// Ear clipping; returns index triples. `sign` is the sign of the polygon's area.
std::vector<int> Triangulate(const std::vector<Vector2>& p, float sign) {
    std::vector<int> out;
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        size_t n = idx.size();
        for (size_t i = 0; i < n; ++i) {
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            float cr = Cross(p[b] - p[a], p[c] - p[b]) * sign;
            if (cr <= 0) continue;  // reflex or flat
            bool inside = false;
            for (size_t k = 0; k < n && !inside; ++k) {
                int q = idx[k];
                if (q == a || q == b || q == c) continue;
                float d1 = Cross(p[b] - p[a], p[q] - p[a]) * sign;
                float d2 = Cross(p[c] - p[b], p[q] - p[b]) * sign;
                float d3 = Cross(p[a] - p[c], p[q] - p[c]) * sign;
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
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

std::vector<Vector2> RectPoints(Rect r) {
    return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
}

}  // namespace

// ---- frame and state ----

void Renderer::BeginFrame(Color clear) {
    transforms_.assign(1, Affine2::Identity());
    clips_.clear();
    alphas_.assign(1, 1.0f);
    triangles_ = 0;
    SetDeviceClip(nullptr);
    ClearOutput(Color::Black());
    FillDeviceRect(viewport_, clear);
    transforms_[0] = ScreenToDevice();
}

void Renderer::EndFrame() {
    clips_.clear();
    SetDeviceClip(nullptr);
    Present();
}

void Renderer::FitViewportToOutput() {
    Vector2 out = OutputSize();
    float aspect = kReferenceWidth / kReferenceHeight;
    float w = out.x, h = out.y;
    if (w / h > aspect)
        w = std::round(h * aspect);
    else
        h = std::round(w / aspect);
    viewport_ = Rect{std::floor((out.x - w) / 2), std::floor((out.y - h) / 2), w, h};
}

Affine2 Renderer::ScreenToDevice() const {
    float k = viewport_.height / kReferenceHeight;
    // y up on screen, y down on the device.
    return Affine2{k, 0, 0, -k, viewport_.x, viewport_.y + viewport_.height};
}

void Renderer::PushTransform(const Affine2& local) { transforms_.push_back(transforms_.back() * local); }
void Renderer::PushAbsoluteTransform(const Affine2& toDevice) { transforms_.push_back(toDevice); }
void Renderer::PopTransform() {
    if (transforms_.size() > 1) transforms_.pop_back();
}

void Renderer::PushClipRect(Rect r) {
    auto pts = ToDevice(RectPoints(r));
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    Rect d{std::round(x0), std::round(y0), std::round(x1) - std::round(x0), std::round(y1) - std::round(y0)};
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float nx0 = std::max(d.x, o.x), ny0 = std::max(d.y, o.y);
        float nx1 = std::min(d.x + d.width, o.x + o.width), ny1 = std::min(d.y + d.height, o.y + o.height);
        d = Rect{nx0, ny0, std::max(0.0f, nx1 - nx0), std::max(0.0f, ny1 - ny0)};
    }
    clips_.push_back(d);
    ApplyClip();
}

void Renderer::PopClipRect() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

void Renderer::ApplyClip() { SetDeviceClip(clips_.empty() ? nullptr : &clips_.back()); }

void Renderer::PushAlpha(float alpha) { alphas_.push_back(alphas_.back() * Mathf::Clamp01(alpha)); }
void Renderer::PopAlpha() {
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
    int n = static_cast<int>(std::ceil(2 * Mathf::PI * std::fabs(deviceRadius) / 3.0f));
    return std::clamp(n, 10, 256);
}

void Renderer::Submit(std::vector<Vertex>& v, std::vector<int>& idx, const std::shared_ptr<const Texture>& tex) {
    if (idx.empty()) return;
    if (!clips_.empty() && (clips_.back().width <= 0 || clips_.back().height <= 0)) return;
    float a = alphas_.back();
    if (a <= 0) return;
    if (a < 1)
        for (auto& vert : v) vert.color.a *= a;
    triangles_ += static_cast<int>(idx.size() / 3);
    SubmitTriangles(v, idx, tex);
}

void Renderer::FillDevicePolygon(const std::vector<Vector2>& input, Color c, bool convex) {
    std::vector<Vector2> p = Dedup(input, true);
    if (p.size() < 3 || c.a <= 0) return;
    float area = SignedArea(p);
    if (std::fabs(area) < 1e-4f) return;
    float sign = area > 0 ? 1.0f : -1.0f;
    auto miter = MiterNormals(p, true, sign);
    // Thin shapes are not inset, or their two sides would cross.
    bool thin = 2 * std::fabs(area) / Perimeter(p) < 2 * kAA;
    float inset = thin ? 0 : kAA, outset = thin ? kAA * 0.7f : kAA;

    size_t n = p.size();
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) v.push_back({p[i] - miter[i] * inset, c, {}});
    for (size_t i = 0; i < n; ++i) v.push_back({p[i] + miter[i] * outset, WithAlpha(c, 0), {}});
    if (convex) {
        for (size_t i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    } else {
        idx = Triangulate(p, sign);
    }
    for (size_t i = 0; i < n; ++i) {
        int a = static_cast<int>(i), b = static_cast<int>((i + 1) % n);
        int oa = a + static_cast<int>(n), ob = b + static_cast<int>(n);
        idx.insert(idx.end(), {a, oa, ob, a, ob, b});
    }
    Submit(v, idx, nullptr);
}

void Renderer::StrokeDevice(const std::vector<Vector2>& input, Color c, float width, bool closed) {
    std::vector<Vector2> p = Dedup(input, closed);
    if (p.size() < 2 || c.a <= 0 || width <= 0) return;
    if (closed && p.size() < 3) closed = false;
    float hw = width / 2;
    float core = std::max(0.0f, hw - kAA);
    float edge = hw + kAA;
    // Hairlines keep a soft edge and fade with their width instead.
    if (width < 2 * kAA) c.a *= width / (2 * kAA);
    auto miter = MiterNormals(p, closed, 1.0f);

    size_t n = p.size();
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(n * 4);
    for (size_t i = 0; i < n; ++i) {
        v.push_back({p[i] + miter[i] * edge, WithAlpha(c, 0), {}});
        v.push_back({p[i] + miter[i] * core, c, {}});
        v.push_back({p[i] - miter[i] * core, c, {}});
        v.push_back({p[i] - miter[i] * edge, WithAlpha(c, 0), {}});
    }
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        int a = static_cast<int>(i * 4), b = static_cast<int>(((i + 1) % n) * 4);
        for (int k = 0; k < 3; ++k) {
            if (k == 1 && core <= 0) continue;
            idx.insert(idx.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
        }
    }
    Submit(v, idx, nullptr);
}

// ---- shapes ----

void Renderer::FillRect(Rect r, Color c) { FillDevicePolygon(ToDevice(RectPoints(r)), c, true); }

void Renderer::FillRectGradient(Rect r, Color bottom, Color top) {
    auto d = ToDevice(RectPoints(r));
    std::vector<Vertex> v{{d[0], bottom, {}}, {d[1], bottom, {}}, {d[2], top, {}}, {d[3], top, {}}};
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
    Submit(v, idx, nullptr);
}

void Renderer::DrawRect(Rect r, Color c, float width) {
    float k = CurrentTransform().UniformScale();
    Rect inner{r.x + width / 2, r.y + width / 2, r.width - width, r.height - width};
    StrokeDevice(ToDevice(RectPoints(inner)), c, width * k, true);
}

namespace {
std::vector<Vector2> RoundedRectPoints(Rect r, float radius, int perCorner) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
    if (radius <= 0.01f) return RectPoints(r);
    std::vector<Vector2> pts;
    Vector2 centers[4] = {{r.x + radius, r.y + radius},
                          {r.x + r.width - radius, r.y + radius},
                          {r.x + r.width - radius, r.y + r.height - radius},
                          {r.x + radius, r.y + r.height - radius}};
    for (int corner = 0; corner < 4; ++corner) {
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
    int per = std::max(2, CircleSegments(radius * CurrentTransform().UniformScale()) / 4);
    FillDevicePolygon(ToDevice(RoundedRectPoints(r, radius, per)), c, true);
}

void Renderer::DrawRoundedRect(Rect r, float radius, Color c, float width) {
    float k = CurrentTransform().UniformScale();
    Rect inner{r.x + width / 2, r.y + width / 2, r.width - width, r.height - width};
    int per = std::max(2, CircleSegments(radius * k) / 4);
    StrokeDevice(ToDevice(RoundedRectPoints(inner, radius - width / 2, per)), c, width * k, true);
}

namespace {
std::vector<Vector2> CirclePoints(Vector2 c, float r, int n) {
    std::vector<Vector2> pts(n);
    for (int i = 0; i < n; ++i) {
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

void Renderer::DrawCircle(Vector2 center, float radius, Color c, float width) {
    float k = CurrentTransform().UniformScale();
    int n = CircleSegments(radius * k);
    StrokeDevice(ToDevice(CirclePoints(center, radius, n)), c, width * k, true);
}

void Renderer::FillPie(Vector2 center, float radius, float startDegrees, float sweepDegrees, Color c) {
    if (std::fabs(sweepDegrees) >= 359.999f) {
        FillCircle(center, radius, c);
        return;
    }
    int n = std::max(2, static_cast<int>(CircleSegments(radius * CurrentTransform().UniformScale()) *
                                         std::fabs(sweepDegrees) / 360.0f));
    std::vector<Vector2> pts{center};
    for (int i = 0; i <= n; ++i) {
        float a = (startDegrees + sweepDegrees * i / n) * Mathf::Deg2Rad;
        pts.push_back(center + Vector2{std::cos(a), std::sin(a)} * radius);
    }
    FillDevicePolygon(ToDevice(pts), c, std::fabs(sweepDegrees) <= 180.0f);
}

void Renderer::FillPolygon(std::span<const Vector2> points, Color c) {
    FillDevicePolygon(ToDevice(points), c, false);
}

void Renderer::DrawPolyline(std::span<const Vector2> points, Color c, float width, bool closed) {
    StrokeDevice(ToDevice(points), c, width * CurrentTransform().UniformScale(), closed);
}

void Renderer::DrawLine(Vector2 a, Vector2 b, Color c, float width) {
    Vector2 pts[2] = {a, b};
    DrawPolyline(pts, c, width, false);
}

// ---- pictures ----

namespace {
/// Texture coordinates of a point given in the sprite's [0, 1] space (y up).
Vector2 SpriteUV(const Sprite& s, Vector2 p) {
    float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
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
        Rect full{dest.x - part.x * w, dest.y - part.y * h, w, h};
        PushClipRect(dest);
        sprite.vector(*this, full, tint);
        PopClipRect();
        return;
    }
    if (!sprite.texture) return;
    auto d = ToDevice(RectPoints(dest));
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

// ---- text ----

void Renderer::DrawTextLayout(const TextLayout& layout, Rect box, Color color) {
    if (color.a <= 0 || layout.runs.empty()) return;
    // A copy: inline icons drawn as shapes push transforms of their own.
    const Affine2 m = CurrentTransform();
    float scale = m.UniformScale();
    float want = layout.fontSize * scale;
    if (!(scale > 0) || !(layout.fontSize > 0) || !std::isfinite(want)) return;
    const float largest = static_cast<float>(Fonts::kMaxPixelSize);
    int px = std::max(1, static_cast<int>(std::lround(std::min(want, largest))));
    // Text larger than the largest raster is that raster stretched.
    float stretch = want > largest ? want / static_cast<float>(px) : 1.0f;
    float top = box.y + box.height;
    for (auto& run : layout.runs) {
        if (run.sprite) {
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
        if (m.IsAxisAligned() && m.a > 0 && m.d < 0 && stretch == 1) {
            Vector2 p = m.Apply(tl);
            p = {std::round(p.x), std::round(p.y) - rise};
            d = {{p.x, p.y + h}, {p.x + w, p.y + h}, {p.x + w, p.y}, {p.x, p.y}};
        } else {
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
    TextLayout layout = LayoutText(std::string(text), s, {0, 0});
    DrawTextLayout(layout, {position.x, position.y, 0, 0}, color);
}

}  // namespace Host::Render
