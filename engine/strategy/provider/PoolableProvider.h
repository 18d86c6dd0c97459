#pragma once

#include <memory>
#include <string>

#include "engine/strategy/provider/IProvider.h"
#include "host/scene/Template.h"

namespace Engine::Strategy::Provider {

/// The factory of one projectile or effect: loads its template once, when it is built, and takes
/// instances from the battle's pool manager. Owned by the preload service; weapons hold it shared.
class PoolableProvider final : public IProvider {
public:
    explicit PoolableProvider(std::string path);

    /// Not supported: pooled objects come from a battle's pool. Throws std::logic_error.
    Entities::Entity* CreateInstance() override;
    /// An instance from the pool of `manager`, set up for the side as a non-target (`entityCreator`
    /// is not used). Null, with a log line, without a template, manager or pool.
    Entities::Entity* CreateInstance(Manager::IEntityManager* manager, Components::FactionType factionType,
                                     const IEntityCreator* entityCreator) override;
    /// The side and the non-target kind on an existing entity.
    void SetDefaultConfig(Components::FactionType factionType, Entities::Entity* entity,
                          const IEntityCreator* entityCreator) override;

    const std::string& Path() const { return path_; }
    bool HasTemplate() const { return static_cast<bool>(template_); }

private:
    std::shared_ptr<const Host::Template> template_;
    std::string path_;
    bool warned_ = false;
};

}  // namespace Engine::Strategy::Provider
