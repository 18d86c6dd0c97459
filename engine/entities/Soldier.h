#pragma once

#include "engine/entities/Entity.h"

namespace Engine::Entities {

/// Base of the fighting unit types. The unit rules (fights, damage, throws) extend it.
class Soldier : public Entity {
    ENGINE_ENTITY(Soldier, Entity)

public:
    /// Plays the knock-down clip; nothing until the soldier's own rules arrive.
    virtual void AnimationFall() {}
};

/// The mage. Leaving a base while not retreating makes it start summoning.
class Wizard : public Soldier {
    ENGINE_ENTITY(Wizard, Soldier)

public:
    /// Starts summoning minions; the summoning itself comes with the mage's rules.
    virtual void StartToSpawn() {}
};

}  // namespace Engine::Entities
