#pragma once

#include <functional>

#include "engine/components/FactionComponent.h"
#include "engine/entities/Entity.h"

namespace Engine::Components {
class SpineAnimation;
}
namespace Engine::Manager {
class IEntityManager;
}

namespace Engine::Entities {

/// The short-lived copy of a dead unit's or statue's body that plays the death on its own, so the
/// unit can leave the battle at once. Not registered with the battle. Only the death triggers' side
/// of it is here: copying the dead unit and the end-of-fall report; its death clips come with the
/// statue and ghost rules, which call FallToDie when the fall is over.
class Ghost : public Entity {
    ENGINE_ENTITY(Ghost, Entity)

public:
    using FallToDieCallback = std::function<void(Components::FactionType, Manager::IEntityManager*)>;

    /// Copies from the dying entity its local position, its body's local scale, its skin and
    /// skeleton size, its last walking direction, its type and its egypt flag.
    void CloneFromOrigin(Entity* origin, Components::FactionType factionType);
    /// Stores what FallToDie reports.
    void SetOnFallToDieCallback(Components::FactionType factionType, Manager::IEntityManager* entityManager,
                                FallToDieCallback callback);
    /// The fall is over: the stored callback runs once with the side and the battle.
    void FallToDie();

    Components::SpineAnimation* Animation() const;
    /// The last walking direction of the dead unit was +x.
    bool isDirection = false;
    Components::FactionType Faction() const { return faction_; }

protected:
    void Awake() override;

private:
    Host::Transform* BodyTransform() const;

    FallToDieCallback fallToDieCallback_;
    Components::FactionType faction_ = Components::FactionType::Unknown;
    Manager::IEntityManager* entityManager_ = nullptr;
};

}  // namespace Engine::Entities
