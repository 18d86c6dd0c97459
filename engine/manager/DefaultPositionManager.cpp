/*
 * Assigns defence positions to a side's units and sends each unit to its place.
 * DefaultPositionManager sorts units into seven lists by priority and lays them out one behind the
 * other in rows of four, while TowerPositionManager stacks one list at a single x in groups of
 * five. Adding a placeable unit or removing one lays everything out again, so the others close up.
 * Dead handles are dropped before units are placed, because the layout loops use the handles
 * unchecked.
 */
#include "engine/manager/DefaultPositionManager.h"

#include <algorithm>

#include "host/core/Log.h"

namespace Engine::Manager {

using Entities::Entity;
using Entities::EntityType;

// The tens pick the list and the ones the order within it: Spear, 31, goes to soldiers_[31 / 10 -
// 1], which is index 2, behind SpearLegend, 30. A new value must lie in 10 to 79 to hit one of the
// seven lists.
int DefaultPositionManager::Priority(EntityType type) {
    switch (type) {
        case EntityType::Minion: return 10;
        case EntityType::Miner: return 11;
        case EntityType::Minotaur: return 12;
        case EntityType::Troll: return 13;
        case EntityType::Werewolf: return 14;
        case EntityType::Giant: return 20;
        case EntityType::Boss: return 21;
        case EntityType::SpearLegend: return 30;
        case EntityType::Spear: return 31;
        case EntityType::Sword: return 42;
        case EntityType::Wizard: return 50;
        case EntityType::Healer: return 51;
        case EntityType::Archer: return 60;
        case EntityType::Catapult: return 70;
        default: return -1;
    }
}

DefaultPositionManager::DefaultPositionManager(IEntityManager*, Components::FactionType factionType,
                                               Host::Vector3 positionBase)
    : positionBase_(positionBase), factionType_(factionType) {
    // The presence of an online view is what marks a PvP battle; the seat then decides which way
    // the side faces.
    IOnlineLevelView* online = IOnlineLevelView::Find();
    isPvp_ = online != nullptr;
    playerId_ = online ? online->Seat() : PlayerID::PLAYER1;
}

void DefaultPositionManager::AddNewSoldier(Entity* soldier) {
    if (!soldier) return;
    int priority = Priority(soldier->Type());
    if (priority < 0) {
        Host::Log::Warningf("[DefaultPositionManager] a unit of type {} has no formation slot",
                            static_cast<int>(soldier->Type()));
        return;
    }
    auto& list = soldiers_[static_cast<size_t>(priority / 10 - 1)];
    list.emplace_back(soldier);
    // Covers the lists at index 1 to 3; the others stay in order of arrival.
    if (priority >= 20 && priority <= 49) {
        // Stable, so equal priorities keep their order of arrival and layouts replay exactly.
        std::stable_sort(list.begin(), list.end(), [](const Host::Ref<Entity>& a, const Host::Ref<Entity>& b) {
            // A unit may have been destroyed since the last layout, so the handle is tested first.
            // Dead ones sort to the front and are pruned by SetPosition below.
            int pa = a ? Priority(a->Type()) : 0;
            int pb = b ? Priority(b->Type()) : 0;
            return pa < pb;
        });
    }
    SetPosition();
}

void DefaultPositionManager::RemoveSoldier(Entity* soldier) {
    Host::Ref<Entity> ref(soldier);
    for (auto& list : soldiers_) {
        auto it = std::find(list.begin(), list.end(), ref);
        if (it != list.end()) {
            list.erase(it);
            break;
        }
    }
    SetPosition();
}

void DefaultPositionManager::Prune() {
    for (auto& list : soldiers_) std::erase_if(list, [](const Host::Ref<Entity>& e) { return !e; });
}

// Places the lists in index order, each starting behind the last row of the one before. The sign
// of s gives the direction: a positive s moves later rows towards smaller x, a negative one
// towards larger x. Its size is the row spacing in units of dx.
void DefaultPositionManager::SetPosition() {
    Prune();
    float s;
    if (!isPvp_)
        s = factionType_ == Components::FactionType::Enemy ? -1.0f : 1.2f;
    else
        s = (factionType_ == Components::FactionType::Enemy && playerId_ == PlayerID::PLAYER1) ||
                    (factionType_ != Components::FactionType::Enemy && playerId_ == PlayerID::PLAYER2)
                ? -1.0f
                : 1.2f;
    float b = positionBase_.x;
    // Centres a full row of four on the base: g is 1.5, so places 0 to 3 lie at y offsets 1.5,
    // 0.5, -0.5 and -1.5. IsRome swords and spears use smaller steps and stand closer together.
    const float g = (maxNumInRow - 1) * 0.5f;
    for (auto& list : soldiers_) {
        if (list.empty()) continue;
        float h = b;
        for (size_t i = 0; i < list.size(); ++i) {
            Entity* unit = list[i].Get();
            int e = static_cast<int>(i) / maxNumInRow;
            int f = static_cast<int>(i) % maxNumInRow;
            float y;
            if (unit->Type() == EntityType::Sword && unit->IsRome)
                y = positionBase_.y - 1.0f + (g - 0.35f * static_cast<float>(f)) * dy;
            else if (unit->Type() == EntityType::Spear && unit->IsRome)
                y = positionBase_.y + (g - 0.5f * static_cast<float>(f)) * dy;
            else
                y = positionBase_.y + (g - static_cast<float>(f)) * dy;
            // With b = 0 and s = 1.2, units 0 to 3 stand at x = 0 and units 4 to 7 at -1.2, and
            // the next list starts at -2.4.
            h = b - s * dx * static_cast<float>(e);
            // A special unit stands at a fixed x whatever the side or base, yet still uses up its
            // index, so its normal place in the row stays empty.
            if (unit->IsSpecial)
                unit->MoveToDefensePosition({specialSpearPositionX - static_cast<float>(e), y - 1.0f, 0.0f});
            else
                unit->MoveToDefensePosition({h, y, 0.0f});
            // Index 0 to 3 is the first row of the unit's own list, so swords and spears each have
            // a front. Assigning the result also clears the flag of units that moved back.
            unit->IsAtFront = i <= 3 && (unit->Type() == EntityType::Sword || unit->Type() == EntityType::Spear);
        }
        Entity* last = list.back().Get();
        // Giants sort before bosses, so this holds only when the list has no boss. From h = 0 and
        // s = 1.2 the next list starts at -2, and s stays 2 for all lists after it.
        if (last->Type() == EntityType::Giant) {
            float sigma = s > 0 ? 1.0f : -1.0f;
            b = h - 2.0f * dx * sigma;
            s = 2.0f * sigma;
        } else {
            b = h - s * dx;
        }
    }
}

// Only sets the flag on the first four of each list; clearing it is left to SetPosition.
void DefaultPositionManager::CheckFront() {
    Prune();
    for (auto& list : soldiers_)
        for (size_t i = 0; i < list.size() && i <= 3; ++i) {
            Entity* unit = list[i].Get();
            if (unit->Type() == EntityType::Sword || unit->Type() == EntityType::Spear) unit->IsAtFront = true;
        }
}

void DefaultPositionManager::SetFormation(bool flag) {
    Prune();
    for (auto& list : soldiers_)
        for (auto& unit : list) unit->IsInFormation = flag;
}

std::vector<Entity*> DefaultPositionManager::List(int i) const {
    std::vector<Entity*> out;
    // Dead units are skipped but stay stored, since a const method cannot prune. The index is not
    // checked and must be 0 to 6.
    for (auto& unit : soldiers_[static_cast<size_t>(i)])
        if (unit) out.push_back(unit.Get());
    return out;
}

TowerPositionManager::TowerPositionManager(IEntityManager*, Host::Vector3 positionBase) : positionBase_(positionBase) {}

void TowerPositionManager::AddNewSoldier(Entity* soldier) {
    if (!soldier) return;
    soldiers_.emplace_back(soldier);
    SetPosition();
}

void TowerPositionManager::RemoveSoldier(Entity* soldier) {
    auto it = std::find(soldiers_.begin(), soldiers_.end(), Host::Ref<Entity>(soldier));
    if (it != soldiers_.end()) soldiers_.erase(it);
    SetPosition();
}

void TowerPositionManager::SetPosition() {
    std::erase_if(soldiers_, [](const Host::Ref<Entity>& e) { return !e; });
    int n = static_cast<int>(soldiers_.size());
    for (int i = 0; i < n; ++i) {
        int r = i / maxNumInRow;
        int f = i % maxNumInRow;
        // The size of the unit's group: five when full, otherwise the remainder. With n = 7, group
        // 0 has 5 and group 1 has 7 - 5 = 2.
        int k = maxNumInRow * (r + 1) - n <= 0 ? maxNumInRow : n - maxNumInRow * r;
        // Centres each group on the base by its own size: five units get offsets 2 to -2, and a
        // group of two gets 0.5 and -0.5.
        float y = positionBase_.y + ((static_cast<float>(k) - 1.0f) * 0.5f - static_cast<float>(f)) * dy;
        soldiers_[static_cast<size_t>(i)]->MoveToDefensePosition({positionBase_.x, y, 0.0f});
    }
}

}  // namespace Engine::Manager
