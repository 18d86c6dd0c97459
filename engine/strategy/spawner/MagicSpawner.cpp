/*
 * Turns a weapon's summon request into a new soldier at the Shootable's shoot position and on its
 * side, created through the level manager.
 */
#include "engine/strategy/spawner/MagicSpawner.h"

#include "engine/components/Shootable.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/ILevelManager.h"
#include "host/core/GameObject.h"

namespace Engine::Strategy::Spawner {

Entities::Entity* MagicSpawner::Spawn(Components::Shootable* shootable, bool isFake) {
    if (!shootable) return nullptr;
    auto* manager = shootable->EntityManager();
    Host::Vector3 position = shootable->ShootPositions();
    auto side = shootable->GetFaction();
    // A fake summon ends here, before the level manager is asked for a unit or a sound is played.
    if (isFake) return nullptr;
    auto* level = manager ? manager->LevelManager() : nullptr;
    if (!level) return nullptr;
    Entities::Entity* unit =
        level->CreateInstantNewSoldier(Entities::EntityType::Minion, side, "class_summoned", position, false);
    // The sound needs the new unit's transform, so a summon that yields no unit stays silent.
    if (unit) Manager::IBattleServices::Current().PlaySound(Manager::Audio::SummonMinion, unit->transform());
    return unit;
}

}  // namespace Engine::Strategy::Spawner
