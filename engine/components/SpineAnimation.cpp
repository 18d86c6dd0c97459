/*
 * Turns requests for actions into clips on the skeleton player and reports their hits and ends. A
 * request passes the tests in SetAnimation, is remembered in ending_ and starts in Play; the
 * player's completion event then reaches OnComplete, which replays a parked request or schedules
 * the end callback through a tween. currentAnimation_ decides what may interrupt, and run_ ties a
 * late end to its own clip. State() has to run before a clip starts, since it hooks up the
 * completion and hit events.
 */
#include "engine/components/SpineAnimation.h"

#include <algorithm>

#include "engine/entities/Entity.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/skeleton/SkeletonAnimation.h"
#include "host/tween/Tweens.h"

namespace Engine::Components {

void SpineAnimation::Reflect(Host::Fields<SpineAnimation>& f) {
    f.Field("skeletonAnimation", &SpineAnimation::skeletonAnimation_).Field("skinName", &SpineAnimation::skinName_);
}

Host::Skeleton::SkeletonAnimation* SpineAnimation::SkeletonPlayer() const {
    if (auto* player = skeletonAnimation_.Get()) return player;
    // A template that names no player uses the one on the object or below it.
    auto* found = gameObject()->GetComponentInChildren<Host::Skeleton::SkeletonAnimation>(true);
    // Cached so that later calls skip the search; while nothing is found the slot stays null and
    // the next call searches again.
    const_cast<SpineAnimation*>(this)->skeletonAnimation_ = found;
    return found;
}

void SpineAnimation::SetSkeletonPlayer(Host::Skeleton::SkeletonAnimation* player) {
    skeletonAnimation_ = player;
    if (player && !skinName_.empty()) player->SetSkin(skinName_);
}

Host::Skeleton::AnimationState* SpineAnimation::State() {
    auto* player = SkeletonPlayer();
    auto* state = player ? player->state() : nullptr;
    if (!state) return nullptr;
    // The version is compared as well as the pointer, because a replacement state could sit at the
    // old one's address and would then get no subscriptions.
    if (state != subscribed_ || player->stateVersion() != subscribedVersion_) {
        subscribed_ = state;
        subscribedVersion_ = player->stateVersion();
        Host::Ref<Host::Object> self(this);
        completeId_ = state->Complete.Subscribe(self, [this](const Host::Skeleton::TrackEntry&) { OnComplete(); });
        eventId_ = state->EventFired.Subscribe(
            self, [this](const Host::Skeleton::TrackEntry&, const Host::Skeleton::EventKey& e) { OnEvent(e.name); });
    }
    return state;
}

bool SpineAnimation::HadAnimation(ActionAnimation action) const {
    auto* player = SkeletonPlayer();
    std::string_view name = ClipName(action);
    return player && player->skeletonData() && !name.empty() && player->skeletonData()->HasClip(name);
}

// Apart from Thrown, the answer depends on the clip now playing, not on the one asked for: with
// Attack1 current, Idle must wait and Thrown may start.
bool SpineAnimation::IsShouldNotSuspend(ActionAnimation action) const {
    if (action == ActionAnimation::Thrown) return false;
    auto* e = Entity();
    if (e && e->Type() == Entities::EntityType::ArcherTower) return false;
    return std::find(ActionShouldNotSuspend.begin(), ActionShouldNotSuspend.end(), currentAnimation_) !=
           ActionShouldNotSuspend.end();
}

bool SpineAnimation::SetAnimation(ActionAnimation action, bool loop, float scale, Callback endCallback, float delay) {
    return SetAnimation(action, loop, scale, Callback(), std::move(endCallback), delay);
}

bool SpineAnimation::SetAnimation(ActionAnimation action, bool loop, float scale, Callback hitCallback,
                                  Callback endCallback, float delay) {
    // Asking again for the current action skips the parking test, so a blow can restart itself.
    // Parking returns before eventCallback_ is touched, which leaves the playing clip its own hit
    // callback.
    if (currentAnimation_ != action && IsShouldNotSuspend(action)) {
        // Parked until the playing clip completes; a later request replaces this one.
        parked_ = Request{action, loop, scale, std::move(endCallback), delay};
        return false;
    }
    if (!HadAnimation(action)) {
        auto* player = SkeletonPlayer();
        if (player && player->skeletonData() && action != ActionAnimation::None)
            player->skeletonData()->ReportMissingClip(ClipName(action));
        return false;
    }
    if (!State()) {
        Host::Log::Warning("[" + name() + "] state null");
        return false;
    }
    eventCallback_ = std::move(hitCallback);
    // A repeated loop goes on with its first end callback, but its hit callback has already been
    // replaced above.
    if (loop && currentAnimation_ == action) return false;
    // A clip that starts now (a throw, or the blow again) takes the place of anything parked.
    parked_.reset();
    // Overwriting ending_ drops the end callback of a clip cut short before it completed.
    ending_ = Request{action, loop, scale, std::move(endCallback), delay};
    Play(action, loop, scale);
    return true;
}

bool SpineAnimation::SetAnimationForce(ActionAnimation action, bool loop, float scale, Callback, float) {
    if (HadAnimation(action) && State()) Play(action, loop, scale);
    return true;
}

// Expects a player with a state and the clip; both callers test for these first.
void SpineAnimation::Play(ActionAnimation action, bool loop, float scale) {
    currentAnimation_ = action;
    ++run_;
    auto* player = SkeletonPlayer();
    player->timeScale = scale;
    player->state()->SetAnimation(0, ClipName(action), loop);
    player->Pose();
}

void SpineAnimation::StopAnimation() {
    if (IsShouldNotSuspend(ActionAnimation::None)) return;
    if (auto* state = State()) state->ClearTracks();
    currentAnimation_ = ActionAnimation::None;
}

void SpineAnimation::OnComplete() {
    if (parked_) {
        // Both requests are moved out first, because SetAnimation below resets parked_ and
        // overwrites ending_.
        Request replay = std::move(*parked_);
        parked_.reset();
        std::optional<Request> end = std::move(ending_);
        ending_.reset();
        // Without this the replay would find the uninterruptible action still current and be
        // parked again.
        currentAnimation_ = ActionAnimation::None;
        // The clip that held the request still ends: its own end callback keeps its delay, but the
        // replayed clip owns the current action from now on.
        if (end && end->endCallback) ScheduleEnd(std::move(end->endCallback), end->delay, false);
        SetAnimation(replay.action, replay.loop, replay.scale, Callback(), std::move(replay.endCallback), replay.delay);
        return;
    }
    if (!ending_) return;
    Request end = std::move(*ending_);
    ending_.reset();
    ScheduleEnd(std::move(end.endCallback), end.delay, true);
}

void SpineAnimation::ScheduleEnd(Callback endCallback, float delay, bool clearCurrent) {
    Host::Ref<SpineAnimation> self(this);
    float wait = Host::Mathf::Approximately(delay, 0) ? 0.0f : delay;
    uint32_t run = run_;
    Host::Tweens::DelayedCall(wait, [self, endCallback = std::move(endCallback), clearCurrent, run] {
        auto* me = self.Get();
        if (!me) return;
        // If clip 4 completes and clip 5 starts before this call, run is 4 and run_ is 5, so the
        // newer action stays. Clearing comes before the callback so that a clip requested there is
        // not parked behind the finished one.
        if (clearCurrent && me->run_ == run) me->currentAnimation_ = ActionAnimation::None;
        if (endCallback) endCallback();
    }).SetTarget(self);
}

void SpineAnimation::OnEvent(const std::string& eventName) {
    if (eventName != "hit" || !eventCallback_) return;
    Callback hit = eventCallback_;  // the callback may replace itself
    hit();
}

void SpineAnimation::SetSkin(const std::string& skin) {
    skinName_ = skin;
    if (auto* player = SkeletonPlayer()) player->SetSkin(skin);
}

Host::Vector3 SpineAnimation::Size() const {
    auto* player = SkeletonPlayer();
    return player ? player->transform()->localScale() : Host::Vector3::One();
}

void SpineAnimation::SetSize(Host::Vector3 size) {
    if (auto* player = SkeletonPlayer()) player->transform()->SetLocalScale(size);
}

void SpineAnimation::OnEnable() {
    // Only the first enabling applies the skin and starts Idle; later ones leave the current clip
    // alone.
    if (isReady_) return;
    isReady_ = true;
    if (auto* player = SkeletonPlayer(); player && !skinName_.empty()) player->SetSkin(skinName_);
    SetAnimation(ActionAnimation::Idle, true, 1);
}

void SpineAnimation::OnDestroy() {
    // Ends still waiting on the tween clock are cancelled through their target.
    Host::Tweens::Kill(Host::Ref<Host::Object>(this));
    EntityComponent::OnDestroy();
}

HOST_REGISTER_COMPONENT(SpineAnimation, "SpineAnimation");

}  // namespace Engine::Components
