/*
 * Keeps one set of bonus counters per empire in a map in memory, mirrored as one text in the
 * DataManager. Load fills the map; after that, reads and writes go through Current, which picks
 * the entry of the empire active at that moment, and Set stores the whole map again.
 */
#include "game/manager/BonusManager.h"

#include <utility>

#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/manager/StoredRecord.h"

namespace Ironvale::Manager {
namespace {

// Unknown identifiers share the basic army's bonuses, as everywhere an empire selects data.
std::string EmpireKey(const std::string& empire) {
    for (std::string_view known : {ModuleEmpire::Roman, ModuleEmpire::Viking, ModuleEmpire::Japan, ModuleEmpire::Egypt,
                                   ModuleEmpire::Mongolia})
        if (empire == known) return empire;
    return std::string(ModuleEmpire::Basic);
}

}  // namespace

BonusManager::BonusManager(std::shared_ptr<DataManager> dataManager) : m_DataManager(std::move(dataManager)) {}

Host::Task<bool> BonusManager::Initialize() {
    // The task is kept, so a later call gets the same one instead of running Load again over
    // values set since.
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> BonusManager::Load() {
    auto keep = StoredRecord::In(*m_DataManager);
    const RecordState state = StoredRecord::Read("Bonus Manager", BonusManagerV2,
                                                 m_DataManager->GetString(BonusManagerV2, "{}"), m_Metdata, keep);
    // A second-version text that loaded or proved unreadable never takes values from the older
    // key.
    if (state == RecordState::FirstRun) {
        BonusMetadata old;
        if (StoredRecord::Read("Bonus Manager", BonusManagerV1, m_DataManager->GetString(BonusManagerV1, "{}"), old,
                               keep) == RecordState::Loaded)
            m_Metdata.insert_or_assign(std::string(ModuleEmpire::Basic), old);
    }
    co_return true;
}

// operator[] inserts an all-zero entry for an absent empire, so even a getter can grow the map.
BonusMetadata& BonusManager::Current() { return m_Metdata[EmpireKey(Module::Empire().Value())]; }

void BonusManager::Set(int32_t BonusMetadata::*field, int32_t value) {
    BonusMetadata& bonus = Current();
    if (bonus.*field == value) return;
    bonus.*field = value;
    Save();
}

void BonusManager::Save() { m_DataManager->SetString(BonusManagerV2, StoredRecord::Write(m_Metdata)); }

}  // namespace Ironvale::Manager
