#pragma once

#include "engine/components/EntityComponent.h"
#include "host/core/Object.h"

namespace Host::Behavior {
class BehaviorTree;
}

namespace Engine::Components {

/// Ticks the behaviour tree runner on the same object by hand, at its own tree step. Cached by the
/// hub; the behaviour activity ticks it once per fixed step. The runner is found when the
/// component is created (or at the first tick when it came later); without one nothing ticks.
class HasBehavior : public EntityComponent {
public:
    static const char* CacheName() { return "HasBehavior"; }

    /// Seconds per tree tick.
    float TimeStep() const { return timeStep_; }
    void SetTimeStep(float seconds) { timeStep_ = seconds; }
    /// Adds `delta` and ticks the tree once per whole tree step accumulated.
    void Tick(float delta);
    float AccumulatedTime() const { return accumulated_; }
    /// Asks the memory the next tick will likely read to be fetched ahead (what the last tick
    /// read); reads nothing of it. For the activity, a few components ahead of the one it ticks.
    void Prefetch() const;

protected:
    void Awake() override;
    /// One tick of the tree.
    virtual void TickTree();

private:
    Host::Ref<Host::Behavior::BehaviorTree> tree_;
    // Addresses the last tick read, for Prefetch: possibly stale, only ever prefetched.
    static constexpr size_t kHints = 16;
    const void* hints_[kHints] = {};
    uint8_t hintCount_ = 0;
    float accumulated_ = 0;
    float timeStep_ = 0.016666668f;
};

}  // namespace Engine::Components
