#pragma once

#include "game/ModuleEmpire.h"
#include "game/ModuleLanguage.h"
#include "game/ModuleRecord.h"
#include "game/ModuleUser.h"

namespace Ironvale {

/// Static holder of the player modules; each is created on first use and lives for the process.
/// Main thread only.
class Module {
public:
    static ModuleEmpire& Empire();
    static ::ModuleLanguage& Language();
    static ModuleRecord& Record();
    static ModuleUser& User();
};

}  // namespace Ironvale
