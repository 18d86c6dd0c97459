#pragma once

#include <vector>

#include "engine/activity/IActivity.h"

namespace Engine::Components {
class HasBehavior;
class Updater;
}
namespace Engine::Manager {
class IEntityManager;
}

namespace Engine::Activity {

// The four stages the battle adds to its hub, in this order: destruction, update, behaviour,
// fighting (so each step runs fighting, behaviour, update, destruction). Each holds the hub, which
// owns it.

/// The preparing fights, then the running fights.
class FightingActivity : public IActivity {
public:
    explicit FightingActivity(Manager::IEntityManager* manager) : manager_(manager) {}
    void ProcessUpdate(float delta) override;

private:
    Manager::IEntityManager* manager_;
};

/// One behaviour tick of every cached HasBehavior. The list is copied first, so components
/// registered during the pass are first ticked in the next step and removed ones still tick in this.
class BehaviorActivity : public IActivity {
public:
    BehaviorActivity(Manager::IEntityManager* manager, float timeStep);
    void ProcessUpdate(float delta) override;

private:
    Manager::IEntityManager* manager_;
    float timeStep_;
    // Reused every step (reserved for 1000; grows beyond without losing anyone).
    std::vector<Components::HasBehavior*> buffer_;
};

/// The update callbacks of every cached Updater, copied first like the behaviour pass.
class UpdateActivity : public IActivity {
public:
    explicit UpdateActivity(Manager::IEntityManager* manager);
    void ProcessUpdate(float delta) override;

private:
    Manager::IEntityManager* manager_;
    std::vector<Components::Updater*> buffer_;
};

/// The end-of-step destruction of the entities killed in this step.
class DestructionActivity : public IActivity {
public:
    explicit DestructionActivity(Manager::IEntityManager* manager) : manager_(manager) {}
    void ProcessUpdate(float delta) override;

private:
    Manager::IEntityManager* manager_;
};

}  // namespace Engine::Activity
