/*
 * Exposes the pool id as the field PoolId and registers the component by name.
 */
#include "engine/components/Poolable.h"

#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void Poolable::Reflect(Host::Fields<Poolable>& f) { f.Field("PoolId", &Poolable::poolId_); }

HOST_REGISTER_COMPONENT(Poolable, "Poolable");

}  // namespace Engine::Components
