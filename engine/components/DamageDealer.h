#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/components/EntityComponent.h"
#include "host/scene/Fields.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Components {

class DamageReceiver;

/// The stage of a soldier; the fight managers use Prepair and Fight to pick a dealer's reach.
enum class SoldierState : int32_t { Idle = 0, Retreat = 1, Defense = 2, Attack = 3, Prepair = 4, Fight = 5, Beaten = 6 };

/// The stage's name, as the tree inspector shows it ("?" for a value out of range).
const char* SoldierStateName(SoldierState state);

/// Base of the components through which an entity delivers damage; also measures whether a paired
/// target is still within reach. Hit delivery is the concrete classes' business.
class DamageDealer : public EntityComponent {
public:
    static void Reflect(Host::Fields<DamageDealer>& fields) { ReflectDealer(fields); }
    /// The template fields every dealer class shares ("Range", "isFake").
    template <typename T>
    static void ReflectDealer(Host::Fields<T>& f) {
        f.template Property<float>("Range", [](const T& d) { return d.range_; }, [](T& d, float v) { d.range_ = v; });
        f.template Property<bool>("isFake", [](const T& d) { return d.isFake_; }, [](T& d, bool v) { d.isFake_ = v; });
    }

    virtual float Range() const { return range_; }
    virtual void SetRange(float range) { range_ = range; }
    bool isFake() const { return isFake_; }
    void SetIsFake(bool fake) { isFake_ = fake; }

    /// Delivers one hit; nothing in the base class.
    virtual void AddReceiver(DamageReceiver* receiver, float damage);
    /// Delivers the same hit to each receiver in order; nothing in the base class.
    virtual void AddReceivers(const std::vector<DamageReceiver*>& receivers, float damage) {}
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
    /// The squared distance to the target when the current fight began (at least 2; set by the unit).
    float DistanceFromDealer() const { return distanceFromDealer_; }
    void SetDistanceFromDealer(float value) { distanceFromDealer_ = value; }

protected:
    bool isFake_ = false;
    float range_ = 0;
    float distanceFromDealer_ = 0;
    std::function<void()> stopFightCallback_;
    std::function<void(Entities::Entity*)> startFightCallback_;
};

/// A melee unit's dealer: plain hits; while fighting, its reach is the distance at which the fight
/// began, so a pair that started fighting stays paired as long as it does not drift apart.
class MeleeDamageDealer : public DamageDealer {
public:
    static void Reflect(Host::Fields<MeleeDamageDealer>& f) { ReflectDealer(f); }
    void AddReceiver(DamageReceiver* receiver, float damage) override;
    void AddReceivers(const std::vector<DamageReceiver*>& receivers, float damage) override;
    /// Raises the start-fight callback with the receiver's entity.
    void OnCollisionEntered(DamageReceiver* receiver) override;
    float GetRangeByState(SoldierState state) const override;
};

/// A spell's area dealer: plain hits, to one or a list.
class MagicDamageDealer : public DamageDealer {
public:
    static void Reflect(Host::Fields<MagicDamageDealer>& f) { ReflectDealer(f); }
    void AddReceiver(DamageReceiver* receiver, float damage) override;
    void AddReceivers(const std::vector<DamageReceiver*>& receivers, float damage) override;
};

/// The catapult's dealer; its reach grows with the range skill.
class CatapultDamageDealer : public DamageDealer {
public:
    static void Reflect(Host::Fields<CatapultDamageDealer>& f) { ReflectDealer(f); }
    /// Range plus every RangeStats value.
    float Range() const override;
    void SetRange(float range) override { range_ = range; }
    void AddReceiver(DamageReceiver* receiver, float damage) override;
    void AddReceivers(const std::vector<DamageReceiver*>& receivers, float damage) override;
    /// Further reach by source key ("skill").
    std::map<std::string, float>& RangeStats() { return rangeStats_; }

private:
    std::map<std::string, float> rangeStats_;
};

/// A spell that hits on contact and knocks a soldier down first.
class CastDamageDealer : public DamageDealer {
public:
    static void Reflect(Host::Fields<CastDamageDealer>& f) { ReflectDealer(f); }
    void AddReceiver(DamageReceiver* receiver, float damage) override;
};

/// The healer's shot: the amount heals.
class HealerDamageDealer : public DamageDealer {
public:
    static void Reflect(Host::Fields<HealerDamageDealer>& f) { ReflectDealer(f); }
    void AddReceiver(DamageReceiver* receiver, float damage) override;
};

/// A contact projectile: plays the arrow-hit sound, hits unless fake, and destroys itself (also when
/// the hit is blocked).
class InstantDamageDealer : public DamageDealer {
public:
    static void Reflect(Host::Fields<InstantDamageDealer>& f) { ReflectDealer(f); }
    void AddReceiver(DamageReceiver* receiver, float damage) override;
};

/// A ranged unit's dealer: its projectiles hit, it does not.
class RangeDamageDealer : public DamageDealer {
public:
    static void Reflect(Host::Fields<RangeDamageDealer>& f) { ReflectDealer(f); }
};

}  // namespace Engine::Components
