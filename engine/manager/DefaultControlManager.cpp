/*
 * Keeps booster effects in a two-level map, unit type first and booster id second, with a version
 * number that grows on each enable or disable call. A reader can compare the version with the one
 * it saw last instead of looking the effects up again.
 */
#include "engine/manager/DefaultControlManager.h"

namespace Engine::Manager {

// Creates the record on first use. Enabling again replaces the amount rather than adding to it: 10
// and then 25 gives 25.
void DefaultControlManager::EnableBooster(Entities::EntityType type, IDBooster id, int32_t amount) {
    auto& effect = boosters_[type][id];
    effect.Amount = amount;
    effect.Enable = true;
    ++boosterVersion_;
}

void DefaultControlManager::DisableBooster(Entities::EntityType type, IDBooster id) {
    // The version moves even when there is nothing to disable, so a change of version does not
    // prove that an effect changed.
    ++boosterVersion_;
    auto t = boosters_.find(type);
    if (t == boosters_.end()) return;
    auto b = t->second.find(id);
    if (b != t->second.end()) b->second.Enable = false;
}

const DefaultControlManager::BoosterEffect* DefaultControlManager::Find(Entities::EntityType type, IDBooster id) const {
    auto t = boosters_.find(type);
    if (t == boosters_.end()) return nullptr;
    auto b = t->second.find(id);
    return b == t->second.end() ? nullptr : &b->second;
}

bool DefaultControlManager::IsBoosterEnable(Entities::EntityType type, IDBooster id) const {
    const auto* e = Find(type, id);
    return e && e->Enable;
}

// Disabling leaves the amount in the record, so this still returns 25 after a booster of 25 is
// switched off. Ask IsBoosterEnable as well before using the value.
int32_t DefaultControlManager::GetBoosterAmount(Entities::EntityType type, IDBooster id) const {
    const auto* e = Find(type, id);
    return e ? e->Amount : 0;
}

}  // namespace Engine::Manager
