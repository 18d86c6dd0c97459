/*
 * Carries a unit through a throw: its tasks stop, its soldier or miner states become Beaten, and
 * the movement flies it to the target. The movement's callback, or the throw itself without a
 * movement, then leads into the landing, which undoes Beaten, starts the idle clip and runs the
 * caller's callback. Siblings are reached through cached handles. In an online battle only Ally
 * units start clips here, and a clip that starts is also sent through IEntityPvp.
 */
#include "engine/components/BeatenComponent.h"

#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Move.h"
#include "engine/components/SpineAnimation.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/manager/IOnlineLevelView.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

namespace {

// An empty slot is searched again on the next call, so a sibling added later is still found. The
// cast holds because a slot is only ever filled with one type.
template <typename T>
T* Find(const Host::Component* self, Host::Ref<Host::Object>& slot) {
    if (!slot) slot = self->GetComponent<T>();
    return static_cast<T*>(slot.Get());
}

}  // namespace

void BeatenComponent::Awake() { online_ = Manager::IOnlineLevelView::Find() != nullptr; }

Components::Move* BeatenComponent::MoveOf() const { return Find<Components::Move>(this, move_); }
Soldiering* BeatenComponent::SoldieringOf() const { return Find<Soldiering>(this, soldiering_); }
Mining* BeatenComponent::MiningOf() const { return Find<Mining>(this, mining_); }
SpineAnimation* BeatenComponent::Animation() const { return Find<SpineAnimation>(this, animation_); }
bool BeatenComponent::Online() const { return online_; }

// Online, a unit without a FactionComponent counts as not local and plays nothing.
bool BeatenComponent::PlaysLocally() const {
    if (!online_) return true;
    auto* f = Find<FactionComponent>(this, faction_);
    return f && f->Faction() == FactionType::Ally;
}

void BeatenComponent::Thrown(Host::Vector3 target, std::function<void()> callback) {
    thrown_ = true;
    if (auto* s = SoldieringOf()) {
        // Tasks stop before the state is written, so Beaten is the last word whatever stopping
        // them does to the state.
        s->StopAllTask();
        s->SetState(SoldierState::Beaten);
    }
    if (auto* m = MiningOf()) {
        m->StopAllTask();
        m->SetState(MiningState::Beaten);
        m->SetFightState(FightingState::Beaten);
    }
    auto* a = Animation();
    if (a && a->HadAnimation(ActionAnimation::Thrown) && PlaysLocally()) {
        if (a->SetAnimation(ActionAnimation::Thrown, false, 1) && online_)
            if (auto* pvp = GetComponent<Manager::IEntityPvp>()) pvp->SendAnimation(ActionAnimation::Thrown);
    }
    auto* move = MoveOf();
    if (!move) {
        Landed(std::move(callback));
        return;
    }
    // Kept here rather than in the movement's callback, which then holds only the handle and fits
    // inside its function without allocating. A new throw replaces both, as before.
    landedCallback_ = std::move(callback);
    Host::Ref<BeatenComponent> self(this);
    move->Thrown(
        target,
        [self] {
            if (auto* b = self.Get()) {
                // Moved to a local and the member cleared before the call, so a callback that
                // throws the unit again can store its own callback here without losing it.
                std::function<void()> landed = std::move(b->landedCallback_);
                b->landedCallback_ = nullptr;
                b->Landed(std::move(landed));
            }
        },
        move->Speed());
}

void BeatenComponent::Landed(std::function<void()> callback) {
    // Must drop first: ResetToNonBeaten refuses while the flag is set, and the unit would stay
    // Beaten.
    thrown_ = false;
    ResetToNonBeaten();
    AnimationIdle();
    if (callback) callback();
}

bool BeatenComponent::ResetToNonBeaten() {
    if (thrown_) return false;
    // Only Beaten is undone; a state that something else set during the flight is kept.
    if (auto* s = SoldieringOf(); s && s->State() == SoldierState::Beaten) s->SetState(SoldierState::Idle);
    if (auto* m = MiningOf()) {
        if (m->State() == MiningState::Beaten) m->SetState(MiningState::Idle);
        if (m->FightState() == FightingState::Beaten) m->SetFightState(FightingState::Idle);
    }
    return true;
}

void BeatenComponent::AnimationIdle() {
    if (!PlaysLocally()) return;
    auto* a = Animation();
    if (a && a->SetAnimation(ActionAnimation::Idle, true, 1) && online_)
        if (auto* pvp = GetComponent<Manager::IEntityPvp>()) pvp->SendAnimation(ActionAnimation::Idle);
}

HOST_REGISTER_COMPONENT(BeatenComponent, "BeatenComponent");

}  // namespace Engine::Components
