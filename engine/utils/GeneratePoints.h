#pragma once

#include <vector>

#include "host/core/Math.h"

namespace Host::UI {
class RectTransform;
}

/// Bezier sampling for curved flights (coins, projectiles). Single precision, like the flights.
class GeneratePoints {
public:
    /// One sample of a curve: where it is, the angle of its tangent in degrees and whether the
    /// flight goes to the right (so a sprite drawn facing left must be flipped).
    class BezierPoint {
    public:
        BezierPoint(Host::Vector3 position, float angle, bool flip) : position_(position), angle_(angle), flip_(flip) {}

        Host::Vector3 Position() const { return position_; }
        /// 0 for a tangent pointing to -x, -90 for +y, +90 for -y, -180 for +x.
        float Angle() const { return angle_; }
        bool Flip() const { return flip_; }

    private:
        Host::Vector3 position_;
        float angle_;
        bool flip_;
    };

    /// The quadratic curve from `origin` to `destination` around `control` at t = step / seqments.
    static BezierPoint StepBezierPoint(float step, Host::Vector3 origin, Host::Vector3 control,
                                       Host::Vector3 destination, int seqments);
    /// The cubic curve with two control points at t = step / segments.
    static BezierPoint StepCubicBezierPoint(float step, Host::Vector3 origin, Host::Vector3 control1,
                                            Host::Vector3 control2, Host::Vector3 destination, int segments);
    /// segments + 1 points of the quadratic curve with z = 0; the last one is exactly the
    /// destination's x and y, whatever the rounding of the accumulated t.
    static std::vector<Host::Vector3> GenerateBezierPoints(Host::Vector3 origin, Host::Vector3 control,
                                                           Host::Vector3 destination, int segments);

    /// One edge of a rectangle stretched over its parent, as its distance from the parent's edge;
    /// the other coordinate of the same corner offset is kept.
    static void SetLeft(Host::UI::RectTransform* rt, float left);
    static void SetRight(Host::UI::RectTransform* rt, float right);
    static void SetTop(Host::UI::RectTransform* rt, float top);
    static void SetBottom(Host::UI::RectTransform* rt, float bottom);

    /// The signed angle of a tangent against the direction (-1, 0), as BezierPoint::Angle gives it.
    static float TangentAngle(float tx, float ty);
};
