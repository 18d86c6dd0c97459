/*
 * Converts moments between UTC ticks, date-time codes and ISO 8601 text. Every form passes through
 * UTC ticks clamped to MinValue and MaxValue, and the wall clock supplies the local offset where a
 * text or code needs one. Readings without a zone go through FromLocalWall, which has to find the
 * offset before it knows the instant. The parsers answer nothing for text they cannot read, so
 * callers choose between an error and a default.
 */
#include "game/manager/StoredTime.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

namespace Ironvale::Manager {
namespace {

using TickDuration = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

constexpr StoredTime::Ticks kTicksPerDay = 24 * StoredTime::TicksPerHour;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysToUnixEpoch = 719'162;
// system_clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
constexpr StoredTime::Ticks kTimePointReach = 9'000'000'000'000'000'000 / 100;

constexpr uint64_t kLocalMask = 0x8000'0000'0000'0000ULL;
constexpr uint64_t kUtcMask = 0x4000'0000'0000'0000ULL;
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;
// C#'s ceiling of the tick range, used when a local code holds a negative UTC count.
constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000LL;

StoredTime::Ticks Clamp(StoredTime::Ticks ticks) {
    return std::clamp(ticks, StoredTime::MinValue, StoredTime::MaxValue);
}

Host::WallClock::TimePoint ToTimePoint(StoredTime::Ticks instant) {
    // Clamping comes before the cast because ticks grow a hundredfold as nanoseconds: 9e16 ticks
    // become 9e18, just inside 64 bits. Instants further away are moved to about 285 years from
    // 1970, which affects only the offset looked up for them.
    const int64_t fromEpoch = std::clamp(instant - StoredTime::UnixEpoch, -kTimePointReach, kTimePointReach);
    return Host::WallClock::TimePoint(std::chrono::duration_cast<Host::WallClock::TimePoint::duration>(
        TickDuration(fromEpoch)));
}

// Instant of a local wall-clock reading, with the offset that holds at that instant.
StoredTime::Ticks FromLocalWall(StoredTime::Ticks wall) {
    // The earliest moment means the same in every zone. With an offset of -5 hours it would
    // otherwise turn into 05:00 on the first day and no longer equal MinValue.
    if (wall == StoredTime::MinValue) return StoredTime::MinValue;
    const auto first = StoredTime::UtcOffsetAt(wall).count() * StoredTime::TicksPerSecond;
    // The first offset is looked up as if the reading were UTC, so it can be wrong near a clock
    // change. Say +1 becomes +2 at 01:00 UTC and the reading is 01:30: the first lookup gives +2,
    // the second looks at 23:30 UTC the day before and gives +1, and the result is 00:30 UTC.
    const auto second = StoredTime::UtcOffsetAt(wall - first).count() * StoredTime::TicksPerSecond;
    return Clamp(wall - second);
}

bool Digits(std::string_view text, size_t at, size_t count, int& out) {
    // Callers may ask beyond the end of a short text; this answers false before any character is
    // read. `out` changes only on success.
    if (at + count > text.size()) return false;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

StoredTime::Ticks StoredTime::Now() { return FromTimePoint(Host::WallClock::Current().UtcNow()); }

StoredTime::Ticks StoredTime::FromTimePoint(Host::WallClock::TimePoint instant) {
    // Floor rounds toward the past on both sides of 1970: 50 ns before the epoch is tick -1, where
    // a plain cast would give 0.
    const auto ticks = std::chrono::floor<TickDuration>(instant.time_since_epoch()).count();
    return Clamp(ticks + UnixEpoch);
}

std::chrono::seconds StoredTime::UtcOffsetAt(Ticks instant) {
    return Host::WallClock::Current().UtcOffset(ToTimePoint(instant));
}

int64_t StoredTime::ToCode(Ticks instant) {
    // The clamped count stays below bit 62, so the mark never mixes with the ticks. MinValue
    // becomes -9223372036854775808.
    return static_cast<int64_t>(static_cast<uint64_t>(Clamp(instant)) | kLocalMask);
}

StoredTime::Ticks StoredTime::FromCode(int64_t code) {
    const uint64_t bits = static_cast<uint64_t>(code);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (bits & kLocalMask) {
        // A negative UTC count wraps to just below the ceiling in 62 bits. One hour before the
        // start is stored as the ceiling minus 36,000,000,000; subtracting the ceiling restores
        // the negative count, which clamps to MinValue instead of MaxValue.
        if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
        return Clamp(ticks);
    }
    if (bits & kUtcMask) return Clamp(ticks);
    return FromLocalWall(Clamp(ticks));
}

std::string StoredTime::ToCodeText(Ticks instant) { return std::to_string(ToCode(instant)); }

std::optional<StoredTime::Ticks> StoredTime::ParseCodeText(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return FromCode(0);
    // std::from_chars takes a minus sign but no plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    int64_t code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // The end check refuses trailing characters, as in "12x"; a number beyond 64 bits arrives as
    // an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return FromCode(code);
}

std::string StoredTime::ToIso(Ticks instant) {
    instant = Clamp(instant);
    // Written without an offset, this text comes back through FromLocalWall as MinValue in
    // whatever zone it is read.
    if (instant == MinValue) return "0001-01-01T00:00:00";
    const int64_t offsetSeconds = UtcOffsetAt(instant).count();
    const Ticks wall = Clamp(instant + offsetSeconds * TicksPerSecond);

    const int64_t days = wall / kTicksPerDay;
    const Ticks ofDay = wall % kTicksPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days - kDaysToUnixEpoch))};
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(date.year()), unsigned(date.month()),
                                   unsigned(date.day()), ofDay / TicksPerHour, ofDay % TicksPerHour / TicksPerMinute,
                                   ofDay % TicksPerMinute / TicksPerSecond);
    if (const Ticks fraction = ofDay % TicksPerSecond; fraction != 0) {
        std::string digits = fmt::format("{:07}", fraction);
        // Trailing zeros go: 2,500,000 ticks give "2500000", then ".25". The fraction is not zero
        // here, so a digit always remains.
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    const int64_t magnitude = std::abs(offsetSeconds) / 60;
    // The sign is written apart from the magnitude so that it appears once: -19,800 seconds give
    // 330 minutes and "-05:30".
    text += fmt::format("{}{:02}:{:02}", offsetSeconds < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

std::optional<StoredTime::Ticks> StoredTime::ParseIso(std::string_view text) {
    text = Trim(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test must stand before the indexed characters, since it guarantees that positions
    // up to 18 exist.
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') ||
        !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
        !Digits(text, 17, 2, second))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;

    size_t at = 19;
    Ticks fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int count = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits after the seventh are read but dropped, as they are finer than a tick.
            // Shorter fractions are scaled up below: ".25" gives 25, then five zeros, so 2,500,000
            // ticks.
            if (count < 7) fraction = fraction * 10 + (text[at] - '0');
            ++count;
            ++at;
        }
        if (count == 0) return std::nullopt;
        for (int i = count; i < 7; ++i) fraction *= 10;
    }

    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count() + kDaysToUnixEpoch;
    const Ticks wall = days * kTicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond +
                       fraction;

    const std::string_view zone = text.substr(at);
    if (zone.empty()) return FromLocalWall(wall);
    if (zone == "Z" || zone == "z") return Clamp(wall);
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    int offsetHours = 0, offsetMinutes = 0;
    const bool colon = zone.size() == 6 && zone[3] == ':';
    if (!(colon || zone.size() == 5) || !Digits(zone, 1, 2, offsetHours) ||
        !Digits(zone, colon ? 4 : 3, 2, offsetMinutes) || offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    const Ticks offset = (offsetHours * TicksPerHour + offsetMinutes * TicksPerMinute) * (zone[0] == '-' ? -1 : 1);
    // The offset is subtracted to reach UTC: 14:30 at +02:00 is 12:30, and 14:30 at -05:30 is
    // 20:00.
    return Clamp(wall - offset);
}

}  // namespace Ironvale::Manager
