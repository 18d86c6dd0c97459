#pragma once

#include "game/ModuleEmpire.h"
#include "game/ModuleLanguage.h"
#include "game/ModuleRecord.h"
#include "game/ModuleTracking.h"
#include "game/ModuleUser.h"

namespace Ironvale {

class ModuleUI;

/// Static holder of the player modules; each is created on first use and lives for the process.
/// Main thread only.
class Module {
public:
    static ModuleEmpire& Empire();
    static ::ModuleLanguage& Language();
    static ModuleRecord& Record();
    static ModuleUser& User();
    /// The one-off conversions of the retention and ad milestones.
    static ModuleTracking& Tracking();
    /// The UI root's module; null while no root is up.
    static ModuleUI* UI();
    /// The UI root sets itself when it is created and clears itself when destroyed.
    static void SetUI(ModuleUI* ui);
};

}  // namespace Ironvale
