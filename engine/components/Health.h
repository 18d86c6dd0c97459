#pragma once

#include "engine/components/EntityComponent.h"
#include "host/scene/Fields.h"

namespace Engine::Components {

/// The maximum health and the damage taken. Only the readings the battle's bookkeeping needs live
/// here so far; hits, healing and the bar come with the damage pipeline.
class Health : public EntityComponent {
public:
    static void Reflect(Host::Fields<Health>& fields);

    float MaxHealth() const { return maxValue_; }
    void SetMaxHealth(float value) { maxValue_ = value; }
    float TakenDamage() const { return takenDamage_; }
    void SetTakenDamage(float value) { takenDamage_ = value; }
    /// Maximum less damage taken; negative after an overkill.
    float CurrentHealth() const { return maxValue_ - takenDamage_; }
    bool IsFull() const { return takenDamage_ <= 0; }

private:
    float maxValue_ = 0;
    float takenDamage_ = 0;
};

}  // namespace Engine::Components
