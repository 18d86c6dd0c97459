#pragma once

namespace Engine::Components {
class Shootable;
}
namespace Engine::Entities {
class Entity;
}

namespace Engine::Strategy::Shooter {

/// Turns one shot of a weapon into a battle object (a projectile, a heal, a spell). The object
/// deals its damage through its own damage dealer.
class IShooter {
public:
    virtual ~IShooter() = default;
    /// The object made, or null when there is nothing to shoot at.
    virtual Entities::Entity* Shoot(Components::Shootable* shootable, bool isFake) = 0;
};

}  // namespace Engine::Strategy::Shooter
