#include "engine/components/DamageReceiver.h"

#include "engine/components/FactionComponent.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

bool DamageReceiver::IsBehindTheBase() const {
    auto* faction = GetComponent<FactionComponent>();
    return faction && faction->IsBehindTheBase();
}

HOST_REGISTER_COMPONENT(DamageReceiver, "DamageReceiver");

}  // namespace Engine::Components
