#pragma once

#include <memory>

#include "host/scene/Template.h"
#include "engine/entities/Entity.h"

namespace Engine::Manager {

/// Pooled instances by the pool id that a template's Poolable names. Instances are scene objects;
/// the pools hold weak handles. Main thread; may be called from inside the fixed step.
class IPoolManager {
public:
    virtual ~IPoolManager() = default;

    /// An instance of the template, from its pool when it carries a Poolable; null when the
    /// instance is not of class M (it goes back to its pool).
    template <typename M = Entities::Entity>
    M* Instantiate(const std::shared_ptr<const Host::Template>& prefab) {
        Entities::Entity* entity = InstantiateEntity(prefab);
        if (!entity) return nullptr;
        if (auto* m = dynamic_cast<M*>(entity)) return m;
        DestroyEntity(entity);
        return nullptr;
    }
    /// Gives an instance back (to its pool, or destroys it when it was not pooled).
    template <typename M>
    void Destroy(M* instance) {
        DestroyEntity(instance);
    }

protected:
    virtual Entities::Entity* InstantiateEntity(const std::shared_ptr<const Host::Template>& prefab) = 0;
    virtual void DestroyEntity(Entities::Entity* instance) = 0;
};

}  // namespace Engine::Manager
