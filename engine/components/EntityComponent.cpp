/*
 * Forwards life changes to the sibling Entity, answering false without one; a lookup that finds
 * nothing stores null, so the next call searches again.
 */
#include "engine/components/EntityComponent.h"

#include "engine/entities/Entity.h"
#include "engine/manager/IEntityManager.h"
#include "host/core/GameObject.h"

namespace Engine::Components {

Entities::Entity* EntityComponent::FindEntity() const {
    // Kept once found: the entity lives and dies with the object.
    entity_ = GetComponent<Entities::Entity>();
    return entity_;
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
    // Not in the hub's list, so there is nothing to forget.
    if (index_[0] == -1) return;
    if (auto* manager = EntityManager()) manager->ForgetComponent(this);
}

}  // namespace Engine::Components
