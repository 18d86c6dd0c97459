#pragma once

#include <cstdint>

#include "game/manager/StoredTime.h"
#include "game/shop/GiftState.h"

namespace Ironvale::Dialog {

/// One tab's countdown: counting from a start for "hourly_gift_delay_minute" of "function_config"
/// minutes, then claimable.
class HourlyRewardSaveData {
public:
    using Ticks = Manager::StoredTime::Ticks;

    HourlyRewardSaveData(Shop::GiftState state, int32_t index) : state(state), index(index) {}

    /// Starts the countdown at `now` with the configured delay; a delay that is not a number of
    /// minutes from 0 to a year counts as 0.
    void SetStartTime(Ticks now);
    /// Counting and the countdown is over at `now`.
    bool CanGetReward(Ticks now) const { return state == Shop::GiftState::Counting && now >= endTime; }
    bool CanGetReward() const { return CanGetReward(Manager::StoredTime::Now()); }

    Shop::GiftState state;
    Ticks startTime = Manager::StoredTime::MinValue;
    Ticks endTime = Manager::StoredTime::MinValue;
    int32_t index;
    float time = 0;  // minutes
};

}  // namespace Ironvale::Dialog
