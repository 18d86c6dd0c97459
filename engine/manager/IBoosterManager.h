#pragma once

#include "engine/entities/BoosterType.h"

namespace Engine::Strategy::Booster {
class EntityBooster;
}

namespace Engine::Manager {

/// The battle's boosters: the table's records, and spending one on the player's army.
class IBoosterManager {
public:
    virtual ~IBoosterManager() = default;
    /// The record of that booster, or null when the table has none.
    virtual const Strategy::Booster::EntityBooster* GetBooster(Entities::BoosterType boosterType) const = 0;
    /// Applies every effect of that booster (nothing when the table has no record of it).
    virtual void ApplyBooster(Entities::BoosterType boosterType) = 0;
};

}  // namespace Engine::Manager
