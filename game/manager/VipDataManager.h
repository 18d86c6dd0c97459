#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/manager/DataManager.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// The gift track's store: the score (stars, 0 to 200), the gifts claimed in the current window
/// and the window's start, kept in the record "vip_manager" = {giftDataSave, lastResetTime (the
/// date-time code's decimal text, see StoredTime), scoreSave}. Every load deletes the records of an
/// earlier version and saves; a stored record that cannot be read starts a new window, its text
/// kept under "vip_manager.unreadable". A window lasts 12 hours and advances only when
/// CheckToResetData() is called. Main thread only.
class VipDataManager final : public IService {
public:
    static constexpr std::string_view ServiceName = "VipDataManager";
    static constexpr std::string_view Key = "vip_manager";
    static constexpr int32_t ResetHours = 12;
    static constexpr int32_t maxScoreSave = 200;

    explicit VipDataManager(std::shared_ptr<DataManager> dataManager);

    Host::Task<bool> Initialize() override;

    const std::string& GiftDataSave() const { return data.giftDataSave; }
    void SetGiftDataSave(std::string_view value);
    const std::string& LastResetTime() const { return data.lastResetTime; }
    void SetLastResetTime(std::string_view value);
    int32_t ScoreSave() const { return data.scoreSave; }
    void SetScoreSave(int32_t value);

    /// ScoreSave() + `score`, kept within 0 to 200; saves only on a change.
    void AddScore(int32_t score);
    /// Starts a new window when more than 12 hours passed since the current one began (a window
    /// start that does not read counts as the earliest moment); true when it did.
    bool CheckToResetData();
    /// Starts a new window now: no gifts claimed, score 0; one save, then the reminder of the next
    /// reset is scheduled.
    void ResetSaveData();

    /// Called after every save.
    std::function<void()> OnVipInfoChanged;

    /// The stored record.
    struct Data {
        std::string giftDataSave;
        std::string lastResetTime;
        int32_t scoreSave = 0;

        static auto JsonFields() {
            using namespace Host::Json;
            return Fields(Field("giftDataSave", &Data::giftDataSave), Field("lastResetTime", &Data::lastResetTime),
                          Field("scoreSave", &Data::scoreSave));
        }
    };

private:
    Host::Task<bool> Load();
    void Save();

    std::shared_ptr<DataManager> dataManager;
    Host::Task<bool> initializationTask;
    Data data;
};

}  // namespace Ironvale::Manager
