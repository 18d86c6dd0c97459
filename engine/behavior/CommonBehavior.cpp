/*
 * Answers the condition and wait tasks of a unit's behaviour tree. A command condition asks
 * SideControl for the manager of the unit's side and compares that manager's current command with
 * the wanted one, while special units get a fixed answer. A wait keeps its elapsed time with the
 * task and takes its step from the HasBehavior that ticks the tree. Sibling components are held
 * weakly and looked up again when found empty.
 */
#include "engine/behavior/CommonBehavior.h"

#include <string>

#include "engine/components/FactionComponent.h"
#include "engine/components/HasBehavior.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IEntityManager.h"
#include "engine/utils/TaskExtensions.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Behavior {

using Host::Behavior::Status;
using Host::Behavior::TaskContext;
using Manager::ControlCommand;
using Utils::TaskExtensions;

namespace {

// Null for a value outside the three commands; TestCommand then shows the number instead.
const char* CommandName(ControlCommand command) {
    switch (command) {
        case ControlCommand::Retreat:
            return "Retreat";
        case ControlCommand::Defense:
            return "Defense";
        case ControlCommand::Attack:
            return "Attack";
    }
    return nullptr;
}

}  // namespace

// WaitTime is bound twice under one name, with one and with two durations; the casts are needed to
// pick the overload.
void CommonBehavior::BindTasks(Host::Behavior::Tasks<CommonBehavior>& tasks) {
    tasks.Bind("IsAlive", &CommonBehavior::IsAlive)
        .Bind("IsRetreatCommand", &CommonBehavior::IsRetreatCommand)
        .Bind("IsDefenseCommand", &CommonBehavior::IsDefenseCommand)
        .Bind("IsAttackCommand", &CommonBehavior::IsAttackCommand)
        .Bind("IsTowerRetreatCommand", &CommonBehavior::IsTowerRetreatCommand)
        .Bind("IsTowerDefenseCommand", &CommonBehavior::IsTowerDefenseCommand)
        .Bind("WaitTime",
              static_cast<Status (CommonBehavior::*)(TaskContext&, float)>(&CommonBehavior::WaitTime))
        .Bind("WaitTime",
              static_cast<Status (CommonBehavior::*)(TaskContext&, float, float)>(&CommonBehavior::WaitTime));
}

void CommonBehavior::Awake() {
    // The result is dropped: the call is made only so that the entity is looked up now.
    Entity();
    behavior_ = GetComponent<Components::HasBehavior>();
    faction_ = GetComponent<Components::FactionComponent>();
}

Components::HasBehavior* CommonBehavior::Behavior() const {
    if (!behavior_) behavior_ = GetComponent<Components::HasBehavior>();
    return behavior_.Get();
}

Manager::IControlManager* CommonBehavior::SideControl() const {
    auto* hub = EntityManager();
    if (!hub) return nullptr;
    // Asked on every tick by every unit: the side is looked up again only after a side changed.
    uint64_t changes = Components::FactionComponent::Changes();
    // A unit without a faction component counts as not the player's and gets the enemy manager.
    // Because that answer is cached too, a component added later is noticed only once the change
    // counter moves.
    if (changes != sideChanges_) {
        if (!faction_) faction_ = GetComponent<Components::FactionComponent>();
        auto* faction = faction_.Get();
        player_ = faction && faction->Faction() == Components::FactionType::Ally;
        sideChanges_ = changes;
    }
    return player_ ? hub->ControlManager() : hub->EnemyControlManager();
}

// The debug text is written before the special-unit test, so an inspected tree shows the side's
// real command even where the answer ignores it.
bool CommonBehavior::TestCommand(TaskContext& task, ControlCommand wanted, bool specialAnswer) {
    auto* control = SideControl();
    if (control && task.IsInspected()) {
        ControlCommand command = control->Command();
        const char* name = CommandName(command);
        task.SetDebugText(name ? std::string(name) : std::to_string(static_cast<int32_t>(command)));
    }
    auto* entity = Entity();
    // This comes before the null test on the manager, so a special unit gets its fixed answer even
    // when its side has no command.
    if (entity && entity->IsSpecial) return specialAnswer;
    return control && control->Command() == wanted;
}

bool CommonBehavior::IsRetreatCommand(TaskContext& task) {
    return TestCommand(task, ControlCommand::Retreat, false);
}

bool CommonBehavior::IsDefenseCommand(TaskContext& task) {
    return TestCommand(task, ControlCommand::Defense, true);
}

bool CommonBehavior::IsAttackCommand(TaskContext& task) {
    return TestCommand(task, ControlCommand::Attack, false);
}

// Unlike the conditions above, the tower pair ignores IsSpecial and writes no debug text. The two
// are not exact opposites: without a control manager both are false.
bool CommonBehavior::IsTowerRetreatCommand() {
    auto* control = SideControl();
    return control && control->Command() != ControlCommand::Retreat;
}

bool CommonBehavior::IsTowerDefenseCommand() {
    return GetIsRetreat();
}

bool CommonBehavior::GetIsRetreat() const {
    auto* control = SideControl();
    return control && control->Command() == ControlCommand::Retreat;
}

Status CommonBehavior::WaitTime(TaskContext& task, float duration) {
    auto* behavior = Behavior();
    // Without the component that ticks the tree there is no tree step to count.
    if (!behavior) return Status::Failure;
    // The step is counted before the comparison: with a step of 0.5 and a duration of 1, the first
    // tick gives 0.5 and Running, the second 1.0 and Success.
    TaskExtensions::Step(task, behavior->TimeStep());
    TaskExtensions::FormatDebugInfo(task, duration);
    return duration <= TaskExtensions::GetElapsedTime(task) ? Status::Success : Status::Running;
}

Status CommonBehavior::WaitTime(TaskContext& task, float minDuration, float maxDuration) {
    return WaitTime(task, Host::Random::Default().Range(minDuration, maxDuration));
}

HOST_REGISTER_COMPONENT(CommonBehavior, "CommonBehavior");
HOST_REGISTER_TASKS(CommonBehavior, "CommonBehavior");

}  // namespace Engine::Behavior
