#pragma once

#include <memory>
#include <string_view>

#include "game/manager/DataManager.h"
#include "game/manager/UpgradeManager.h"

namespace Ironvale {

/// The mercenaries' skill levels, stored through the data service under
/// "mercenary-upgrade-manager" as {"<EntityType name>": [l0, l1, l2, l3], ...}. A stored text that
/// cannot be read starts empty, kept under "mercenary-upgrade-manager.unreadable". Not a
/// registered service: the object that start-up creates is reached through Instance(). Main thread
/// only.
class MercenaryUpgradeManager final : public Manager::UpgradeManager {
public:
    static constexpr std::string_view Key = "mercenary-upgrade-manager";

    /// Becomes Instance() and keeps the data service.
    explicit MercenaryUpgradeManager(std::shared_ptr<Manager::DataManager> dataManager);
    ~MercenaryUpgradeManager() override;

    /// The newest MercenaryUpgradeManager still alive, or null.
    static MercenaryUpgradeManager* Instance();

    /// Reads the stored levels; completes with true.
    Host::Task<bool> Initialize() override;
    const Manager::SkillLevels& GetSkills() override { return m_Skills; }
    /// Not offered by this store: throws std::logic_error.
    const Manager::SkillLevels& GetMercenarySkills() override;
    void UpgradeSkill(Engine::Entities::EntityType entityType, int32_t index) override;
    int32_t GetTotalSkill(Engine::Entities::EntityType entityType) override;
    /// Writes the levels.
    void Save();

private:
    std::shared_ptr<Manager::DataManager> m_Data;
    Manager::SkillLevels m_Skills;
};

}  // namespace Ironvale
