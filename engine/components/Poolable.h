#pragma once

#include <string>

#include "engine/components/EntityComponent.h"
#include "host/scene/Fields.h"

namespace Engine::Components {

/// Marks a template whose instances are reused: the pool id names the pool they belong to.
class Poolable : public EntityComponent {
public:
    static void Reflect(Host::Fields<Poolable>& fields);

    const std::string& PoolId() const { return poolId_; }
    void SetPoolId(std::string id) { poolId_ = std::move(id); }
    bool InstantiatedFromPool() const { return instantiatedFromPool_; }
    void SetInstantiatedFromPool(bool value) { instantiatedFromPool_ = value; }

private:
    std::string poolId_;
    bool instantiatedFromPool_ = false;
};

}  // namespace Engine::Components
