/*
 * Creates a ray entity when a cast begins and kills it when the cast ends, with a flag making
 * repeated calls harmless.
 */
#include "engine/strategy/caster/StraightCaster.h"

#include "engine/components/Shootable.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IEntityManager.h"
#include "engine/strategy/provider/IProvider.h"
#include "host/core/GameObject.h"

namespace Engine::Strategy::Caster {

// The cast relies on Begin storing nothing but an Entity in ray_.
Entities::Entity* StraightCaster::Ray() const { return static_cast<Entities::Entity*>(ray_.Get()); }

void StraightCaster::Begin(Components::Shootable* shootable) {
    if (casting_ || !shootable) return;
    // Set before the ray exists, so a failed creation is not retried until End is called.
    casting_ = true;
    auto* manager = shootable->EntityManager();
    Entities::Entity* ray = provider_ ? provider_->CreateInstance(manager, shootable->GetFaction(), nullptr) : nullptr;
    ray_ = ray;
    if (!ray) return;
    ray->transform()->SetParent(shootable->transform(), false);
    // The muzzle offset is local, so the parent must be set first.
    ray->transform()->SetLocalPosition(shootable->ShootPositions());
    if (auto* own = ray->GetComponent<Components::Shootable>()) own->SetAmount(shootable->Amount());
    if (manager) manager->AddEntity(ray);
}

void StraightCaster::End() {
    if (!casting_) return;
    casting_ = false;
    // Null when Begin got no ray.
    if (auto* ray = Ray()) ray->KillMe();
    ray_.Reset();
}

}  // namespace Engine::Strategy::Caster
