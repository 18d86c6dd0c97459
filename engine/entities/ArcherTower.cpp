/*
 * Registers ArcherTower as a component; its own members are defined inline in the class.
 */
#include "engine/entities/ArcherTower.h"

#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

HOST_REGISTER_COMPONENT(ArcherTower, "ArcherTower");

}  // namespace Engine::Entities
