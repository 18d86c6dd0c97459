/*
 * Works out when an hourly gift's countdown ends from the configured delay. SetStartTime leaves
 * `state` alone, and CanGetReward also needs it to be Counting.
 */
#include "game/dialog/HourlyRewardSaveData.h"

#include <cmath>

#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "host/core/Log.h"

namespace Ironvale::Dialog {
namespace {

constexpr float kLongestDelayMinutes = 365.0f * 24 * 60;

float ReadDelayMinutes() {
    auto config = Manager::PendingServices::TryResolve<Manager::ConfigManager>();
    if (!config) return 0;
    const float minutes = config->GetFloatFromKeyConfig("function_config", "hourly_gift_delay_minute");
    // NaN fails both comparisons, so it takes the warning path as well.
    if (minutes >= 0 && minutes <= kLongestDelayMinutes) return minutes;
    Host::Log::Warningf("[HourlyRewardSaveData] hourly_gift_delay_minute {} is not 0 to {} minutes; 0 is used", minutes,
                        kLongestDelayMinutes);
    return 0;
}

}  // namespace

void HourlyRewardSaveData::SetStartTime(Ticks now) {
    time = ReadDelayMinutes();
    startTime = now;
    const auto delay =
        static_cast<Ticks>(std::llround(static_cast<double>(time) * Manager::StoredTime::TicksPerMinute));
    // A start near the latest moment ends there rather than wrapping round.
    endTime = now > Manager::StoredTime::MaxValue - delay ? Manager::StoredTime::MaxValue : now + delay;
}

}  // namespace Ironvale::Dialog
