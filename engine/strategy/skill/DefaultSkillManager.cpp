/*
 * Flattens the skill tables into two maps of effects, one per side and keyed by target unit type,
 * and writes those effects onto units. The constructor picks the tables; the setup methods then
 * combine each skill element with a level, from the level plan's points for the enemy and from the
 * stored levels for the player. Apply looks up a unit's type and passes its entries to
 * ApplyEffect, which changes the matching component. Several effects build on the current value,
 * so applying a list twice to one unit stacks them.
 */
#include "engine/strategy/skill/DefaultSkillManager.h"

#include <algorithm>
#include <iterator>

#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/GoldSpawnable.h"
#include "engine/components/Health.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/entities/Entity.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/ILevelManager.h"
#include "engine/manager/IPreloadManager.h"
#include "engine/manager/IRecord.h"
#include "engine/strategy/skill/SkillConfigData.h"
#include "engine/strategy/weapon/IWeapon.h"
#include "host/core/GameObject.h"

namespace Engine::Strategy::Skill {

using Components::FactionType;
using Entities::EntityType;

namespace {

// The first matching test wins, and the basic table serves when none does. The record is read only
// while the manager is constructed, so a later change of empire needs a new manager.
const SkillConfig& SelectedTable(const SkillConfigData& data) {
    const Manager::IRecord& record = Manager::IRecord::Current();
    if (record.IsRoman()) return data.SkillConfigRoman();
    if (record.IsViking()) return data.SkillConfigViking();
    if (record.IsJapan()) return data.SkillConfigJapan();
    if (record.IsEgypt()) return data.SkillConfigEgypt();
    if (record.IsMongolia()) return data.SkillConfigMongolia();
    return data.SkillConfigBasic();
}

// f + f x A / 100 x L, in the float steps the factors are kept in.
float Raised(float factor, int32_t amount, int32_t level) {
    // The amount becomes a float before the division, so small percentages are not cut to 0. A
    // factor of 1 with amount 10 at level 3 gives 1.3; a second such effect compounds to 1.69.
    // Level 0 changes nothing.
    return factor + factor * static_cast<float>(amount) / 100.0f * static_cast<float>(level);
}

}  // namespace

DefaultSkillManager::DefaultSkillManager(const Manager::IPreloadManager& config)
    : _skillConfig(&SelectedTable(config.SkillConfigData())),
      _mercenarySkillConfig(&config.SkillConfigData().MercenarySkillConfig()) {}

DefaultSkillManager::DefaultSkillManager(Manager::IEntityManager* entityManager,
                                         const Manager::IPreloadManager& config)
    : DefaultSkillManager(config) {
    // The delegated constructor has already set both table pointers, which the setup reads through
    // GetEntitySkill.
    SetupSkillListForCurrentLevel(entityManager);
}

// Each list is cleared before it is filled, so repeated calls don't pile up entries. Units that
// already had their effects applied are not touched.
void DefaultSkillManager::SetupSkillListForCurrentLevel(Manager::IEntityManager* entityManager) {
    SetupEnemySkillList(entityManager);
    SetupAllySkillList();
}

// The tables are not merged: if both have the type, the empire's entry hides the mercenaries' one.
// There is no side parameter, so enemy units draw on the player's selected table too.
const EntitySkill* DefaultSkillManager::GetEntitySkill(EntityType type) const {
    if (const EntitySkill* own = _skillConfig->Find(type)) return own;
    return _mercenarySkillConfig->Find(type);
}

EntityType DefaultSkillManager::EnemySkillSlotType(size_t slot, bool playerIsRoman) {
    static constexpr EntityType kSlots[] = {EntityType::Miner,  EntityType::Sword, EntityType::Archer,
                                            EntityType::Spear,  EntityType::Wizard, EntityType::Giant,
                                            EntityType::Statue};
    if (slot >= std::size(kSlots)) return EntityType::Unknown;
    // Only this slot depends on the player's empire; the bounds check above has to come before the
    // array is indexed.
    if (slot == 5 && playerIsRoman) return EntityType::Catapult;
    return kSlots[slot];
}

// Each slot holds one number of points, shared out over the skills of that slot's unit type.
void DefaultSkillManager::SetupEnemySkillList(Manager::IEntityManager* entityManager) {
    enemySkillList_.clear();
    Manager::ILevelManager* level = entityManager ? entityManager->LevelManager() : nullptr;
    if (!level) return;
    const std::vector<int32_t>& points = level->GetEnemyStrategy(0).Skills();
    const bool roman = Manager::IRecord::Current().IsRoman();
    for (size_t i = 0; i < points.size(); ++i) {
        const EntityType type = EnemySkillSlotType(i, roman);
        const EntitySkill* skills = type == EntityType::Unknown ? nullptr : GetEntitySkill(type);
        // Skipping a type without skills also keeps n from being 0 in the division below.
        if (!skills || skills->Skills().empty()) continue;
        const int32_t n = static_cast<int32_t>(skills->Skills().size());
        // Negative points count as 0.
        const int32_t p = std::max(points[i], 0);
        // An even split with the remainder going to the first skills: 7 points over 3 skills give
        // q 2 and r 1, so levels 3, 2 and 2.
        const int32_t q = p / n, r = p % n;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t levelOfSkill = j < r ? q + 1 : q;
            // Entries are filed under the element's target, not the slot's type, so a Miner skill
            // aimed at "Sword" lands in the Sword list. Elements at level 0 are stored too.
            for (const ElementSkill& element : skills->Skills()[j].elements)
                enemySkillList_[EntitySkill::TargetType(element.target, type)].push_back(
                    {ConvertToIDSkill(element.id), levelOfSkill, element.amount});
        }
    }
}

