#include "engine/collision/Listeners.h"

#include "engine/components/Behaviours.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/entities/Markers.h"
#include "engine/entities/Miner.h"
#include "engine/entities/Soldier.h"

namespace Engine::Collision {

using namespace Components;
using Entities::Entity;

namespace {

FactionType SideOf(const Entity* e) {
    auto* f = e->GetComponent<FactionComponent>();
    return f ? f->Faction() : FactionType::Unknown;
}
bool IsBase(const Entity* e) { return dynamic_cast<const Entities::Base*>(e) != nullptr; }
bool IsRearArea(const Entity* e) { return dynamic_cast<const Entities::RearArea*>(e) != nullptr; }
bool IsOwnBase(const Entity* entity, const Entity* other) { return IsBase(other) && SideOf(other) == SideOf(entity); }
bool IsEnemyBase(const Entity* entity, const Entity* other) { return IsBase(other) && SideOf(other) != SideOf(entity); }

}  // namespace

void DamageListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    DamageDealer* dealer = entity->GetComponent<InstantDamageDealer>();
    if (!dealer) dealer = entity->GetComponent<CastDamageDealer>();
    auto* shootable = entity->GetComponent<Shootable>();
    auto* receiver = other->GetComponent<DamageReceiver>();
    auto* mine = entity->GetComponent<FactionComponent>();
    auto* theirs = other->GetComponent<FactionComponent>();
    if (!dealer || !shootable || !receiver || !mine || !theirs || mine->Faction() == theirs->Faction()) return;
    dealer->AddReceiver(receiver, shootable->GetDamage());
}

void SoldierListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    auto* soldiering = entity->GetComponent<Soldiering>();
    if (!soldiering) return;
    if (IsBase(other) || IsRearArea(other)) soldiering->SetBehindTheBase();
    if (IsBase(other)) {
        if (IsEnemyBase(entity, other))
            soldiering->ReachEnemyBase();
        else
            entity->IsInvunerable = true;
    } else if (IsRearArea(other)) {
        soldiering->ReachRearArea();
        soldiering->RetreatByPassTheBase();
    }
}

void SoldierListener::OnCollisionExited(Entity* entity, Entity* other, Manager::IEntityManager*) {
    auto* soldiering = entity->GetComponent<Soldiering>();
    if (!soldiering) return;
    if (IsBase(other) || IsRearArea(other)) soldiering->SetBehindTheBase();
    if (IsBase(other)) {
        if (IsEnemyBase(entity, other))
            soldiering->LeaveEnemyBase();
        else
            entity->IsInvunerable = false;
    }
    if (soldiering->State() == SoldierState::Retreat) {
        if (IsOwnBase(entity, other)) soldiering->RetreatByPassTheBase();
        return;
    }
    if (IsBase(other))
        if (auto* wizard = dynamic_cast<Entities::Wizard*>(entity)) wizard->StartToSpawn();
    if (IsBase(other) || IsRearArea(other))
        if (auto* faction = entity->GetComponent<FactionComponent>()) faction->SetInRearArea(false);
}

void MiningListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    auto* mining = entity->GetComponent<Mining>();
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
        case MiningState::BringGoldBack:
            if (base) mining->FoundBase();
            break;
        case MiningState::LookForMine:
            if (auto* mine = dynamic_cast<Entities::Mine*>(other)) {
                if (mine->IsTheFirstMiner(entity)) mining->FoundMine();
            } else if (IsEnemyBase(entity, other)) {
                if (auto* move = entity->GetComponent<Move>()) move->Stop();
            }
            break;
        default:
            if (base || rear) mining->LeavingRearArea();
            break;
    }
}

void MiningListener::OnCollisionExited(Entity* entity, Entity* other, Manager::IEntityManager*) {
    auto* mining = entity->GetComponent<Mining>();
    if (!mining) return;
    bool areas = IsBase(other) || IsRearArea(other);
    if (areas) mining->SetBehindTheBase();
    if (mining->State() == MiningState::Retreat) return;
    if (areas) mining->LeavingRearArea();
    if (mining->State() == MiningState::LookForMine)
        if (auto* mine = dynamic_cast<Entities::Mine*>(other))
            if (mine->IsHadChoiceBy(entity) && !mine->IsTheFirstMiner(entity)) mining->FoundMine();
}

void TowerListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    auto* towering = entity->GetComponent<Towering>();
    if (towering && towering->State() == TowerState::Retreat && IsRearArea(other)) towering->ReachRearArea();
}

void EncounterListener::OnCollisionEntered(Entity* entity, Entity* other, Host::Vector2, Manager::IEntityManager*) {
    if (SideOf(entity) == SideOf(other)) return;
    auto* dealer = entity->GetComponent<DamageDealer>();
    auto* receiver = other->GetComponent<DamageReceiver>();
    if (!dealer || !receiver || !dealer->IsAlive() || !receiver->IsAlive()) return;
    auto* mining = entity->GetComponent<Mining>();
    if (mining && (mining->FightState() == FightingState::Prepair || mining->FightState() == FightingState::Fight))
        dealer->OnCollisionEntered(receiver);
    auto* soldiering = entity->GetComponent<Soldiering>();
    if (soldiering && (soldiering->State() == SoldierState::Prepair || soldiering->State() == SoldierState::Fight))
        dealer->OnCollisionEntered(receiver);
}

}  // namespace Engine::Collision
