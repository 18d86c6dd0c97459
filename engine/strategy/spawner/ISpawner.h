#pragma once

namespace Engine::Components {
class Shootable;
}
namespace Engine::Entities {
class Entity;
}

namespace Engine::Strategy::Spawner {

/// Brings a unit into the battle for a weapon (the mage's minions).
class ISpawner {
public:
    virtual ~ISpawner() = default;
    /// The new unit, or null (always null when `isFake`).
    virtual Entities::Entity* Spawn(Components::Shootable* shootable, bool isFake) = 0;
};

}  // namespace Engine::Strategy::Spawner
