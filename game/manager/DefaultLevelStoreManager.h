#pragma once

#include <memory>
#include <string_view>

#include "game/manager/DataManager.h"
#include "game/manager/LevelStoreManager.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// Level progress in six records {"LastLevel": n}, one per empire: "level_manager" (the basic
/// army and every unknown identifier), "roman_level_manager", "viking_level_manager",
/// "japan_level_manager", "egypt_level_manager", "mongolia_level_manager". The load writes
/// nothing; only the current empire's record is written, by FinishLevel and Setlevel. A stored
/// record that cannot be read starts at level 1, its text kept under "<key>.unreadable".
///
/// Costs and rewards come from "general_config" (resolved through ServiceLocator when asked), each
/// member falling back to its in-code default when the configured one is missing or unusable.
class DefaultLevelStoreManager final : public LevelStoreManager {
public:
    static constexpr std::string_view KeyDataBasic = "level_manager";
    static constexpr std::string_view KeyDataRoman = "roman_level_manager";
    static constexpr std::string_view KeyDataViking = "viking_level_manager";
    static constexpr std::string_view KeyDataJapan = "japan_level_manager";
    static constexpr std::string_view KeyDataEgypt = "egypt_level_manager";
    static constexpr std::string_view KeyDataMongolia = "mongolia_level_manager";

    explicit DefaultLevelStoreManager(std::shared_ptr<DataManager> dataManager);

    Host::Task<bool> Initialize() override;

    int32_t GetLevelCost() override;
    int32_t LowLevel() const override { return _lowLevel; }
    const std::vector<int32_t>& LevelsUnlock() const override;
    int32_t GetBackgroundIndex() const override;
    int32_t GetLastLevel() const override;
    void FinishLevel(int32_t level) override;
    void StartGame() override;
    void EndGame() override;
    int32_t GetBonusCoins(bool win) override;
    bool HadWiner() const override { return hadWiner; }
    void Setlevel(int32_t level) override;

    /// One empire's record.
    struct _Data {
        int32_t LastLevel = 0;

        static auto JsonFields() { return Host::Json::Fields(Host::Json::Field("LastLevel", &_Data::LastLevel)); }
    };

private:
    // Record slots, in load order.
    enum Slot { Basic, Roman, Viking, Japan, Egypt, Mongolia, SlotCount };
    static constexpr std::string_view kKeys[SlotCount] = {KeyDataBasic, KeyDataRoman, KeyDataViking,
                                                          KeyDataJapan, KeyDataEgypt, KeyDataMongolia};

    Host::Task<bool> Load();
    /// The selected empire's slot; any other identifier is the basic army's.
    static Slot Current();
    void SetLastLevel(int32_t level);
    void Save();

    static constexpr int32_t _lowLevel = 25;
    static constexpr int32_t _maxLevel = 120;

    int32_t TimeBegin = 0;
    int32_t TimeEnd = 0;
    std::shared_ptr<DataManager> dataManager;
    _Data records[SlotCount];
    bool hadWiner = false;
    Host::Task<bool> initializationTask;
    // The level from which each unit slot is available, per empire.
    std::vector<int32_t> levelsUnlock[SlotCount];
};

}  // namespace Ironvale::Manager
