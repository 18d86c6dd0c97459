#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Clock.h"

namespace Ironvale::Manager {

/// Moments as the stored records keep them, in the two text forms the records use:
/// - the date-time code (VIP and free-reward windows): a signed 64-bit integer holding the UTC
///   count of 100 ns ticks since 0001-01-01 00:00 with the top bit set to mark local time, written
///   as its decimal text;
/// - ISO 8601 text of the local date-time with its UTC offset (timed upgrades, hourly gift), e.g.
///   "2024-05-01T14:30:00.25+02:00"; the earliest moment is written "0001-01-01T00:00:00".
///
/// In memory a moment is an instant: UTC ticks, so that comparisons hold across daylight saving
/// and time-zone changes. "Now" and local offsets come from Host::WallClock::Current().
class StoredTime {
public:
    /// 100 ns ticks since 0001-01-01 00:00 UTC.
    using Ticks = int64_t;

    static constexpr Ticks TicksPerSecond = 10'000'000;
    static constexpr Ticks TicksPerMinute = 60 * TicksPerSecond;
    static constexpr Ticks TicksPerHour = 60 * TicksPerMinute;
    /// 0001-01-01 00:00:00, the earliest moment.
    static constexpr Ticks MinValue = 0;
    /// 9999-12-31 23:59:59.9999999, the latest moment.
    static constexpr Ticks MaxValue = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00:00 UTC.
    static constexpr Ticks UnixEpoch = 621'355'968'000'000'000;

    /// Now, from the wall clock.
    static Ticks Now();
    static Ticks FromTimePoint(Host::WallClock::TimePoint instant);
    /// The local time's offset from UTC at `instant`.
    static std::chrono::seconds UtcOffsetAt(Ticks instant);

    /// The date-time code of `instant` (negative: the local-time mark is the top bit).
    static int64_t ToCode(Ticks instant);
    /// The instant a code names; a code without the local mark is read as UTC (kind bit 62) or as
    /// a local wall-clock reading (no kind bits, 0 among them: the earliest moment).
    static Ticks FromCode(int64_t code);
    /// Decimal text of the code of `instant`.
    static std::string ToCodeText(Ticks instant);
    /// The instant of a code's decimal text; the empty text counts as code 0. Nothing when the
    /// text is not a decimal 64-bit integer.
    static std::optional<Ticks> ParseCodeText(std::string_view text);

    /// ISO 8601 text of `instant` as local time with its offset (MinValue without an offset).
    static std::string ToIso(Ticks instant);
    /// Reads "YYYY-MM-DDTHH:MM:SS", optional fraction of up to 7 digits, then "Z", "+HH:MM",
    /// "-HH:MM" or nothing (local time). Nothing when the text is not of that form or out of range.
    static std::optional<Ticks> ParseIso(std::string_view text);
};

}  // namespace Ironvale::Manager
