/*
 * Registers the empire selection, empire and booster dialogs as components under the names given
 * here.
 */
#include "game/dialog/MenuDialogs.h"

#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogEmpireSelection, "DialogEmpireSelection");
HOST_REGISTER_COMPONENT(DialogEmpire, "DialogEmpire");
HOST_REGISTER_COMPONENT(DialogBooster, "DialogBooster");

}  // namespace Ironvale::Dialog
