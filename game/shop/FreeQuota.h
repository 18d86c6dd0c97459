#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/manager/FreeDataManager.h"

namespace Ironvale::Manager {
class StoreManager;
}

namespace Ironvale::Shop {

/// Which free reward a quota counts.
enum class FreeKind { Gems, Coins };

/// The quota settings of one free reward, as "option_config_v2" gives them.
struct FreeQuotaSettings {
    int32_t total = 5;
    int32_t hours = 12;
    /// Coins only: what the 1st, 2nd, ... reward of a window pays; the last entry repeats.
    std::vector<int32_t> amounts;

    /// The gem or coin settings from the remote configuration (its defaults behind it). A total
    /// below 0 counts as 0; a window shorter than one hour counts as one hour, so a bad value never
    /// renews the quota on every look.
    static FreeQuotaSettings Read(FreeKind kind);
};

/// One free-reward quota over the free-reward store: a count of rewards taken in a window that
/// renews once it is more than `hours` old. Each kind keeps its own count and window start.
class FreeQuota {
public:
    FreeQuota(Manager::FreeDataManager& store, FreeKind kind, FreeQuotaSettings settings);

    /// Renews the window (count 0, start now, both saved) when more than its length has passed
    /// since its start; true when it did. A start that does not read counts as the earliest
    /// moment; a start in the future (the clock was set back) keeps the window as it is.
    bool RenewIfDue();

    int32_t Count() const;
    int32_t Total() const { return settings.total; }
    bool IsAvailable() const { return Count() < settings.total; }
    /// "(taken/total)", taken kept within the total.
    std::string RemainText() const;
    /// What the next free-coins reward pays (the entry at the count, within the list; 0 without a list).
    int32_t Amount() const;
    /// One more reward taken (saved; the store's change callback runs).
    void OnReceiveReward();

    static int32_t AmountAt(const std::vector<int32_t>& amounts, int32_t count);

private:
    Manager::FreeDataManager& store;
    FreeKind kind;
    FreeQuotaSettings settings;
};

/// A coin pack's price in whole gems: fractions are charged up (a pack never sells below its
/// price). Nothing when the price is negative, not a number or beyond any wallet: such a pack is
/// not for sale, with one log line naming it.
std::optional<int32_t> GemPrice(const std::string& package, float price);

/// The gem shop's package that the free-gems ads pay.
inline constexpr int32_t kFreeGemsPackage = 1;
/// What one free-gems ad pays: that package's amount; 0 when it is below 0 or does not read
/// (logged with `who`).
int32_t FreeGemsAmount(const Manager::StoreManager& wallet, std::string_view who);

}  // namespace Ironvale::Shop
