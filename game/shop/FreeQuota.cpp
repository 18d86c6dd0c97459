/*
 * Tracks how many free gem or coin rewards were taken in the current window and what the next coin
 * reward pays. Limits come from the configuration, with unusable values corrected, while counts
 * and window starts live in the store, in separate fields for each kind. Count, IsAvailable and
 * Amount just read, so an expired window keeps showing its old count until RenewIfDue is called.
 */
#include "game/shop/FreeQuota.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/StoreManager.h"
#include "game/manager/StoredTime.h"
#include "host/core/Log.h"

namespace Ironvale::Shop {

using Manager::StoredTime;

FreeQuotaSettings FreeQuotaSettings::Read(FreeKind kind) {
    FreeQuotaSettings s;
    const bool gems = kind == FreeKind::Gems;
    // These values apply when no configuration manager resolves; otherwise the configuration's
    // values replace them.
    s.total = 5;
    s.hours = gems ? 12 : 3;
    if (!gems) s.amounts = {1000, 2000, 4000, 6000, 10000};
    if (auto config = Manager::PendingServices::TryResolve<Manager::ConfigManager>()) {
        const auto key = Manager::ConfigKey::OptionConfig;
        s.total = config->GetIntFromKeyConfig(key, gems ? "total_free_gems" : "total_free_coins");
        s.hours = config->GetIntFromKeyConfig(key, gems ? "reset_free_gems_hour" : "reset_free_coins_hour");
        if (!gems) {
            try {
                s.amounts = config->GetIntArrayFromKeyConfig(key, "free_coins_amounts");
            } catch (const std::exception& e) {
                Host::Log::Warningf("[Free Quota] free_coins_amounts unusable ({}); no free coins", e.what());
                // With an empty list Amount gives 0, instead of falling back to the built-in
                // amounts above.
                s.amounts.clear();
            }
        }
    }
    if (s.total < 0) s.total = 0;
    if (s.hours < 1) {
        Host::Log::Warningf("[Free Quota] a window of {} hours is too short; using 1", s.hours);
        s.hours = 1;
    }
    for (int32_t& a : s.amounts) a = std::max(a, 0);
    return s;
}

FreeQuota::FreeQuota(Manager::FreeDataManager& store, FreeKind kind, FreeQuotaSettings settings)
    : store(store), kind(kind), settings(std::move(settings)) {}

int32_t FreeQuota::Count() const { return kind == FreeKind::Gems ? store.FreeGemsAds() : store.FreeCoinsAds(); }

bool FreeQuota::RenewIfDue() {
    const std::string& text = kind == FreeKind::Gems ? store.LastGemsAdsResetTime() : store.LastCoinsAdsResetTime();
    std::optional<StoredTime::Ticks> start = StoredTime::ParseCodeText(text);
    if (!start) {
        Host::Log::Warningf("[Free Quota] the window start \"{}\" does not read; renewing", text.substr(0, 200));
        start = StoredTime::MinValue;
    }
    const StoredTime::Ticks now = StoredTime::Now();
    if (*start > now) {
        Host::Log::Warningf("[Free Quota] the window start lies ahead of the clock; the window stays");
        return false;
    }
    // The comparison is strict: with a window of 3 hours, a start exactly 3 hours ago still holds,
    // and one tick more renews it.
    if (now - *start <= settings.hours * StoredTime::TicksPerHour) return false;
    const std::string nowText = StoredTime::ToCodeText(now);
    if (kind == FreeKind::Gems) {
        store.SetFreeGemsAds(0);
        store.SetLastGemsAdsResetTime(nowText);
    } else {
        store.SetFreeCoinsAds(0);
        store.SetLastCoinsAdsResetTime(nowText);
    }
    return true;
}

std::string FreeQuota::RemainText() const {
    // A count of 7 with a total of 5 shows as "(5/5)". The clamp needs a total of at least 0,
    // which Read ensures.
    return "(" + std::to_string(std::clamp(Count(), 0, settings.total)) + "/" + std::to_string(settings.total) + ")";
}

int32_t FreeQuota::AmountAt(const std::vector<int32_t>& amounts, int32_t count) {
    if (amounts.empty()) return 0;
    const auto last = static_cast<int32_t>(amounts.size()) - 1;
    // With 1000, 2000, 4000, 6000, 10000 a count of 0 gives 1000, and a count of 4 or more gives
    // 10000. Since OnReceiveReward raises the count, the amount must be read before it.
    return amounts[static_cast<size_t>(std::clamp(count, 0, last))];
}

int32_t FreeQuota::Amount() const { return AmountAt(settings.amounts, Count()); }

void FreeQuota::OnReceiveReward() {
    // At the largest int32_t the count stays put, as adding 1 would overflow.
    const int32_t next = Count() < std::numeric_limits<int32_t>::max() ? Count() + 1 : Count();
    if (kind == FreeKind::Gems)
        store.SetFreeGemsAds(next);
    else
        store.SetFreeCoinsAds(next);
}

int32_t FreeGemsAmount(const Manager::StoreManager& wallet, std::string_view who) {
    try {
        return std::max(wallet.GetGemsPackage(kFreeGemsPackage).Amount, 0);
    } catch (const std::exception& e) {
        Host::Log::Warningf("[{}] {}", who, e.what());
    }
    return 0;
}

std::optional<int32_t> GemPrice(const std::string& package, float price) {
    // The upper limit keeps the rounded-up price within int32_t, so the cast below is well
    // defined.
    if (!std::isfinite(price) || price < 0 || price > float(std::numeric_limits<int32_t>::max() / 2)) {
        Host::Log::Warningf("[Coin Shop] the pack \"{}\" has the price {}; it is not for sale", package.substr(0, 100),
                            price);
        return std::nullopt;
    }
    // A price of 4.2 costs 5 gems; 4.0 stays at 4.
    return static_cast<int32_t>(std::ceil(price));
}

}  // namespace Ironvale::Shop
