/*
 * Registers the entity classes that have no behaviour of their own with the host's component
 * registry, each under its own class name.
 */
#include "engine/entities/Markers.h"

#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

HOST_REGISTER_COMPONENT(Base, "Base");
HOST_REGISTER_COMPONENT(RearArea, "RearArea");
HOST_REGISTER_COMPONENT(Arrow, "Arrow");
HOST_REGISTER_COMPONENT(Magic, "Magic");
HOST_REGISTER_COMPONENT(Creator, "Creator");
HOST_REGISTER_COMPONENT(CreatorBonus, "CreatorBonus");
HOST_REGISTER_COMPONENT(DefenseArea, "DefenseArea");

}  // namespace Engine::Entities
