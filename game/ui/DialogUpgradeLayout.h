#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/scene/Fields.h"

namespace Engine::UI {
class EntityUpgrade;
}

namespace Ironvale {

class UIUpgradeMercenary;

/// An empire's arrangement of the upgrade screen: its unit rows (any may be absent) and the
/// mercenary panel.
class DialogUpgradeLayout : public Host::Component {
public:
    static void Reflect(Host::Fields<DialogUpgradeLayout>& f);

    /// The rows present, in the order statue, miner, sword, archer, spear, wizard, giant.
    std::vector<Engine::UI::EntityUpgrade*> GetEntitiesUpgrade() const;

    // Set in the template.
    Host::Ref<Engine::UI::EntityUpgrade> statue, miner, sword, archer, spear, wizard, giant;
    Host::Ref<UIUpgradeMercenary> mercenary;
};

}  // namespace Ironvale
