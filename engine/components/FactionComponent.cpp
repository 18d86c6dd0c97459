#include "engine/components/FactionComponent.h"

#include "engine/components/DamageReceiver.h"
#include "engine/components/Health.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void FactionComponent::Reflect(Host::Fields<FactionComponent>& f) {
    f.Property<FactionType>("Faction", [](const FactionComponent& c) { return c.faction_; },
                            [](FactionComponent& c, FactionType v) { c.faction_ = v; });
    f.Property<ReceiverType>("Receiver", [](const FactionComponent& c) { return c.receiver_; },
                             [](FactionComponent& c, ReceiverType v) { c.receiver_ = v; });
}

Components::DamageReceiver* FactionComponent::DamageReceiver() const {
    return static_cast<Components::DamageReceiver*>(damageReceiver_.Get());
}
void FactionComponent::SetDamageReceiver(Components::DamageReceiver* receiver) { damageReceiver_ = receiver; }
Components::Health* FactionComponent::Health() const { return static_cast<Components::Health*>(health_.Get()); }
void FactionComponent::SetHealth(Components::Health* health) { health_ = health; }

HOST_REGISTER_COMPONENT(FactionComponent, "FactionComponent");

}  // namespace Engine::Components
