/*
 * Keeps booster counts in memory and writes the whole record back after a change that took effect.
 * Initialize must run before counts are read or changed: an earlier AddBooster would save a record
 * holding just that booster over the stored one.
 */
#include "game/manager/DefaultBoosterStoreManager.h"

#include <limits>
#include <utility>

#include "game/manager/StoredRecord.h"

namespace Ironvale::Manager {

DefaultBoosterStoreManager::DefaultBoosterStoreManager(std::shared_ptr<DataManager> dataManager)
    : dataManager(std::move(dataManager)) {}

Host::Task<bool> DefaultBoosterStoreManager::Initialize() {
    // A repeated call shares the first load; reading again would overwrite the counts in memory.
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> DefaultBoosterStoreManager::Load() {
    StoredRecord::Read("Booster Store Manager", Key, dataManager->GetString(Key, "{}"), data,
                       StoredRecord::In(*dataManager));
    for (auto& [type, count] : data.BoosterList)
        if (count < 0) count = 0;
    co_return true;
}

void DefaultBoosterStoreManager::Save() { dataManager->SetString(Key, StoredRecord::Write(data)); }

int32_t DefaultBoosterStoreManager::GetBoosterValue(Engine::Entities::BoosterType boosterType) const {
    auto it = data.BoosterList.find(boosterType);
    return it == data.BoosterList.end() ? 0 : it->second;
}

void DefaultBoosterStoreManager::AddBooster(Engine::Entities::BoosterType boosterType) {
    // A booster type not seen before gets an entry of 0 here and is then raised to 1.
    int32_t& count = data.BoosterList[boosterType];
    // At 2147483647 the count stays and nothing is saved, since another increment would overflow a
    // signed integer.
    if (count == std::numeric_limits<int32_t>::max()) return;
    ++count;
    Save();
}

void DefaultBoosterStoreManager::TakeBooster(Engine::Entities::BoosterType boosterType) {
    auto it = data.BoosterList.find(boosterType);
    // Taking back a lent booster that was already used must not leave a debt.
    if (it == data.BoosterList.end() || it->second <= 0) return;
    --it->second;
    Save();
}

}  // namespace Ironvale::Manager
