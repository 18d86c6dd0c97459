/*
 * Holds skill levels per unit type in m_Skills, loaded by Initialize and written back in full by
 * Save after each upgrade. Initialize has to run before the first UpgradeSkill, or that save would
 * replace the stored levels with just the new one.
 */
#include "game/MercenaryUpgradeManager.h"

#include <numeric>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "game/manager/DefaultUpgradeManager.h"
#include "game/manager/StoredRecord.h"

namespace Ironvale {
namespace {

MercenaryUpgradeManager* s_Instance = nullptr;

}  // namespace

MercenaryUpgradeManager::MercenaryUpgradeManager(std::shared_ptr<Manager::DataManager> dataManager)
    : m_Data(std::move(dataManager)) {
    s_Instance = this;
}

MercenaryUpgradeManager::~MercenaryUpgradeManager() {
    if (s_Instance == this) s_Instance = nullptr;
}

MercenaryUpgradeManager* MercenaryUpgradeManager::Instance() { return s_Instance; }

Host::Task<bool> MercenaryUpgradeManager::Initialize() {
    // Cleared first so that levels from an earlier call cannot outlive a text that fails to read.
    // The default "{}" parses as no levels at all.
    m_Skills.clear();
    const std::string text = m_Data->GetString(Key, "{}");
    const Manager::StoredRecord::Keeper keep = Manager::StoredRecord::In(*m_Data);
    std::vector<std::string> problems;
    Manager::StoredRecord::Read(
        "Mercenary Upgrade Manager", Key, text,
        [&](const Host::Json::OrderedJson& json) {
            m_Skills = Manager::DefaultUpgradeManager::NormaliseSkills(json, &problems);
        },
        keep);
    // The callback fills `problems` during the read, so the report can only follow it.
    Manager::StoredRecord::ReportNormalised("Mercenary Upgrade Manager", Key, text, problems, keep);
    return Host::Task<bool>::FromResult(true);
}

const Manager::SkillLevels& MercenaryUpgradeManager::GetMercenarySkills() {
    throw std::logic_error("MercenaryUpgradeManager::GetMercenarySkills is not implemented");
}

void MercenaryUpgradeManager::UpgradeSkill(Engine::Entities::EntityType entityType, int32_t index) {
    // Checked before the map is touched, so a bad index leaves no new entry behind.
    if (index < 0 || index > 3) throw std::out_of_range(fmt::format("Skill index {} is outside 0 to 3", index));
    std::vector<int32_t>& levels = m_Skills[entityType];
    // A new entry starts with no levels and a stored one may be short; both are padded to four
    // before indexing. Upgrading index 3 of [2, 1] gives [2, 1, 0, 1].
    levels.resize(4, 0);
    ++levels[static_cast<size_t>(index)];
    Save();
}

int32_t MercenaryUpgradeManager::GetTotalSkill(Engine::Entities::EntityType entityType) {
    // Uses find because operator[] would insert an empty entry that the next Save would store.
    auto it = m_Skills.find(entityType);
    if (it == m_Skills.end()) return 0;
    return std::accumulate(it->second.begin(), it->second.end(), 0);
}

void MercenaryUpgradeManager::Save() { m_Data->SetString(Key, Manager::StoredRecord::Write(m_Skills)); }

}  // namespace Ironvale
