/*
 * Gathers the upgrade rows that resolve into one plain list, so that callers walk pointers without
 * testing each reference.
 */
#include "game/ui/DialogUpgradeLayout.h"

#include "game/ui/EntityUpgrade.h"
#include "game/ui/UIUpgradeMercenary.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale {

HOST_REGISTER_COMPONENT(DialogUpgradeLayout, "DialogUpgradeLayout");

void DialogUpgradeLayout::Reflect(Host::Fields<DialogUpgradeLayout>& f) {
    f.Field("statue", &DialogUpgradeLayout::statue)
        .Field("miner", &DialogUpgradeLayout::miner)
        .Field("sword", &DialogUpgradeLayout::sword)
        .Field("archer", &DialogUpgradeLayout::archer)
        .Field("spear", &DialogUpgradeLayout::spear)
        .Field("wizard", &DialogUpgradeLayout::wizard)
        .Field("giant", &DialogUpgradeLayout::giant)
        .Field("mercenary", &DialogUpgradeLayout::mercenary);
}

std::vector<Engine::UI::EntityUpgrade*> DialogUpgradeLayout::GetEntitiesUpgrade() const {
    std::vector<Engine::UI::EntityUpgrade*> rows;
    // Walks pointers to the members, so the references themselves are not copied. An absent row is
    // left out and the later ones move up: without miner, sword sits at index 1. Take a row's type
    // from the row, not from its position.
    for (const auto* ref : {&statue, &miner, &sword, &archer, &spear, &wizard, &giant})
        if (auto* row = ref->Get()) rows.push_back(row);
    return rows;
}

}  // namespace Ironvale