void DefaultSkillManager::SetupAllySkillList() {
    AllySkillList_.clear();
    for (const auto& [type, levels] : Manager::IBattleServices::Current().GetSkills()) {
        const EntitySkill* skills = GetEntitySkill(type);
        if (!skills) continue;
        for (size_t i = 0; i < skills->Skills().size(); ++i) {
            // A skill beyond the stored levels takes the first stored one, or 0 if there are none:
            // levels {4, 2} for three skills give 4, 2 and 4.
            const int32_t level = i < levels.size() ? levels[i] : (levels.empty() ? 0 : levels.front());
            for (const ElementSkill& element : skills->Skills()[i].elements)
                AllySkillList_[EntitySkill::TargetType(element.target, type)].push_back(
                    {ConvertToIDSkill(element.id), level, element.amount});
        }
    }
}

void DefaultSkillManager::ApplyEnemySkill(Entities::Entity* entity) { Apply(entity, enemySkillList_); }

void DefaultSkillManager::ApplyAllySkill(Entities::Entity* entity) { Apply(entity, AllySkillList_); }

void DefaultSkillManager::Apply(Entities::Entity* entity, const SkillList& list) {
    if (!entity) return;
    auto it = list.find(entity->Type());
    if (it == list.end()) return;
    // List order matters where effects overwrite: of two Range entries for one type the later
    // stands, while two Health entries add up.
    for (const SkillElement& element : it->second) ApplyEffect(entity, element);
}

// The entity must not be null; Apply checks that, other callers have to do it themselves.
void DefaultSkillManager::ApplyEffect(Entities::Entity* entity, const SkillElement& element) {
    Host::GameObject* object = entity->gameObject();
    // Level times amount per level, so level 3 at 20 gives 60. The flat effects use it; the two
    // speed effects pass level and amount to Raised instead.
    const int32_t total = element.Value * element.Amount;
    switch (element.Id) {
        case IDSkill::Health:
            if (auto* health = object->GetComponent<Components::Health>())
                health->SetMaxHealth(health->MaxHealth() + static_cast<float>(total));
            break;
        case IDSkill::Gold:
            if (auto* gold = object->GetComponent<Components::GoldSpawnable>()) {
                // The amount is set before spawning begins, so that the spawner starts with it in
                // place.
                gold->SetSkillAmount(total);
                if (auto* spawner = gold->Spawner()) spawner->BeginSpawn();
            }
            break;
        case IDSkill::Damage:
            if (auto* shootable = object->GetComponent<Components::Shootable>())
                shootable->SetSkillDamage(static_cast<float>(total));
            break;
        case IDSkill::Defense:
            if (auto* shootable = object->GetComponent<Components::Shootable>()) shootable->SetSkillDefense(total);
            break;
        case IDSkill::Range:
            // Only a catapult's dealer takes this effect. Its "skill" entry is replaced, not added
            // to.
            if (auto* dealer = object->GetComponent<Components::CatapultDamageDealer>())
                dealer->RangeStats()["skill"] = static_cast<float>(total);
            break;
        case IDSkill::Bag:
            if (auto* mining = object->GetComponent<Components::Mining>())
                mining->SetBagGolds(mining->BagGolds() + total);
            break;
        case IDSkill::SpeedAttack:
            // A miner's attack speed is its digging speed; other units take the effect on their
            // Shootable.
            if (entity->Type() == EntityType::Miner) {
                if (auto* mining = object->GetComponent<Components::Mining>())
                    mining->SetSkillDig(Raised(mining->SkillDig(), element.Amount, element.Value));
            } else if (auto* shootable = object->GetComponent<Components::Shootable>()) {
                shootable->SetSkillSpeed(Raised(shootable->SkillSpeed(), element.Amount, element.Value));
            }
            break;
        case IDSkill::SpeedMove:
            if (auto* move = object->GetComponent<Components::Move>())
                move->SetSkillSpeed(Raised(move->SkillSpeed(), element.Amount, element.Value));
            break;
        case IDSkill::Minion:
            // The minion limit belongs to the Wizard entity class and not to a component, hence
            // the cast.
            if (auto* wizard = dynamic_cast<Entities::Wizard*>(entity))
                wizard->SetMaxMinion(wizard->MaxMinion() + total);
            break;
        // These change nothing on a unit, but their levels still count in GetTotalSkill.
        case IDSkill::SpeedBuy:
        case IDSkill::CampSize:
        case IDSkill::Unknown:
            break;
    }
}

// Adds up levels without their amounts, once per element: a level 3 skill with two elements aimed
// at this type counts as 6. Any faction but Ally reads the enemy list.
int32_t DefaultSkillManager::GetTotalSkill(Entities::Entity* entity, FactionType factionType) const {
    if (!entity) return 0;
    const SkillList& list = factionType == FactionType::Ally ? AllySkillList_ : enemySkillList_;
    auto it = list.find(entity->Type());
    if (it == list.end()) return 0;
    int32_t total = 0;
    for (const SkillElement& element : it->second) total += element.Value;
    return total;
}

}  // namespace Engine::Strategy::Skill
