#include "host/render/TriangleFill.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Host::Render {
namespace {

/// A corner in device pixels with its colour, channels 0 to 255.
struct Corner {
    float x, y;
    float c[4];
};

Corner MakeCorner(const Vertex& v) {
    auto ch = [](float f) { return std::min(1.0f, std::max(0.0f, f)) * 255.0f; };
    return {v.position.x, v.position.y, {ch(v.color.r), ch(v.color.g), ch(v.color.b), ch(v.color.a)}};
}

/// An edge from its top end down: x at row centre yc is x0 + slope * (yc - y0). Triangles that
/// share the edge name its ends in the same order, so they all get the very same x on each row.
struct Edge {
    float x0, y0, slope;
    float At(float yc) const { return x0 + slope * (yc - y0); }
};

Edge MakeEdge(const Corner& top, const Corner& bottom) {
    return {top.x, top.y, bottom.y > top.y ? (bottom.x - top.x) / (bottom.y - top.y) : 0.0f};
}

/// The first whole number not below v, for v well inside the int range.
inline int CeilInt(float v) {
    int i = static_cast<int>(v);
    return i + (static_cast<float>(i) < v);
}

/// A pixel as one word, channel 0 in the low byte (memory order on a little-endian machine).
inline uint32_t Load(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void Store(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)) + 0.5f);
}

struct Shading {
    uint32_t solid;                // uniform and opaque: the pixel written
    float premul[3], alpha, keep;  // uniform and blended: colour times alpha, alpha, 1 - alpha
    float dx[4], dy[4];            // shaded: change of each channel a pixel right and down
    const Corner* origin;
};

// Solid: one colour written. SolidBlend: one colour blended. Ramp: one colour whose alpha alone
// is shaded (the soft edges around shapes), blended. Shaded, ShadedBlend: every channel shaded.
enum class Mode { Solid, SolidBlend, Ramp, Shaded, ShadedBlend };

