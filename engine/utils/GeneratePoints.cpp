/*
 * Samples quadratic and cubic Bezier curves and sets the edge offsets of UI rectangles. The two
 * step methods evaluate one point for a caller that advances the step itself, and pass the curve's
 * derivative to TangentAngle for the heading. GenerateBezierPoints instead returns a whole
 * quadratic curve at once, flattened to z = 0 and without angles.
 */
#include "engine/utils/GeneratePoints.h"

#include <algorithm>
#include <cmath>

#include "host/ui/RectTransform.h"

namespace {

constexpr float kRad2Deg = 57.29578f;

// The three weights add up to 1 for any t, so the point is a weighted mean of the inputs: at t =
// 0.5 they are 0.25, 0.5 and 0.25.
Host::Vector3 Quadratic(float t, Host::Vector3 o, Host::Vector3 c, Host::Vector3 d) {
    float u = 1.0f - t;
    float a = u * u;
    float b = 2.0f * t * u;
    float e = t * t;
    return {a * o.x + b * c.x + e * d.x, a * o.y + b * c.y + e * d.y, a * o.z + b * c.z + e * d.z};
}

}  // namespace

float GeneratePoints::TangentAngle(float tx, float ty) {
    // The product of the tangent's length and that of (-1, 0), which is 1.
    float m = std::sqrt((tx * tx + ty * ty) * 1.0f);
    // A tangent of almost no length has no direction. It keeps angle 0 and avoids a division by
    // zero.
    float unsignedAngle = 0;
    // Rounding can push the quotient just past 1 in size, where acos would give NaN, hence the
    // clamp.
    if (m >= 1e-15f) unsignedAngle = std::acos(std::clamp(-tx / m, -1.0f, 1.0f)) * kRad2Deg;
    // A ty of 0 counts as positive, so a tangent along +x gives -180 and not 180. For (0, 1) the
    // angle is acos(0) = 90 degrees, returned as -90.
    float sign = ty >= 0 ? 1.0f : -1.0f;
    return -sign * unsignedAngle;
}

GeneratePoints::BezierPoint GeneratePoints::StepBezierPoint(float step, Host::Vector3 origin, Host::Vector3 control,
                                                            Host::Vector3 destination, int seqments) {
    // The step may be fractional: 2.5 of 10 gives t = 0.25. It is not clamped, so a step outside 0
    // to seqments runs past the ends of the curve, and seqments must not be 0.
    float t = 1.0f / static_cast<float>(seqments) * step;
    float u = 1.0f - t;
    // Half the derivative: only the direction counts.
    float tx = t * destination.x - u * origin.x + (1.0f - 2.0f * t) * control.x;
    float ty = t * destination.y - u * origin.y + (1.0f - 2.0f * t) * control.y;
    // The flip compares the end points, not the tangent, so it stays the same along the whole
    // curve even where the curve doubles back.
    return BezierPoint(Quadratic(t, origin, control, destination), TangentAngle(tx, ty), origin.x < destination.x);
}

GeneratePoints::BezierPoint GeneratePoints::StepCubicBezierPoint(float step, Host::Vector3 origin,
                                                                 Host::Vector3 control1, Host::Vector3 control2,
                                                                 Host::Vector3 destination, int segments) {
    float t = 1.0f / static_cast<float>(segments) * step;
    float u = 1.0f - t;
    float a = u * u * u;
    float b = 3.0f * t * u * u;
    float c = 3.0f * t * t * u;
    float d = t * t * t;
    Host::Vector3 p{a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                    a * origin.y + b * control1.y + c * control2.y + d * destination.y,
                    a * origin.z + b * control1.z + c * control2.z + d * destination.z};
    // Weights of the derivative at t. They add up to 0, so moving the whole curve does not change
    // the angle. At t = 0 they are -3, 3, 0 and 0, which makes the tangent point from the origin
    // to the first control point.
    float k0 = -3.0f * u * u;
    float k1 = 3.0f * (1.0f - 4.0f * t + 3.0f * t * t);
    float k2 = 3.0f * (2.0f * t - 3.0f * t * t);
    float k3 = 3.0f * t * t;
    float tx = k0 * origin.x + k1 * control1.x + k2 * control2.x + k3 * destination.x;
    float ty = k0 * origin.y + k1 * control1.y + k2 * control2.y + k3 * destination.y;
    return BezierPoint(p, TangentAngle(tx, ty), origin.x < destination.x);
}

std::vector<Host::Vector3> GeneratePoints::GenerateBezierPoints(Host::Vector3 origin, Host::Vector3 control,
                                                                Host::Vector3 destination, int segments) {
    std::vector<Host::Vector3> points;
    // Guards the division below. A count under 1 gives just the origin and the destination.
    if (segments < 1) segments = 1;
    points.reserve(static_cast<size_t>(segments) + 1);
    float t = 0;
    float dt = 1.0f / static_cast<float>(segments);
    // The loop stops one short of the end: 4 segments sample t = 0, 0.25, 0.5 and 0.75, and the
    // destination is appended after it.
    for (int i = 0; i < segments; ++i) {
        Host::Vector3 p = Quadratic(t, origin, control, destination);
        points.push_back({p.x, p.y, 0});
        t += dt;
    }
    points.push_back({destination.x, destination.y, 0});
    return points;
}

void GeneratePoints::SetLeft(Host::UI::RectTransform* rt, float left) {
    if (rt) rt->SetOffsetMin({left, rt->offsetMin().y});
}

void GeneratePoints::SetRight(Host::UI::RectTransform* rt, float right) {
    // The maximum corner's offset grows outward, so an inset is stored negated: a right of 10
    // becomes -10. SetTop does the same for y.
    if (rt) rt->SetOffsetMax({-right, rt->offsetMax().y});
}

void GeneratePoints::SetTop(Host::UI::RectTransform* rt, float top) {
    if (rt) rt->SetOffsetMax({rt->offsetMax().x, -top});
}

void GeneratePoints::SetBottom(Host::UI::RectTransform* rt, float bottom) {
    if (rt) rt->SetOffsetMin({rt->offsetMin().x, bottom});
}
