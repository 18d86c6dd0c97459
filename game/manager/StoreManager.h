#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "game/iap/EntityShop.h"
#include "game/manager/IService.h"
#include "host/core/Event.h"

namespace Ironvale::Manager {

/// The dialogs that hold a wallet change callback, one slot each.
enum class StoreDialog : int32_t { DialogGems = 0, DialogCoins = 1, DialogBooster = 2, DialogUpgrade = 3 };

/// The wallet: coins, gems, the stored flags, the launch counter, two flags of this launch, change
/// notifications and the read-only shop-package table.
///
/// Callers pay by reading an amount, comparing and setting the reduced amount, and reward by
/// setting the increased one. A set of an unchanged value does nothing; a change notifies and is
/// saved. Main thread only.
class StoreManager : public IService {
public:
    static constexpr std::string_view ServiceName = "StoreManager";

    using AmountCallback = std::function<void(int32_t amount)>;

    /// Raised with the new coin amount after each coin change.
    virtual Host::Event<int32_t>& EventCoinChanged() = 0;

    virtual int32_t Coins() const = 0;
    virtual void SetCoins(int32_t value) = 0;
    virtual int32_t Gems() const = 0;
    virtual void SetGems(int32_t value) = 0;
    /// Banners stay hidden while set.
    virtual bool NoAds() const = 0;
    virtual void SetNoAds(bool value) = 0;
    virtual bool IsHadRating() const = 0;
    virtual void SetIsHadRating(bool value) = 0;
    virtual bool IsHadLike() const = 0;
    virtual void SetIsHadLike(bool value) = 0;
    /// The launch counter: 1 on the first launch, at most 1000.
    virtual int32_t Session() const = 0;
    /// The rating dialog was offered in this launch (not stored).
    virtual bool IsThisSessionHadShowRating() const = 0;
    virtual void SetIsThisSessionHadShowRating(bool value) = 0;
    /// The hourly gift dialog was shown in this launch (not stored).
    virtual bool IsThisSessionHadShowHourly() const = 0;
    virtual void SetIsThisSessionHadShowHourly(bool value) = 0;

    /// Package `index` of the gem shop; throws std::out_of_range outside the shop.
    virtual const IAP::ElementShop& GetGemsPackage(int32_t index) const = 0;
    /// Package `index` of the coin shop (priced in gems); throws std::out_of_range outside the shop.
    virtual const IAP::ElementShop& GetCoinsPackage(int32_t index) const = 0;

    /// Keeps `callback` in the dialog's gem slot, replacing the previous one; null empties the slot.
    virtual void SetOnGemChanged(StoreDialog dialog, AmountCallback callback) = 0;
    /// Keeps `callback` in the dialog's coin slot, replacing the previous one; null empties the slot.
    virtual void SetOnCoinsChanged(StoreDialog dialog, AmountCallback callback) = 0;
    virtual void RemoveOnGemsChanged(StoreDialog dialog) = 0;
    virtual void RemoveOnCoinsChanged(StoreDialog dialog) = 0;
};

}  // namespace Ironvale::Manager
