#include "engine/entities/CatapultProjectile.h"

#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

HOST_REGISTER_COMPONENT(CatapultProjectile, "CatapultProjectile");

}  // namespace Engine::Entities
