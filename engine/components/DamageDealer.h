#pragma once

#include <functional>

#include "engine/components/EntityComponent.h"
#include "host/scene/Fields.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Components {

class DamageReceiver;

/// The stage of a soldier; the fight managers use Prepair and Fight to pick a dealer's reach.
enum class SoldierState : int32_t { Idle = 0, Retreat = 1, Defense = 2, Attack = 3, Prepair = 4, Fight = 5, Beaten = 6 };

/// Base of the components through which an entity delivers damage; also measures whether a paired
/// target is still within reach. Hit delivery is the concrete classes' business.
class DamageDealer : public EntityComponent {
public:
    static void Reflect(Host::Fields<DamageDealer>& fields);

    virtual float Range() const { return range_; }
    virtual void SetRange(float range) { range_ = range; }
    bool isFake() const { return isFake_; }
    void SetIsFake(bool fake) { isFake_ = fake; }

    /// Delivers one hit; nothing in the base class.
    virtual void AddReceiver(DamageReceiver* receiver, float damage);
    /// Ends the pairing with `receiver`: raises the stop-fight callback.
    virtual void RemoveReceiver(DamageReceiver* receiver);
    /// A contact with a receiver began or ended; nothing in the base class.
    virtual void OnCollisionEntered(DamageReceiver* receiver) {}
    virtual void OnCollisionExited(DamageReceiver* receiver) {}
    /// Squared reach for a fight stage.
    virtual float GetRangeByState(SoldierState state) const;
    /// Whether the receiver is alive and within the squared reach `range` (x-y plane).
    bool IsStillInRange(DamageReceiver* receiver, float range) const;

    void SetOnStopFight(std::function<void()> callback) { stopFightCallback_ = std::move(callback); }
    void SetOnStartFight(std::function<void(Entities::Entity*)> callback) { startFightCallback_ = std::move(callback); }

protected:
    bool isFake_ = false;
    float range_ = 0;
    std::function<void()> stopFightCallback_;
    std::function<void(Entities::Entity*)> startFightCallback_;
};

/// A contact projectile's dealer: hits once on touch. Its delivery comes with the damage pipeline.
class InstantDamageDealer : public DamageDealer {};

/// A spell's dealer that hits on contact. Its delivery comes with the damage pipeline.
class CastDamageDealer : public DamageDealer {};

}  // namespace Engine::Components
