#pragma once

#include <functional>
#include <optional>

#include "engine/components/EntityComponent.h"
#include "engine/utils/GeneratePoints.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "host/tween/Tween.h"

namespace Host::Physics {
class Rigidbody2D;
}

namespace Engine::Components {

class FactionComponent;
class HasBody;
class SpineAnimation;

/// Walks a unit by the velocity of its 2D body (the Rigidbody2D on its object): straight towards
/// the enemy or home, diagonally to a row, or to a point; turns its body (HasBody) to face left or
/// right; throws it along a ballistic arc and flies it along a Bezier curve. Needs an Updater on its
/// object when it is created. +x runs from the player's statue to the enemy's. The online mode
/// overrides the virtual operations. Without a body the velocity is only remembered.
///
/// A throw whose flight time cannot be computed (no distance, no speed) lands at once, on the next
/// step, at the target's height.
class Move : public EntityComponent {
public:
    using Callback = std::function<void()>;

    static void Reflect(Host::Fields<Move>& fields);

    // The virtual operations, in the online mode's order.
    virtual void StopMoving();
    virtual bool CheckIsMoving() const { return isMoving_; }
    virtual void FaceToForward();
    virtual void FaceToBackward();
    virtual void FaceToEnemy();
    virtual void FaceToHome();
    virtual void MoveToEnemy();
    virtual void MoveBackHome();
    virtual void MoveToEnemy(float y);
    virtual void MoveBackHome(float y);
    virtual void SetVelocity(Host::Vector2 velocity);

    /// The collision rules' stop: StopMoving.
    void Stop() { StopMoving(); }
    /// Whether the last order was a stop.
    bool IsStopped() const { return stopped_; }

    float Speed() const { return speed_; }
    /// Sets the walking speed (and the mongolian riders' speed, 2.5 times it).
    void SetSpeed(float speed);
    float SkillSpeed() const { return skillSpeed_; }
    void SetSkillSpeed(float value) { skillSpeed_ = value; }
    Host::Transform* Effect() const;
    void SetEffect(Host::Transform* effect);
    Host::Vector2 currentVelocity() const;

    /// A new pace for a walk: 0 while an uninterruptible clip plays, else skill x r x speed x 0.9
    /// (speed about 1) or 0.7, r uniform in [1, 1.5]. A walk that got 0 that way starts, with a
    /// new pace, at the first step after the clip.
    float GetRandomSpeed();
    /// Whether the body stands still (squared speed below 1e-10).
    bool IsStanding() const;
    bool IsFaceToForward() const;
    bool IsFaceBackHome() const;
    void FaceToPoint(Host::Vector3 point);
    /// The short hop of a jump slash.
    void JumpToSlash();
    void MoveForward();
    void MoveBackward();
    void MoveForward(float y);
    void MoveBackward(float y);
    void SetMoveUp(float y);
    /// Walks to `position` (isRome is not used); the callback runs on arrival.
    void MoveToDestination(Host::Vector3 position, Callback callback, float speedFactor, bool isRome);
    /// The knock-back flight of a beaten unit; the callback runs when it lands at the target's height.
    void Thrown(Host::Vector3 target, Callback callback, float speed);
    /// A flight along a curve on the tween clock; the callback runs 2 s after it ends. Without a
    /// usable duration (no speed) the flight ends at once on the target. A new curve, and leaving
    /// the battle (the hub's removal, before a return to the pool), cancel the last one and its wait.
    void MoveBezierToDestination(Host::Vector3 position, Callback callback, float speed);
    /// Places the unit at the curve's point, turned along its tangent.
    void MoveBezier(const GeneratePoints::BezierPoint& bezierPoint);
    /// The last horizontal direction was +x.
    bool GetDirection() const { return isForward_; }
    bool IsThrown() const { return isThrown_; }
    float AttackY() const { return attackY_; }

    /// One fixed step: the landing test, depth, and the arrival checks.
    void Step(float delta);

protected:
    void Awake() override;
    void OnDestroy() override;

