#include "game/Module.h"

namespace Ironvale {

ModuleEmpire& Module::Empire() {
    static ModuleEmpire module;
    return module;
}

::ModuleLanguage& Module::Language() {
    static ::ModuleLanguage module;
    return module;
}

ModuleRecord& Module::Record() {
    static ModuleRecord module;
    return module;
}

ModuleUser& Module::User() {
    static ModuleUser module;
    return module;
}

}  // namespace Ironvale
