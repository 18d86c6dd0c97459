/*
 * Checks the wall clock in its two forms: a fake one that tests set and move by hand, and the
 * system one that follows the machine's time and the TZ variable. Both the current clock and TZ
 * are shared by the whole process, so the tests that replace them put the old value back at the
 * end.
 */
#include "host/core/Clock.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace Host {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

sys_seconds Utc(year_month_day day, seconds time = {}) {
    return sys_days(day) + time;
}

TEST(WallClockTest, FakeClockMovesOnlyWhenToldAndAppliesItsOffset) {
    FakeWallClock clock(Utc(2024y / March / 31, 1h + 30min), 2h);
    EXPECT_EQ(clock.UtcNow(), Utc(2024y / March / 31, 1h + 30min));
    EXPECT_EQ(clock.LocalUtcOffset(), 2h);
    EXPECT_EQ(clock.LocalNow(), local_days(2024y / March / 31) + 3h + 30min);

    clock.Advance(90min);
    clock.SetUtcOffset(-5h);
    EXPECT_EQ(clock.UtcNow(), Utc(2024y / March / 31, 3h));
    // 03:00 UTC less five hours is 22:00 on the day before, so the local date has to move back
    // too.
    EXPECT_EQ(clock.LocalNow(), local_days(2024y / March / 30) + 22h);
}

TEST(WallClockTest, CurrentCanBeReplacedAndRestored) {
    auto fake = std::make_shared<FakeWallClock>(Utc(2001y / January / 1));
    auto previous = WallClock::SetCurrent(fake);
    EXPECT_EQ(&WallClock::Current(), fake.get());
    EXPECT_EQ(WallClock::Current().UtcNow(), Utc(2001y / January / 1));

    // SetCurrent hands back the clock it replaces, and null brings in the system clock.
    EXPECT_EQ(WallClock::SetCurrent(nullptr), fake);
    EXPECT_NE(dynamic_cast<const SystemWallClock*>(&WallClock::Current()), nullptr);
    WallClock::SetCurrent(previous);
}

TEST(WallClockTest, SystemClockReadsTheSystemTime) {
    SystemWallClock clock;
    // The reading is bracketed by two direct ones, so no tolerance is needed.
    const auto before = system_clock::now();
    const auto now = clock.UtcNow();
    const auto after = system_clock::now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(WallClockTest, SystemClockOffsetFollowsTzAndDaylightSaving) {
    const char* saved = std::getenv("TZ");
    // Copied into a string because the setenv calls below may invalidate the pointer from getenv.
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
    struct Case {
        const char* tz;
        sys_seconds at;
        seconds offset;
    } const cases[] = {
        {"UTC0", Utc(2024y / July / 1), 0s},
        {"XYZ-3", Utc(2024y / July / 1), 3h},  // POSIX writes east of UTC as negative
        {"IST-5:30", Utc(2024y / January / 15), 5h + 30min},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024y / January / 15), 1h},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024y / July / 15), 2h},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024y / March / 31, 59min + 59s),
         1h},  // a second before the switch
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2024y / March / 31, 1h), 2h},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024y / January / 15), -5h},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024y / July / 15), -4h},
    };
    SystemWallClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        // The offset is asked for right after setenv with no tzset between, so the clock itself
        // must pick up the changed zone.
        EXPECT_EQ(clock.UtcOffset(c.at), c.offset);
    }
    if (old)
        setenv("TZ", old->c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored zone.
    tzset();
}

}  // namespace
}  // namespace Host
