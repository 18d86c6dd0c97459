#pragma once

#include <cstdint>

#include "engine/components/EntityComponent.h"
#include "engine/manager/IControlManager.h"
#include "host/behavior/TaskContext.h"
#include "host/core/Object.h"

namespace Host::Behavior {
template <typename T>
class Tasks;
}
namespace Engine::Components {
class FactionComponent;
class HasBehavior;
}  // namespace Engine::Components

namespace Engine::Behavior {

/// The tasks every unit's tree shares: life, the side's command as the unit sees it, and timed
/// waits. The command comes from the hub's ControlManager for the player's side (Ally) and from
/// its EnemyControlManager for any other side, read afresh on each call. Holds its siblings (the
/// Entity, HasBehavior and FactionComponent) weakly; they are found when the component is created,
/// or at first use when they were added later.
class CommonBehavior : public Components::EntityComponent {
public:
    static void BindTasks(Host::Behavior::Tasks<CommonBehavior>& tasks);

    /// Condition: the unit's entity is alive (false without one).
    bool IsAlive() const { return EntityComponent::IsAlive(); }
    /// Condition: the command is Retreat; a special unit never retreats.
    bool IsRetreatCommand(Host::Behavior::TaskContext& task);
    /// Condition: the command is Defense; a special unit always holds.
    bool IsDefenseCommand(Host::Behavior::TaskContext& task);
    /// Condition: the command is Attack; a special unit never attacks.
    bool IsAttackCommand(Host::Behavior::TaskContext& task);
    /// Condition: the command is not Retreat (tower archers leave the tower while the army holds or
    /// attacks).
    bool IsTowerRetreatCommand();
    /// Condition: the command is Retreat (the tower is manned while the army retreats).
    bool IsTowerDefenseCommand();
    /// Action: running until `duration` seconds of tree time have passed, counting this run's first
    /// tick; fails when the unit has no HasBehavior to give the tree step.
    Host::Behavior::Status WaitTime(Host::Behavior::TaskContext& task, float duration);
    /// Action: like WaitTime with a duration drawn afresh in [minDuration, maxDuration] on every
    /// tick, so it ends on the first tick whose draw is not greater than the time waited.
    Host::Behavior::Status WaitTime(Host::Behavior::TaskContext& task, float minDuration, float maxDuration);

    /// Whether the side's command is Retreat (false without a command).
    bool GetIsRetreat() const;

protected:
    void Awake() override;

private:
    /// The side's control manager, or null while unregistered or unset.
    Manager::IControlManager* SideControl() const;
    /// The special-unit answer, or the command compared with `wanted` (false without a command);
    /// writes the command's name while the tree is inspected.
    bool TestCommand(Host::Behavior::TaskContext& task, Manager::ControlCommand wanted, bool specialAnswer);
    Components::HasBehavior* Behavior() const;

    mutable Host::Ref<Components::HasBehavior> behavior_;
    mutable Host::Ref<Components::FactionComponent> faction_;
    // Whether the unit is on the player's side, as read when FactionComponent::Changes() had the
    // value noted: read again once a side changed or a side component came or went.
    mutable uint64_t sideChanges_ = ~uint64_t{0};
    mutable bool player_ = false;
};

}  // namespace Engine::Behavior
