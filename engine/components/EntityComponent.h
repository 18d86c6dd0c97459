#pragma once

#include <array>
#include <cstdint>

#include "engine/entities/Entity.h"
#include "host/core/Component.h"

namespace Engine::Manager {
class IEntityManager;
}

namespace Engine::Components {

/// Base of every battle component. Finds the Entity on its own object on first use and keeps it
/// (both live and die with the object). A component the hub caches leaves the hub's list when it is
/// destroyed on its own.
class EntityComponent : public Host::Component {
public:
    /// The entity on the same object, or null.
    Entities::Entity* Entity() const { return entity_ ? entity_ : FindEntity(); }
    /// Slot 0: position in its class's list in the hub, -1 while not listed.
    std::array<int32_t, 3>& Index() { return index_; }
    const std::array<int32_t, 3>& CacheIndices() const { return index_; }
    /// The owning entity's hub, null while unregistered.
    Manager::IEntityManager* EntityManager() const {
        auto* e = Entity();
        return e ? e->EntityManager() : nullptr;
    }
    /// The owning entity's alive flag (false without an entity).
    bool IsAlive() const {
        auto* e = Entity();
        return e && e->IsAlive();
    }
    bool Resurrect();
    bool KillMe();

protected:
    void OnDestroy() override;

private:
    Entities::Entity* FindEntity() const;

    // Inline accessors above: the battle passes read them for every unit each step.
    mutable Entities::Entity* entity_ = nullptr;
    std::array<int32_t, 3> index_{-1, -1, -1};
};

}  // namespace Engine::Components
