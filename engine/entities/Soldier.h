#pragma once

#include <cstdint>

#include "engine/entities/Entity.h"
#include "host/core/Math.h"

namespace Engine::Entities {

/// Base of the fighting unit types. The unit rules (fights, damage, throws) extend it.
class Soldier : public Entity {
    ENGINE_ENTITY(Soldier, Entity)

public:
    /// Plays the knock-down clip; nothing until the soldier's own rules arrive.
    virtual void AnimationFall() {}
    /// Throws the unit away from `fromWhom`; nothing until the soldier's own rules arrive.
    virtual void ThrowMe(Host::Vector3 fromWhom) {}
};

/// The mage. Leaving a base while not retreating makes it start summoning.
class Wizard : public Soldier {
    ENGINE_ENTITY(Wizard, Soldier)

public:
    /// Starts summoning minions; the summoning itself comes with the mage's rules.
    virtual void StartToSpawn() {}

    /// Most minions alive at once (the minion record, raised by skills).
    int32_t MaxMinion() const { return maxMinion_; }
    void SetMaxMinion(int32_t value) { maxMinion_ = value; }
    int32_t CurrentMinion() const { return currentMinion_; }
    void SetCurrentMinion(int32_t value) { currentMinion_ = value; }
    /// Seconds between summons (the minion record).
    int32_t DelayForMininon() const { return delayForMininon_; }
    void SetDelayForMininon(int32_t value) { delayForMininon_ = value; }

private:
    int32_t maxMinion_ = 0;
    int32_t currentMinion_ = 0;
    int32_t delayForMininon_ = 0;
};

}  // namespace Engine::Entities
