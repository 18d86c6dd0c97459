#include "engine/components/Shootable.h"

#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void Shootable::Reflect(Host::Fields<Shootable>& f) {
    f.Field("Amount", &Shootable::amount_);
}

float Shootable::GetDamage() {
    float top = amount_.empty() ? 0.0f : amount_.back();
    return (top + skillDamage_) * boostDamage_;
}

HOST_REGISTER_COMPONENT(Shootable, "Shootable");

}  // namespace Engine::Components
