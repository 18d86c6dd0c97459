/*
 * Checks the game's time helpers against a fake wall clock, so that the results do not depend on
 * the machine's time or zone. The fixture swaps the clock in, each case sets an instant and, where
 * it matters, a zone offset, and the helper's number is compared. Formatting of durations needs no
 * clock and is tested without the fixture.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "game/utils/Epoch.h"
#include "game/utils/Time.h"
#include "host/core/Clock.h"

namespace {

using namespace std::chrono;

class GameClockTest : public ::testing::Test {
protected:
    // SetCurrent returns the clock it replaces; TearDown puts that one back so the fake does not
    // leak into other tests.
    void SetUp() override { previous_ = Host::WallClock::SetCurrent(clock_); }
    void TearDown() override { Host::WallClock::SetCurrent(previous_); }

    std::shared_ptr<Host::FakeWallClock> clock_ = std::make_shared<Host::FakeWallClock>();
    std::shared_ptr<const Host::WallClock> previous_;
};

TEST_F(GameClockTest, MillisecondsCountFromTheUtcOriginTruncatedTowardZero) {
    const struct {
        sys_time<microseconds> utc;
        int64_t expected;
    } cases[] = {
        {sys_days(1970y / January / 1), 0},
        {sys_days(2021y / January / 1) + 123456us, 1609459200123},
        {sys_days(1970y / January / 1) - 500us, 0},  // toward zero, not down to -1
        {sys_days(1969y / December / 31) + 23h + 59min + 58s + 1500us, -1998},
    };
    for (const auto& c : cases) {
        clock_->SetUtcNow(time_point_cast<system_clock::duration>(c.utc));
        EXPECT_EQ(Ironvale::Utils::Time::Instance().Milliseconds(), c.expected);
    }
    clock_->SetUtcOffset(-8h);  // the local zone plays no part
    // The clock still holds the last case, 1.9985 s before 1970, so -1998.5 ms is cut to -1998
    // whatever the offset.
    EXPECT_EQ(Ironvale::Utils::Time::Instance().Milliseconds(), -1998);
    EXPECT_EQ(&Ironvale::Utils::Time::Instance(), &Ironvale::Utils::Time::Instance());
}

TEST_F(GameClockTest, CurrentSecondsCountLocalWallClockSince2000) {
    const struct {
        sys_seconds utc;
        seconds offset;
        int32_t expected;
    } cases[] = {
        {sys_days(2000y / January / 1), 0s, 0},
        {sys_days(2000y / January / 1), 2h, 7200},         // local is already 02:00
        {sys_days(2000y / January / 1) + 1h, -2h, -3600},  // local is still 31 Dec, 23:00
        {sys_days(2024y / June / 1) + 12h, 0s, 770558400},
        {sys_days(2024y / June / 1) + 12h, 5h + 30min, 770578200},
    };
    for (const auto& c : cases) {
        // The offset is added to UTC before counting: 5 h 30 min is 19800 s, which takes 770558400
        // to 770578200.
        clock_->SetUtcNow(c.utc);
        clock_->SetUtcOffset(c.offset);
        EXPECT_EQ(Epoch::CurrentSeconds(), c.expected);
    }
}

TEST(EpochTest, DateStringHasTwoDigitsPerNumberAndUnboundedHours) {
    const struct {
        int32_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},       {59, "00:00:59"},   {60, "00:01:00"},
        {3600, "01:00:00"},    {3725, "01:02:05"}, {86399, "23:59:59"},
        {360000, "100:00:00"}, {-1, "00:00:-01"},  {-3725, "-01:-02:-05"},
    };
    // Each part carries its own sign: -3725 is -1 h, -2 min and -5 s.
    for (const auto& c : cases) EXPECT_EQ(Epoch::GetDateString(c.seconds), c.text) << c.seconds;
}

}  // namespace
