#pragma once

#include "game/dialog/Dialog.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogHourlyReward.h"
#include "game/dialog/DialogSubscriptionGift.h"
#include "game/dialog/DialogUpgrade.h"

// The menu's large dialogs, which the dialog cache keeps loaded. The menu screens give each its
// content; until then each is the shared frame of its template (title, close button).
namespace Ironvale::Dialog {

#define IRONVALE_MENU_DIALOG(Name, Path)                                 \
    class Name : public Dialog<Name> {                                   \
    public:                                                              \
        static constexpr const char* TemplatePath = Path;                \
        static void Reflect(Host::Fields<Name>& f) { ReflectDialog(f); } \
    }

IRONVALE_MENU_DIALOG(DialogEmpireSelection, "Prefabs/Dialog/DialogEmpireSelection");
IRONVALE_MENU_DIALOG(DialogEmpire, "Prefabs/Dialog/DialogEmpire");
IRONVALE_MENU_DIALOG(DialogBooster, "Prefabs/Dialog/DialogBooster");

#undef IRONVALE_MENU_DIALOG

}  // namespace Ironvale::Dialog
