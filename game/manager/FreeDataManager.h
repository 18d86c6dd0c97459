#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/manager/DataManager.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// Free gems and coins taken for rewarded videos, each counted in a window whose start is kept as
/// a date-time code's decimal text (StoredTime), in the record "free_manager". The shops own the
/// windows: they renew one by setting its count to 0 and its start to now. A first run starts both
/// windows now without saving; a stored record that cannot be read does the same, its text kept
/// under "free_manager.unreadable". Main thread only.
class FreeDataManager final : public IService {
public:
    static constexpr std::string_view ServiceName = "FreeDataManager";
    static constexpr std::string_view Key = "free_manager";

    explicit FreeDataManager(std::shared_ptr<DataManager> dataManager);

    Host::Task<bool> Initialize() override;

    /// A changed count is saved, then its callback runs.
    int32_t FreeGemsAds() const { return data.FreeGemsAds; }
    void SetFreeGemsAds(int32_t value);
    int32_t FreeCoinsAds() const { return data.FreeCoinsAds; }
    void SetFreeCoinsAds(int32_t value);
    /// A changed window start is saved.
    const std::string& LastGemsAdsResetTime() const { return data.LastGemsAdsResetTime; }
    void SetLastGemsAdsResetTime(std::string_view value);
    const std::string& LastCoinsAdsResetTime() const { return data.LastCoinsAdsResetTime; }
    void SetLastCoinsAdsResetTime(std::string_view value);

    /// One slot each: the last callback set is the one called. Setting gives a token; removing
    /// with a token clears the slot only while it still holds that callback, so a row destroyed
    /// after a newer one registered leaves the newer one's callback in place.
    int SetOnFreeGemsAdsChanged(std::function<void()> callback) {
        OnFreeGemsAdsChanged = std::move(callback);
        return gemsToken = ++lastToken;
    }
    void RemoveFreeGemsAdsChanged() { OnFreeGemsAdsChanged = nullptr; }
    void RemoveFreeGemsAdsChanged(int token) {
        if (token == gemsToken) OnFreeGemsAdsChanged = nullptr;
    }
    int SetOnFreeCoinsAdsChanged(std::function<void()> callback) {
        OnFreeCoinsAdsChanged = std::move(callback);
        return coinsToken = ++lastToken;
    }
    void RemoveFreeCoinsAdsChanged() { OnFreeCoinsAdsChanged = nullptr; }
    void RemoveFreeCoinsAdsChanged(int token) {
        if (token == coinsToken) OnFreeCoinsAdsChanged = nullptr;
    }

    /// The stored record.
    struct Data {
        int32_t FreeGemsAds = 0;
        std::string LastGemsAdsResetTime;
        int32_t FreeCoinsAds = 0;
        std::string LastCoinsAdsResetTime;

        static auto JsonFields() {
            using namespace Host::Json;
            return Fields(Field("FreeGemsAds", &Data::FreeGemsAds),
                          Field("LastGemsAdsResetTime", &Data::LastGemsAdsResetTime),
                          Field("FreeCoinsAds", &Data::FreeCoinsAds),
                          Field("LastCoinsAdsResetTime", &Data::LastCoinsAdsResetTime));
        }
    };

private:
    Host::Task<bool> Load();
    void Save();

    std::shared_ptr<DataManager> dataManager;
    Host::Task<bool> initializationTask;
    Data data;
    std::function<void()> OnFreeGemsAdsChanged;
    std::function<void()> OnFreeCoinsAdsChanged;
    int lastToken = 0;
    int gemsToken = 0;
    int coinsToken = 0;
};

}  // namespace Ironvale::Manager
