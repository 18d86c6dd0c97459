#pragma once

#include <cmath>

#include "host/core/Math.h"

namespace Host::Render {

/// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty). Used for the renderer's transform stack
/// (world units or canvas units to device pixels).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2 Identity() { return {}; }
    static constexpr Affine2 Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2 Rotate(float degrees) {
        float r = degrees * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// Translation, then rotation (degrees), then scale applied to the point first: T * R * S.
    static Affine2 TRS(Vector2 t, float degrees, Vector2 s) {
        return Translate(t.x, t.y) * Rotate(degrees) * Scale(s.x, s.y);
    }

    /// Composition: (this * o)(p) = this(o(p)).
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
                b * o.c + d * o.d,         a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Applies the linear part only (for directions and extents).
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    /// The inverse map; identity when singular.
    Affine2 Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    /// Mean length the map gives a unit vector (font and stroke sizes follow it).
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
    /// True when the map only scales and translates, keeping axes (no rotation or skew).
    bool IsAxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};

}  // namespace Host::Render
