/*
 * Sets IsInvisible on its entity once, in Awake, and does nothing when there is no entity.
 */
#include "engine/components/StartsInvisible.h"

#include "engine/entities/Entity.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void StartsInvisible::Awake() {
    if (auto* e = Entity()) e->IsInvisible = true;
}

HOST_REGISTER_COMPONENT(StartsInvisible, "StartsInvisible");

}  // namespace Engine::Components