    Host::Physics::Rigidbody2D* Body() const;
    Host::Transform* BodyTransform() const;
    FactionComponent* Faction() const;
    SpineAnimation* Animation() const;
    bool IsAlly() const;
    bool Blocked() const;

private:
    void SetKinematic();
    /// Notes whether the walk just ordered got no pace because of the clip.
    void NotePace(float pace) { paceOwed_ = pace == 0 && Blocked(); }
    /// The walk ordered during the clip, ordered again.
    void ResumeWalk();

    // Set-up.
    Host::Ref<Host::Transform> effect_;
    float speed_ = 0;
    float mongoliaSpeed_ = 0;
    float skillSpeed_ = 1;
    // Walk state.
    bool isForward_ = false;
    bool isMoving_ = false;
    bool stopped_ = false;
    bool isMoveToY_ = false;
    bool isMoveUp_ = false;
    float destinateY_ = 0;
    Host::Vector3 destinationPosition_;
    bool isMoveToDestination_ = false;
    Callback destinationCallback_;
    float attackY_ = -1;
    float destinationSpeedFactor_ = 1;
    bool paceOwed_ = false;
    // Throw state.
    bool isThrown_ = false;
    bool landAtOnce_ = false;
    Callback thrownCallback_;
    Host::Vector3 thrownTarget_;
    // The velocity when there is no body.
    Host::Vector2 velocity_;
    Host::Tween bezier_;
    // The 2 s wait after the curve; a pooled unit's next life must not inherit it.
    Host::Tween bezierWait_;
    // Siblings, held once found (every step reads them).
    mutable Host::Ref<Host::Object> body_, hasBody_, faction_, animation_;
};

/// Flies a projectile along a ballistic arc to a point under its body's gravity and turns it along
/// its velocity; on landing it lies still and Callback() runs. Needs an Updater on its object when
/// it is created and a Rigidbody2D (a dynamic one, so that gravity bends the arc). Landing switches
/// the body's gravity off; a pooled projectile's next flight gets back the scale it flew under.
/// A new flight, and leaving the battle (the hub's removal, before a return to the pool), cancel
/// the last flight's wait on the ground.
class ArrowMove : public EntityComponent {
public:
    /// Aims at `target` with a flight time of distance / (speed x 15); `callback` runs after landing.
    /// A flight that cannot be timed (no distance, no speed) lands at once on the next step.
    void Fly(Host::Vector3 target, std::function<void()> callback, float speed);
    /// The launch velocity that reaches `target` in `time` seconds under the body's gravity.
    Host::Vector2 CalculateVelocity(Host::Vector3 target, float time) const;
    /// Runs on landing: the stored callback 2 s later, on the tween clock.
    virtual void Callback();
    /// One fixed step: landing test, then the turn along the velocity.
    void UpdateAngle();

    Host::Vector3 Target() const { return target_; }
    bool Landed() const { return landed_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    Host::Physics::Rigidbody2D* Body() const;
    void Land();
    /// Cancels the wait on the ground that Callback started.
    void CancelWait() { wait_.Kill(); }

    Host::Vector3 target_;
    std::function<void()> callback_;
    float lastRotate_ = 0;
    bool landAtOnce_ = false;
    bool landed_ = false;
    // The gravity scale of the last flight, kept while landing switches gravity off.
    std::optional<float> flightGravityScale_;
    // The wait on the ground before the callback.
    Host::Tween wait_;
};

}  // namespace Engine::Components

namespace Engine::Entities {
class CatapultProjectile;
}

namespace Engine::Components {

/// The catapult's boulder: on landing it explodes where it lies, then the stored callback runs.
class CatapultProjectileMove : public ArrowMove {
public:
    static void Reflect(Host::Fields<CatapultProjectileMove>& fields);
    void Callback() override;
    void SetProjectile(Entities::CatapultProjectile* projectile);

private:
    Host::Ref<Entities::CatapultProjectile> m_Projectile;
};

}  // namespace Engine::Components
