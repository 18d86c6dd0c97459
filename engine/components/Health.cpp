#include "engine/components/Health.h"

#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void Health::Reflect(Host::Fields<Health>& f) { f.Field("maxValue", &Health::maxValue_); }

HOST_REGISTER_COMPONENT(Health, "Health");

}  // namespace Engine::Components
