#pragma once

#include <cstdint>

namespace Ironvale::Utils {

/// Process-wide count of milliseconds since 1970-01-01 00:00 UTC, read from Host::WallClock.
/// Analytics events use it as their id. Main thread only.
class Time {
public:
    /// The single instance, created on first use.
    static Time& Instance();

    /// Milliseconds from the origin to now (UTC), truncated toward zero.
    int64_t Milliseconds() const;

private:
    Time() = default;
};

}  // namespace Ironvale::Utils
