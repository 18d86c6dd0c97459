#include "engine/components/HasBehavior.h"

#include "host/behavior/BehaviorTree.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void HasBehavior::Awake() {
    accumulated_ = 0;
    tree_ = GetComponent<Host::Behavior::BehaviorTree>();
}

void HasBehavior::Tick(float delta) {
    accumulated_ += delta;
    // A tree step of zero (or less) would never use the time up: tick once and start over.
    if (!(timeStep_ > 0)) {
        accumulated_ = 0;
        TickTree();
        return;
    }
    while (timeStep_ <= accumulated_) {
        accumulated_ -= timeStep_;
        TickTree();
    }
}

void HasBehavior::TickTree() {
    if (!tree_) tree_ = GetComponent<Host::Behavior::BehaviorTree>();
    if (auto* tree = tree_.Get()) tree->Tick();
}

HOST_REGISTER_COMPONENT(HasBehavior, "HasBehavior");

}  // namespace Engine::Components
