#pragma once

#include "game/dialog/Dialog.h"
#include "game/dialog/DialogGems.h"
#include "game/dialog/DialogHourlyReward.h"
#include "game/dialog/DialogSubscriptionGift.h"
#include "game/dialog/DialogUpgrade.h"
#include "game/ui/DialogBooster.h"
#include "game/ui/DialogEmpire.h"

// The menu's large dialogs, which the dialog cache keeps loaded.
namespace Ironvale::Dialog {

using Ironvale::DialogEmpire;
using Ironvale::DialogEmpireSelection;

}  // namespace Ironvale::Dialog
