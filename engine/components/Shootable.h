#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/components/EntityComponent.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/EntityType.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"

namespace Engine::Entities {
class Entity;
}
namespace Engine::Manager {
class IControlManager;
}
namespace Engine::Strategy::Weapon {
class IWeapon;
}

namespace Engine::Components {

class Move;

/// A unit's attack and defence statistics and its weapon. Rolls each attack's damage (from
/// Host::Random::Default()), sums the defence chance, polls its side's boosters every fixed step and
/// advances the weapon by the step times the skill and booster speed factors. Owns the weapon.
/// Needs an Updater on its object when it is created (it registers its begin and per-step work
/// there).
class Shootable : public EntityComponent {
public:
    static void Reflect(Host::Fields<Shootable>& fields);

    Shootable& SetWeapon(std::shared_ptr<Strategy::Weapon::IWeapon> weapon);
    Shootable& SetShootPosition(std::function<Host::Vector3()> callback);
    /// The muzzle position, or the zero vector without a callback.
    Host::Vector3 ShootPositions() const;

    Strategy::Weapon::IWeapon* Weapon() const { return weapon_.get(); }
    const std::shared_ptr<Strategy::Weapon::IWeapon>& WeaponPtr() const { return weapon_; }
    Entities::Entity* EnemyTarget() const;
    void SetEnemyTarget(Entities::Entity* target);

    /// Seconds between attacks.
    float Speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }
    /// Damage range: element 0 the minimum, element 1 the maximum.
    const std::vector<float>& Amount() const { return amount_; }
    void SetAmount(std::vector<float> amount) { amount_ = std::move(amount); }
    float ChargeAmount() const { return chargeAmount_; }
    void SetChargeAmount(float value) { chargeAmount_ = value; }
    int32_t DefensePercent() const { return defensePercent_; }
    void SetDefensePercent(int32_t value) { defensePercent_ = value; }
    float SkillSpeed() const { return skillSpeed_; }
    void SetSkillSpeed(float value) { skillSpeed_ = value; }
    float BoostSpeed() const { return boostSpeed_; }
    void SetBoostSpeed(float value) { boostSpeed_ = value; }
    float SkillDamage() const { return skillDamage_; }
    void SetSkillDamage(float value) { skillDamage_ = value; }
    float BoostDamage() const { return boostDamage_; }
    void SetBoostDamage(float value) { boostDamage_ = value; }
    /// Further flat damage by source ("phalanx-1", ...).
    std::map<std::string, float>& DamageStats() { return damageStats_; }
    int32_t SkillDefense() const { return skillDefense_; }
    void SetSkillDefense(int32_t value) { skillDefense_ = value; }
    int32_t BoostDefense() const { return boostDefense_; }
    void SetBoostDefense(int32_t value) { boostDefense_ = value; }
    /// Further defence by source.
    std::map<std::string, int32_t>& DefenseStats() { return defenseStats_; }
    bool BoosterSpeedEnable() const { return boosterSpeedEnable_; }
    bool BoosterDamageEnable() const { return boosterDamageEnable_; }
    bool BoosterDefenseEnable() const { return boosterDefenseEnable_; }
    bool BoosterLaserEnable() const { return boosterLaserEnable_; }

    /// The damage of one attack: a roll in the range plus skill and carry-over bonus, times the
    /// damage booster; times the enemy factor for the Enemy side, plus the formation stats and the
    /// custom damage for any other.
    virtual float GetDamage();
    /// The charged damage (booster times charge, skill and bonus).
    float GetDamageCharge() const;
    /// The defence chance in percent; 0 while the unit walks.
    int32_t GetDefense() const;
    /// The side of the sibling FactionComponent.
    FactionType GetFaction() const;
    void SetCustomDamage(float value) { customDamage_ = value; }

    /// The booster checks, in this order, then the japanese speed rule; run every fixed step.
    void CheckApplyBooster();
    void CheckBoosterSpeedAttack();
    void CheckBoosterDamager();
    void CheckBoosterDefense();
    void CheckBoosterLaser();
    void CheckSamuraiSkill();
    void ShowBoosterEffect();
    void StopBoosterEffect();

    /// Resolves the side, its control manager and the Move (the entity's begin).
    void Init();
    /// One fixed step: boosters, then the weapon.
    void Step(float delta);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Set-up by the unit.
    std::function<Host::Vector3()> shootPositionCallback_;
    std::shared_ptr<Strategy::Weapon::IWeapon> weapon_;
    Host::Ref<Host::Object> enemyTarget_;
    // Statistics.
    float speed_ = 0;
    std::vector<float> amount_;
    float chargeAmount_ = 0;
    int32_t defensePercent_ = 0;
    float skillSpeed_ = 1, boostSpeed_ = 1;
    float skillDamage_ = 0, boostDamage_ = 1;
    std::map<std::string, float> damageStats_;
    int32_t skillDefense_ = 0, boostDefense_ = 0;
    std::map<std::string, int32_t> defenseStats_;
    float customDamage_ = 0;
    // Found when the entity begins.
    Manager::IControlManager* controlManager_ = nullptr;
    FactionType factionType_ = FactionType::Unknown;
    Host::Ref<Host::Object> move_;
    // Boosters applied now.
    bool boosterSpeedEnable_ = false, boosterDamageEnable_ = false, boosterDefenseEnable_ = false,
         boosterLaserEnable_ = false;
    bool shortAmountLogged_ = false;
    // The control manager's booster version and the unit type the checks last ran with: the
    // checks only act on a change, so they are skipped while both stay the same.
    uint64_t checkedBoosterVersion_ = 0;
    Entities::EntityType checkedType_ = Entities::EntityType::Unknown;
};

}  // namespace Engine::Components
