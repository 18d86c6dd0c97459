#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/manager/IUpgradeSkillsTimingManager.h"

namespace Ironvale::Manager {

/// Timed upgrades as JSON arrays straight in the preferences: "upgrade_info" (the basic army and
/// every unknown identifier), "upgrade_info_roman", "upgrade_info_viking", "upgrade_info_japan",
/// "upgrade_info_egypt", "upgrade_info_mongolia", and "mercenary-upgrade-info".
///
/// The current list follows Module::Empire().EventChanged and is saved under the key it was loaded
/// from, so a list never lands under another empire's key when the selection changed without that
/// event (a trial battle). An absent, empty or blank value is an empty list; a value that cannot
/// be read is an empty list too, its text kept under "<key>.unreadable". Within a list that reads,
/// an upgrade that does not read, names no skill of a unit (type or index) or repeats a skill
/// already listed is dropped, with one log line for the list and its text kept the same way.
class DefaultUpgradeSkillsTimingManager final : public IUpgradeSkillsTimingManager {
public:
    static constexpr std::string_view KUpgradeInfoBasic = "upgrade_info";
    static constexpr std::string_view KUpgradeInfoRoman = "upgrade_info_roman";
    static constexpr std::string_view KUpgradeInfoViking = "upgrade_info_viking";
    static constexpr std::string_view KUpgradeInfoJapan = "upgrade_info_japan";
    static constexpr std::string_view KUpgradeInfoEgypt = "upgrade_info_egypt";
    static constexpr std::string_view KUpgradeInfoMongolia = "upgrade_info_mongolia";
    static constexpr std::string_view KUpgradeInfoMercenary = "mercenary-upgrade-info";

    ~DefaultUpgradeSkillsTimingManager() override;

    std::vector<UpgradeTimingInfo>& GetCurrentUpgradeSkills() override { return _currentUpgradeSkills; }
    std::vector<UpgradeTimingInfo>& GetMercenaryUpgradeSkills() override { return _mercenaryUpgradeSkills; }
    void Save() override;

    /// Follows empire changes and loads both lists; completes with true.
    Host::Task<bool> Initialize() override;
    /// Stops following empire changes.
    void Destroy() override;

    /// The key of an empire's list.
    static std::string_view KeyOf(std::string_view empire);
    /// A unit type with skills to upgrade.
    static bool IsUpgradable(Engine::Entities::EntityType type);

private:
    static std::vector<UpgradeTimingInfo> LoadList(std::string_view key);
    static void SaveList(std::string_view key, const std::vector<UpgradeTimingInfo>& list);
    void LoadCurrent();

    std::vector<UpgradeTimingInfo> _currentUpgradeSkills;
    std::vector<UpgradeTimingInfo> _mercenaryUpgradeSkills;
    // The key the current list was loaded from.
    std::string currentKey{KUpgradeInfoBasic};
    int subscription = -1;
};

}  // namespace Ironvale::Manager
