/*
 * Trains a queue of one unit type, one unit at a time, and shows it on a button as a ring and a
 * counter. Initalize comes first and stores the button and the callback; StartCreate then loads
 * the time and the count but leaves the queue paused. Once the pause is lifted, the Updater's step
 * counts the time and reports finished units through the callback. The timing works without a
 * button; only the display is skipped.
 */
#include "engine/components/Creating.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/components/Updater.h"
#include "engine/manager/IControlManager.h"
#include "engine/manager/IEntityManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Engine::Components {

using Entities::EntityType;

void Creating::Awake() {
    isCreating_ = false;
    pause_ = false;
    auto* updater = GetComponent<Updater>();
    if (!updater) return;
    updater->OnUpdate<&Creating::UpdateCreating>(this);
}

void Creating::OnDestroy() {
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    EntityComponent::OnDestroy();
}

void Creating::Initalize(FactionType factionType, EntityType entityType, ICreateButton* createButton,
                         CreateDoneCallback createDoneCallback) {
    factionType_ = factionType;
    entityType_ = entityType;
    createButton_ = createButton;
    createButtonRef_ = dynamic_cast<Host::Component*>(createButton);
    createDoneCallback_ = std::move(createDoneCallback);
    // Cleared first, so that a second call with a button lacking a ring or text does not keep
    // writing to the former button's widgets.
    progressRadial_ = nullptr;
    totalText_ = nullptr;
    if (auto* button = Button()) {
        if (auto* ring = button->GetProgress()) {
            progressRadial_ = ring;
            Host::Transform* t = ring->transform();
            if (t->childCount() > 0)
                totalText_ = t->GetChild(0)->gameObject()->GetComponent<Host::UI::Text>();
        }
    }
    initialized_ = true;
}

void Creating::StartCreate(float seconds, int32_t total) {
    // A time that is not a number would hold the side's whole queue.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        // The negated comparison also catches NaN, which a plain test for less than zero would let
        // through; infinity needs the second test.
        Host::Log::Warningf("[Creating] training time {} read as 0", seconds);
        seconds = 0;
    }
    baseSeconds_ = seconds;
    total_ = total;
    pause_ = true;
    isCreating_ = true;
    timeProgress_ = 0;
    if (auto* button = Button()) {
        if (auto* ring = progressRadial_.Get()) ring->gameObject()->SetActive(true);
        button->ShowCancelButton();
        Fill(1);
        WriteCounter();
    }
}

// Only the count changes; the unit in training keeps its elapsed time.
void Creating::AddWaitMore(int32_t more) {
    total_ += more;
    WriteCounter();
}

void Creating::RemoveWait(int32_t less) {
    total_ -= less;
    if (total_ > 0) {
        WriteCounter();
        return;
    }
    // Stopped before the callback runs, so a queue started from inside the callback is not
    // switched off again. The last argument is true only here, which tells a queue emptied by
    // removal from one trained to its end.
    StopCreate();
    if (createDoneCallback_) createDoneCallback_(factionType_, entityType_, kClassResult, true, true);
}

void Creating::StopCreate() {
    isCreating_ = false;
    if (auto* button = Button()) {
        if (auto* ring = progressRadial_.Get()) ring->gameObject()->SetActive(false);
        button->HideCancelButton();
    }
}

Manager::IControlManager* Creating::ControlManager() const {
    auto* hub = EntityManager();
    if (!hub) return nullptr;
    return IsAlly ? hub->ControlManager() : hub->EnemyControlManager();
}

float Creating::FinalSeconds() const {
    // A reduction of 0.25 turns 8 seconds into 6.
    return reduce_ ? baseSeconds_ * (1 - *reduce_) : baseSeconds_;
}

void Creating::SetReduce(std::optional<float> reduce) {
    if (reduce && !std::isfinite(*reduce)) {
        Host::Log::Warningf("[Creating] training reduction {} refused", *reduce);
        // A refused value also clears the reduction set before it.
        reduce.reset();
    }
    reduce_ = reduce;
}

void Creating::UpdateCreating(float delta) {
    if (!isCreating_ || pause_) return;
    timeProgress_ += delta;
    float final = FinalSeconds();
    // The time must be passed, not just reached: with 2 seconds and steps of 0.5, the unit is done
    // on the fifth step. At most one unit finishes per step, and the excess time is dropped.
    if (timeProgress_ > final) {
        // The reduction lasts until the first unit finished after the booster has ended.
        auto* control = ControlManager();
        // A missing control manager counts as an ended booster.
        if (!control || !control->IsBoosterEnable(EntityType::Miner, Manager::IDBooster::SpeedTraining))
            reduce_.reset();
        timeProgress_ = 0;
        total_ -= 1;
        bool finished = total_ <= 0;
        if (finished) {
            StopCreate();
        } else if (progressRadial_) {
            WriteCounter();
            Fill(1);
        }
        // Called last, when count, timer and display are up to date, so the callback may change
        // the queue.
        if (createDoneCallback_)
            createDoneCallback_(factionType_, entityType_, kClassResult, finished, false);
        return;
    }
    // With 1 of 4 seconds gone the ring shows 0.75; the test avoids dividing by a zero training
    // time.
    if (progressRadial_) Fill(final > 0 ? (final - timeProgress_) / final : 0);
}

void Creating::WriteCounter() {
    if (auto* text = totalText_.Get()) text->SetText(fmt::format("{}", total_));
}

void Creating::Fill(float amount) {
    if (auto* ring = progressRadial_.Get()) ring->SetFillAmount(amount);
}

HOST_REGISTER_COMPONENT(Creating, "Creating");

}  // namespace Engine::Components
