#include "engine/components/HasBehavior.h"

#include "engine/utils/Prefetch.h"

#include "host/behavior/BehaviorTree.h"
#include "host/scene/ComponentRegistry.h"

#include <cstddef>

namespace Engine::Components {

namespace {
// About the size of a fighting unit's entity object.
constexpr size_t kUnitBytes = 512;
}  // namespace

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
    if (auto* tree = tree_.Get()) {
        tree->Tick();
        hintCount_ = static_cast<uint8_t>(tree->LastTouched(hints_, kHints));
    }
}

void HasBehavior::Prefetch() const {
    for (uint8_t i = 0; i < hintCount_; ++i) __builtin_prefetch(hints_[i]);
    // The unit itself: the tasks read its life, side and hub all over the object.
    if (const auto* unit = Entity()) Utils::PrefetchBytes(unit, kUnitBytes);
}

HOST_REGISTER_COMPONENT(HasBehavior, "HasBehavior");

}  // namespace Engine::Components
