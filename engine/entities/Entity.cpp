/*
 * Handles an entity's life and its link to the hub: KillMe marks it for destruction, and OnDestroy
 * takes it off the hub's lists.
 */
#include "engine/entities/Entity.h"

#include "engine/components/FactionComponent.h"
#include "engine/manager/IEntityManager.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

bool Entity::Resurrect() {
    if (isAlive_) return false;
    isAlive_ = true;
    return true;
}

bool Entity::KillMe() {
    if (!isAlive_) return false;
    // Cleared before the hub and the listeners are told, so a KillMe from an onDie listener
    // returns false and the event is not raised twice.
    isAlive_ = false;
    if (entityManager_) entityManager_->MarkDestroy(this);
    onDie.Invoke(type_);
    return true;
}

bool Entity::isBehindBase() {
    auto* faction = GetComponent<Components::FactionComponent>();
    return faction && faction->IsBehindTheBase();
}

void Entity::MoveToDefensePosition(Host::Vector3) {}

void Entity::OnDestroy() {
    // Destroyed outside the hub's own destruction pass: leave every list before the memory goes.
    if (entityManager_ && index_[0] != -1) entityManager_->RemoveEntity(this);
    entityManager_ = nullptr;
}

HOST_REGISTER_COMPONENT(Entity, "Entity");

}  // namespace Engine::Entities
