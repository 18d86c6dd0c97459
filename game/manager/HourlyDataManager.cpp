/*
 * Loads the hourly gift's record into a live struct and writes it back as JSON. Load converts the
 * stored text form into Data, falls back to Reset when the record is unreadable, and saves in
 * either case.
 */
#include "game/manager/HourlyDataManager.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "game/manager/StoredRecord.h"
#include "host/json/Record.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {
namespace {

// The JSON form of Data, with the time as text; Load and Save convert between the two.
struct Stored {
    int32_t currentRewardIndex = 0;
    std::string LastResetTime;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("currentRewardIndex", &Stored::currentRewardIndex),
                      Field("LastResetTime", &Stored::LastResetTime));
    }
};

}  // namespace

HourlyDataManager::HourlyDataManager(std::shared_ptr<DataManager> dataManager)
    : _dataManager(std::move(dataManager)) {}

Host::Task<bool> HourlyDataManager::Initialize() {
    if (!_initializationTask.IsValid()) _initializationTask = Load();
    return _initializationTask;
}

Host::Task<bool> HourlyDataManager::Load() {
    Host::Preferences::DeleteKey("hourly_gift_saved");
    Host::Preferences::DeleteKey("last_reset_time_hourly_gift");
    _saveData = Data{};
    const RecordState state = StoredRecord::Read(
        "Hourly Data Manager", Key, _dataManager->GetString(Key, "{}"),
        [&](const Host::Json::OrderedJson& json) {
            const Stored stored = Host::Json::Bind<Stored>(json, Key);
            Data read{stored.currentRewardIndex, StoredTime::MinValue};
            // A record without a time keeps the earliest moment, as a first run does.
            if (!stored.LastResetTime.empty()) {
                const auto time = StoredTime::ParseIso(stored.LastResetTime);
                // Thrown before `_saveData` is assigned, so a bad time never leaves a half-read
                // record there.
                if (!time) throw std::runtime_error("LastResetTime \"" + stored.LastResetTime + "\" is no date-time");
                read.LastResetTime = *time;
            }
            _saveData = read;
        },
        StoredRecord::In(*_dataManager));
    // Only an unreadable record starts its window now; a first run keeps index 0 and the earliest
    // moment set above.
    if (state == RecordState::Unreadable) Reset();
    Save();
    co_return true;
}

void HourlyDataManager::Reset() { _saveData = Data{0, StoredTime::Now()}; }

void HourlyDataManager::Save() {
    const Stored stored{_saveData.currentRewardIndex, StoredTime::ToIso(_saveData.LastResetTime)};
    _dataManager->SetString(Key, StoredRecord::Write(stored));
}

}  // namespace Ironvale::Manager
