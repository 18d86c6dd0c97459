#pragma once

#include "engine/collision/ICollisionListener.h"

namespace Engine::Collision {

// The collision rules. Stateless; the battle adds Mining, Soldier, Damage and Tower in that order,
// so each contact meets them as Tower, Damage, Soldier, Mining. Each acts only when the first entity
// carries what the rule is about.

/// A contact projectile or spell (instant or cast dealer with a Shootable) hits a receiver of the
/// other side.
class DamageListener : public ICollisionListener {
public:
    void OnCollisionEntered(Entities::Entity* entity, Entities::Entity* other, Host::Vector2 position,
                            Manager::IEntityManager* manager) override;
    void OnCollisionExited(Entities::Entity*, Entities::Entity*, Manager::IEntityManager*) override {}
};

/// Bases and rear areas for soldiers.
class SoldierListener : public ICollisionListener {
public:
    void OnCollisionEntered(Entities::Entity* entity, Entities::Entity* other, Host::Vector2 position,
                            Manager::IEntityManager* manager) override;
    void OnCollisionExited(Entities::Entity* entity, Entities::Entity* other, Manager::IEntityManager* manager) override;
};

/// Bases, rear areas and mines for miners.
class MiningListener : public ICollisionListener {
public:
    void OnCollisionEntered(Entities::Entity* entity, Entities::Entity* other, Host::Vector2 position,
                            Manager::IEntityManager* manager) override;
    void OnCollisionExited(Entities::Entity* entity, Entities::Entity* other, Manager::IEntityManager* manager) override;
};

/// A retreating tower archer reaching the rear area.
class TowerListener : public ICollisionListener {
public:
    void OnCollisionEntered(Entities::Entity* entity, Entities::Entity* other, Host::Vector2 position,
                            Manager::IEntityManager* manager) override;
    void OnCollisionExited(Entities::Entity*, Entities::Entity*, Manager::IEntityManager*) override {}
};

/// Fighting units meeting an enemy; not added by the battle.
class EncounterListener : public ICollisionListener {
public:
    void OnCollisionEntered(Entities::Entity* entity, Entities::Entity* other, Host::Vector2 position,
                            Manager::IEntityManager* manager) override;
    void OnCollisionExited(Entities::Entity*, Entities::Entity*, Manager::IEntityManager*) override {}
};

}  // namespace Engine::Collision
