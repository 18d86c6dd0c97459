#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace Ironvale::Utils {

/// A length of time in 100 ns ticks, the unit of the stored moments (Manager::StoredTime).
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

/// The components of a span, each truncated toward zero: hours of the day (0 to 23), minutes of
/// the hour and seconds of the minute (negative for a negative span).
inline int64_t HoursOf(TimeSpan t) { return std::chrono::duration_cast<std::chrono::hours>(t).count() % 24; }
inline int64_t MinutesOf(TimeSpan t) { return std::chrono::duration_cast<std::chrono::minutes>(t).count() % 60; }
inline int64_t SecondsOf(TimeSpan t) { return std::chrono::duration_cast<std::chrono::seconds>(t).count() % 60; }
/// The whole span in minutes, with the fraction.
inline double TotalMinutes(TimeSpan t) { return std::chrono::duration<double, std::ratio<60>>(t).count(); }

}  // namespace Ironvale::Utils
