#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/components/ActionAnimation.h"
#include "engine/components/EntityComponent.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"

namespace Host::Skeleton {
class AnimationState;
class SkeletonAnimation;
}

namespace Engine::Components {

/// Plays a battle object's skeletal clips by ActionAnimation through the skeleton player named in
/// its template ("skeletonAnimation", a SkeletonAnimation on the object or a child; the player
/// lives and dies with the object). Strike, shot, spell and fall clips may not be interrupted: a
/// request made while one plays is parked and replayed when it completes. Reports each clip's
/// completion (with an optional delay, on the tween clock) and its "hit" events.
///
/// Callbacks run from the skeleton player's frame update and from tweens, on the main thread; they
/// are dropped with this component. They may request clips themselves.
class SpineAnimation : public EntityComponent {
public:
    using Callback = std::function<void()>;

    /// The actions whose clips may not be interrupted, in their order.
    static constexpr std::array<ActionAnimation, 12> ActionShouldNotSuspend = {
        ActionAnimation::Fall,         ActionAnimation::Attack1, ActionAnimation::Attack2,
        ActionAnimation::Attack3,      ActionAnimation::Attack4, ActionAnimation::Charge_Attack,
        ActionAnimation::Shot,         ActionAnimation::Run_Shot, ActionAnimation::Magic,
        ActionAnimation::Magic2,       ActionAnimation::Attack1_1, ActionAnimation::Attack1_2,
    };

    static void Reflect(Host::Fields<SpineAnimation>& fields);

    /// Plays the action's clip on track 0 at time scale `scale`; `hitCallback` runs at each "hit"
    /// event, `endCallback` once when the clip completes (`delay` seconds later when not about 0).
    /// False when parked (an uninterruptible clip plays), when the skeleton lacks the clip (logged
    /// once per skeleton and clip; the current pose goes on), without an animation state, or for a
    /// looping clip that already plays. (With five arguments the short form is chosen whenever the
    /// fifth is a number or `{}`: pass Callback() for "no end callback" with a hit callback.)
    bool SetAnimation(ActionAnimation action, bool loop, float scale, Callback hitCallback, Callback endCallback,
                      float delay = 0);
    bool SetAnimation(ActionAnimation action, bool loop, float scale = 1, Callback endCallback = {}, float delay = 0);
    /// Plays the clip at once whatever plays (callback and delay are not used); true in every case.
    bool SetAnimationForce(ActionAnimation action, bool loop, float scale = 1, Callback callback = {}, float delay = 0);
    /// Clears the tracks unless an uninterruptible clip plays.
    void StopAnimation();
    /// Whether `action` would have to wait: never for Thrown nor for an archer tower; otherwise
    /// while an uninterruptible clip plays.
    bool IsShouldNotSuspend(ActionAnimation action) const;
    /// Whether the skeleton holds the action's clip.
    bool HadAnimation(ActionAnimation action) const;

    ActionAnimation CurrentAnimation() const { return currentAnimation_; }
    const std::string& Skin() const { return skinName_; }
    /// Stores the skin and shows it on the skeleton.
    virtual void SetSkin(const std::string& skin);
    /// The local scale of the skeleton player's transform.
    Host::Vector3 Size() const;
    void SetSize(Host::Vector3 size);

    Host::Skeleton::SkeletonAnimation* SkeletonPlayer() const;
    void SetSkeletonPlayer(Host::Skeleton::SkeletonAnimation* player);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct Request {
        ActionAnimation action;
        bool loop;
        float scale;
        Callback endCallback;
        float delay;
    };

    // The player's state, subscribed to on first use (again when the player swaps it).
    Host::Skeleton::AnimationState* State();
    void OnComplete();
    void OnEvent(const std::string& name);
    // Runs an end callback through the tween clock; `clearCurrent` also ends the current action,
    // unless another clip has started since (it comes a frame or a delay after the completion).
    void ScheduleEnd(Callback endCallback, float delay, bool clearCurrent);
    void Play(ActionAnimation action, bool loop, float scale);

    // The skeleton player (set in the template).
    Host::Ref<Host::Skeleton::SkeletonAnimation> skeletonAnimation_;
    std::string skinName_;
    ActionAnimation currentAnimation_ = ActionAnimation::None;
    // Counts the clips started, so that a late end knows whether its clip still plays.
    uint32_t run_ = 0;
    // The end callback of the clip that plays, and a request parked until it completes.
    std::optional<Request> ending_;
    std::optional<Request> parked_;
    Callback eventCallback_;
    bool isReady_ = false;
    // The state subscribed to, and the subscription ids.
    Host::Skeleton::AnimationState* subscribed_ = nullptr;
    int subscribedVersion_ = -1;
    int completeId_ = -1, eventId_ = -1;
};

}  // namespace Engine::Components
