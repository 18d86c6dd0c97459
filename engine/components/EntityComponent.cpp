#include "engine/components/EntityComponent.h"

#include "engine/entities/Entity.h"
#include "engine/manager/IEntityManager.h"
#include "host/core/GameObject.h"

namespace Engine::Components {

Entities::Entity* EntityComponent::Entity() const {
    if (!cached_) {
        entity_ = GetComponent<Entities::Entity>();
        cached_ = entity_ != nullptr;
    }
    return entity_;
}

Manager::IEntityManager* EntityComponent::EntityManager() const {
    auto* e = Entity();
    return e ? e->EntityManager() : nullptr;
}

bool EntityComponent::IsAlive() const {
    auto* e = Entity();
    return e && e->IsAlive();
}

bool EntityComponent::Resurrect() {
    auto* e = Entity();
    return e && e->Resurrect();
}

bool EntityComponent::KillMe() {
    auto* e = Entity();
    return e && e->KillMe();
}

void EntityComponent::OnDestroy() {
    if (index_[0] == -1) return;
    if (auto* manager = EntityManager()) manager->ForgetComponent(this);
}

}  // namespace Engine::Components
