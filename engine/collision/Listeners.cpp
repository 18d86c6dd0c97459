/*
 * Turns physics contacts into calls on the units' components. Each rule first fetches the part it
 * concerns from the first entity and leaves at once when that is missing, then classifies the
 * other entity as a base, rear area, mine or damage receiver. The rules keep no state of their
 * own; what they decide on is the unit's current state, which their own earlier calls may have
 * changed. The order of calls inside a handler therefore matters.
 */
#include "engine/collision/Listeners.h"

#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/entities/Markers.h"
#include "engine/entities/Miner.h"
#include "engine/entities/RangedUnits.h"
#include "engine/entities/Soldier.h"

namespace Engine::Collision {

using namespace Components;
using Entities::Entity;

namespace {

// A registered entity's parts come from the hub's record (a lookup made once, at registration);
// an unregistered one's from its object.
template <typename T>
T* Part(Entity* e, Host::Ref<Host::Object> Entity::HubSlots::*slot) {
    // The cast is unchecked, so each slot must hold the type its wrapper below names. For a
    // registered entity an empty slot means the part is absent; the object is not searched as a
    // fallback.
    if (e->Hub().looked) return static_cast<T*>((e->Hub().*slot).Get());
    return e->GetComponent<T>();
}
FactionComponent* FactionOf(Entity* e) {
    // Relies on the record keeping the faction component at index 0.
    if (e->Hub().looked) return static_cast<FactionComponent*>(e->Hub().components[0]);
    return e->GetComponent<FactionComponent>();
}
Soldiering* SoldieringOf(Entity* e) { return Part<Soldiering>(e, &Entity::HubSlots::soldiering); }
Mining* MiningOf(Entity* e) { return Part<Mining>(e, &Entity::HubSlots::mining); }
Towering* ToweringOf(Entity* e) { return Part<Towering>(e, &Entity::HubSlots::towering); }
Shootable* ShootableOf(Entity* e) { return Part<Shootable>(e, &Entity::HubSlots::shootable); }
DamageReceiver* ReceiverOf(Entity* e) { return Part<DamageReceiver>(e, &Entity::HubSlots::receiver); }
DamageDealer* DealerOf(Entity* e) { return Part<DamageDealer>(e, &Entity::HubSlots::dealer); }
// An instant dealer is preferred; the cast dealer is used only when there is none.
DamageDealer* ContactDealerOf(Entity* e) {
    if (e->Hub().looked) return static_cast<DamageDealer*>(e->Hub().contactDealer.Get());
    DamageDealer* d = e->GetComponent<InstantDamageDealer>();
    return d ? d : e->GetComponent<CastDamageDealer>();
}

// Two entities without a faction component both give Unknown and so count as the same side.
FactionType SideOf(Entity* e) {
    auto* f = FactionOf(e);
    return f ? f->Faction() : FactionType::Unknown;
}
bool IsBase(const Entity* e) { return dynamic_cast<const Entities::Base*>(e) != nullptr; }
bool IsRearArea(const Entity* e) { return dynamic_cast<const Entities::RearArea*>(e) != nullptr; }
bool IsOwnBase(Entity* entity, Entity* other) { return IsBase(other) && SideOf(other) == SideOf(entity); }
// The exact complement of IsOwnBase among bases: a base whose side is Unknown is an enemy base to
// any unit with a known side.
bool IsEnemyBase(Entity* entity, Entity* other) { return IsBase(other) && SideOf(other) != SideOf(entity); }

}  // namespace

// Both faction components must exist here, so a contact with a sideless entity does no damage. The
// damage is read from the Shootable at the moment of contact.
void DamageListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    DamageDealer* dealer = ContactDealerOf(entity);
    if (!dealer) return;
    auto* shootable = ShootableOf(entity);
    auto* receiver = ReceiverOf(other);
    auto* mine = FactionOf(entity);
    auto* theirs = FactionOf(other);
    if (!dealer || !shootable || !receiver || !mine || !theirs || mine->Faction() == theirs->Faction()) return;
    dealer->AddReceiver(receiver, shootable->GetDamage());
}

void SoldierListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    auto* soldiering = SoldieringOf(entity);
    if (!soldiering) return;
    // The position is noted for bases and rear areas of either side, before the more specific
    // calls below.
    if (IsBase(other) || IsRearArea(other)) soldiering->SetBehindTheBase();
    if (IsBase(other)) {
        if (IsEnemyBase(entity, other))
            soldiering->ReachEnemyBase();
        else
            entity->IsInvunerable = true;
    } else if (IsRearArea(other)) {
        // The side of a rear area is not compared: either one counts as reached.
        soldiering->ReachRearArea();
        soldiering->RetreatByPassTheBase();
    }
}

