#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/manager/HourlyDataManager.h"
#include "game/manager/StoredTime.h"
#include "game/shop/GiftState.h"

namespace Ironvale::Shop {

/// The hourly gift's rules over its store: tabs claimed one after another, the whole row renewed
/// a period after the last renewal. Main thread only.
class HourlyGift {
public:
    static constexpr int32_t kDefaultPeriodSeconds = 8 * 3600;

    /// `periodSeconds` below one hour counts as one hour (a bad remote value would renew the row on
    /// every frame and make every tab free without end).
    HourlyGift(Manager::HourlyDataManager& store, int32_t periodSeconds);

    /// "hourly_gift_reset_hours" of "function_config" in seconds (8 hours by default).
    static int32_t ReadPeriodSeconds();

    int32_t PeriodSeconds() const { return periodSeconds; }
    /// The next tab to claim; a stored index below 0 counts as every tab claimed.
    int32_t CurrentIndex() const;
    GiftState StateOf(int32_t tab) const;

    /// Time left of the period; more than the period when the clock was set back.
    Manager::StoredTime::Ticks Remaining() const;
    /// "HH:MM:SS" of a remaining time (hours within the day; 00:00:00 when none is left).
    static std::string CountdownText(Manager::StoredTime::Ticks remaining);
    /// The per-frame step: when the period is over, the row renews (index 0, start now, saved),
    /// the reminder is moved to the next renewal and true is returned.
    bool RenewIfDue();

    /// Marks tab `tab` claimed when it is the ready one of `tabCount` (saved before anything is
    /// paid); false when it is not, so the caller pays nothing.
    bool Claim(int32_t tab, int32_t tabCount);

    /// A weighted pick: running sums of the percents against `roll` (0 to 101); the first value
    /// when none reaches it.
    template <typename T>
    static T Pick(const std::vector<std::pair<T, float>>& table, float roll) {
        if (table.empty()) return T{};
        float sum = 0;
        for (const auto& [value, percent] : table) {
            sum += percent;
            if (roll <= sum) return value;
        }
        return table.front().first;
    }
    /// A uniform roll in [0, 101].
    static float Roll();

private:
    Manager::HourlyDataManager& store;
    int32_t periodSeconds;
};

}  // namespace Ironvale::Shop
