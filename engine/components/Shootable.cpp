/*
 * Turns a unit's statistics, skills and boosters into attack damage, defence chance and weapon
 * speed. Awake hooks Init and Step into the sibling Updater. Init finds the side and the control
 * manager whose boosters apply; Step polls those boosters before it advances the weapon, so a
 * change counts in the same step. The booster checks write the factors that the damage and defence
 * getters read later, and their enable flags make them act on a switch, not while a booster merely
 * stays on.
 */
#include "engine/components/Shootable.h"

#include "engine/components/Move.h"
#include "engine/components/PointComponent.h"
#include "engine/components/Updater.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IControlManager.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IRecord.h"
#include "engine/strategy/weapon/IWeapon.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

using Manager::IDBooster;

void Shootable::Reflect(Host::Fields<Shootable>& f) {
    f.Field("Amount", &Shootable::amount_)
        .Field("Speed", &Shootable::speed_)
        .Field("ChargeAmount", &Shootable::chargeAmount_)
        .Field("DefensePercent", &Shootable::defensePercent_);
}

void Shootable::Awake() {
    auto* updater = GetComponent<Updater>();
    // Without an Updater nothing is registered here, so neither the begin nor the step work is
    // scheduled.
    if (!updater) return;
    Host::Ref<Shootable> self(this);
    updater->OnBegin([self] {
        if (auto* s = self.Get()) s->Init();
    });
    updater->OnUpdate<&Shootable::Step>(this);
}

void Shootable::OnDestroy() {
    // The step was registered with a bare this, so it has to be taken out before the component
    // goes away.
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    EntityComponent::OnDestroy();
}

void Shootable::Init() {
    factionType_ = GetFaction();
    move_ = GetComponent<Move>();
    controlManager_ = nullptr;
    // Zero forces the first CheckApplyBooster to run the checks, whatever version the manager
    // reports.
    checkedBoosterVersion_ = 0;
    // A side other than Ally, Unknown included, takes the enemy's manager. With no entity manager
    // the pointer stays null and the booster checks are skipped.
    if (auto* manager = EntityManager())
        controlManager_ = factionType_ == FactionType::Ally ? manager->ControlManager() : manager->EnemyControlManager();
}

Shootable& Shootable::SetWeapon(std::shared_ptr<Strategy::Weapon::IWeapon> weapon) {
    weapon_ = std::move(weapon);
    return *this;
}

Shootable& Shootable::SetShootPosition(std::function<Host::Vector3()> callback) {
    shootPositionCallback_ = std::move(callback);
    return *this;
}

Host::Vector3 Shootable::ShootPositions() const {
    return shootPositionCallback_ ? shootPositionCallback_() : Host::Vector3::Zero();
}

Entities::Entity* Shootable::EnemyTarget() const { return static_cast<Entities::Entity*>(enemyTarget_.Get()); }
void Shootable::SetEnemyTarget(Entities::Entity* target) { enemyTarget_ = target; }

FactionType Shootable::GetFaction() const {
    auto* faction = GetComponent<FactionComponent>();
    return faction ? faction->Faction() : FactionType::Unknown;
}

float Shootable::GetDamage() {
    const auto& services = Manager::IBattleServices::Current();
    float bonus = static_cast<float>(services.BonusDamage());
    float roll = 0;
    if (amount_.size() >= 2) {
        roll = Host::Random::Default().Range(amount_[0], amount_[1]);
    } else {
        // A short damage range from the balance data: use what there is rather than read past it.
        if (!amount_.empty()) roll = amount_[0];
        // Warns once per component. An empty range rolls 0 and a single value is used as it is.
        if (!shortAmountLogged_) {
            shortAmountLogged_ = true;
            Host::Log::Warningf("[Shootable] {}: damage range of {} values, expected 2", name(), amount_.size());
        }
    }
    // The booster scales the roll, skill and bonus together, but not the flat stats added below:
    // (10 + 2 + 1) * 2 is 26, and a stat of 5 makes it 31. The Enemy side returns before those
    // stats are reached.
    float damage = boostDamage_ * (roll + skillDamage_ + bonus);
    if (factionType_ == FactionType::Enemy) return damage * services.GetEnemyPowerBooster();
    for (const auto& [key, value] : damageStats_) damage += value;
    return damage + customDamage_;
}

float Shootable::GetDamageCharge() const {
    float bonus = static_cast<float>(Manager::IBattleServices::Current().BonusDamage());
    // No roll and no side factor: charge 20, skill 2, bonus 1 and booster 2 give 46 for either
    // side.
    return boostDamage_ * (chargeAmount_ + skillDamage_ + bonus);
}

