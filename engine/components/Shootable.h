#pragma once

#include <vector>

#include "engine/components/EntityComponent.h"
#include "host/scene/Fields.h"

namespace Engine::Components {

/// A unit's attack statistics. Holds the values the match points read; rolling damage and the
/// weapon come with the damage pipeline.
class Shootable : public EntityComponent {
public:
    static void Reflect(Host::Fields<Shootable>& fields);

    /// Damage range: element 0 the minimum, the last the maximum.
    const std::vector<float>& Amount() const { return amount_; }
    void SetAmount(std::vector<float> amount) { amount_ = std::move(amount); }
    float SkillDamage() const { return skillDamage_; }
    void SetSkillDamage(float value) { skillDamage_ = value; }
    float BoostDamage() const { return boostDamage_; }
    void SetBoostDamage(float value) { boostDamage_ = value; }
    /// The damage of the current attack; the maximum until rolling arrives with the damage pipeline.
    virtual float GetDamage();

private:
    std::vector<float> amount_;
    float skillDamage_ = 0;
    float boostDamage_ = 1;
};

}  // namespace Engine::Components
