/*
 * Keeps one process-wide clock and derives local time from the UTC instant and offset that clock
 * reports.
 */
#include "host/core/Clock.h"

#include <ctime>

namespace Host {
namespace {

std::shared_ptr<const WallClock>& CurrentSlot() {
    static auto* slot = new std::shared_ptr<const WallClock>(std::make_shared<SystemWallClock>());
    return *slot;
}

}  // namespace

WallClock::LocalTime WallClock::LocalNow() const {
    // Read once, so instant and offset agree across a daylight-saving change: 12:00 UTC with 7200
    // s gives 14:00.
    const TimePoint now = UtcNow();
    return LocalTime(now.time_since_epoch() + UtcOffset(now));
}

const WallClock& WallClock::Current() {
    return *CurrentSlot();
}

std::shared_ptr<const WallClock> WallClock::SetCurrent(std::shared_ptr<const WallClock> clock) {
    if (!clock) clock = std::make_shared<SystemWallClock>();
    // The caller takes over this share of the old clock; dropping the last one ends references got
    // from Current().
    std::shared_ptr<const WallClock> previous = std::move(CurrentSlot());
    CurrentSlot() = std::move(clock);
    return previous;
}

WallClock::TimePoint SystemWallClock::UtcNow() const {
    return std::chrono::system_clock::now();
}

std::chrono::seconds SystemWallClock::UtcOffset(TimePoint instant) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    // localtime_r need not look at TZ again; tzset makes a changed TZ count.
    tzset();
    std::tm local{};
    // A failed conversion gives a zero offset, so local time then reads as UTC.
    if (!localtime_r(&seconds, &local)) return {};
    return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace Host