/// x / 255, rounded, for x up to 255 * 255.
inline int Div255(int x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

template <Mode M>
inline void Span(uint8_t* row, const Shading& s, float yc, int x0, int n) {
    uint8_t* p = row + static_cast<size_t>(x0) * 4;
    if constexpr (M == Mode::Solid) {
        for (int i = 0; i < n; ++i, p += 4) Store(p, s.solid);
    } else if constexpr (M == Mode::Ramp) {
        const Corner& o = *s.origin;
        float alpha = o.c[3] + s.dx[3] * (static_cast<float>(x0) + 0.5f - o.x) + s.dy[3] * (yc - o.y);
        const int r = static_cast<int>(o.c[0] + 0.5f), g = static_cast<int>(o.c[1] + 0.5f),
                  b = static_cast<int>(o.c[2] + 0.5f);
        // Two channels a multiply: red and blue, then green and alpha, each in 16 bits.
        const uint32_t srb = static_cast<uint32_t>(r) | static_cast<uint32_t>(b) << 16;
        const uint32_t sga = static_cast<uint32_t>(g) | 255u << 16;
        for (int i = 0; i < n; ++i, p += 4, alpha += s.dx[3]) {
            const uint32_t a = static_cast<uint32_t>(std::min(255.0f, std::max(0.0f, alpha)) + 0.5f),
                           keep = 255 - a;
            const uint32_t d = Load(p);
            uint32_t rb = srb * a + (d & 0x00FF00FFu) * keep + 0x00800080u;
            uint32_t ga = sga * a + ((d >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
            rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            Store(p, rb | ga << 8);
        }
    } else if constexpr (M == Mode::SolidBlend) {
        for (int i = 0; i < n; ++i, p += 4) {
            p[0] = static_cast<uint8_t>(s.premul[0] + p[0] * s.keep + 0.5f);
            p[1] = static_cast<uint8_t>(s.premul[1] + p[1] * s.keep + 0.5f);
            p[2] = static_cast<uint8_t>(s.premul[2] + p[2] * s.keep + 0.5f);
            p[3] = static_cast<uint8_t>(s.alpha + p[3] * s.keep + 0.5f);
        }
    } else {
        const Corner& o = *s.origin;
        const float ox = static_cast<float>(x0) + 0.5f - o.x, oy = yc - o.y;
        float col[4];
        for (int k = 0; k < 4; ++k) col[k] = o.c[k] + s.dx[k] * ox + s.dy[k] * oy;
        for (int i = 0; i < n; ++i, p += 4) {
            if constexpr (M == Mode::Shaded) {
                p[0] = ToByte(col[0]);
                p[1] = ToByte(col[1]);
                p[2] = ToByte(col[2]);
                p[3] = 255;
            } else {
                float alpha = std::min(255.0f, std::max(0.0f, col[3]));
                float a = alpha * (1.0f / 255.0f), keep = 1 - a;
                p[0] = ToByte(col[0] * a + p[0] * keep);
                p[1] = ToByte(col[1] * a + p[1] * keep);
                p[2] = ToByte(col[2] * a + p[2] * keep);
                p[3] = ToByte(alpha + p[3] * keep);
            }
            for (int k = 0; k < 4; ++k) col[k] += s.dx[k];
        }
    }
}

/// The pixels of a row whose centres lie in [left, right), within the clip.
template <Mode M>
inline void SpanPart(const PixelBuffer& t, uint8_t* row, const Shading& s, float yc, float left,
                     float right) {
    const float lo = static_cast<float>(t.clipX0), hi = static_cast<float>(t.clipX1);
    left = left > lo ? left : lo;
    right = right < hi ? right : hi;
    if (!(left < right)) return;
    const int x0 = CeilInt(left - 0.5f), x1 = CeilInt(right - 0.5f);
    if (x0 < x1) Span<M>(row, s, yc, x0, x1 - x0);
}

/// Rows [y, yEnd) between two edges.
template <Mode M>
void Rows(const PixelBuffer& t, const Shading& s, const Edge& e1, const Edge& e2, int y, int yEnd) {
    uint8_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
    for (; y < yEnd; ++y, row += t.pitch) {
        const float yc = static_cast<float>(y) + 0.5f;
        float l = e1.At(yc), r = e2.At(yc);
        if (r < l) std::swap(l, r);
        SpanPart<M>(t, row, s, yc, l, r);
    }
}

/// The rows [first, end) whose centres lie in [top, bottom), within the clip.
bool RowRange(const PixelBuffer& t, float top, float bottom, int& first, int& end) {
    top = std::max(top, static_cast<float>(t.clipY0) - 1);
    bottom = std::min(bottom, static_cast<float>(t.clipY1) + 1);
    if (!(top < bottom)) return false;
    first = std::max(CeilInt(top - 0.5f), t.clipY0);
    end = std::min(CeilInt(bottom - 0.5f), t.clipY1);
    return first < end;
}

void SortByY(const Corner*& a, const Corner*& b, const Corner*& c) {
    if (b->y < a->y) std::swap(a, b);
    if (c->y < a->y) std::swap(a, c);
    if (c->y < b->y) std::swap(b, c);
}

/// How triangle a, b, c (top to bottom) is shaded; false when it covers nothing.
bool Prepare(const Corner& a, const Corner& b, const Corner& c, bool opaque, Shading& s, Mode& mode) {
    if (!(c.y > a.y)) return false;  // flat, or not a number
    const float area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(area2) > 1e-9f) || !std::isfinite(area2)) return false;
    s.origin = &a;
    bool uniform = true;
    for (int k = 0; k < 4; ++k) uniform = uniform && a.c[k] == b.c[k] && a.c[k] == c.c[k];
    if (uniform) {
        s.solid = static_cast<uint32_t>(ToByte(a.c[0])) | static_cast<uint32_t>(ToByte(a.c[1])) << 8 |
                  static_cast<uint32_t>(ToByte(a.c[2])) << 16 | 0xFF000000u;
        float u = a.c[3] / 255.0f;
        for (int k = 0; k < 3; ++k) s.premul[k] = a.c[k] * u;
        s.alpha = a.c[3];
        s.keep = 1 - u;
        mode = opaque ? Mode::Solid : Mode::SolidBlend;
        return true;
    }
    const float inv = 1 / area2;
    const bool ramp = !opaque && a.c[0] == b.c[0] && a.c[0] == c.c[0] && a.c[1] == b.c[1] &&
                      a.c[1] == c.c[1] && a.c[2] == b.c[2] && a.c[2] == c.c[2];
    for (int k = ramp ? 3 : 0; k < 4; ++k) {
        float d1 = b.c[k] - a.c[k], d2 = c.c[k] - a.c[k];
        s.dx[k] = (d1 * (c.y - a.y) - d2 * (b.y - a.y)) * inv;
        s.dy[k] = (d2 * (b.x - a.x) - d1 * (c.x - a.x)) * inv;
    }
    mode = ramp ? Mode::Ramp : opaque ? Mode::Shaded : Mode::ShadedBlend;
    return true;
}

template <Mode M>
void TriangleRows(const PixelBuffer& t, const Shading& s, const Corner& a, const Corner& b, const Corner& c) {
    int y, yEnd;
    if (!RowRange(t, a.y, c.y, y, yEnd)) return;
    const float middle = std::clamp(b.y, static_cast<float>(t.clipY0) - 1, static_cast<float>(t.clipY1) + 1);
    const int yMid = std::clamp(CeilInt(middle - 0.5f), y, yEnd);
    const Edge longEdge = MakeEdge(a, c), upper = MakeEdge(a, b), lower = MakeEdge(b, c);
    if (!std::isfinite(longEdge.slope) || !std::isfinite(upper.slope) || !std::isfinite(lower.slope)) return;
    if (y < yMid) Rows<M>(t, s, longEdge, upper, y, yMid);
    if (yMid < yEnd) Rows<M>(t, s, longEdge, lower, yMid, yEnd);
}

void FillOne(const PixelBuffer& t, const Corner* pa, const Corner* pb, const Corner* pc, bool opaque) {
    SortByY(pa, pb, pc);
    Shading s;
    Mode mode;
    if (!Prepare(*pa, *pb, *pc, opaque, s, mode)) return;
    switch (mode) {
        case Mode::Solid:
            return TriangleRows<Mode::Solid>(t, s, *pa, *pb, *pc);
        case Mode::SolidBlend:
            return TriangleRows<Mode::SolidBlend>(t, s, *pa, *pb, *pc);
        case Mode::Ramp:
            return TriangleRows<Mode::Ramp>(t, s, *pa, *pb, *pc);
        case Mode::Shaded:
            return TriangleRows<Mode::Shaded>(t, s, *pa, *pb, *pc);
        case Mode::ShadedBlend:
            return TriangleRows<Mode::ShadedBlend>(t, s, *pa, *pb, *pc);
    }
}

/// A convex quadrilateral given as triangles a b c and a c d, each row walked once instead of
/// twice: the part of a row on either side of the diagonal a c is shaded as its triangle would be,
/// so the pixels are those of the two triangles.
struct Quad {
    const Corner* q[4];
    Edge edge[4];
    float edgeTop[4], edgeBottom[4];
    Edge diagonal;
    float diagonalTop, diagonalBottom;
    bool firstLeft, firstAbove, firstBelow;  // where triangle a b c lies from the diagonal
};

template <Mode M>
void QuadRows(const PixelBuffer& t, const Quad& quad, const Shading& first, const Shading& second, int y,
              int yEnd) {
    // Between two successive corner heights the same two edges bound every row, and the diagonal
    // either crosses them all or none.
    float heights[4];
    for (int i = 0; i < 4; ++i) heights[i] = quad.q[i]->y;
    std::sort(heights, heights + 4);
    const float lo = static_cast<float>(t.clipY0) - 1, hi = static_cast<float>(t.clipY1) + 1;
    for (int band = 0; band < 3 && y < yEnd; ++band) {
        const float from = heights[band], to = heights[band + 1];
        if (!(from < to)) continue;
        const int bandEnd = std::min(CeilInt(std::clamp(to, lo, hi) - 0.5f), yEnd);
        if (y >= bandEnd) continue;
        const float mid = (from + to) / 2;
        const Edge* bound[2] = {nullptr, nullptr};
        int found = 0;
        for (int i = 0; i < 4 && found < 2; ++i)
            if (mid >= quad.edgeTop[i] && mid < quad.edgeBottom[i]) bound[found++] = &quad.edge[i];
        if (found < 2) {
            y = bandEnd;
            continue;
        }
        const bool split = mid >= quad.diagonalTop && mid < quad.diagonalBottom;
        const Shading& left = quad.firstLeft ? first : second;
        const Shading& right = quad.firstLeft ? second : first;
        const Shading& whole = (mid < quad.diagonalTop ? quad.firstAbove : quad.firstBelow) ? first : second;
        uint8_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
        for (; y < bandEnd; ++y, row += t.pitch) {
            const float yc = static_cast<float>(y) + 0.5f;
            float l = bound[0]->At(yc), r = bound[1]->At(yc);
            if (r < l) std::swap(l, r);
            if (split) {
                float xd = quad.diagonal.At(yc);
                SpanPart<M>(t, row, left, yc, l, xd);
                SpanPart<M>(t, row, right, yc, xd, r);
            } else {
                SpanPart<M>(t, row, whole, yc, l, r);
            }
        }
    }
}

/// False when the four corners are no convex quadrilateral the quick walk can take.
bool FillQuad(const PixelBuffer& t, const Corner* a, const Corner* b, const Corner* c, const Corner* d,
              bool opaque) {
    Quad quad;  // every field is set below
    quad.q[0] = a;
    quad.q[1] = b;
    quad.q[2] = c;
    quad.q[3] = d;
    float turn = 0;
    float top = a->y, bottom = a->y;
    for (int i = 0; i < 4; ++i) {
        const Corner *p = quad.q[i], *n = quad.q[(i + 1) % 4], *nn = quad.q[(i + 2) % 4];
        float cross = (n->x - p->x) * (nn->y - n->y) - (n->y - p->y) * (nn->x - n->x);
        if (!(std::fabs(cross) > 1e-6f)) return false;
        if (turn == 0) turn = cross;
        if ((cross > 0) != (turn > 0)) return false;
        const Corner *hi = p, *lo = n;
        if (lo->y < hi->y) std::swap(hi, lo);
        quad.edge[i] = MakeEdge(*hi, *lo);
        quad.edgeTop[i] = hi->y;
        quad.edgeBottom[i] = lo->y;
        if (!std::isfinite(quad.edge[i].slope)) return false;
        top = std::min(top, p->y);
        bottom = std::max(bottom, p->y);
    }
    const Corner *a1 = a, *b1 = b, *c1 = c, *a2 = a, *b2 = c, *c2 = d;
    SortByY(a1, b1, c1);
    SortByY(a2, b2, c2);
    Shading first, second;
    Mode m1, m2;
    if (!Prepare(*a1, *b1, *c1, opaque, first, m1) || !Prepare(*a2, *b2, *c2, opaque, second, m2) || m1 != m2)
        return false;
    const Corner *dt = a, *db = c;
    if (db->y < dt->y) std::swap(dt, db);
    quad.diagonal = MakeEdge(*dt, *db);
    quad.diagonalTop = dt->y;
    quad.diagonalBottom = db->y;
    if (!std::isfinite(quad.diagonal.slope)) return false;
    quad.firstLeft = b->x < quad.diagonal.At(b->y);
    quad.firstAbove = b->y < dt->y;
    quad.firstBelow = b->y > db->y;

    int y, yEnd;
    if (!RowRange(t, top, bottom, y, yEnd)) return true;
    switch (m1) {
        case Mode::Solid:
            QuadRows<Mode::Solid>(t, quad, first, second, y, yEnd);
            break;
        case Mode::SolidBlend:
            QuadRows<Mode::SolidBlend>(t, quad, first, second, y, yEnd);
            break;
        case Mode::Ramp:
            QuadRows<Mode::Ramp>(t, quad, first, second, y, yEnd);
            break;
        case Mode::Shaded:
            QuadRows<Mode::Shaded>(t, quad, first, second, y, yEnd);
            break;
        case Mode::ShadedBlend:
            QuadRows<Mode::ShadedBlend>(t, quad, first, second, y, yEnd);
            break;
    }
    return true;
}

}  // namespace

