#pragma once

#include "host/core/Time.h"

namespace Engine::Utils {

struct TimeUtils {
    /// The engine's last frame time in seconds.
    static float GetDelta() { return Host::Time::DeltaTime(); }
};

}  // namespace Engine::Utils
