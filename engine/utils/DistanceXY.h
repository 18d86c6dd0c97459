#pragma once

#include "host/core/Math.h"

/// Planar distance helpers for the battlefield, where depth (z) only orders drawing.
class DistanceXY {
public:
    /// Squared distance of two points in the x-y plane; z is ignored.
    static float DistancePower2(Host::Vector3 v1, Host::Vector3 v2) {
        float dx = v1.x - v2.x;
        float dy = v1.y - v2.y;
        return dx * dx + dy * dy;
    }
};
