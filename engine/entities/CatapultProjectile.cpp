/*
 * Bursts a boulder once per flight and hands its damage to the opposing side. A trigger contact
 * with an opponent, or a direct call, reaches OnExplosion, which gathers the receivers in range,
 * passes them to the dealer, spawns the effect and ends in KillMe. The state that ties this
 * together is exploded_: the burst sets it and Begin clears it, so the Updater's begin list has to
 * run before a reused boulder can burst again.
 */
#include "engine/entities/CatapultProjectile.h"

#include <fmt/format.h>

#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/Shootable.h"
#include "engine/components/Updater.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/physics/Collider2D.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

using Components::FactionComponent;
using Components::FactionType;

namespace {

// How long an explosion effect stays before it goes (its particles are out by then).
constexpr float kExplosionLife = 2.0f;

}  // namespace

void CatapultProjectile::Reflect(Host::Fields<CatapultProjectile>& f) {
    ReflectEntity(f);
    f.Field("Radius", &CatapultProjectile::radius_)
        .Field("m_Collider", &CatapultProjectile::m_Collider)
        .Field("m_Shootable", &CatapultProjectile::m_Shootable)
        .Field("m_Dealer", &CatapultProjectile::m_Dealer)
        .Field("m_CatapultProjectileExplosionOriginal",
               &CatapultProjectile::m_CatapultProjectileExplosionOriginal);
}

void CatapultProjectile::Awake() {
    if (auto* updater = GetComponent<Components::Updater>()) {
        Host::Ref<CatapultProjectile> self(this);
        updater->OnBegin([self] {
            if (auto* p = self.Get()) p->Begin();
        });
    }
}

void CatapultProjectile::Begin() {
    // A boulder back from its pool flies again with its contact on.
    exploded_ = false;
    if (auto* collider = m_Collider.Get()) collider->SetEnabled(true);
}

void CatapultProjectile::OnTriggerEnter2D(Host::Physics::Collider2D* other) {
    // Contacts that arrive after the burst, or once the boulder is dead, are ignored.
    if (!other || exploded_ || !IsAlive()) return;
    Host::GameObject* them = other->gameObject();
    auto* theirReceiver = them->GetComponent<Components::DamageReceiver>();
    auto* theirSide = them->GetComponent<FactionComponent>();
    auto* mySide = GetComponent<FactionComponent>();
    // Anything without a receiver or a side, and anyone on the boulder's own side, is flown
    // through without a burst.
    if (!theirReceiver || !theirSide || !mySide || theirSide->Faction() == mySide->Faction()) return;
    // The blast is centred on the touched object, not on the boulder, so that object lies at
    // distance zero from the centre.
    Host::Vector3 at = them->transform()->position();
    Host::Log::Debug(fmt::format("position: {}, {}, {}", at.x, at.y, at.z));
    OnExplosion(at);
}

bool CatapultProjectile::TryGetDamageReceivers(std::vector<Components::DamageReceiver*>& receivers,
                                               FactionType factionType, Host::Vector3 position,
                                               float radius) {
    // Cleared before the early return too, so a caller that reuses its list never keeps receivers
    // from an earlier search.
    receivers.clear();
    if (!Host::Runtime::Exists()) return false;
    for (FactionComponent* f : Host::Runtime::Current().FindObjectsOfType<FactionComponent>()) {
        if (f->Faction() != factionType) continue;
        // Killed earlier in the step but not yet gone: no target any more.
        if (f->Entity() && !f->Entity()->IsAlive()) continue;
        // With a radius of 5, an offset of (3, 4, 0) has length 5 and is kept, while (3, 4, 1) is
        // about 5.1 and is skipped.
        if ((f->transform()->position() - position).Magnitude() > radius) continue;
        receivers.push_back(f->DamageReceiver());
    }
    return !receivers.empty();
}

void CatapultProjectile::OnExplosion(Host::Vector3 position) {
    if (exploded_) return;
    // Set before any damage or effect, so a call that comes back in during those steps returns at
    // once.
    exploded_ = true;
    if (auto* collider = m_Collider.Get()) collider->SetEnabled(false);
    auto* mySide = GetComponent<FactionComponent>();
    FactionType side = mySide ? mySide->Faction() : FactionType::Unknown;
    // Every side but Ally targets Ally, and that includes Unknown, the side of a boulder without a
    // side component.
    FactionType targets = side == FactionType::Ally ? FactionType::Enemy : FactionType::Ally;
    std::vector<Components::DamageReceiver*> receivers;
    auto* dealer = m_Dealer.Get();
    auto* shootable = m_Shootable.Get();
    // The search stands first in the condition so that it runs even for a fake boulder or one
    // without a dealer; the log below then reports the real number of enemies in range.
    if (TryGetDamageReceivers(receivers, targets, position, radius_) && dealer && shootable &&
        !dealer->isFake())
        dealer->AddReceivers(receivers, shootable->GetDamage());
    Host::Log::Debug(fmt::format("faction: {}, position: {}, {}, {}, radius: {}, enemies: {}",
                                 static_cast<int>(side), position.x, position.y, position.z, radius_,
                                 receivers.size()));
    if (auto t = m_CatapultProjectileExplosionOriginal.Get()) {
        // A template that throws a standard exception costs only the effect: it is logged and
        // control still reaches KillMe.
        try {
            Host::GameObject* effect = Host::Instantiate(*t, position, 0);
            lastExplosion_ = effect;
            Host::Destroy(effect, kExplosionLife);
        } catch (const std::exception& error) {
            Host::Log::Errorf("[CatapultProjectile] the explosion \"{}\" does not instantiate: {}",
                              m_CatapultProjectileExplosionOriginal.path(), error.what());
        }
    }
    KillMe();
}

HOST_REGISTER_COMPONENT(CatapultProjectile, "CatapultProjectile");

}  // namespace Engine::Entities
