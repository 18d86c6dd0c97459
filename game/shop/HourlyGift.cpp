/*
 * Runs the claim and renewal cycle of a row of gift tabs over a store it does not own. The stored
 * index splits the row: lower tabs are claimed, the tab at the index is ready and higher ones
 * wait. Claim moves the index up one step and RenewIfDue resets it once the period is over, each
 * saving straight away.
 */
#include "game/shop/HourlyGift.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>

#include "game/manager/ConfigManager.h"
#include "game/manager/NotificationManager.h"
#include "game/manager/PendingServices.h"
#include "host/core/Log.h"

namespace Ironvale::Shop {

using Manager::StoredTime;

HourlyGift::HourlyGift(Manager::HourlyDataManager& store, int32_t periodSeconds) : store(store) {
    if (periodSeconds < 3600) {
        Host::Log::Warningf("[Hourly Gift] a period of {} s is too short; using one hour", periodSeconds);
        periodSeconds = 3600;
    }
    this->periodSeconds = periodSeconds;
}

int32_t HourlyGift::ReadPeriodSeconds() {
    auto config = Manager::PendingServices::TryResolve<Manager::ConfigManager>();
    if (!config) return kDefaultPeriodSeconds;
    const float hours = config->GetFloatFromKeyConfig("function_config", "hourly_gift_reset_hours");
    // The negated test also turns away NaN. The cap of 8760 hours gives 31,536,000 seconds, which
    // fits int32_t.
    if (!(hours >= 0) || hours > 24 * 365) return kDefaultPeriodSeconds;
    return static_cast<int32_t>(hours * 3600);
}

int32_t HourlyGift::CurrentIndex() const {
    const int32_t n = store.SaveData().currentRewardIndex;
    return n < 0 ? std::numeric_limits<int32_t>::max() : n;
}

GiftState HourlyGift::StateOf(int32_t tab) const {
    const int32_t n = CurrentIndex();
    return tab < n ? GiftState::Claimed : tab == n ? GiftState::Ready : GiftState::NotReady;
}

StoredTime::Ticks HourlyGift::Remaining() const {
    return store.SaveData().LastResetTime + periodSeconds * StoredTime::TicksPerSecond - StoredTime::Now();
}

std::string HourlyGift::CountdownText(StoredTime::Ticks remaining) {
    const int64_t seconds = remaining > 0 ? remaining / StoredTime::TicksPerSecond : 0;
    // Whole days drop out: 30 hours left reads 06:00:00.
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

bool HourlyGift::RenewIfDue() {
    if (Remaining() > 0) return false;
    store.Reset();
    store.Save();
    ::NotificationManager::RemoveNotification(::NotificationManager::hourly_id);
    ::NotificationManager::AddHourlyGiftNotification(periodSeconds / 60.0);
    return true;
}

bool HourlyGift::Claim(int32_t tab, int32_t tabCount) {
    if (tab < 0 || tab >= tabCount || StateOf(tab) != GiftState::Ready) {
        Host::Log::Warningf("[Hourly Gift] tab {} is not the one to claim; nothing paid", tab);
        return false;
    }
    // Saved before the caller pays, so a crash in between costs the gift instead of letting it be
    // paid twice.
    store.SaveData().currentRewardIndex = tab + 1;
    store.Save();
    return true;
}

float HourlyGift::Roll() {
    static std::mt19937 engine{std::random_device{}()};
    // The upper bound is exclusive, so it sits one float step above 101 to let 101 itself come up.
    // With percents summing to 100, a roll above 100 makes Pick fall back to its first value.
    return std::uniform_real_distribution<float>(0.0f, std::nextafter(101.0f, 102.0f))(engine);
}

}  // namespace Ironvale::Shop
