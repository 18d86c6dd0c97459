#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Engine::Entities {

/// The projectile and effect templates, one pooled provider each.
enum class WeaponPrefabType : int32_t {
    VikingAxe = 0,
    Arrow = 1,
    Catapult = 2,
    Healer = 3,
    LaserRay = 4,
    WizardJapanArrow = 5,
    WizardMagic = 6,
};

/// Template paths of the projectiles and effects, built once.
class EntitiesPath {
public:
    static const std::map<WeaponPrefabType, std::string>& Paths();
};

}  // namespace Engine::Entities
