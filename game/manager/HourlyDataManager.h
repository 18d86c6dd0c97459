#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/manager/DataManager.h"
#include "game/manager/StoredTime.h"

namespace Ironvale::Manager {

/// The hourly gift's store: the next reward index and the start of the current window, in the
/// record "hourly_manager" = {currentRewardIndex, LastResetTime (ISO 8601, see StoredTime)}. A
/// first run starts at index 0 with the earliest moment, so the first look at the gift finds its
/// window over; a stored record that cannot be read starts a fresh window now, its text kept under
/// "hourly_manager.unreadable". Every load deletes the records of an earlier version and saves.
/// Main thread only.
class HourlyDataManager final : public IService {
public:
    static constexpr std::string_view ServiceName = "HourlyDataManager";
    static constexpr std::string_view Key = "hourly_manager";

    /// The stored record.
    struct Data {
        int32_t currentRewardIndex = 0;
        StoredTime::Ticks LastResetTime = StoredTime::MinValue;
    };

    explicit HourlyDataManager(std::shared_ptr<DataManager> dataManager);

    Host::Task<bool> Initialize() override;

    /// The live record: its users change it, then call Save().
    Data& SaveData() { return _saveData; }
    void SetSaveData(const Data& data) { _saveData = data; }
    /// A new record: index 0, window starting now (not saved).
    void Reset();
    void Save();

private:
    Host::Task<bool> Load();

    Data _saveData;
    std::shared_ptr<DataManager> _dataManager;
    Host::Task<bool> _initializationTask;
};

}  // namespace Ironvale::Manager
