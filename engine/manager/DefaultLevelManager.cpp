/*
 * Keeps the match state of a battle and turns requests into calls of the view's callbacks.
 * UpdateProcess rebuilds the point sums and head counts from the living units, and the getters
 * return what the last walk left behind. Enemy soldiers are created through a callback and also
 * tallied by type in the first EnemyControl found, from which RemoveEnemy takes them out again.
 * The callbacks are optional, so each is tested before it is called.
 */
#include "engine/manager/DefaultLevelManager.h"

#include "engine/utils/Prefetch.h"

#include <algorithm>
#include <optional>

#include "engine/components/Health.h"
#include "engine/components/PointComponent.h"
#include "engine/entities/EnemyControl.h"
#include "engine/entities/Statue.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IPreloadManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"

namespace Engine::Manager {

using Components::FactionType;
using Entities::EntityType;

DefaultLevelManager::DefaultLevelManager(IEntityManager* entityManager, const IPreloadManager& preloadManager,
                                         LevelCallback levelCallback, int32_t level)
    : entityManager_(entityManager),
      levelCallback_(std::move(levelCallback)),
      currentLevel_(level),
      enemyConfig_(preloadManager.EnemyConfig()) {}

const Strategy::Level::EnemyStrategy& DefaultLevelManager::GetEnemyStrategy(int32_t level) const {
    // Static, so the reference returned for an empty list stays valid after the call.
    static const Strategy::Level::EnemyStrategy none;
    // Level 0 asks for the current level. Levels count from 1: level 3 reads plans[2], or plans[1]
    // when there are only two plans.
    if (level == 0) level = currentLevel_;
    const auto& plans = enemyConfig_.LevelEnenyStrategys();
    // The plans come from remote configuration: a short list must not end the battle.
    if (plans.empty()) {
        if (!warned_) Host::Log::Error("[DefaultLevelManager] \"enemy_strategy\" levels: no plan; the enemy has none");
        warned_ = true;
        return none;
    }
    // Without the max, a level of 0 or below would become a huge size_t; with it, such a level
    // reads plans[0].
    size_t index = static_cast<size_t>(std::max(level, 1) - 1);
    if (index >= plans.size()) {
        if (!warned_)
            Host::Log::Warningf("[DefaultLevelManager] \"enemy_strategy\" levels: no plan for level {}; using the "
                                "last of {}",
                                level, plans.size());
        warned_ = true;
        index = plans.size() - 1;
    }
    return plans[index];
}

// Returns a fraction, not a value out of 100: 50 health of 200 gives 0.25. The first statue of the
// side decides the result, and a side without a statue gives 0.
float DefaultLevelManager::GetStatuePercentHealth(FactionType faction) const {
    for (auto* statue : entityManager_->FindEntities<Entities::Statue>()) {
        auto* f = statue->GetComponent<Components::FactionComponent>();
        if (!f || f->Faction() != faction) continue;
        auto* health = statue->GetComponent<Components::Health>();
        // Written as a negated comparison so that a NaN maximum also ends here, as does 0, before
        // the division.
        if (!health || !(health->MaxHealth() > 0)) return 0;
        return health->CurrentHealth() / health->MaxHealth();
    }
    return 0;
}

void DefaultLevelManager::UpdateProcess() {
    // The match-point and formation passes share one walk over the points: each unit's side and
    // state are read once. Each pass still stops where it would alone.
    matchPoint_ = {};
    // The totals restart at zero on each walk, but inEnemyArea_ and inFormation_ do not: they keep
    // their last value when the walk meets no living ally.
    populationCount_ = {};
    bool matchDone = false, formationDone = false;
    Host::Transform* center = entityManager_->CenterPoint();
    std::optional<float> centerX;
    // Each unit's step mostly waits on memory: the points and then what they read are fetched a
    // few units ahead.
    constexpr size_t kObjectsAhead = 8, kSiblingsAhead = 4;
    auto points = entityManager_->FindComponents<Components::PointComponent>();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kObjectsAhead < n) Utils::PrefetchObject(points[i + kObjectsAhead]);
        // This call goes through the pointer and so touches the object, which was requested four
        // steps earlier by the line above.
        if (i + kSiblingsAhead < n) points[i + kSiblingsAhead]->Prefetch();
        Components::PointComponent* point = points[i];
        if (point->IsDestroying() || !point->IsAlive()) continue;
        FactionType side = point->GetFactionType();
        // Once this pass reports true, later units are no longer added, so the sums and counts
        // then cover just the units up to the one that stopped it.
        if (!matchDone) matchDone = CountMatchPoint(point, side, center, centerX);
        if (!formationDone) formationDone = CheckFormation(point, side);
        if (matchDone && formationDone) break;
    }
}

// Adds the unit to its side's totals first and tests its place second, so the ally that stops the
// pass is still counted. With the centre at x = 0, an ally at 9.9 clears the flag and the pass
// goes on, while one at 10 sets it and ends the pass.
bool DefaultLevelManager::CountMatchPoint(Components::PointComponent* point, FactionType side,
                                          Host::Transform* center, std::optional<float>& centerX) {
    if (side == FactionType::Enemy) {
        matchPoint_.EnemyPoints += static_cast<float>(point->GetPoint());
        populationCount_.EnemyCount += 1;
    } else if (side == FactionType::Ally) {
        matchPoint_.AllyPoints += static_cast<float>(point->GetPoint());
        populationCount_.AllyCount += 1;
        // The place is only asked for once the attack started (the centre stays put during the walk).
        if (startAttack_) {
            // Read at most once per walk and kept in the caller's optional. Without a centre the
            // line to reach lies at x = 10.
            if (!centerX) centerX = center ? center->position().x : 0.0f;
            if (point->transform()->position().x >= *centerX + 10.0f) {
                inEnemyArea_ = true;
                return true;
            }
        }
        // Also reached before the attack starts, so a flag set through SetEnemyPosition lasts only
        // until a walk meets a living ally.
        inEnemyArea_ = false;
    }
    return false;
}

