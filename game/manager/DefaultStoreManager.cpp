/*
 * Holds the player's coins, gems and flags in memory, writes the whole record back through the
 * data manager after a real change, and hands out shop packages from the configured table.
 * Initialize must finish before a saving setter is used: until then the fields hold zeros, and a
 * save would store those over the player's balance. The load empties the callback maps, fills the
 * shop table, then reads the record and counts the launch. Afterwards the balance setters update
 * the field, tell the listeners and save, in that order.
 */
#include "game/manager/DefaultStoreManager.h"

#include <cctype>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "game/Module.h"
#include "game/manager/ConfigDefaults.h"
#include "game/manager/ConfigKey.h"
#include "game/manager/ServiceUtils.h"
#include "game/manager/StoredRecord.h"
#include "host/core/Log.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {
namespace {

using IAP::ShopType;

// Runs one listener; a throwing listener is logged so that the change still completes.
template <typename F>
void Guarded(F&& call) {
    try {
        call();
    } catch (...) {
        Host::Log::Exception(std::current_exception());
    }
}

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which bytes above 127 give where char is signed.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

DefaultStoreManager::IAPConfig::IAPConfig(std::vector<IAP::EntityShop> shops) {
    for (auto& shop : shops) entityShops.insert_or_assign(shop.Type(), std::move(shop));
}

// A missing or null "shops" member gives an empty table rather than an error, so LoadShopTable
// then fills in the gem and coin shops singly instead of rejecting the text as unreadable.
DefaultStoreManager::IAPConfig DefaultStoreManager::IAPConfig::Parse(const std::string& text) {
    const Host::Json::OrderedJson json = Host::Json::Parse(text);
    if (!json.is_object()) throw std::runtime_error("the shop table is no JSON object");
    const Host::Json::OrderedJson* shops = nullptr;
    // The loop has no break, so when two keys differ only in letter case the later one is used.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (EqualsIgnoreCase(it.key(), "shops")) shops = &it.value();
    std::vector<IAP::EntityShop> result;
    if (!shops || shops->is_null()) return IAPConfig(std::move(result));
    if (!shops->is_array()) throw std::runtime_error("the shop table's \"shops\" is no array");
    for (size_t i = 0; i < shops->size(); ++i) {
        const std::string where = fmt::format("shops[{}]", i);
        // Only std::invalid_argument costs a single shop. Other exceptions leave Parse and make
        // LoadShopTable give up the whole configured table.
        try {
            result.push_back(Host::Json::Bind<IAP::EntityShop>((*shops)[i], where));
        } catch (const std::invalid_argument& unknownType) {
            Host::Log::Warningf("[Store Manager] {}: {}; the shop is skipped", where, Host::Json::Excerpt(unknownType.what()));
        }
    }
    return IAPConfig(std::move(result));
}

DefaultStoreManager::DefaultStoreManager(std::shared_ptr<DataManager> dataManager,
                                         std::shared_ptr<ConfigManager> configManager)
    : dataManager(std::move(dataManager)), configManager(std::move(configManager)) {}

Host::Task<bool> DefaultStoreManager::Initialize() {
    // The task is kept because a second load would count Session twice and drop the callbacks
    // registered since the first.
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> DefaultStoreManager::Load() {
    Host::Log::Info("[Store Manager] Initialize");
    OnGemsChangeCallback.clear();
    OnCoinsChangeCallback.clear();
    LoadShopTable();
    LoadRecord();
    co_return true;
}

void DefaultStoreManager::LoadShopTable() {
    std::optional<IAPConfig> shipped;
    // Parses the shipped table on first use and keeps it, so a configured table with both shops
    // never costs the file read. The cached object also ensures that the find and end calls below
    // yield iterators of one and the same map.
    auto shippedTable = [&]() -> const IAPConfig& {
        if (!shipped) shipped = IAPConfig::Parse(ServiceUtils::GetMinifyJsonFromFile("Configs/iap_config_v2"));
        return *shipped;
    };
    try {
        iapConfig = IAPConfig::Parse(configManager->GetString(ConfigKey::IapConfig));
    } catch (const std::exception& error) {
        Host::Log::Errorf("[Store Manager] The shop table \"{}\" is unreadable ({}); using the table shipped "
                          "with the game",
                          ConfigKey::IapConfig, Host::Json::Excerpt(error.what()));
        iapConfig = shippedTable();
        return;
    }
    // IAPConfig offers no way to add a shop, so a patched table is rebuilt from copies. If the
    // configured table holds only coins, its coin shop is kept, the shipped gem shop is appended,
    // and the new table has both.
    std::vector<IAP::EntityShop> shops;
    for (const auto& [type, shop] : iapConfig.EntityShops()) shops.push_back(shop);
    bool patched = false;
    for (ShopType needed : {ShopType::Gems, ShopType::Coins}) {
        if (iapConfig.EntityShops().count(needed)) continue;
        auto it = shippedTable().EntityShops().find(needed);
        if (it == shippedTable().EntityShops().end()) continue;
        Host::Log::Warningf("[Store Manager] The shop table \"{}\" has no \"{}\" shop; using the shipped one",
                            ConfigKey::IapConfig, IAP::EntityShop::TypeText(needed));
        shops.push_back(it->second);
        patched = true;
    }
    if (patched) iapConfig = IAPConfig(std::move(shops));
}

void DefaultStoreManager::LoadRecord() {
    // The "{}" fallback makes an absent record look like a first run, which leads to the starting
    // balance below.
    const std::string text = dataManager->GetString(Key, "{}");
    const RecordState state = StoredRecord::Read("Store Manager", Key, text, data,
                                                 StoredRecord::In(*dataManager));
    if (state != RecordState::Loaded) {
        // Filled directly: a first run announces no change.
        data.Coins = ConfigDefaults::GeneralInt(*configManager, "begin_coins");
        data.Gems = ConfigDefaults::GeneralInt(*configManager, "begin_gems");
        data.NoAds = false;
        data.Session = 0;
        data.IsHadRating = false;
    }
    // A new record goes from 0 to 1 here and 999 becomes 1000, where the counter stays. The save
    // that follows also stores the starting balance of a first run.
    if (data.Session <= 999) ++data.Session;
    Save();
}

void DefaultStoreManager::Save() { dataManager->SetString(Key, StoredRecord::Write(data)); }

// Works on the slots as they were when the change began: one removed by an earlier callback is
// still called in this round, and one added is first called at the next change. Each call is
// guarded separately, so one failure does not skip the rest.
void DefaultStoreManager::Notify(const std::map<StoreDialog, AmountCallback>& callbacks, int32_t amount) {
    // A copy: a callback may replace or remove slots, its own among them.
    const std::map<StoreDialog, AmountCallback> snapshot = callbacks;
    for (const auto& entry : snapshot) {
        const AmountCallback& callback = entry.second;
        if (callback) Guarded([&] { callback(amount); });
    }
}

// Takes the new total, not a difference: with 100 coins, spending 30 is SetCoins(70). The field is
// set before the listeners run, so Coins() already returns 70 inside them, and a listener that
// sets 70 again returns at once instead of recursing.
void DefaultStoreManager::SetCoins(int32_t value) {
    if (value == data.Coins) return;
    data.Coins = value;
    Notify(OnCoinsChangeCallback, value);
    Guarded([&] { eventCoinChanged.Invoke(value); });
    Guarded([&] { Module::User().SetCoin(value); });
    Save();
}

// Follows the same order as SetCoins. No extra guard is needed, since Notify already guards each
// callback.
void DefaultStoreManager::SetGems(int32_t value) {
    if (value == data.Gems) return;
    data.Gems = value;
    Notify(OnGemsChangeCallback, value);
    Save();
}

void DefaultStoreManager::SetNoAds(bool value) {
    if (value == data.NoAds) return;
    data.NoAds = value;
    Save();
}

void DefaultStoreManager::SetIsHadRating(bool value) {
    if (value == data.IsHadRating) return;
    data.IsHadRating = value;
    Save();
}

void DefaultStoreManager::SetIsHadLike(bool value) {
    if (value == data.IsHadLike) return;
    data.IsHadLike = value;
    Save();
}

// The reference points into iapConfig, so it is valid only as long as that table is not replaced.
// Before the load the table is empty and each request throws.
const IAP::ElementShop& DefaultStoreManager::Package(ShopType type, int32_t index) const {
    auto it = iapConfig.EntityShops().find(type);
    if (it == iapConfig.EntityShops().end())
        throw std::out_of_range(fmt::format("The shop table has no \"{}\" shop", IAP::EntityShop::TypeText(type)));
    const auto& elements = it->second.Elements();
    // The sign is tested before the cast, which would turn -1 into a huge size. With six packages
    // the accepted indexes are 0 to 5.
    if (index < 0 || static_cast<size_t>(index) >= elements.size())
        throw std::out_of_range(fmt::format("The \"{}\" shop has no package {} (it has {})",
                                            IAP::EntityShop::TypeText(type), index, elements.size()));
    return elements[static_cast<size_t>(index)];
}

const IAP::ElementShop& DefaultStoreManager::GetGemsPackage(int32_t index) const {
    return Package(ShopType::Gems, index);
}

const IAP::ElementShop& DefaultStoreManager::GetCoinsPackage(int32_t index) const {
    return Package(ShopType::Coins, index);
}

// Each dialog owns one slot, so a second registration replaces the first. An empty callback frees
// the slot, which keeps empty functions out of the map.
void DefaultStoreManager::SetOnGemChanged(StoreDialog dialog, AmountCallback callback) {
    if (callback)
        OnGemsChangeCallback.insert_or_assign(dialog, std::move(callback));
    else
        OnGemsChangeCallback.erase(dialog);
}

void DefaultStoreManager::SetOnCoinsChanged(StoreDialog dialog, AmountCallback callback) {
    if (callback)
        OnCoinsChangeCallback.insert_or_assign(dialog, std::move(callback));
    else
        OnCoinsChangeCallback.erase(dialog);
}

void DefaultStoreManager::RemoveOnGemsChanged(StoreDialog dialog) { OnGemsChangeCallback.erase(dialog); }

void DefaultStoreManager::RemoveOnCoinsChanged(StoreDialog dialog) { OnCoinsChangeCallback.erase(dialog); }

}  // namespace Ironvale::Manager