int32_t Shootable::GetDefense() const {
    // A missing Move counts as standing, so a unit without one keeps its defence; the same holds
    // before Init has looked it up.
    if (auto* move = static_cast<Move*>(move_.Get()); move && !move->IsStanding()) return 0;
    int32_t defense = defensePercent_ + skillDefense_ + boostDefense_;
    for (const auto& [key, value] : defenseStats_) defense += value;
    return defense;
}

void Shootable::Step(float delta) {
    CheckApplyBooster();
    // The factors stretch time for the weapon: a delta of 0.02 with skill 1.5 and booster 2
    // advances it by 0.06, three times as fast.
    if (weapon_) weapon_->Update(delta * skillSpeed_ * boostSpeed_);
}

void Shootable::CheckApplyBooster() {
    auto* e = Entity();
    if (controlManager_ && e) {
        uint64_t version = controlManager_->BoosterVersion();
        // The checks act only when a booster turned on or off since they last ran.
        if (version == 0 || version != checkedBoosterVersion_ || e->Type() != checkedType_) {
            checkedBoosterVersion_ = version;
            checkedType_ = e->Type();
            CheckBoosterSpeedAttack();
            CheckBoosterDamager();
            CheckBoosterDefense();
            CheckBoosterLaser();
        }
    }
    // Stands outside the version test and needs no control manager. It comes last because it
    // overwrites boostSpeed_ outright on every step, with 2 while the unit is undying and 1
    // otherwise.
    if (Manager::IRecord::Current().IsJapan()) CheckSamuraiSkill();
}

void Shootable::CheckBoosterSpeedAttack() {
    auto type = Entity()->Type();
    bool on = controlManager_->IsBoosterEnable(type, IDBooster::SpeedAttack);
    if (on && !boosterSpeedEnable_) {
        boosterSpeedEnable_ = true;
        // The amount is read at the switch on and then held until the booster goes off.
        boostSpeed_ = static_cast<float>(controlManager_->GetBoosterAmount(type, IDBooster::SpeedAttack));
        ShowBoosterEffect();
    } else if (!on && boosterSpeedEnable_) {
        boosterSpeedEnable_ = false;
        boostSpeed_ = 1;
        StopBoosterEffect();
    }
}

void Shootable::CheckBoosterDamager() {
    auto type = Entity()->Type();
    bool on = controlManager_->IsBoosterEnable(type, IDBooster::Damage);
    if (on && !boosterDamageEnable_) {
        boosterDamageEnable_ = true;
        boostDamage_ = static_cast<float>(controlManager_->GetBoosterAmount(type, IDBooster::Damage));
    } else if (!on && boosterDamageEnable_) {
        boosterDamageEnable_ = false;
        boostDamage_ = 1;
    }
}

void Shootable::CheckBoosterDefense() {
    auto type = Entity()->Type();
    bool on = controlManager_->IsBoosterEnable(type, IDBooster::Defense);
    if (on && !boosterDefenseEnable_) {
        boosterDefenseEnable_ = true;
        // GetDefense adds this value instead of multiplying by it, so its neutral value is 0 where
        // the speed and damage factors return to 1.
        boostDefense_ = controlManager_->GetBoosterAmount(type, IDBooster::Defense);
        ShowBoosterEffect();
    } else if (!on && boosterDefenseEnable_) {
        boosterDefenseEnable_ = false;
        boostDefense_ = 0;
        StopBoosterEffect();
    }
}

void Shootable::CheckBoosterLaser() {
    bool on = controlManager_->IsBoosterEnable(Entity()->Type(), IDBooster::LaserAttack);
    if (on && !boosterLaserEnable_) {
        boosterLaserEnable_ = true;
        // The laser changes no statistic: it starts the weapon's shooting without a target and
        // ends it at the switch off.
        if (weapon_) weapon_->BeginShoot(nullptr);
    } else if (!on && boosterLaserEnable_) {
        boosterLaserEnable_ = false;
        if (weapon_) weapon_->EndShoot();
    }
}

void Shootable::CheckSamuraiSkill() {
    auto* e = Entity();
    boostSpeed_ = e && e->isUndying ? 2.0f : 1.0f;
}

void Shootable::ShowBoosterEffect() {
    if (auto* effect = GetComponent<HasBoosterEffect>()) effect->ShowBoosterEffect();
}

void Shootable::StopBoosterEffect() {
    if (auto* effect = GetComponent<HasBoosterEffect>()) effect->StopBoosterEffect();
}

HOST_REGISTER_COMPONENT(Shootable, "Shootable");

}  // namespace Engine::Components
