/*
 * Keeps the gift window's claims, start and score in one record and saves it whole after each
 * change. Load reads the record or begins a new window, the setters skip the save when nothing
 * changes, and Save writes first and then calls the listener, which therefore sees values already
 * stored. The window is checked only on request, by comparing its stored start with the present.
 */
#include "game/manager/VipDataManager.h"

#include <algorithm>
#include <utility>

#include "game/manager/NotificationManager.h"
#include "game/manager/StoredRecord.h"
#include "game/manager/StoredTime.h"
#include "host/core/Log.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {

VipDataManager::VipDataManager(std::shared_ptr<DataManager> dataManager) : dataManager(std::move(dataManager)) {}

Host::Task<bool> VipDataManager::Initialize() {
    // The task is kept, so repeated calls share one load and data in use is not read over again.
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> VipDataManager::Load() {
    for (std::string_view old : {"subscription_gift_save", "last_reset_time_subscription_gift",
                                 "subscription_gift_score_save"})
        Host::Preferences::DeleteKey(old);
    const RecordState state = StoredRecord::Read("Vip Data Manager", Key, dataManager->GetString(Key, "{}"), data,
                                                 StoredRecord::In(*dataManager));
    if (state != RecordState::Loaded) {
        data.giftDataSave.clear();
        // The start must be set here: the default empty text reads as code 0, the earliest moment,
        // and the next CheckToResetData would reset at once.
        data.lastResetTime = StoredTime::ToCodeText(StoredTime::Now());
        data.scoreSave = 0;
    }
    Save();
    co_return true;
}

void VipDataManager::Save() {
    dataManager->SetString(Key, StoredRecord::Write(data));
    if (OnVipInfoChanged) OnVipInfoChanged();
}

void VipDataManager::SetGiftDataSave(std::string_view value) {
    if (value == data.giftDataSave) return;
    data.giftDataSave = std::string(value);
    Save();
}

void VipDataManager::SetLastResetTime(std::string_view value) {
    if (value == data.lastResetTime) return;
    data.lastResetTime = std::string(value);
    Save();
}

void VipDataManager::SetScoreSave(int32_t value) {
    if (value == data.scoreSave) return;
    data.scoreSave = value;
    Save();
}

void VipDataManager::AddScore(int32_t score) {
    // The 64-bit sum cannot overflow. 195 plus 10 is cut to 200, and adding more at 200 saves
    // nothing.
    const int64_t sum = int64_t(data.scoreSave) + score;
    SetScoreSave(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, maxScoreSave)));
}

bool VipDataManager::CheckToResetData() {
    std::optional<StoredTime::Ticks> start = StoredTime::ParseCodeText(data.lastResetTime);
    if (!start) {
        Host::Log::Warningf("[Vip Data Manager] The window start \"{}\" does not read; starting a new window",
                            Host::Json::Excerpt(data.lastResetTime));
        start = StoredTime::MinValue;
    }
    // Exactly 12 hours, 432,000,000,000 ticks, still belongs to the current window.
    if (StoredTime::Now() - *start <= ResetHours * StoredTime::TicksPerHour) return false;
    ResetSaveData();
    return true;
}

void VipDataManager::ResetSaveData() {
    // One step and one save, so listeners never see a half-reset window.
    data.giftDataSave.clear();
    data.lastResetTime = StoredTime::ToCodeText(StoredTime::Now());
    data.scoreSave = 0;
    Save();
    NotificationManager::AddSubscriptionResetNotification();
}

}  // namespace Ironvale::Manager
