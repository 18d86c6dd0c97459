#pragma once

#include "engine/entities/Entity.h"

namespace Engine::Entities {

/// A side's statue; its fall ends the battle (with its own rules).
class Statue : public Entity {
    ENGINE_ENTITY(Statue, Entity)

protected:
    void Awake() override { SetType(EntityType::Statue); }
};

/// Base of the enemy army controllers; counts the enemy army per slot (with its own rules).
class EnemyControl : public Entity {
    ENGINE_ENTITY(EnemyControl, Entity)

public:
    /// An enemy unit of that type was created.
    virtual void AddSoldier(EntityType type) {}
    /// An enemy unit of that type died.
    virtual void RemoveSoldier(EntityType type) {}
};

}  // namespace Engine::Entities