void FillTriangles(const PixelBuffer& target, std::span<const Vertex> vertices, std::span<const int> indices,
                   bool opaque) {
    if (!target.pixels) return;
    PixelBuffer t = target;
    t.clipX0 = std::max(t.clipX0, 0);
    t.clipY0 = std::max(t.clipY0, 0);
    t.clipX1 = std::min(t.clipX1, t.width);
    t.clipY1 = std::min(t.clipY1, t.height);
    if (t.clipX0 >= t.clipX1 || t.clipY0 >= t.clipY1) return;
    static thread_local std::vector<Corner> corners;
    corners.clear();
    for (const Vertex& v : vertices) corners.push_back(MakeCorner(v));
    const int count = static_cast<int>(corners.size());
    auto valid = [&](int i) { return i >= 0 && i < count; };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        if (!valid(ia) || !valid(ib) || !valid(ic)) continue;
        // Triangles a b c then a c d: one quadrilateral, walked at once when convex.
        if (i + 5 < indices.size() && indices[i + 3] == ia && indices[i + 4] == ic && valid(indices[i + 5]) &&
            FillQuad(t, &corners[ia], &corners[ib], &corners[ic], &corners[indices[i + 5]], opaque)) {
            i += 3;
            continue;
        }
        FillOne(t, &corners[ia], &corners[ib], &corners[ic], opaque);
    }
}

}  // namespace Host::Render
