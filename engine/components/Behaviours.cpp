/*
 * Registers the Soldiering and Towering components under the names given here.
 */
#include "engine/components/Behaviours.h"

#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

HOST_REGISTER_COMPONENT(Soldiering, "Soldiering");
HOST_REGISTER_COMPONENT(Towering, "Towering");

}  // namespace Engine::Components
