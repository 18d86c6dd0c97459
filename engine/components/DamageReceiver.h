#pragma once

#include <functional>

#include "engine/components/EntityComponent.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Components {

class FactionComponent;
class Shootable;

/// The entry point of every hit and heal on an entity: rolls the defence (1..100 against the
/// sibling Shootable's defence, from Host::Random::Default()) and hands an undefended hit to the
/// owner's callback. The owner (the unit class) sets the callbacks; they stay until replaced.
/// Damage that is negative, not a number or infinite is refused with a log line.
class DamageReceiver : public EntityComponent {
public:
    using DamageCallback = std::function<void(Entities::Entity* dealer, float amount)>;

    /// A hit from `dealer`; nothing when the dealer is missing or dead.
    void TakeDamage(Entities::Entity* dealer, float damage);
    /// A heal from `dealer` (no roll); nothing when the healer is missing or dead.
    void GiveHealth(Entities::Entity* dealer, float amount);
    /// Damage the other client computed (online battles).
    void TakeDameFromServer(float amount);

    void SetOnTakeDamage(DamageCallback callback) { takeDamageCallback_ = std::move(callback); }
    void SetOnGiveHealth(DamageCallback callback) { giveHealthCallback_ = std::move(callback); }
    void SetOnDefense(std::function<void()> callback) { defenseCallback_ = std::move(callback); }
    void SetOnTakeDamageFromServer(std::function<void(float)> callback) {
        takeDamageFromServerCallback_ = std::move(callback);
    }

    /// True when the sibling FactionComponent says the entity is behind its base.
    bool IsBehindTheBase() const;

protected:
    void Awake() override;

private:
    bool Accept(float amount, const char* what);
    Shootable* GetShootable() const;

    DamageCallback takeDamageCallback_;
    DamageCallback giveHealthCallback_;
    std::function<void()> defenseCallback_;
    std::function<void(float)> takeDamageFromServerCallback_;
    // Siblings, found when the object is created (or on first use for components added later).
    mutable Host::Ref<Host::Object> shootable_;
    mutable Host::Ref<Host::Object> faction_;
    bool rejectedLogged_ = false;
};

}  // namespace Engine::Components
