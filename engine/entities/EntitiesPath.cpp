/*
 * Maps each projectile or effect type to the path of its template.
 */
#include "engine/entities/EntitiesPath.h"

namespace Engine::Entities {

const std::map<WeaponPrefabType, std::string>& EntitiesPath::Paths() {
    // A function-local static is built on the first call, even if threads race to it, and callers
    // share the same map by reference, so nothing is copied.
    static const std::map<WeaponPrefabType, std::string> paths = {
        {WeaponPrefabType::VikingAxe, "Prefabs/Entities/Viking/Axe"},
        {WeaponPrefabType::Arrow, "Prefabs/Entities/Arrow"},
        {WeaponPrefabType::Catapult, "Prefabs/Entities/CatapultProjectile"},
        {WeaponPrefabType::Healer, "Prefabs/Entities/Healee"},
        {WeaponPrefabType::LaserRay, "Prefabs/Entities/LaserRay"},
        {WeaponPrefabType::WizardJapanArrow, "Prefabs/Entities/Japan/Arrow"},
        {WeaponPrefabType::WizardMagic, "Prefabs/Entities/Magic"},
    };
    return paths;
}

}  // namespace Engine::Entities
