#include "engine/entities/Statue.h"

#include "engine/entities/Soldier.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

HOST_REGISTER_COMPONENT(Statue, "Statue");
HOST_REGISTER_COMPONENT(Soldier, "Soldier");
HOST_REGISTER_COMPONENT(Wizard, "Wizard");

}  // namespace Engine::Entities
