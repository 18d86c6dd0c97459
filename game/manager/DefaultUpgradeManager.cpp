#include "game/manager/DefaultUpgradeManager.h"

#include <numeric>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/manager/StoredRecord.h"
#include "host/core/Log.h"

namespace Ironvale::Manager {
namespace {

constexpr size_t kSkillCount = 4;

void Pad(SkillLevels& levels) {
    for (auto& [type, list] : levels)
        if (list.size() < kSkillCount) list.resize(kSkillCount, 0);
}

}  // namespace

DefaultUpgradeManager::DefaultUpgradeManager(std::shared_ptr<DataManager> dataManager)
    : dataManager(std::move(dataManager)) {}

Host::Task<bool> DefaultUpgradeManager::Initialize() {
    if (!initializationTask.IsValid()) initializationTask = Load();
    return initializationTask;
}

Host::Task<bool> DefaultUpgradeManager::Load() {
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string_view key = kKeys[slot];
        StoredRecord::Read("Upgrade Manager", key, dataManager->GetString(key, "{}"), records[slot],
                           StoredRecord::In(*dataManager));
        Pad(records[slot].SkillList);
    }
    ReadMercenarySkills();
    co_return true;
}

SkillLevels DefaultUpgradeManager::ParseSkills(const std::string& text) {
    SkillLevels levels;
    if (text.empty() || text == "{}") return levels;
    levels = Host::Json::Bind<SkillLevels>(Host::Json::Parse(text), k_MercenaryUpgradeManager);
    Pad(levels);
    return levels;
}

void DefaultUpgradeManager::ReadMercenarySkills() {
    const std::string text = dataManager->GetString(k_MercenaryUpgradeManager, "");
    try {
        mercenarySkillsList = ParseSkills(text);
    } catch (const std::exception& error) {
        // The mercenary store owns this record and keeps the unreadable text; only read here.
        Host::Log::Errorf("[Upgrade Manager] The stored record \"{}\" is unreadable ({}); no mercenary levels",
                          k_MercenaryUpgradeManager, Host::Json::Excerpt(error.what()));
        mercenarySkillsList.clear();
    }
}

DefaultUpgradeManager::Slot DefaultUpgradeManager::Current() {
    const std::string empire = Module::Empire().Value();
    if (empire == ModuleEmpire::Egypt) return Egypt;
    if (empire == ModuleEmpire::Basic || empire.empty()) return Base;
    if (empire == ModuleEmpire::Viking) return Viking;
    if (empire == ModuleEmpire::Japan) return Japan;
    if (empire == ModuleEmpire::Mongolia) return Mongolia;
    if (empire == ModuleEmpire::Roman) return Roman;
    Host::Log::Errorf("[Upgrade Manager] Unknown empire \"{}\"; using the basic army's levels",
                      Host::Json::Excerpt(empire));
    return Base;
}

const SkillLevels& DefaultUpgradeManager::GetSkills() { return records[Current()].SkillList; }

const SkillLevels& DefaultUpgradeManager::GetMercenarySkills() {
    ReadMercenarySkills();
    return mercenarySkillsList;
}

void DefaultUpgradeManager::UpgradeSkill(Engine::Entities::EntityType entityType, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= kSkillCount)
        throw std::out_of_range(fmt::format("Skill index {} is outside 0 to 3", index));
    const Slot slot = Current();
    std::vector<int32_t>& levels = records[slot].SkillList[entityType];
    if (levels.size() < kSkillCount) levels.resize(kSkillCount, 0);
    ++levels[static_cast<size_t>(index)];
    dataManager->SetString(kKeys[slot], StoredRecord::Write(records[slot]));
}

int32_t DefaultUpgradeManager::GetTotalSkill(Engine::Entities::EntityType entityType) {
    const SkillLevels& skills = GetSkills();
    auto it = skills.find(entityType);
    if (it == skills.end()) return 0;
    return std::accumulate(it->second.begin(), it->second.end(), 0);
}

}  // namespace Ironvale::Manager
