#pragma once

#include <memory>
#include <string_view>

#include "game/manager/DataManager.h"
#include "game/manager/UpgradeManager.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// Skill levels in six records {"SkillList": {"<EntityType name>": [l0, l1, l2, l3], ...}}, one per
/// empire ("upgrade_manager" for the basic army, "roman_upgrade_manager", "viking_upgrade_manager",
/// "japan_upgrade_manager", "egypt_upgrade_manager", "mongolia_upgrade_manager"); the empire is
/// Module::Empire().Value(), an unknown identifier (logged) using the basic record. The load writes
/// nothing; a stored record that cannot be read starts empty, its text kept under
/// "<key>.unreadable". Level lists are mended on load (NormaliseSkills), with one log line per
/// record and the old text kept under the same backup key.
///
/// The mercenaries' levels are the record "mercenary-upgrade-manager" that MercenaryUpgradeManager
/// writes; GetMercenarySkills() reads it again on every call, so it follows upgrades made in this
/// run.
class DefaultUpgradeManager final : public UpgradeManager {
public:
    static constexpr std::string_view k_VikingUpgradeManager = "viking_upgrade_manager";
    static constexpr std::string_view k_RomanUpgradeManager = "roman_upgrade_manager";
    static constexpr std::string_view k_BaseUpgradeManager = "upgrade_manager";
    static constexpr std::string_view k_JapanUpgradeManager = "japan_upgrade_manager";
    static constexpr std::string_view k_EgyptUpgradeManager = "egypt_upgrade_manager";
    static constexpr std::string_view k_MongoliaUpgradeManager = "mongolia_upgrade_manager";
    static constexpr std::string_view k_MercenaryUpgradeManager = "mercenary-upgrade-manager";

    explicit DefaultUpgradeManager(std::shared_ptr<DataManager> dataManager);

    Host::Task<bool> Initialize() override;
    const SkillLevels& GetSkills() override;
    const SkillLevels& GetMercenarySkills() override;
    void UpgradeSkill(Engine::Entities::EntityType entityType, int32_t index) override;
    int32_t GetTotalSkill(Engine::Entities::EntityType entityType) override;

    /// One empire's record.
    struct Data {
        SkillLevels SkillList;

        static auto JsonFields() { return Host::Json::Fields(Host::Json::Field("SkillList", &Data::SkillList)); }
    };

    /// Levels read from a stored map text ("{}" and "" give none), mended as NormaliseSkills
    /// does. Throws when the text cannot be read.
    static SkillLevels ParseSkills(const std::string& text);
    /// Levels of a stored map {"<EntityType name>": [l0, l1, l2, l3], ...}, names matched without
    /// regard to letter case, each type given exactly four whole levels of at least 0: a missing
    /// level reads 0, an extra one is dropped, a level that is no whole number or is negative reads
    /// 0, and a name no unit type has or a value that is no list is dropped. Each change is added
    /// to `problems` when given. Throws when `map` is no object.
    static SkillLevels NormaliseSkills(const Host::Json::OrderedJson& map, std::vector<std::string>* problems);

private:
    enum Slot { Base, Roman, Viking, Japan, Egypt, Mongolia, SlotCount };
    static constexpr std::string_view kKeys[SlotCount] = {k_BaseUpgradeManager,  k_RomanUpgradeManager,
                                                          k_VikingUpgradeManager, k_JapanUpgradeManager,
                                                          k_EgyptUpgradeManager,  k_MongoliaUpgradeManager};

    Host::Task<bool> Load();
    static Slot Current();
    void ReadMercenarySkills();

    std::shared_ptr<DataManager> dataManager;
    Host::Task<bool> initializationTask;
    SkillLevels mercenarySkillsList;
    Data records[SlotCount];
};

}  // namespace Ironvale::Manager
