#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/manager/IPoolManager.h"
#include "engine/utils/ComponentPool.h"

namespace Engine::Manager {

/// One pool per pool id, made on first use; the first template seen for an id serves every later
/// template with that id. Pools live as long as the manager (the battle's hub).
class DefaultPoolManager : public IPoolManager {
public:
    /// The pool under `id`, or null.
    Utils::ComponentPool<Entities::Entity>* Pool(const std::string& id) const;
    /// The pool id a template's root Poolable names, or nothing when it has none.
    static std::optional<std::string> PoolIdOf(const Host::Template& prefab);

protected:
    Entities::Entity* InstantiateEntity(const std::shared_ptr<const Host::Template>& prefab) override;
    void DestroyEntity(Entities::Entity* instance) override;

private:
    std::map<std::string, std::unique_ptr<Utils::ComponentPool<Entities::Entity>>> pools_;
    // Templates already reported for sharing another template's pool id.
    std::set<std::string> warnedShared_;
};

}  // namespace Engine::Manager
