/*
 * Fires the objects of ranged units: arcing projectiles, healing effects and area spells. A Shoot
 * call gathers what it needs from the unit, lets Make create and place the object, sets up its
 * components, registers it with the entity manager and plays the attack sound. A projectile then
 * flies to its aim point and is killed on arrival. Effects and spells wait out a short delayed
 * call before Explose starts their clip and hands the amount to the object's own dealer. Callbacks
 * hold objects as Host::Ref and test them again, because an object may be gone when its callback
 * runs.
 */
#include "engine/strategy/shooter/Shooters.h"

#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/components/SpineAnimation.h"
#include "engine/entities/Entity.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IFactionManager.h"
#include "engine/strategy/provider/IProvider.h"
#include "host/core/GameObject.h"
#include "host/render/TrailRenderer.h"
#include "host/tween/Tweens.h"

namespace Engine::Strategy::Shooter {

using Components::DamageDealer;
using Components::FactionType;
using Entities::Entity;

namespace {

constexpr float kBurstDelay = 0.2f;
// The same reach for each spell; the caster's own range plays no part in the burst.
constexpr float kBurstRange = 2;

// A new object from the provider, set up for the side, placed under the battle view at `local`.
Entity* Make(Provider::IProvider* provider, Manager::IEntityManager* manager, FactionType side, Host::Vector3 local) {
    // Without a provider there is no object, and the Shoot methods then return null before any
    // sound or registration.
    Entity* item = provider ? provider->CreateInstance(manager, side, nullptr) : nullptr;
    if (!item) return nullptr;
    Host::GameObject* view = manager ? manager->View() : nullptr;
    // Parented before the position is set, so that `local` is read in the view's space, the same
    // space the targets' local positions are taken from.
    if (view) item->transform()->SetParent(view->transform(), false);
    item->transform()->SetLocalPosition(local);
    return item;
}

// Picks the attack sound by unit type; a Shootable without an entity falls back to Unknown.
Entities::EntityType TypeOf(const Components::Shootable* shootable) {
    auto* e = shootable->Entity();
    return e ? e->Type() : Entities::EntityType::Unknown;
}

}  // namespace

// ---- BezierShooter ----

BezierShooter::BezierShooter(Provider::IProvider* provider, bool towerPower, DamageDealer* dealer)
    : provider_(provider), towerPower_(towerPower), dealer_(dealer) {}

// Starts from a default aim at muzzle height and replaces it when there is a living target. With
// the muzzle at x 3, range 5 and the unit facing forward, the default is x 8 and the result 8.5.
// With a living target at x 1, y 0 the result is x 0.5, y 0.5.
Host::Vector3 BezierShooter::AimPoint(Components::Shootable* shootable, Host::Vector3 p) const {
    // The header stores the dealer as a plain Object reference; casting back is valid because the
    // constructor accepts nothing but a DamageDealer.
    auto* dealer = static_cast<DamageDealer*>(dealer_.Get());
    float range = dealer ? dealer->Range() : 0;
    auto* move = shootable->GetComponent<Components::Move>();
    // A unit without a Move component counts as facing forward.
    bool forward = !move || move->IsFaceToForward();
    Host::Vector3 aim{forward ? p.x + range : p.x - range, p.y, p.z};
    // A dead target is treated like none, so the shot goes to the default aim.
    if (Entity* target = shootable->EnemyTarget(); target && target->IsAlive()) {
        aim = target->transform()->localPosition();
        aim.y += 0.5f;
    }
    // The extra half unit goes in the direction of flight: right of the muzzle adds, left of it
    // subtracts.
    aim.x += aim.x > p.x ? 0.5f : -0.5f;
    return aim;
}

// The third flag is ignored, so both overloads fire the same shot.
Entity* BezierShooter::Shoot(Components::Shootable* shootable, bool isFake, bool) { return Shoot(shootable, isFake); }

// Unlike the healer and the mage, this one also fires without a living target, since AimPoint has
// a default.
Entity* BezierShooter::Shoot(Components::Shootable* shootable, bool isFake) {
    if (!shootable) return nullptr;
    Host::Vector3 p = shootable->ShootPositions();
    Host::Vector3 aim = AimPoint(shootable, p);
    auto* manager = shootable->EntityManager();
    Entity* projectile = Make(provider_, manager, shootable->GetFaction(), p);
    if (!projectile) return nullptr;
    if (auto* own = projectile->GetComponent<DamageDealer>()) own->SetIsFake(isFake);
    // The projectile has a Shootable of its own, which takes over the unit's amount and speed.
    if (auto* own = projectile->GetComponent<Components::Shootable>()) {
        own->SetAmount(shootable->Amount());
        own->SetSpeed(shootable->Speed());
    }
    // Tower power shows in two places: the trail enabled here and the 1.5 handed to Fly below.
    if (towerPower_)
        if (auto* trail = projectile->GetComponent<Host::Render::TrailRenderer>()) trail->SetEnabled(true);
    // Registered only after the fake flag, amount and speed are set, so the manager receives a
    // finished projectile.
    if (manager) manager->AddEntity(projectile);
    // The dealer is held weakly and may be gone; the sound then goes by the type of the
    // Shootable's entity.
    auto* dealer = static_cast<DamageDealer*>(dealer_.Get());
    auto* shooter = dealer ? dealer->Entity() : nullptr;
    Manager::IBattleServices::Current().PlaySound(
        Manager::Audio::Attack, shooter ? shooter->Type() : TypeOf(shootable), projectile->transform());
    if (auto* move = projectile->GetComponent<Components::ArrowMove>()) {
        // The callback captures a Ref instead of the raw pointer, as the arrow can be destroyed
        // before it lands.
        Host::Ref<Entity> arrow(projectile);
        move->Fly(aim, [arrow] { DestroyAfterMoveBezier(arrow.Get()); }, towerPower_ ? 1.5f : 1.0f);
    }
    return projectile;
}

void BezierShooter::DestroyAfterMoveBezier(Entity* arrow) {
    if (arrow) arrow->KillMe();
}

// ---- HealerShooter ----

Entity* HealerShooter::Shoot(Components::Shootable* shootable, bool) {
    if (!shootable) return nullptr;
    // For a healer this slot holds the unit to be healed, not an opponent.
    Entity* target = shootable->EnemyTarget();
    if (!target || !target->IsAlive()) return nullptr;
    // Read once at the cast and carried through the delay, so the heal no longer depends on the
    // healer being there.
    float amount = shootable->GetDamage();
    auto* manager = shootable->EntityManager();
    FactionType side = shootable->GetFaction();
    Entity* effect = Make(provider_, manager, side, target->transform()->localPosition());
    if (!effect) return nullptr;
    if (auto* faction = effect->GetComponent<Components::FactionComponent>()) faction->SetFaction(side);
    Host::Ref<DamageDealer> dealer(effect->GetComponent<DamageDealer>());
    if (manager) manager->AddEntity(effect);
    Manager::IBattleServices::Current().PlaySound(Manager::Audio::Attack, TypeOf(shootable), effect->transform());
    Host::Ref<Entity> item(effect), enemy(target);
    // Targeted at the effect, so the wait is dropped with it; item, dealer and patient are each
    // checked again when the call runs.
    Host::Tweens::DelayedCall(kBurstDelay, [item, dealer, enemy, amount] {
        Explose(item.Get(), dealer.Get(), enemy.Get(), amount);
    }).SetTarget(Host::Ref<Host::Object>(effect));
    return effect;
}

// Starts the clip and gives the health at once, not at the clip's end; the end of the clip only
// removes the item.
void HealerShooter::Explose(Entity* item, DamageDealer* shootDealer, Entity* enemy, float damage) {
    if (!item) return;
    if (auto* animation = item->GetComponent<Components::SpineAnimation>()) {
        Host::Ref<Entity> self(item);
        animation->SetAnimation(Components::ActionAnimation::Healing, false, 1,
                                [self] { DestroyAfterExplosion(self.Get()); });
    }
    HealerGiveHealth(shootDealer, enemy, damage);
}

// The amount takes the same AddReceiver path as a hit. Nothing here marks it as healing, so that
// rests on the dealer the provider's object carries.
void HealerShooter::HealerGiveHealth(DamageDealer* shootDealer, Entity* enemy, float damage) {
    if (!shootDealer || !enemy) return;
    shootDealer->AddReceiver(enemy->GetComponent<Components::DamageReceiver>(), damage);
}

void HealerShooter::DestroyAfterExplosion(Entity* magic) {
    if (magic) magic->KillMe();
}

// ---- MagicShooter ----

Entity* MagicShooter::Shoot(Components::Shootable* shootable, bool isFake) {
    if (!shootable) return nullptr;
    Entity* target = shootable->EnemyTarget();
    if (!target || !target->IsAlive()) return nullptr;
    // Fixed at the cast: the burst stays at this spot even if the target walks on or dies during
    // the delay.
    Host::Vector3 destination = target->transform()->localPosition();
    FactionType side = shootable->GetFaction();
    float damage = shootable->GetDamage();
    auto* manager = shootable->EntityManager();
    Entity* spell = Make(provider_, manager, side, destination);
    if (!spell) return nullptr;
    if (auto* faction = spell->GetComponent<Components::FactionComponent>()) faction->SetFaction(side);
    Host::Ref<DamageDealer> dealer(spell->GetComponent<DamageDealer>());
    // MagicTakeDamage reads this flag back from the spell's dealer to decide whether to hit
    // anyone.
    if (auto* d = dealer.Get()) d->SetIsFake(isFake);
    if (manager) manager->AddEntity(spell);
    Manager::IBattleServices::Current().PlaySound(Manager::Audio::Attack, TypeOf(shootable), spell->transform());
    Host::Ref<Entity> item(spell);
    Host::Tweens::DelayedCall(kBurstDelay, [item, dealer, damage, side, destination] {
        auto* s = item.Get();
        // Checked here as well as in Explose, because the explosion sound needs the transform
        // first.
        if (!s) return;
        Manager::IBattleServices::Current().PlaySound(Manager::Audio::WizardExplosion, s->transform());
        Explose(s, dealer.Get(), damage, side, destination);
    }).SetTarget(Host::Ref<Host::Object>(spell));
    return spell;
}

// Fake spells also play the clip; the split between real and fake comes only in MagicTakeDamage.
void MagicShooter::Explose(Entity* item, DamageDealer* shootDealer, float damage, FactionType faction,
                           Host::Vector3 destination) {
    if (!item) return;
    if (auto* animation = item->GetComponent<Components::SpineAnimation>()) {
        Host::Ref<Entity> self(item);
        animation->SetAnimation(Components::ActionAnimation::Magic, false, 1,
                                [self] { DestroyAfterExplosion(self.Get()); });
    }
    MagicTakeDamage(item->EntityManager(), shootDealer, damage, faction, destination);
}

void MagicShooter::MagicTakeDamage(Manager::IEntityManager* entityManager, DamageDealer* shootDealer, float damage,
                                   FactionType factionType, Host::Vector3 destination) {
    // A fake spell is the other client's: it shows the burst, that client deals the damage.
    if (!entityManager || !shootDealer || shootDealer->isFake()) return;
    // The opposing side's manager is searched: Ally picks the enemy manager, any other faction
    // value the ally manager.
    Manager::IFactionManager* targets =
        factionType == FactionType::Ally ? entityManager->EnemyManager() : entityManager->AllyManager();
    if (!targets) return;
    Manager::ReceiverList list;  // a buffer of its own, reused across bursts
    // A reference into `list`, which must therefore live until AddReceivers has returned.
    std::vector<Components::DamageReceiver*>& receivers = list.items();
    targets->GetEnemiesInRange(destination, kBurstRange, receivers);
    // This loop only shows reactions, soldiers falling and statues sounding; the damage follows in
    // one call after it.
    for (Components::DamageReceiver* r : receivers) {
        Entity* e = r ? r->Entity() : nullptr;
        if (!e) continue;
        if (auto* soldier = dynamic_cast<Entities::Soldier*>(e))
            soldier->AnimationFall();
        else if (e->Type() == Entities::EntityType::Statue)
            Manager::IBattleServices::Current().PlaySound(Manager::Audio::HitStatueByGiant, e->transform());
    }
    shootDealer->AddReceivers(receivers, damage);
}

void MagicShooter::DestroyAfterExplosion(Entity* magic) {
    if (magic) magic->KillMe();
}

}  // namespace Engine::Strategy::Shooter
