#pragma once

#include "host/core/Component.h"
#include "host/core/Event.h"

namespace Engine::Entities {
class Soldier;
}

namespace Engine::Manager {

/// What the battle's scene objects hear from the battle view (the level view that builds and
/// steps a battle): the player's commands and the arrival of fighting units. The battle view
/// implements it; the sound speakers name it in their templates.
class ILevelView : public Host::Component {
public:
    /// The player ordered the attack, the defence or the retreat.
    Host::Event<> EventAttack;
    Host::Event<> EventDefense;
    Host::Event<> EventRetreat;
    /// A fighting unit of either side was spawned (true for the player's).
    Host::Event<Entities::Soldier*, bool> EventSoldierSpawned;
};

}  // namespace Engine::Manager
