/*
 * Holds the free-reward counts and window starts in memory and writes the whole record back on
 * each change. Load fills the record once through StoredRecord, and the setters compare, assign
 * and save; those for the counts then notify their slot.
 */
#include "game/manager/FreeDataManager.h"

#include <utility>

#include "game/manager/StoredRecord.h"
#include "game/manager/StoredTime.h"

namespace Ironvale::Manager {

FreeDataManager::FreeDataManager(std::shared_ptr<DataManager> dataManager) : dataManager(std::move(dataManager)) {}

Host::Task<bool> FreeDataManager::Initialize() {
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> FreeDataManager::Load() {
    const RecordState state = StoredRecord::Read("Free Data Manager", Key, dataManager->GetString(Key, "{}"), data,
                                                 StoredRecord::In(*dataManager));
    // Covers both a first run and an unreadable record. All four fields are set, so nothing a
    // failed read left behind survives, and both windows share one start.
    if (state != RecordState::Loaded) {
        const std::string now = StoredTime::ToCodeText(StoredTime::Now());
        data.FreeGemsAds = 0;
        data.FreeCoinsAds = 0;
        data.LastGemsAdsResetTime = now;
        data.LastCoinsAdsResetTime = now;
    }
    co_return true;
}

void FreeDataManager::Save() { dataManager->SetString(Key, StoredRecord::Write(data)); }

void FreeDataManager::SetFreeGemsAds(int32_t value) {
    // An equal value neither saves nor notifies, so a callback that sets the same count again does
    // not loop.
    if (value == data.FreeGemsAds) return;
    data.FreeGemsAds = value;
    Save();
    // The slot may be empty, and calling an empty std::function throws.
    if (OnFreeGemsAdsChanged) OnFreeGemsAdsChanged();
}

void FreeDataManager::SetFreeCoinsAds(int32_t value) {
    if (value == data.FreeCoinsAds) return;
    data.FreeCoinsAds = value;
    Save();
    if (OnFreeCoinsAdsChanged) OnFreeCoinsAdsChanged();
}

void FreeDataManager::SetLastGemsAdsResetTime(std::string_view value) {
    if (value == data.LastGemsAdsResetTime) return;
    data.LastGemsAdsResetTime = std::string(value);
    Save();
}

void FreeDataManager::SetLastCoinsAdsResetTime(std::string_view value) {
    if (value == data.LastCoinsAdsResetTime) return;
    data.LastCoinsAdsResetTime = std::string(value);
    Save();
}

}  // namespace Ironvale::Manager
