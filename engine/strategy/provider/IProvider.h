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

/// A factory of battle objects of one template (units, projectiles, effects). The unit and pooled
/// factories come with the unit factory; the weapons only need this interface.
class IProvider {
public:
    virtual ~IProvider() = default;
    /// A new instance of the template.
    virtual Entities::Entity* CreateInstance() = 0;
    /// A new instance set up for the side (and, for units, the balance record; may be null).
    virtual Entities::Entity* CreateInstance(Manager::IEntityManager* manager, Components::FactionType factionType,
                                             const IEntityCreator* entityCreator) = 0;
};

}  // namespace Engine::Strategy::Provider