// One matching ally is enough: true ends the pass, so no later unit can clear the flag. An ally
// that does not match sets it to false, which also overrides a value given through SetFormation.
bool DefaultLevelManager::CheckFormation(Components::PointComponent* point, FactionType side) {
    if (side != FactionType::Ally) return false;
    auto* e = point->Entity();
    if (e->IsAttacking && e->IsRome && e->IsInFormation &&
        (e->Type() == EntityType::Sword || e->Type() == EntityType::Spear)) {
        inFormation_ = true;
        return true;
    }
    inFormation_ = false;
    return false;
}

void DefaultLevelManager::CountEnemy(EntityType type) {
    auto controls = entityManager_->FindEntities<Entities::EnemyControl>();
    // Without an EnemyControl the type goes uncounted; RemoveEnemy uses the same first entry, so
    // both work on one tally.
    if (!controls.empty()) controls[0]->AddSoldier(type);
}

bool DefaultLevelManager::IsFullOfSoldier() { return levelCallback_.IsFullOfSoldier && levelCallback_.IsFullOfSoldier(); }

// Counts the type only after the callback reports success, so a refused creation leaves the tally
// as it was.
bool DefaultLevelManager::CreateNewEnemy(EntityType type) {
    if (!levelCallback_.CreateNewEnemy || !levelCallback_.CreateNewEnemy(type)) return false;
    CountEnemy(type);
    return true;
}

Entities::Entity* DefaultLevelManager::CreateInstantNewSoldier(EntityType type, FactionType faction,
                                                               const std::string& classResult,
                                                               std::optional<Host::Vector3> position, bool limited) {
    // Tested before the callback, so a full side gets null and nothing is created. An enemy is not
    // limited in this overload.
    if (faction == FactionType::Ally && limited && IsFullOfSoldier()) return nullptr;
    Entities::Entity* entity = levelCallback_.CreateInstantNewSoldier
                                   ? levelCallback_.CreateInstantNewSoldier(type, faction, classResult, position)
                                   : nullptr;
    if (faction == FactionType::Enemy) CountEnemy(type);
    return entity;
}

Entities::Entity* DefaultLevelManager::CreateInstantNewSoldier(EntityType type, FactionType faction,
                                                               const std::string& classResult, bool enemyLimit,
                                                               std::optional<Host::Vector3> position, bool limited) {
    // Applies the limit to either side: an enemy with both flags set is refused here when the
    // field is full. With enemyLimit false, an ally still meets the check in the overload called
    // below.
    if (enemyLimit && limited && IsFullOfSoldier()) return nullptr;
    return CreateInstantNewSoldier(type, faction, classResult, position, limited);
}

void DefaultLevelManager::ShowReinforcementsDialog() {
    if (levelCallback_.ShowReinforcementsDialog) levelCallback_.ShowReinforcementsDialog();
}
void DefaultLevelManager::CreateReinforcement(EntityType type, float delay) {
    if (levelCallback_.CreateReinforcements) levelCallback_.CreateReinforcements(type, delay);
}
void DefaultLevelManager::CreateEnemyDefenseMode(EntityType type, float delay) {
    // Leaves before the count, so the tally does not grow for a request that nobody received.
    if (!levelCallback_.CreateEnemyDefenseMode) return;
    levelCallback_.CreateEnemyDefenseMode(type, delay);
    CountEnemy(type);
}
void DefaultLevelManager::RemoveEnemy(EntityType type) {
    auto controls = entityManager_->FindEntities<Entities::EnemyControl>();
    if (!controls.empty()) controls[0]->RemoveSoldier(type);
}
void DefaultLevelManager::EnemyRetreat() {
    if (levelCallback_.Retreat) levelCallback_.Retreat();
}
void DefaultLevelManager::EnemyDefense() {
    if (levelCallback_.Defense) levelCallback_.Defense();
}
void DefaultLevelManager::EnemyAttack() {
    if (levelCallback_.Attack) levelCallback_.Attack();
}
// Unlike the soldier calls, this adds nothing to the EnemyControl tally.
Entities::Entity* DefaultLevelManager::CreateBoss(FactionType faction, const std::string& classResult) {
    return levelCallback_.CreateBoss ? levelCallback_.CreateBoss(faction, classResult) : nullptr;
}
void DefaultLevelManager::GiveStatueHealth(FactionType faction, float amount) {
    if (levelCallback_.GiveStatueHealth) levelCallback_.GiveStatueHealth(faction, amount);
}
void DefaultLevelManager::LevelCompleted(bool win) {
    if (levelCallback_.LevelCompleted) levelCallback_.LevelCompleted(win);
}
void DefaultLevelManager::BlinkBlood() {
    if (levelCallback_.BlinkBlood) levelCallback_.BlinkBlood();
}

}  // namespace Engine::Manager
