#pragma once

#include <vector>

#include "host/core/Math.h"

namespace Engine::Entities {
class Entity;
}
namespace Engine::Components {
class DamageReceiver;
}

namespace Engine::Manager {

/// Answers questions about one side's units: targets for the other side, wounded friends for its own.
class IFactionManager {
public:
    virtual ~IFactionManager() = default;
    /// Receivers of the side within `range` (squared distances, x-y plane), statues and invisible
    /// units included.
    virtual std::vector<Components::DamageReceiver*> GetEnemiesInRange(Host::Vector3 position, float range) = 0;
    /// A target within `range`: untouched soldiers first, then other units, the statue last.
    virtual Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range) = 0;
    virtual Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range, bool isNinja) = 0;
    /// The nearest wounded unit of the side within `range`.
    virtual Entities::Entity* GetNearestInRange(Host::Vector3 position, float range) = 0;
};

}  // namespace Engine::Manager
