#pragma once

#include <functional>

#include "engine/components/ActionAnimation.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/Entity.h"

namespace Engine::Components {
class SpineAnimation;
}
namespace Engine::Manager {
class IArmyCoordinator;
class IEntityManager;
}  // namespace Engine::Manager

namespace Engine::Entities {

/// The short-lived copy of a dead unit's or statue's body that plays the death on its own, so the
/// unit can leave the battle at once. Not registered with the battle: an independent scene object
/// that the death triggers make inside the hub's destruction pass. When it first becomes active it
/// falls: a death clip of its skeleton (a mongolian rider of the player's gallops off first), then
/// the fall callback once, the egyptian raising of the dead, and it destroys itself. A skeleton
/// with no death clip finishes at once.
///
/// The hub it asks whether raisers are alive is the dead unit's (raw, like the callback's); the
/// battle view that raises the dead is found among its parents.
class Ghost : public Entity {
    ENGINE_ENTITY(Ghost, Entity)

public:
    using FallToDieCallback = std::function<void(Components::FactionType, Manager::IEntityManager*)>;

    /// Copies from the dying entity its local position, its body's local scale, its skin and
    /// skeleton size, its last walking direction, its type and its egypt flag.
    void CloneFromOrigin(Entity* origin, Components::FactionType factionType);
    void SetSkin(const std::string& skin);
    void SetSize(Host::Vector3 size);
    /// Stores what the end of the fall reports.
    void SetOnFallToDieCallback(Components::FactionType factionType, Manager::IEntityManager* entityManager,
                                FallToDieCallback callback);
    /// Plays the fall (once; later calls do nothing).
    virtual void FallToDie();
    /// An egyptian player unit's ghost raises a minion for the player while a player mage lives.
    void RaiseDead();
    /// With the player's empire egypt, a fallen enemy raises a minion for the player while a player
    /// giant lives.
    void RaiseDeadEnemy();

    Components::SpineAnimation* Animation() const;
    /// The last walking direction of the dead unit was +x.
    bool isDirection = false;
    Components::FactionType Faction() const { return faction_; }
    bool IsFalling() const { return falling_; }

protected:
    void Awake() override;
    void Start() override;
    /// The callback, the raising of the dead, then the object goes.
    void Finish();
    /// Plays `clip` once after `delay` seconds; `then` runs when it ends (at once when the skeleton
    /// cannot play it).
    void PlayAfter(Components::ActionAnimation clip, bool loop, float delay, std::function<void()> then);
    void RunCallback();

    FallToDieCallback fallToDieCallback_;
    Components::FactionType factionType_ = Components::FactionType::Unknown;
    Manager::IEntityManager* entityManager_ = nullptr;

private:
    Host::Transform* BodyTransform() const;
    void Raise(Components::FactionType side);

    Components::FactionType faction_ = Components::FactionType::Unknown;
    Manager::IEntityManager* hub_ = nullptr;
    bool falling_ = false;
};

/// The broken catapult's ghost: plays its clip (CatapultBroken unless the template says otherwise)
/// and goes; it raises no dead.
class CatapultGhost : public Ghost {
    ENGINE_CLASS(CatapultGhost, Ghost)

public:
    static void Reflect(Host::Fields<CatapultGhost>& fields);
    void FallToDie() override;

    Components::ActionAnimation m_Action = Components::ActionAnimation::CatapultBroken;

private:
    bool played_ = false;
};

}  // namespace Engine::Entities
