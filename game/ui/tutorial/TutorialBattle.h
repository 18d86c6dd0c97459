#pragma once

#include <vector>

#include "engine/components/FactionComponent.h"
#include "engine/entities/EntityType.h"
#include "host/core/Component.h"
#include "host/core/Event.h"

namespace Engine::Components {
class Health;
}
namespace Engine::Entities {
class Entity;
class Soldier;
}  // namespace Engine::Entities
namespace Engine::UI {
class BoosterContainer;
}

namespace Ironvale::Tutorial {

/// What the scripted tutorials see of the battle they teach: the battle's events, its state and
/// the few orders they give. The battle scene provides one; the tutorials hold it by reference, so
/// they run against any battle (and against a stand-in in tests). Main thread only.
class TutorialBattle : public Host::Component {
public:
    /// A training order was paid for, with the unit type and the side that ordered it.
    Host::Event<Engine::Entities::EntityType, Engine::Components::FactionType> EventWillTraining;
    /// A fighting unit entered the field (true for the player's).
    Host::Event<Engine::Entities::Soldier*, bool> EventSoldierSpawned;
    /// The player ordered the attack or the retreat.
    Host::Event<> EventAttack;
    Host::Event<> EventRetreat;

    /// The battle has been set up and runs.
    virtual bool Initialized() const = 0;
    /// The enemy's command is Attack.
    virtual bool IsAttacked() const = 0;
    /// Leaves the battle for the menu.
    virtual void OnQuit() = 0;
    /// Orders the enemy to attack.
    virtual void EnemyAttack() = 0;
    /// The player's statue's health, or null when there is none.
    virtual Engine::Components::Health* AllyStatueHealth() const = 0;
    /// Shows the booster bar's counts again after the store changed.
    virtual void RefreshBoosters() {}
    /// The battle's booster bar once the HUD has made it (it is made at run time), else null.
    virtual Engine::UI::BoosterContainer* BoosterBar() { return nullptr; }

    /// The enemy's fighting units on the field now: every active side component of the enemy
    /// whose object carries a soldier.
    static std::vector<Engine::Entities::Entity*> EnemySoldiersOnField();
};

}  // namespace Ironvale::Tutorial
