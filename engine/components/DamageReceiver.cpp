/*
 * Filters each hit or heal before the owner hears of it: the source must be alive, the amount must
 * be a finite number of at least zero, and a hit may then be blocked by a defence roll. What
 * passes goes to the matching callback; no health is stored or changed here. Unset callbacks are
 * skipped.
 */
#include "engine/components/DamageReceiver.h"

#include <cmath>

#include "engine/components/FactionComponent.h"
#include "engine/components/Shootable.h"
#include "engine/entities/Entity.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void DamageReceiver::Awake() {
    shootable_ = GetComponent<Shootable>();
    faction_ = GetComponent<FactionComponent>();
}

Shootable* DamageReceiver::GetShootable() const {
    // Looks again while the handle is empty, so a Shootable added after Awake is still found.
    if (!shootable_) shootable_ = GetComponent<Shootable>();
    return static_cast<Shootable*>(shootable_.Get());
}

bool DamageReceiver::IsBehindTheBase() const {
    if (!faction_) faction_ = GetComponent<FactionComponent>();
    auto* faction = static_cast<FactionComponent*>(faction_.Get());
    return faction && faction->IsBehindTheBase();
}

bool DamageReceiver::Accept(float amount, const char* what) {
    if (std::isfinite(amount) && amount >= 0) return true;
    // Only the first refusal of this receiver is logged, so a bad value repeated every step does
    // not flood the log.
    if (!rejectedLogged_) {
        rejectedLogged_ = true;
        Host::Log::Warningf("[DamageReceiver] {}: {} of {} refused", name(), what, amount);
    }
    return false;
}

void DamageReceiver::TakeDamage(Entities::Entity* dealer, float damage) {
    if (!dealer || !dealer->IsAlive()) return;
    if (!Accept(damage, "damage")) return;
    if (auto* shootable = GetShootable()) {
        int roll = Host::Random::Default().Range(1, 101);
        // The roll is 1 to 100, so a defence of 30 blocks on 1 to 30, 0 never blocks and 100
        // always does. Without a Shootable no random number is drawn.
        if (roll <= shootable->GetDefense()) {
            if (defenseCallback_) defenseCallback_();
            return;
        }
    }
    if (takeDamageCallback_) takeDamageCallback_(dealer, damage);
}

void DamageReceiver::GiveHealth(Entities::Entity* dealer, float amount) {
    if (!dealer || !dealer->IsAlive()) return;
    if (!Accept(amount, "heal")) return;
    if (giveHealthCallback_) giveHealthCallback_(dealer, amount);
}

void DamageReceiver::TakeDameFromServer(float amount) {
    // No dealer check and no defence roll apply here.
    if (!Accept(amount, "damage from the other client")) return;
    if (takeDamageFromServerCallback_) takeDamageFromServerCallback_(amount);
}

HOST_REGISTER_COMPONENT(DamageReceiver, "DamageReceiver");

}  // namespace Engine::Components
