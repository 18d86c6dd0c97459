/*
 * Tracks the level reached per empire, the times of the current battle, and the costs and rewards
 * that depend on them. The selected empire is looked up on each access, so changing it switches
 * the record and unlock list in use without a reload. Initialize must come before progress is read
 * or written, and StartGame and EndGame must bracket a battle before GetBonusCoins is asked.
 */
#include "game/manager/DefaultLevelStoreManager.h"

#include <algorithm>
#include <utility>

#include "game/ModuleEmpire.h"
#include "game/Record.h"
#include "game/manager/ConfigDefaults.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoredRecord.h"
#include "game/utils/Epoch.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

namespace Ironvale::Manager {

// The unlock lists follow the order of Slot, so the third, with five entries instead of six, is
// Viking's. Reordering the enum means reordering these too.
DefaultLevelStoreManager::DefaultLevelStoreManager(std::shared_ptr<DataManager> dataManager)
    : dataManager(std::move(dataManager)),
      levelsUnlock{{1, 1, 3, 10, 16, 26}, {1, 1, 3, 10, 16, 26}, {1, 1, 3, 10, 26},
                   {1, 1, 3, 10, 16, 26}, {1, 1, 3, 10, 16, 26}, {1, 1, 3, 10, 16, 26}} {}

Host::Task<bool> DefaultLevelStoreManager::Initialize() {
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> DefaultLevelStoreManager::Load() {
    hadWiner = false;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string_view key = kKeys[slot];
        const RecordState state = StoredRecord::Read("Level Store Manager", key, dataManager->GetString(key, "{}"),
                                                     records[slot],
                                                     StoredRecord::In(*dataManager));
        // The field's own default is 0, so a record that did not load is put at level 1
        // explicitly.
        if (state != RecordState::Loaded) records[slot].LastLevel = 1;
    }
    co_return true;
}

DefaultLevelStoreManager::Slot DefaultLevelStoreManager::Current() {
    const std::string empire = Record::SelectedEmpire();
    if (empire == ModuleEmpire::Roman) return Roman;
    if (empire == ModuleEmpire::Viking) return Viking;
    if (empire == ModuleEmpire::Japan) return Japan;
    if (empire == ModuleEmpire::Egypt) return Egypt;
    if (empire == ModuleEmpire::Mongolia) return Mongolia;
    return Basic;
}

const std::vector<int32_t>& DefaultLevelStoreManager::LevelsUnlock() const { return levelsUnlock[Current()]; }

int32_t DefaultLevelStoreManager::GetLastLevel() const { return records[Current()].LastLevel; }

void DefaultLevelStoreManager::Save() {
    const Slot slot = Current();
    dataManager->SetString(kKeys[slot], StoredRecord::Write(records[slot]));
}

void DefaultLevelStoreManager::SetLastLevel(int32_t level) {
    // The cap holds for both callers: finishing level 120 asks for 121 and stores 120.
    records[Current()].LastLevel = std::min(level, _maxLevel);
    Save();
}

void DefaultLevelStoreManager::Setlevel(int32_t level) {
    // Zero and negative levels become 1. Unlike FinishLevel, this path can also lower the stored
    // progress.
    if (level < 2) level = 1;
    SetLastLevel(level);
}

void DefaultLevelStoreManager::FinishLevel(int32_t level) {
    hadWiner = true;
    // Progress moves forward only: with 7 stored, finishing 7 stores 8, while replaying 3 compares
    // 7 with 4 and writes nothing. A trial battle still counts as a win above but leaves the
    // record alone.
    if (GetLastLevel() < level + 1 && !Record::IsTrial()) SetLastLevel(level + 1);
}

int32_t DefaultLevelStoreManager::GetLevelCost() {
    auto config = ServiceLocator::Resolve<ConfigManager>();
    std::vector<int32_t> thresholds = ConfigDefaults::GeneralIntArray(*config, "threshold_levels");
    std::vector<int32_t> costs = ConfigDefaults::GeneralIntArray(*config, "levelcosts");
    // Extra costs are accepted, missing ones are not, because the loop below indexes costs by
    // threshold position. An empty cost list is refused even when there are no thresholds, as the
    // last return reads its first element.
    if (costs.empty() || costs.size() < thresholds.size()) {
        // The two lists go together: a short cost list would leave thresholds without a price.
        Host::Log::Warningf("[Level Store Manager] general_config has {} thresholds and {} level costs; using the "
                            "default lists",
                            thresholds.size(), costs.size());
        const std::string defaults(ConfigDefaults::GeneralConfig);
        const Host::Json::OrderedJson json = Host::Json::Parse(defaults);
        thresholds = json.at("threshold_levels").get<std::vector<int32_t>>();
        costs = json.at("levelcosts").get<std::vector<int32_t>>();
    }
    const int32_t lastLevel = GetLastLevel();
    // The first threshold not below the level picks the cost, so the list must be ascending. With
    // thresholds 10 and 20 and costs 5 and 8, level 10 costs 5 and level 11 costs 8.
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (lastLevel <= thresholds[i]) return costs[i];
    return costs[0];
}

int32_t DefaultLevelStoreManager::GetBonusCoins(bool win) {
    if (!win) return 0;
    auto config = ServiceLocator::Resolve<ConfigManager>();
    // Both times must belong to the same battle, so EndGame has to run before this call.
    const int32_t d = TimeEnd - TimeBegin;
    const int32_t reward = ConfigDefaults::GeneralInt(*config, "win_rewarded");
    if (d < 5) return reward + ConfigDefaults::GeneralInt(*config, "win_bonus_min_5");
    if (d < 10) return reward + ConfigDefaults::GeneralInt(*config, "win_bonus_min_10");
    return reward;
}

int32_t DefaultLevelStoreManager::GetBackgroundIndex() const {
    // The first matching enemy decides the index, and an enemy that matches none of the four gets
    // 1.
    if (Record::IsEnemyJapan()) return 4;
    if (Record::IsEnemyEgypt()) return 5;
    if (Record::IsEnemyRoman()) return 2;
    if (Record::IsEnemyViking()) return 3;
    return 1;
}

void DefaultLevelStoreManager::StartGame() {
    // Clears the previous battle's result, so HadWiner stays false until FinishLevel runs.
    hadWiner = false;
    TimeBegin = Epoch::CurrentSeconds();
}

void DefaultLevelStoreManager::EndGame() { TimeEnd = Epoch::CurrentSeconds(); }

}  // namespace Ironvale::Manager
