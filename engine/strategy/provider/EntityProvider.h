#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/entities/EntityType.h"
#include "engine/strategy/provider/IProvider.h"
#include "host/scene/Template.h"

namespace Engine::Strategy::Provider {

/// The factory of one unit type of one empire: loads its template once, when it is built, and makes
/// configured units from it (new objects, never pooled). A path that names no template leaves the
/// factory empty: it logs when built and makes nothing. A unit whose template lacks what its class
/// reads, or whose record is out of range, is not made either (one log line naming the field).
/// Owned by the preload service; battles hold it shared.
class EntityProvider final : public IProvider {
public:
    /// Unit type to template path, in the order the factories of an empire are built.
    using PathTable = std::vector<std::pair<Entities::EntityType, std::string>>;

    EntityProvider(Entities::EntityType entityType, std::string path);

    /// A new instance with its Type set; nothing else is configured.
    Entities::Entity* CreateInstance() override;
    /// A new unit for the side, configured from `entityCreator` (`manager` is not used).
    Entities::Entity* CreateInstance(Manager::IEntityManager* manager, Components::FactionType factionType,
                                     const IEntityCreator* entityCreator) override;
    /// Side, target kind and, with a record, the statistics on an existing entity of this type.
    void SetDefaultConfig(Components::FactionType factionType, Entities::Entity* entity,
                          const IEntityCreator* entityCreator) override;

    Entities::EntityType Type() const { return _entityType; }
    const std::string& Path() const { return _path; }
    /// Whether the template was found.
    bool HasTemplate() const { return static_cast<bool>(template_); }

    // The template tables of the six armies, built once.
    static const PathTable& entityPath();
    static const PathTable& entityPath_Rome();
    static const PathTable& entityPath_Viking();
    static const PathTable& entityPath_Japan();
    static const PathTable& entityPath_Egypt();
    static const PathTable& entityPath_Mongolia();
    /// The table of an empire id ("egypt", "japan", "roman", "viking", "mongolia"); the basic
    /// army's for any other id.
    static const PathTable& PathsOfEmpire(std::string_view empire);
    /// The target kind of every unit type that has a template.
    static const std::map<Entities::EntityType, Components::ReceiverType>& entityReceiver();

private:
    Entities::Entity* Instantiate();

    std::shared_ptr<const Host::Template> template_;
    Entities::EntityType _entityType;
    std::string _path;
    bool warned_ = false;
    bool refused_ = false;
};

}  // namespace Engine::Strategy::Provider
