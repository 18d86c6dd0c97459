/*
 * Pins down how a moment, held as 100-nanosecond ticks since year one, is written and read in two
 * stored forms, a signed 64-bit code and ISO text. A fake wall clock is installed for the length
 * of a test, because its local offset takes part in writing and reading. Some tests change that
 * offset between the two, which shows where the stored form carries the instant itself and where
 * it leans on the clock's zone. Text that cannot be read gives an empty optional.
 */
#include "game/manager/StoredTime.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/core/Clock.h"

namespace Ironvale::Manager {
namespace {

using namespace std::chrono_literals;
using Ticks = StoredTime::Ticks;

// 2024-03-10 12:00:00 UTC.
constexpr Ticks kNoon = 638'456'688'000'000'000;

class StoredTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Noon UTC with a local offset of two hours, so local time is 14:00 and a mix-up of the
        // two shows as a two-hour error.
        clock = std::make_shared<Host::FakeWallClock>(std::chrono::sys_days(std::chrono::year(2024) / 3 / 10) + 12h,
                                                      2h);
        // The current clock is shared state: SetCurrent hands back the one it replaces, and
        // TearDown puts it back so later tests do not run on the fake.
        previous = Host::WallClock::SetCurrent(clock);
    }
    void TearDown() override { Host::WallClock::SetCurrent(previous); }

    std::shared_ptr<Host::FakeWallClock> clock;
    std::shared_ptr<const Host::WallClock> previous;
};

TEST_F(StoredTimeTest, NowIsTheWallClockInTicksSinceYearOne) {
    EXPECT_EQ(StoredTime::Now(), kNoon);
    clock->Advance(1500ms);
    // A second is 10,000,000 ticks, so 1500 ms add 15,000,000.
    EXPECT_EQ(StoredTime::Now(), kNoon + 15'000'000);
}

TEST_F(StoredTimeTest, DateTimeCodeMarksLocalTimeWithTheTopBitAndRoundTrips) {
    // The code holds the UTC ticks with the top bit set, read as a signed number:
    // 638456688000000000 - 2^63 = -8584915348854775808.
    EXPECT_EQ(StoredTime::ToCode(kNoon), -8'584'915'348'854'775'808LL);
    EXPECT_EQ(StoredTime::ToCodeText(kNoon), "-8584915348854775808");
    EXPECT_EQ(StoredTime::ParseCodeText("-8584915348854775808"), kNoon);
    for (Ticks t : {StoredTime::MinValue, Ticks(1), kNoon + 1, StoredTime::MaxValue})
        EXPECT_EQ(StoredTime::ParseCodeText(StoredTime::ToCodeText(t)), t) << t;
}

TEST_F(StoredTimeTest, DateTimeCodeReadsEveryKindAndRejectsWhatIsNoNumber) {
    struct Case {
        const char* text;
        std::optional<Ticks> instant;
    };
    const Case cases[] = {
        {"", StoredTime::MinValue},                     // absent: the earliest moment
        {"0", StoredTime::MinValue},                    // no kind, zero ticks
        {" -8584915348854775808 ", kNoon},              // local kind, spaces around
        {"4611686018427387904", StoredTime::MinValue},  // UTC kind, zero ticks
        // No kind: a local wall reading, 14:00 local is 12:00 UTC two hours east.
        {"638456760000000000", kNoon},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredTime::ParseCodeText(c.text), c.instant) << '"' << c.text << '"';
}

TEST_F(StoredTimeTest, IsoTextIsLocalTimeWithItsOffset) {
    EXPECT_EQ(StoredTime::ToIso(kNoon), "2024-03-10T14:00:00+02:00");
    EXPECT_EQ(StoredTime::ToIso(kNoon + 2'500'000), "2024-03-10T14:00:00.25+02:00");
    EXPECT_EQ(StoredTime::ToIso(kNoon + 1), "2024-03-10T14:00:00.0000001+02:00");
    // The earliest moment is written without an offset and is not shifted to 02:00; the text reads
    // back as MinValue in the next test.
    EXPECT_EQ(StoredTime::ToIso(StoredTime::MinValue), "0001-01-01T00:00:00");
    clock->SetUtcOffset(-(5h + 30min));
    EXPECT_EQ(StoredTime::ToIso(kNoon), "2024-03-10T06:30:00-05:30");
    clock->SetUtcOffset(0s);
    EXPECT_EQ(StoredTime::ToIso(kNoon), "2024-03-10T12:00:00+00:00");
}

TEST_F(StoredTimeTest, IsoTextReadsTheFormsOfTheWritersAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<Ticks> instant;
    };
    // The February case lies 10 days and 12 hours before noon on 10 March. 29 February exists in
    // 2024, a leap year, while the same day in 2023 is rejected.
    const Case cases[] = {
        {"2024-03-10T14:00:00+02:00", kNoon},
        {"2024-03-10T12:00:00Z", kNoon},
        {"2024-03-10T08:00:00-0400", kNoon},
        {"2024-03-10T14:00:00", kNoon},  // no offset: local time
        {"2024-03-10T14:00:00.25+02:00", kNoon + 2'500'000},
        {"2024-03-10T14:00:00.123456789+02:00", kNoon + 1'234'567},  // beyond 100 ns is dropped
        {"0001-01-01T00:00:00", StoredTime::MinValue},
        {"2024-02-29T00:00:00Z", kNoon - (10 * 24 + 12) * StoredTime::TicksPerHour},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-03-10 14:00:00", std::nullopt},
        {"2024-03-10T24:00:00Z", std::nullopt},
        {"2024-03-10T14:00:00+2:00", std::nullopt},
        {"2024-03-10T14:00:00.+02:00", std::nullopt},
        {"2024-03-10T14:00:00+02:00junk", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredTime::ParseIso(c.text), c.instant) << '"' << c.text << '"';
}

TEST_F(StoredTimeTest, BothFormsKeepTheInstantWhenTheTimeZoneChanges) {
    const Ticks moment = kNoon + 123'456'789;
    const std::string iso = StoredTime::ToIso(moment);
    const std::string code = StoredTime::ToCodeText(moment);
    // The ISO text brings its own +02:00 and the code its UTC ticks, so the new offset must not
    // enter the reading.
    clock->SetUtcOffset(-8h);
    EXPECT_EQ(StoredTime::ParseIso(iso), moment);
    EXPECT_EQ(StoredTime::ParseCodeText(code), moment);
    EXPECT_EQ(StoredTime::ParseIso(StoredTime::ToIso(moment)), moment);
}

}  // namespace
}  // namespace Ironvale::Manager