// Mirrors the entry: leaving the own base takes away the invulnerability that entering it gave.
void SoldierListener::OnCollisionExited(Entity* entity, Entity* other, Manager::IEntityManager*) {
    auto* soldiering = SoldieringOf(entity);
    if (!soldiering) return;
    if (IsBase(other) || IsRearArea(other)) soldiering->SetBehindTheBase();
    if (IsBase(other)) {
        if (IsEnemyBase(entity, other))
            soldiering->LeaveEnemyBase();
        else
            entity->IsInvunerable = false;
    }
    // A retreating soldier stops here, so the wizard's spawning and the rear-area flag below are
    // left alone until it leaves an area in another state.
    if (soldiering->State() == SoldierState::Retreat) {
        if (IsOwnBase(entity, other)) soldiering->RetreatByPassTheBase();
        return;
    }
    // Leaving a base of either side starts a wizard's spawning.
    if (IsBase(other))
        if (auto* wizard = dynamic_cast<Entities::Wizard*>(entity)) wizard->StartToSpawn();
    if (IsBase(other) || IsRearArea(other))
        if (auto* faction = FactionOf(entity)) faction->SetInRearArea(false);
}

// Area calls come first and the switch on the miner's state second, so the switch acts on whatever
// state those calls left behind.
void MiningListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    auto* mining = MiningOf(entity);
    if (!mining) return;
    bool base = IsBase(other);
    bool rear = IsRearArea(other);
    if (base || rear) mining->SetBehindTheBase();
    if (IsEnemyBase(entity, other)) {
        mining->ReachEnemyBase();
    } else if (rear) {
        mining->ReachRearArea();
        mining->RetreatByPassTheBase();
    }
    switch (mining->State()) {
        case MiningState::Retreat:
            if (base) {
                mining->FoundBase();
                mining->RetreatByPassTheBase();
            } else if (rear) {
                mining->ReachRearArea();
                mining->RetreatByPassTheBase();
            }
            break;
        // A miner carrying gold reacts to bases only; a rear area changes nothing more in this
        // state.
        case MiningState::BringGoldBack:
            if (base) mining->FoundBase();
            break;
        case MiningState::LookForMine:
            if (auto* mine = dynamic_cast<Entities::Mine*>(other)) {
                // Only the first miner takes the mine on entry. Another one goes on, and may still
                // settle for it in OnCollisionExited.
                if (mine->IsTheFirstMiner(entity)) mining->FoundMine();
            } else if (IsEnemyBase(entity, other)) {
                // A miner still looking for a mine is halted at the enemy base instead of walking
                // through it.
                if (auto* move = entity->GetComponent<Move>()) move->Stop();
            }
            break;
        // In the remaining states, touching a base or rear area is already reported as leaving the
        // rear area.
        default:
            if (base || rear) mining->LeavingRearArea();
            break;
    }
}

void MiningListener::OnCollisionExited(Entity* entity, Entity* other, Manager::IEntityManager*) {
    auto* mining = MiningOf(entity);
    if (!mining) return;
    bool areas = IsBase(other) || IsRearArea(other);
    if (areas) mining->SetBehindTheBase();
    // Retreating miners only have their position noted on the way out.
    if (mining->State() == MiningState::Retreat) return;
    if (areas) mining->LeavingRearArea();
    // The state is read again because LeavingRearArea may have changed it. The mine is then taken
    // by a miner that IsHadChoiceBy accepts but that is not the first, the case passed over on
    // entry.
    if (mining->State() == MiningState::LookForMine)
        if (auto* mine = dynamic_cast<Entities::Mine*>(other))
            if (mine->IsHadChoiceBy(entity) && !mine->IsTheFirstMiner(entity)) mining->FoundMine();
}

// Archers in any state but Retreat pass through the rear area unnoticed, whichever side it belongs
// to.
void TowerListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    auto* towering = ToweringOf(entity);
    if (towering && towering->State() == TowerState::Retreat && IsRearArea(other)) towering->ReachRearArea();
}

// Unlike DamageListener, this compares sides through SideOf, so a sideless entity is an enemy of
// any sided one. The unit must also be in its Prepair or Fight state, so one that is walking or
// working ignores the contact.
void EncounterListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    if (SideOf(entity) == SideOf(other)) return;
    auto* dealer = DealerOf(entity);
    auto* receiver = ReceiverOf(other);
    if (!dealer || !receiver || !dealer->IsAlive() || !receiver->IsAlive()) return;
    auto* mining = MiningOf(entity);
    if (mining && (mining->FightState() == FightingState::Prepair || mining->FightState() == FightingState::Fight))
        dealer->OnCollisionEntered(receiver);
    auto* soldiering = SoldieringOf(entity);
    if (soldiering && (soldiering->State() == SoldierState::Prepair || soldiering->State() == SoldierState::Fight))
        dealer->OnCollisionEntered(receiver);
}

}  // namespace Engine::Collision
