/*
 * Hands out the player modules as function-local statics, so each is built on its first call and
 * no start-up order between source files matters.
 */
#include "game/Module.h"

#include "game/ModuleUI.h"
#include "host/core/Object.h"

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

ModuleTracking& Module::Tracking() {
    static ModuleTracking module;
    return module;
}

namespace {

// UI and SetUI share this one slot; whichever runs first creates it, holding null.
Host::Ref<ModuleUI>& UIRoot() {
    static Host::Ref<ModuleUI> ui;
    return ui;
}

}  // namespace

ModuleUI* Module::UI() { return UIRoot().Get(); }

void Module::SetUI(ModuleUI* ui) { UIRoot() = Host::Ref<ModuleUI>(ui); }

}  // namespace Ironvale
