#pragma once

#include <cmath>

#include "host/core/Math.h"

namespace Host {

/// How a tween blends two values of type T; exact at both ends (t = 0 gives `a`, t = 1 gives `b`)
/// and extrapolating outside [0, 1] for overshooting curves. Specialise it to tween another type.
template <typename T>
struct TweenLerp;

template <>
struct TweenLerp<float> {
    static float Lerp(float a, float b, float t) { return std::lerp(a, b, t); }
};

template <>
struct TweenLerp<Vector2> {
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
    }
};

template <>
struct TweenLerp<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
    }
};

template <>
struct TweenLerp<Color> {
    static Color Lerp(Color a, Color b, float t) {
        return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t),
                std::lerp(a.a, b.a, t)};
    }
};

}  // namespace Host
