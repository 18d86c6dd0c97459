#pragma once

#include <string_view>
#include <vector>

#include "Runtime/Services/IService.h"
#include "game/manager/UpgradeTimingInfo.h"

namespace Ironvale::Manager {

/// The running timed skill upgrades (framework registry). Main thread only.
class IUpgradeSkillsTimingManager : public virtual Plexo::IService {
public:
    static constexpr std::string_view ServiceName = "IUpgradeSkillsTimingManager";

    /// The selected empire's running upgrades; callers add or remove entries, then Save().
    virtual std::vector<UpgradeTimingInfo>& GetCurrentUpgradeSkills() = 0;
    /// The mercenaries' running upgrades.
    virtual std::vector<UpgradeTimingInfo>& GetMercenaryUpgradeSkills() = 0;
    /// Stores both lists and flushes the preferences to disk.
    virtual void Save() = 0;
};

}  // namespace Ironvale::Manager
