/*
 * Runs one countdown for a whole batch of bonus units. Initalize stores the side, type and
 * callback, StartCreate shows the object and arms the timer, and the sibling Updater then drives
 * UpdateCreating, which drains the ring until the time has passed. The object then hides itself
 * and the callback gets the full count in one call.
 */
#include "engine/components/CreatingBonus.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/components/Updater.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Engine::Components {

using Entities::EntityType;

void CreatingBonus::Reflect(Host::Fields<CreatingBonus>& f) {
    f.Field("_icons", &CreatingBonus::icons_)
        .Field("_progressRadial", &CreatingBonus::progressRadial_)
        .Field("_totalText", &CreatingBonus::totalText_);
}

void CreatingBonus::Awake() {
    // The Updater must already be on the object at this point; without one the timer is not
    // registered and no step arrives from it.
    auto* updater = GetComponent<Updater>();
    if (!updater) return;
    updater->OnUpdate<&CreatingBonus::UpdateCreating>(this);
}

void CreatingBonus::OnDestroy() {
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    EntityComponent::OnDestroy();
}

void CreatingBonus::Initalize(FactionType factionType, EntityType entityType,
                              CreateDoneCallback createDoneCallback) {
    factionType_ = factionType;
    entityType_ = entityType;
    createDoneCallback_ = std::move(createDoneCallback);
    isCreating_ = false;
    initialized_ = true;
    bool giant = entityType == EntityType::Giant;
    SetIcon(0, giant);
    SetIcon(1, !giant);
}

void CreatingBonus::StartCreate(float seconds, int32_t total) {
    // A NaN, infinite, zero or negative duration becomes 0, so the first step with a positive
    // delta finishes the batch.
    seconds_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    total_ = total;
    isCreating_ = true;
    timeProgress_ = 0;
    gameObject()->SetActive(true);
    if (auto* ring = progressRadial_.Get()) ring->gameObject()->SetActive(true);
    Fill(1);
    if (auto* text = totalText_.Get()) text->SetText(fmt::format("{}", total_));
}

void CreatingBonus::StopCreate() {
    isCreating_ = false;
    if (auto* ring = progressRadial_.Get()) ring->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

void CreatingBonus::UpdateCreating(float delta) {
    if (!isCreating_) return;
    timeProgress_ += delta;
    if (timeProgress_ > seconds_) {
        timeProgress_ = 0;
        // Stopping comes before the callback, so a callback that calls StartCreate again is not
        // undone by this stop.
        StopCreate();
        if (createDoneCallback_) createDoneCallback_(factionType_, entityType_, total_);
        return;
    }
    // The ring shows the time left: 2.5 of 10 seconds gives 0.75. The check avoids dividing by
    // zero.
    Fill(seconds_ > 0 ? (seconds_ - timeProgress_) / seconds_ : 0);
}

void CreatingBonus::SetIcon(size_t index, bool active) {
    if (index < icons_.size())
        if (auto* icon = icons_[index].Get()) icon->SetActive(active);
}

void CreatingBonus::Fill(float amount) {
    if (auto* ring = progressRadial_.Get()) ring->SetFillAmount(amount);
}

HOST_REGISTER_COMPONENT(CreatingBonus, "CreatingBonus");

}  // namespace Engine::Components
