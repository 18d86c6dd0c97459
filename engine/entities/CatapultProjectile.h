#pragma once

#include <vector>

#include "engine/components/FactionComponent.h"
#include "engine/entities/Entity.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/physics/Collision2D.h"
#include "host/scene/Template.h"

namespace Host::Physics {
class Collider2D;
}
namespace Engine::Components {
class DamageDealer;
class DamageReceiver;
class Shootable;
}  // namespace Engine::Components

namespace Engine::Entities {

/// The catapult's boulder (pooled). It flies on its CatapultProjectileMove and explodes where it
/// first touches an enemy or where it lands: one damage roll for every enemy within `Radius`, the
/// explosion effect, and the boulder goes back to its pool. Its trigger collider is switched off by
/// the explosion and on again when the boulder begins its next flight (pools keep the state of a
/// returned object). A boulder whose catapult died in flight still explodes with the damage its
/// shooter gave it; a fake boulder (the other client's) only shows the blast.
class CatapultProjectile : public Entity, public Host::Physics::ICollisionListener {
    ENGINE_CLASS(CatapultProjectile, Entity)

public:
    static void Reflect(Host::Fields<CatapultProjectile>& fields);

    float Radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    /// Bursts at the world position (also run by the move on landing); once per flight.
    virtual void OnExplosion(Host::Vector3 position);
    /// The receivers of `factionType` among the active side components in the scene within
    /// `radius` of the position (3D distance, inclusive); true when there is any.
    static bool TryGetDamageReceivers(std::vector<Components::DamageReceiver*>& receivers,
                                      Components::FactionType factionType, Host::Vector3 position,
                                      float radius);
    /// The explosion made by the last burst (tests), null before.
    Host::GameObject* LastExplosion() const { return lastExplosion_.Get(); }
    bool Exploded() const { return exploded_; }

    void OnTriggerEnter2D(Host::Physics::Collider2D* other) override;

protected:
    void Awake() override;

private:
    void Begin();

    float radius_ = 1;
    Host::Ref<Host::Physics::Collider2D> m_Collider;
    Host::Ref<Components::Shootable> m_Shootable;
    Host::Ref<Components::DamageDealer> m_Dealer;
    Host::TemplateRef m_CatapultProjectileExplosionOriginal;
    Host::Ref<Host::GameObject> lastExplosion_;
    bool exploded_ = false;
};

}  // namespace Engine::Entities
