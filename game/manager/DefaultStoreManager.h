#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/manager/ConfigManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoreManager.h"
#include "host/json/Json.h"

namespace Ironvale::Manager {

/// The wallet over the stored record "store_manager" (compact JSON: Coins, Gems, NoAds, Session,
/// IsHadRating, IsHadLike) and the shop-package table "iap_config_v2".
///
/// First run (the record reads exactly "{}"): the coins and gems are the members "begin_coins" and
/// "begin_gems" of "general_config", each taken from the in-code default when the configured one
/// is missing or unusable. A stored record that cannot be read starts the same way, its text kept
/// under "store_manager.unreadable". Every launch counts Session up (to 1000) and saves.
///
/// A shop table that cannot be read, or that lacks the gem or coin shop, is replaced (that shop,
/// or the whole table) by the table shipped with the game; a shop of an unknown type is skipped.
///
/// Change notification: the dialog callbacks in StoreDialog order, then (coins only)
/// EventCoinChanged and the user module's coin mirror, then the save. A callback that throws is
/// logged and the others still run, so a change is never left unsaved. Callbacks may replace or
/// remove slots while being called. Main thread only.
class DefaultStoreManager final : public StoreManager {
public:
    static constexpr std::string_view Key = "store_manager";

    /// The shop-package table: shops by type, a later shop of a type replacing an earlier one.
    class IAPConfig {
    public:
        IAPConfig() = default;
        explicit IAPConfig(std::vector<IAP::EntityShop> shops);

        /// Reads the JSON text of the table (member "shops"); shops of an unknown type are logged and
        /// skipped. Throws when the text does not parse or a shop does not bind.
        static IAPConfig Parse(const std::string& text);

        const std::map<IAP::ShopType, IAP::EntityShop>& EntityShops() const { return entityShops; }

    private:
        std::map<IAP::ShopType, IAP::EntityShop> entityShops;
    };

    DefaultStoreManager(std::shared_ptr<DataManager> dataManager, std::shared_ptr<ConfigManager> configManager);

    /// Loads the shop table and the record on the first call; later calls get the same task.
    Host::Task<bool> Initialize() override;

    Host::Event<int32_t>& EventCoinChanged() override { return eventCoinChanged; }
    int32_t Coins() const override { return data.Coins; }
    void SetCoins(int32_t value) override;
    int32_t Gems() const override { return data.Gems; }
    void SetGems(int32_t value) override;
    bool NoAds() const override { return data.NoAds; }
    void SetNoAds(bool value) override;
    bool IsHadRating() const override { return data.IsHadRating; }
    void SetIsHadRating(bool value) override;
    bool IsHadLike() const override { return data.IsHadLike; }
    void SetIsHadLike(bool value) override;
    int32_t Session() const override { return data.Session; }
    bool IsThisSessionHadShowRating() const override { return isThisSessionHadShowRating; }
    void SetIsThisSessionHadShowRating(bool value) override { isThisSessionHadShowRating = value; }
    bool IsThisSessionHadShowHourly() const override { return isThisSessionHadShowHourly; }
    void SetIsThisSessionHadShowHourly(bool value) override { isThisSessionHadShowHourly = value; }

    const IAP::ElementShop& GetGemsPackage(int32_t index) const override;
    const IAP::ElementShop& GetCoinsPackage(int32_t index) const override;

    void SetOnGemChanged(StoreDialog dialog, AmountCallback callback) override;
    void SetOnCoinsChanged(StoreDialog dialog, AmountCallback callback) override;
    void RemoveOnGemsChanged(StoreDialog dialog) override;
    void RemoveOnCoinsChanged(StoreDialog dialog) override;

    /// The stored record.
    struct Data {
        int32_t Coins = 0;
        int32_t Gems = 0;
        bool NoAds = false;
        int32_t Session = 0;
        bool IsHadRating = false;
        bool IsHadLike = false;

        static auto JsonFields() {
            using namespace Host::Json;
            return Fields(Field("Coins", &Data::Coins), Field("Gems", &Data::Gems), Field("NoAds", &Data::NoAds),
                          Field("Session", &Data::Session), Field("IsHadRating", &Data::IsHadRating),
                          Field("IsHadLike", &Data::IsHadLike));
        }
    };

private:
    Host::Task<bool> Load();
    void LoadShopTable();
    void LoadRecord();
    void Save();
    const IAP::ElementShop& Package(IAP::ShopType type, int32_t index) const;
    static void Notify(const std::map<StoreDialog, AmountCallback>& callbacks, int32_t amount);

    Host::Event<int32_t> eventCoinChanged;
    // Services given at construction.
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<ConfigManager> configManager;
    Host::Task<bool> initializationTask;
    // The record and the per-launch flags.
    Data data;
    bool isThisSessionHadShowRating = false;
    bool isThisSessionHadShowHourly = false;
    // Change callbacks by dialog, called in StoreDialog order.
    std::map<StoreDialog, AmountCallback> OnGemsChangeCallback;
    std::map<StoreDialog, AmountCallback> OnCoinsChangeCallback;
    IAPConfig iapConfig;
};

}  // namespace Ironvale::Manager
