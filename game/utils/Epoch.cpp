/*
 * Counts seconds from a fixed origin on the local clock and formats second counts as text, with no
 * state shared between the two.
 */
#include "game/utils/Epoch.h"

#include <chrono>

#include <fmt/format.h>

#include "host/core/Clock.h"

namespace {

constexpr std::chrono::local_days kOrigin{std::chrono::year{2000} / std::chrono::January / 1};

// At least two digits with the sign in front ("-05"), as a D2 number format gives.
std::string TwoDigits(int64_t value) {
    // The sign is written apart because the width would count it: "{:02}" turns -5 into "-5".
    return value < 0 ? fmt::format("-{:02}", -value) : fmt::format("{:02}", value);
}

}  // namespace

int32_t Epoch::CurrentSeconds() {
    const auto elapsed = Host::WallClock::Current().LocalNow() - kOrigin;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

std::string Epoch::GetDateString(int32_t totalSeconds) {
    const int64_t total = totalSeconds;
    // For 3725 this gives 1 hour and leaves 125 s, which split into 2 minutes and 5 seconds.
    const int64_t hours = total / 3600;
    const int64_t minutes = total % 3600 / 60;
    const int64_t seconds = total % 3600 % 60;
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}
