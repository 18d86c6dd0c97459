#pragma once

#include "engine/components/FactionComponent.h"
#include "engine/components/KillTrigger.h"
#include "host/scene/Fields.h"

namespace Engine::Entities {
class Ghost;
}
namespace Engine::Manager {
class IEntityManager;
}

namespace Engine::Components {

// The kill triggers that leave a ghost behind (a copy of the dead body that plays the death on its
// own). They run inside the battle's destruction pass, before the entity leaves the battle; the
// ghost is an independent scene object under the entity's parent.

/// Builds a ghost from the unit's body (HasBody): a new object "Ghost" with a copy of the body.
class Dropper : public KillTrigger {
public:
    static void Reflect(Host::Fields<Dropper>& fields);
    void Trigger() override { CreateDieAnimationGhost(); }
    /// The ghost, or null when the unit has no body.
    Entities::Ghost* CreateDieAnimationGhost();

protected:
    Host::TemplateRef ghostTemplate_;
};

/// A dropper whose enemy ghost's fall wins the level (the boss); a fallen player boss reports nothing.
class BossDropper : public Dropper {
public:
    static void Reflect(Host::Fields<BossDropper>& fields);
    void Trigger() override;
    static void FallToDieCallback(FactionType factionType, Manager::IEntityManager* entityManager);
};

/// Drops the statue's ghost template; its fall ends the level: won when the enemy's statue fell.
class StatueDropper : public KillTrigger {
public:
    static void Reflect(Host::Fields<StatueDropper>& fields);
    void Trigger() override { CreateDieAnimationGhost(); }
    Entities::Ghost* CreateDieAnimationGhost();
    static void FallToDieCallback(FactionType factionType, Manager::IEntityManager* entityManager);
    void SetGhostTemplate(std::string path) { ghostTemplate_ = Host::TemplateRef(std::move(path)); }

protected:
    Host::TemplateRef ghostTemplate_;
};

/// The statue of a boss level: its fall sends the enemy army in, brings the boss and hands the
/// boss's death to the battle scene.
class StatueBossDropper : public StatueDropper {
public:
    static void Reflect(Host::Fields<StatueBossDropper>& fields);
    void Trigger() override { CreateDieAnimationGhost(); }
    Entities::Ghost* CreateDieAnimationGhost();
    /// Releases the enemy boss at once.
    void CreateSampleBoss();
    static void FallToDieCallback(FactionType factionType, Manager::IEntityManager* entityManager);
};

}  // namespace Engine::Components
