/*
 * Finds the enemy's soldiers by searching the live scene on each call, so no list has to be kept
 * up to date.
 */
#include "game/ui/tutorial/TutorialBattle.h"

#include "engine/entities/Soldier.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"

namespace Ironvale::Tutorial {

std::vector<Engine::Entities::Entity*> TutorialBattle::EnemySoldiersOnField() {
    std::vector<Engine::Entities::Entity*> out;
    for (auto* side : Host::Runtime::Current().FindObjectsOfType<Engine::Components::FactionComponent>()) {
        if (!side->isActiveAndEnabled() || side->Faction() != Engine::Components::FactionType::Enemy) continue;
        // Enemy objects without a soldier, such as a statue, are left out.
        if (auto* soldier = side->GetComponent<Engine::Entities::Soldier>()) out.push_back(soldier);
    }
    return out;
}

}  // namespace Ironvale::Tutorial
