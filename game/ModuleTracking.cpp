/*
 * Turns events of play into named conversions and hands them to the analytics service when it is
 * there. Retention rests on one stored date: CurrentDay() writes or repairs it, and
 * TrackRetention() compares the day count with the retention days. Dates are handled as whole days
 * since 1970-01-01, so differences are plain subtraction. The start time and the ad counter live
 * in the object and begin anew with it.
 */
#include "game/ModuleTracking.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "game/manager/PendingServices.h"
#include "game/manager/StoredRecord.h"
#include "game/services/AnalyticsManager.h"
#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/prefs/Preferences.h"

namespace Ironvale {
namespace {

int64_t TodayLocal() {
    using namespace std::chrono;
    // Local time is floored to days, so the count changes at the player's midnight and not at
    // midnight UTC.
    const auto local = Host::WallClock::Current().LocalNow();
    return floor<days>(local).time_since_epoch().count();
}

}  // namespace

ModuleTracking::ModuleTracking() : _gameStartTime(Host::WallClock::Current().UtcNow()) {}

void ModuleTracking::TrackConversion(const std::string& action) {
    // Resolved on each call, because the service may be registered later than this module is made.
    auto service = Manager::PendingServices::TryResolve<Services::AnalyticsManager>();
    if (!service) {
        Host::Log::Debug("[ModuleTracking] no analytics service yet; dropped " + action);
        return;
    }
    service->TrackConversion(action);
}

std::optional<int64_t> ModuleTracking::ParseDate(std::string_view text) {
    using namespace std::chrono;
    // The length check comes first: it keeps the fixed indexes here and in number() within the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Accepts digits only, so a sign or a space inside a field makes the whole date unreadable.
    auto number = [&](size_t from, size_t count) -> std::optional<int> {
        int v = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d) return std::nullopt;
    const year_month_day date{year(*y), month(static_cast<unsigned>(*m)), day(static_cast<unsigned>(*d))};
    // Digits alone can still name no real day: "2023-02-30" gets this far and is refused here.
    if (!date.ok()) return std::nullopt;
    return sys_days(date).time_since_epoch().count();
}

// The inverse of ParseDate: day 1 gives "1970-01-02", which reads back as 1.
std::string ModuleTracking::FormatDate(int64_t daysSinceEpoch) {
    using namespace std::chrono;
    const year_month_day date{sys_days(days(daysSinceEpoch))};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

int ModuleTracking::CurrentDay() {
    // Read once, so the text stored below and the number subtracted from belong to the same day
    // even around midnight.
    const int64_t today = TodayLocal();
    const std::string todayText = FormatDate(today);
    if (!Host::Preferences::HasKey(kFirstDayOpenApp)) Host::Preferences::SetString(kFirstDayOpenApp, todayText);
    const std::string stored = Host::Preferences::GetString(kFirstDayOpenApp, todayText);
    std::optional<int64_t> first = ParseDate(stored);
    if (!first) {
        Manager::StoredRecord::ReportNormalised("ModuleTracking", kFirstDayOpenApp, stored,
                                                {"not a yyyy-MM-dd date: counted from today"},
                                                Manager::StoredRecord::InPreferences());
        Host::Preferences::SetString(kFirstDayOpenApp, todayText);
        first = today;
    }
    // First launch on 2024-03-01 and today 2024-03-03 gives 2 + 1 = 3. A clock set back before the
    // stored date gives 0 or less.
    return static_cast<int>(today - *first) + 1;
}

void ModuleTracking::TrackRetention() {
    // Back to days elapsed: day 1 gives 0, which is no retention day, so the first day sends
    // nothing.
    const int after = CurrentDay() - 1;
    if (std::find(kRetentionDays.begin(), kRetentionDays.end(), after) != kRetentionDays.end())
        TrackConversion(fmt::format("conversion_retention_d{0}", after));
}

void ModuleTracking::TrackPlayTime() {
    if (Host::WallClock::Current().UtcNow() - _gameStartTime > std::chrono::minutes(10))
        TrackConversion("conversion_10_min_time_spend");
}

void ModuleTracking::TrackWatchAdsNumber() {
    ++_watchAdsTime;
    TrackConversion("conversion_watch_ad");
    if (_watchAdsTime == 1 || _watchAdsTime == 2) TrackConversion(fmt::format("conversion_watch_ad_{0}_times", _watchAdsTime));
}

}  // namespace Ironvale
