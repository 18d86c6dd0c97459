#pragma once

#include <cstdint>
#include <string>

/// Whole seconds since 2000-01-01 00:00 local time, and durations as text. Reads the date and time
/// through Host::WallClock. Main thread only.
class Epoch {
public:
    /// Seconds from 2000-01-01 00:00:00 to now, both as local wall-clock readings (so a daylight
    /// saving change moves the count like the clock on the wall), truncated toward zero.
    static int32_t CurrentSeconds();

    /// "H:MM:SS" with at least two digits per number and hours unbounded: 3725 gives "01:02:05",
    /// 360000 gives "100:00:00".
    static std::string GetDateString(int32_t totalSeconds);
};
