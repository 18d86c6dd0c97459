/*
 * Creates and releases entities, through a pool when the template's root names a pool id and
 * directly through the host otherwise. Creation takes the id from the template's data, while
 * release takes it from the entity's own Poolable, whose mark set at creation tells whether the
 * entity came from a pool.
 */
#include "engine/manager/DefaultPoolManager.h"

#include "engine/components/Poolable.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace Engine::Manager {

std::optional<std::string> DefaultPoolManager::PoolIdOf(const Host::Template& prefab) {
    const auto& root = prefab.root();
    auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return std::nullopt;
    // The first Poolable entry decides. One without a string PoolId still yields an id, so its
    // template is pooled too.
    for (const auto& c : *components) {
        if (!c.is_object() || c.value("type", "") != "Poolable") continue;
        auto id = c.find("PoolId");
        return id != c.end() && id->is_string() ? id->get<std::string>() : std::string();
    }
    return std::nullopt;
}

Utils::ComponentPool<Entities::Entity>* DefaultPoolManager::Pool(const std::string& id) const {
    auto it = pools_.find(id);
    return it == pools_.end() ? nullptr : it->second.get();
}

Entities::Entity* DefaultPoolManager::InstantiateEntity(const std::shared_ptr<const Host::Template>& prefab) {
    if (!prefab) return nullptr;
    auto id = PoolIdOf(*prefab);
    if (!id) {
        Host::GameObject* go = Host::Instantiate(*prefab);
        auto* entity = go->GetComponent<Entities::Entity>();
        if (!entity) {
            Host::Log::Errorf("[DefaultPoolManager] template '{}' carries no entity", prefab->path());
            // The caller gets null and could not release the object, so it is destroyed here.
            Host::Destroy(go);
        }
        return entity;
    }
    // Inserts an empty pointer for a new id, which the next step fills.
    auto& pool = pools_[*id];
    if (!pool) {
        pool = std::make_unique<Utils::ComponentPool<Entities::Entity>>(prefab);
    } else if (pool->Template() != prefab && pool->Template()->path() != prefab->path() &&
               warnedShared_.insert(prefab->path()).second) {
        // Reached only for a different path, so two template objects loaded from one path raise no
        // warning, and the insert into warnedShared_ succeeds once per path.
        Host::Log::Warningf("[DefaultPoolManager] '{}' shares pool id '{}' with '{}' and is served from its instances",
                            prefab->path(), *id, pool->Template()->path());
    }
    Entities::Entity* entity = pool->Instantiate();
    if (!entity) return nullptr;
    // DestroyEntity reads this mark; without it the instance would be destroyed and not given
    // back.
    if (auto* poolable = entity->GetComponent<Components::Poolable>()) poolable->SetInstantiatedFromPool(true);
    entity->Resurrect();
    return entity;
}

void DefaultPoolManager::DestroyEntity(Entities::Entity* instance) {
    if (!instance) return;
    auto* poolable = instance->GetComponent<Components::Poolable>();
    // An entity with a Poolable that was not made by a pool, or whose id has no pool here, falls
    // through to plain destruction.
    if (poolable && poolable->InstantiatedFromPool()) {
        if (auto* pool = Pool(poolable->PoolId())) {
            pool->Destroy(instance);
            return;
        }
    }
    Host::Destroy(instance->gameObject());
}

}  // namespace Engine::Manager
