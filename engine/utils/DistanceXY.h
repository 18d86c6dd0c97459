#pragma once

#include "host/core/Math.h"

namespace Engine::Utils {

/// Squared distances in the x-y plane (z is draw order, not space).
struct DistanceXY {
    static float DistancePower2(Host::Vector3 a, Host::Vector3 b) {
        float dx = a.x - b.x;
        float dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
};

}  // namespace Engine::Utils
