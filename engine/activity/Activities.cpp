#include "engine/activity/Activities.h"

#include "engine/utils/Prefetch.h"

#include "engine/components/HasBehavior.h"
#include "engine/components/Updater.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IFightManager.h"

namespace Engine::Activity {

void FightingActivity::ProcessUpdate(float) {
    if (auto* prepair = manager_->PrepairManager()) prepair->ProcessFighting();
    if (auto* fight = manager_->FightManager()) fight->ProcessFighting();
}

BehaviorActivity::BehaviorActivity(Manager::IEntityManager* manager, float timeStep)
    : manager_(manager), timeStep_(timeStep) {
    buffer_.reserve(1000);
}

void BehaviorActivity::ProcessUpdate(float delta) {
    auto list = manager_->FindComponents<Components::HasBehavior>();
    buffer_.assign(list.begin(), list.end());
    // A component destroyed during the pass (its object freed only at the end of the frame) is
    // skipped; one merely unregistered is still ticked, as it was copied.
    // A tick mostly waits on memory the previous step's work pushed out of the caches: the
    // components a few places ahead are fetched meanwhile (objects are freed only at the end of
    // the frame, so those read here are still there).
    constexpr size_t kObjectsAhead = 8, kTreesAhead = 4;
    const size_t n = buffer_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kObjectsAhead < n) Utils::PrefetchObject(buffer_[i + kObjectsAhead]);
        if (i + kTreesAhead < n) buffer_[i + kTreesAhead]->Prefetch();
        Components::HasBehavior* behavior = buffer_[i];
        if (behavior->IsDestroying()) continue;
        behavior->SetTimeStep(timeStep_);
        behavior->Tick(delta);
    }
}

UpdateActivity::UpdateActivity(Manager::IEntityManager* manager) : manager_(manager) { buffer_.reserve(1000); }

void UpdateActivity::ProcessUpdate(float delta) {
    auto list = manager_->FindComponents<Components::Updater>();
    buffer_.assign(list.begin(), list.end());
    // As in the behaviour pass: the hubs, their lists and then their components a few units
    // ahead are fetched while this one steps (objects are freed only at the end of the frame).
    constexpr size_t kObjectsAhead = 12, kListsAhead = 8, kTargetsAhead = 4;
    const size_t n = buffer_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kObjectsAhead < n) Utils::PrefetchObject(buffer_[i + kObjectsAhead]);
        if (i + kListsAhead < n) buffer_[i + kListsAhead]->PrefetchList();
        if (i + kTargetsAhead < n) buffer_[i + kTargetsAhead]->Prefetch();
        Components::Updater* updater = buffer_[i];
        if (updater->IsDestroying()) continue;
        updater->ProcessUpdate(delta);
    }
}

void DestructionActivity::ProcessUpdate(float) { manager_->ProcessDestroy(); }

}  // namespace Engine::Activity
