#pragma once

#include "engine/components/FactionComponent.h"

namespace Engine::Entities {
class Entity;
}
namespace Engine::Manager {
class IEntityManager;
}

namespace Engine::Strategy::Provider {

class IEntityCreator;

/// A factory of battle objects of one template: a unit type of one empire (EntityProvider) or a
/// pooled projectile or effect (PoolableProvider). Factories are built by the preload service and
/// shared read-only by every battle; they may be used from inside the fixed step.
class IProvider {
public:
    virtual ~IProvider() = default;
    /// A new instance of the template.
    virtual Entities::Entity* CreateInstance() = 0;
    /// A new instance set up for the side (and, for units, from the balance record; may be null).
    /// Null, with a log line, when the template is missing or is no entity.
    virtual Entities::Entity* CreateInstance(Manager::IEntityManager* manager, Components::FactionType factionType,
                                             const IEntityCreator* entityCreator) = 0;
    /// The same set-up on an existing entity (the statues a level template already holds).
    virtual void SetDefaultConfig(Components::FactionType factionType, Entities::Entity* entity,
                                  const IEntityCreator* entityCreator) = 0;
};

}  // namespace Engine::Strategy::Provider
