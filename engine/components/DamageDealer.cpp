/*
 * Turns a hit into a call on the target's DamageReceiver, passing the dealer's own entity as the
 * source; the subclasses differ in whether they damage, heal, add an effect first or deliver
 * nothing themselves. The same classes answer whether a paired target is still in reach:
 * GetRangeByState gives a squared reach for the fight stage, and IsStillInRange compares it with
 * the squared distance. Starting and stopping a fight is reported through callbacks.
 */
#include "engine/components/DamageDealer.h"

#include "engine/components/DamageReceiver.h"
#include "engine/entities/Entity.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IBattleServices.h"
#include "engine/utils/DistanceXY.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

const char* SoldierStateName(SoldierState state) {
    switch (state) {
        case SoldierState::Idle: return "Idle";
        case SoldierState::Retreat: return "Retreat";
        case SoldierState::Defense: return "Defense";
        case SoldierState::Attack: return "Attack";
        case SoldierState::Prepair: return "Prepair";
        case SoldierState::Fight: return "Fight";
        case SoldierState::Beaten: return "Beaten";
    }
    return "?";
}

void DamageDealer::AddReceiver(DamageReceiver*, float) {}

// The receiver is not compared with a current target, so a call with any pointer, null included,
// raises the callback.
void DamageDealer::RemoveReceiver(DamageReceiver*) {
    if (stopFightCallback_) stopFightCallback_();
}

// Squared to match DistancePower2, which saves a square root. Range() is virtual, so a subclass's
// extra reach is squared along with the base.
float DamageDealer::GetRangeByState(SoldierState) const { return Range() * Range(); }

bool DamageDealer::IsStillInRange(DamageReceiver* receiver, float range) const {
    if (!receiver || !receiver->IsAlive()) return false;
    // The limit itself counts as in range. Both positions are local, so the result is meaningful
    // for objects that share a parent space.
    return range >= DistanceXY::DistancePower2(receiver->transform()->localPosition(),
                                                      transform()->localPosition());
}

void MeleeDamageDealer::AddReceiver(DamageReceiver* receiver, float damage) {
    if (receiver) receiver->TakeDamage(Entity(), damage);
}

void MeleeDamageDealer::AddReceivers(const std::vector<DamageReceiver*>& receivers, float damage) {
    // Null entries are skipped by AddReceiver, so the list may contain them.
    for (DamageReceiver* r : receivers) AddReceiver(r, damage);
}

void MeleeDamageDealer::OnCollisionEntered(DamageReceiver* receiver) {
    if (startFightCallback_ && receiver) startFightCallback_(receiver->Entity());
}

float MeleeDamageDealer::GetRangeByState(SoldierState state) const {
    // distanceFromDealer_ is already squared and must not be squared again. With a Range of 1, a
    // fight begun at squared distance 2 keeps a reach of 2, while the other stages use 1.
    return state == SoldierState::Fight ? distanceFromDealer_ : Range() * Range();
}

void MagicDamageDealer::AddReceiver(DamageReceiver* receiver, float damage) {
    if (receiver) receiver->TakeDamage(Entity(), damage);
}

void MagicDamageDealer::AddReceivers(const std::vector<DamageReceiver*>& receivers, float damage) {
    for (DamageReceiver* r : receivers) AddReceiver(r, damage);
}

float CatapultDamageDealer::Range() const {
    // Summed afresh on each call, so a changed stat takes effect at once. A range of 10 with one
    // stat of 2 gives 12, and GetRangeByState then gives 144.
    float range = range_;
    for (const auto& [key, value] : rangeStats_) range += value;
    return range;
}

void CatapultDamageDealer::AddReceiver(DamageReceiver* receiver, float damage) {
    if (receiver) receiver->TakeDamage(Entity(), damage);
}

void CatapultDamageDealer::AddReceivers(const std::vector<DamageReceiver*>& receivers, float damage) {
    for (DamageReceiver* r : receivers) AddReceiver(r, damage);
}

void CastDamageDealer::AddReceiver(DamageReceiver* receiver, float damage) {
    if (!receiver) return;
    // The fall plays before the defence roll in TakeDamage, so a soldier that blocks the hit is
    // still knocked down. Other entities skip the fall and just take the hit.
    if (auto* soldier = dynamic_cast<Entities::Soldier*>(receiver->Entity())) soldier->AnimationFall();
    receiver->TakeDamage(Entity(), damage);
}

void HealerDamageDealer::AddReceiver(DamageReceiver* receiver, float damage) {
    if (receiver) receiver->GiveHealth(Entity(), damage);
}

void InstantDamageDealer::AddReceiver(DamageReceiver* receiver, float damage) {
    // A null receiver leaves the projectile alive, since KillMe is not reached.
    if (!receiver) return;
    auto* target = receiver->Entity();
    Manager::IBattleServices::Current().PlaySound(
        Manager::Audio::HitByArrow, target ? target->Type() : Entities::EntityType::Unknown, receiver->transform());
    // A fake projectile still makes its sound and is removed, but deals no damage.
    if (!isFake_) receiver->TakeDamage(Entity(), damage);
    KillMe();
}

HOST_REGISTER_COMPONENT(DamageDealer, "DamageDealer");
HOST_REGISTER_COMPONENT(MeleeDamageDealer, "MeleeDamageDealer");
HOST_REGISTER_COMPONENT(MagicDamageDealer, "MagicDamageDealer");
HOST_REGISTER_COMPONENT(CatapultDamageDealer, "CatapultDamageDealer");
HOST_REGISTER_COMPONENT(CastDamageDealer, "CastDamageDealer");
HOST_REGISTER_COMPONENT(HealerDamageDealer, "HealerDamageDealer");
HOST_REGISTER_COMPONENT(InstantDamageDealer, "InstantDamageDealer");
HOST_REGISTER_COMPONENT(RangeDamageDealer, "RangeDamageDealer");

}  // namespace Engine::Components
