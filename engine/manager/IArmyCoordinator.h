#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/components/FactionComponent.h"
#include "engine/entities/EntityType.h"
#include "host/core/Math.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Manager {

/// What battle objects ask of the army coordinator (the level view that builds and steps a
/// battle): new units for a side and the player's population count. The level view implements it
/// beside its component; objects find it among their parents (GetComponentInParent). Main thread,
/// inside the fixed step.
class IArmyCoordinator {
public:
    virtual ~IArmyCoordinator() = default;

    /// Changes the player's population by `delta`.
    virtual void UpdateSoldierCount(int32_t delta) = 0;
    /// A new unit of the side, at `position` when one is given; null when none is made.
    virtual Entities::Entity* CreateNewEntity(Entities::EntityType entityType,
                                              Components::FactionType factionType,
                                              const std::string& classResult,
                                              std::optional<Host::Vector3> position, bool isSpecial) = 0;
    /// A unit of the side at `position` (the view's local space), made `delay` seconds from now.
    virtual void CreateNewSoldierWithDelay(Entities::EntityType entityType,
                                           Components::FactionType factionType,
                                           const std::string& classResult, Host::Vector3 position,
                                           float delay) = 0;
};

}  // namespace Engine::Manager
