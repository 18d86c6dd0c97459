/*
 * Gives task code its way back into the tree: a context during the call and a handle after it both
 * complete a run through the tree's CompleteRun, naming it by node and run number.
 */
#include "host/behavior/TaskContext.h"

#include "host/behavior/BehaviorTree.h"

namespace Host::Behavior {

bool TaskHandle::IsRunning() const {
    // The cast holds because only Handle() fills tree_, with a BehaviorTree.
    auto* tree = static_cast<BehaviorTree*>(tree_.Get());
    return tree && tree->IsRunRunning(node_, run_);
}

void TaskHandle::Complete(bool success) const {
    if (auto* tree = static_cast<BehaviorTree*>(tree_.Get()))
        tree->CompleteRun(node_, run_, success ? Status::Success : Status::Failure);
}

bool TaskContext::IsFirstTick() const { return leaf_.firstTick; }

TaskHandle TaskContext::Handle() const { return TaskHandle(Ref<Component>(&tree_), node_, leaf_.run); }

uint64_t TaskContext::RunId() const { return leaf_.run; }

void TaskContext::Complete(bool success) { tree_.CompleteRun(node_, leaf_.run, success ? Status::Success : Status::Failure); }

std::any& TaskContext::Data() {
    // A value kept in place moves into the std::any, so both views see one slot.
    if (slot_.inlineType) {
        slot_.inlineToAny(slot_.data, slot_.inlineValue);
        // From here Data<T>() finds the value in the any; a T& taken before still refers to the
        // old bytes.
        slot_.inlineType = nullptr;
    }
    return slot_.data;
}

void TaskContext::SetDebugText(std::string_view text) { slot_.debugText.assign(text); }

bool TaskContext::IsInspected() const { return tree_.IsInspected(); }

GameObject* TaskContext::gameObject() const { return tree_.gameObject(); }

}  // namespace Host::Behavior
