/*
 * Moves units and projectiles by giving their 2D body a velocity and then watching the position
 * each fixed step until the goal is reached. A walk or throw order in Move records flags, a target
 * and a callback; Step later lands the throw, starts walks held back by a clip, writes the depth
 * and reports arrivals. A curve flight bypasses the body and places the transform from a tween.
 * ArrowMove has its own cycle: Fly launches, UpdateAngle turns the projectile and detects the
 * landing, and Land hands over to the virtual Callback, which the catapult's boulder replaces. The
 * Updater's begin and end hooks clear velocities and pending waits, so a pooled object does not
 * carry them into its next life.
 */
#include "engine/components/Move.h"

#include <cmath>

#include "engine/components/FactionComponent.h"
#include "engine/components/PointComponent.h"
#include "engine/components/SpineAnimation.h"
#include "engine/components/Updater.h"
#include "engine/entities/CatapultProjectile.h"
#include "engine/entities/Entity.h"
#include "engine/utils/DistanceXY.h"
#include "engine/utils/PhysicsUtils.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody2D.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

namespace Engine::Components {

using Host::Mathf::Approximately;
using Host::Physics::RigidbodyType2D;

namespace {

// The curve's tween runs from 0 to this number and is cut to whole steps, so the unit advances
// along the curve in at most 128 jumps.
constexpr int kBezierSegments = 128;

// A flight time is usable when it is a positive, finite number of seconds.
bool UsableTime(float time) { return std::isfinite(time) && time > 1e-4f; }

}  // namespace

void Move::Reflect(Host::Fields<Move>& f) {
    // Goes through SetSpeed so that the riders' speed is derived as well; writing speed_ directly
    // would leave mongoliaSpeed_ at its old value.
    f.Property<float>("Speed", [](const Move& m) { return m.speed_; }, [](Move& m, float v) { m.SetSpeed(v); })
        .Field("Effect", &Move::effect_);
}

// Without an Updater nothing is registered: Step does not run, so walks get a velocity but no
// arrival, depth or landing.
void Move::Awake() {
    auto* updater = GetComponent<Updater>();
    if (!updater) return;
    Host::Ref<Move> self(this);
    updater->OnBegin([self] {
        if (auto* m = self.Get()) {
            m->SetVelocity({0, 0});
            m->paceOwed_ = false;  // a pooled unit's next life owes no walk
        }
    });
    updater->OnEnd([self] {
        if (auto* m = self.Get()) {
            // Both tweens run on their own clock, so a curve or its wait would otherwise go on
            // moving the unit or calling back after it has left.
            m->bezier_.Kill();
            m->bezierWait_.Kill();
        }
    });
    updater->OnUpdate<&Move::Step>(this);
}

void Move::OnDestroy() {
    // Step was registered with this object as its key, and the same key removes it here before the
    // object goes away.
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    bezier_.Kill();
    bezierWait_.Kill();
    EntityComponent::OnDestroy();
}

// The siblings are read every step: each is looked up once it exists and then held (weakly).
template <typename T>
static T* Sibling(const Host::Component* self, Host::Ref<Host::Object>& slot) {
    // The unchecked cast relies on each slot being used with one component type; sharing a slot
    // between two types would return a wrongly typed pointer.
    if (auto* t = static_cast<T*>(slot.Get())) return t;
    T* found = self->GetComponent<T>();
    if (found) slot = found;
    return found;
}

Host::Physics::Rigidbody2D* Move::Body() const { return Sibling<Host::Physics::Rigidbody2D>(this, body_); }

// Turning mirrors this transform. A unit without a HasBody, or whose HasBody has no transform,
// mirrors its own root instead.
Host::Transform* Move::BodyTransform() const {
    auto* body = Sibling<HasBody>(this, hasBody_);
    Host::Transform* t = body ? body->Body() : nullptr;
    return t ? t : transform();
}

FactionComponent* Move::Faction() const { return Sibling<FactionComponent>(this, faction_); }
SpineAnimation* Move::Animation() const { return Sibling<SpineAnimation>(this, animation_); }

// A unit without a faction component counts as the enemy's side, so its way forward to the enemy
// is towards -x.
bool Move::IsAlly() const {
    auto* f = Faction();
    return f && f->Faction() == FactionType::Ally;
}

bool Move::Blocked() const {
    auto* animation = Animation();
    return animation && animation->IsShouldNotSuspend(ActionAnimation::None);
}

void Move::SetSpeed(float speed) {
    speed_ = speed;
    // Kept apart from speed_ because GetRandomSpeed copies it into speed_ at each order. With
    // speed 2 this is 5, and speed_ stays 5 however many walks follow; multiplying speed_ there
    // would compound the factor.
    mongoliaSpeed_ = speed * 2.5f;
}

Host::Transform* Move::Effect() const { return effect_.Get(); }
void Move::SetEffect(Host::Transform* effect) { effect_ = effect; }

void Move::SetVelocity(Host::Vector2 velocity) {
    velocity_ = velocity;
    if (auto* body = Body()) body->SetVelocity(velocity);
}

Host::Vector2 Move::currentVelocity() const {
    auto* body = Body();
    return body ? body->velocity() : velocity_;
}

bool Move::IsStanding() const { return currentVelocity().SqrMagnitude() < 1e-10f; }

void Move::SetKinematic() {
    if (auto* body = Body()) body->SetBodyType(RigidbodyType2D::Kinematic);
}

// Has a side effect: for mongolian sword, archer and spear units speed_ itself becomes the riders'
// speed. With skill 1, a speed of 1 gives a pace from 0.9 to 1.35, and a speed of 2 gives one from
// 1.4 to 2.1.
float Move::GetRandomSpeed() {
    if (Blocked()) return 0;
    auto* e = Entity();
    if (e && e->IsMongolia) {
        auto t = e->Type();
        if (t == Entities::EntityType::Sword || t == Entities::EntityType::Archer || t == Entities::EntityType::Spear)
            speed_ = mongoliaSpeed_;
    }
    float factor = Approximately(speed_, 1) ? 0.9f : 0.7f;
    float r = Host::Random::Default().Range(1.0f, 1.5f);
    return skillSpeed_ * (r * speed_ * factor);
}

void Move::FaceToForward() {
    // While the clip plays the unit keeps its facing. An order given meanwhile turns it later,
    // when ResumeWalk repeats the whole order.
    if (Blocked()) return;
    // Overwrites the whole scale, so the body's size cannot be kept in this transform.
    // IsFaceToForward depends on x being exactly this 1.
    BodyTransform()->SetLocalScale({1, 1, 1});
    // The effect turns about the view's vertical axis: in the plane that is a mirror in x.
    if (auto* effect = Effect()) {
        // Unlike the body, the effect keeps its own size: just the sign of x changes, and fabs
        // makes repeated calls harmless.
        Host::Vector3 s = effect->localScale();
        effect->SetLocalScale({std::fabs(s.x), s.y, s.z});
    }
}

void Move::FaceToBackward() {
    if (Blocked()) return;
    BodyTransform()->SetLocalScale({-1, 1, 1});
    if (auto* effect = Effect()) {
        Host::Vector3 s = effect->localScale();
        effect->SetLocalScale({-std::fabs(s.x), s.y, s.z});
    }
}

bool Move::IsFaceToForward() const { return Approximately(BodyTransform()->localScale().x, 1); }
// An ally faces home when it is not turned to +x, the other side when it is, hence the inequality
// of the two flags.
bool Move::IsFaceBackHome() const { return IsAlly() != IsFaceToForward(); }

void Move::FaceToEnemy() {
    if (IsAlly())
        FaceToForward();
    else
        FaceToBackward();
}

void Move::FaceToHome() {
    if (IsAlly())
        FaceToBackward();
    else
        FaceToForward();
}

void Move::FaceToPoint(Host::Vector3 point) {
    if (point.x >= transform()->localPosition().x)
        FaceToForward();
    else
        FaceToBackward();
}

void Move::MoveForward() {
    FaceToForward();
    // Dropping this flag abandons a walk to a point without running its callback. Both goal flags
    // must go, or Step would still act on the old destination or row.
    isMoveToDestination_ = false;
    isMoveToY_ = false;
    isForward_ = true;
    stopped_ = false;
    float s = GetRandomSpeed();
    SetVelocity({s, 0});
    NotePace(s);
}

void Move::MoveBackward() {
    FaceToBackward();
    isMoveToDestination_ = false;
    isMoveToY_ = false;
    isForward_ = false;
    stopped_ = false;
    float s = GetRandomSpeed();
    SetVelocity({-s, 0});
    NotePace(s);
}

void Move::MoveToEnemy() {
    // A throw makes the body Dynamic. Walking needs it Kinematic, so that gravity does not bend
    // the ordered velocity.
    SetKinematic();
    isMoving_ = true;
    if (IsAlly())
        MoveForward();
    else
        MoveBackward();
}

void Move::MoveBackHome() {
    SetKinematic();
    isMoving_ = true;
    if (IsAlly())
        MoveBackward();
    else
        MoveForward();
}

void Move::StopMoving() {
    // Cleared so that a walk ordered during a clip does not start after this stop once the clip
    // ends.
    paceOwed_ = false;
    isMoving_ = false;
    isMoveToDestination_ = false;
    stopped_ = true;
    SetVelocity({0, 0});
}

void Move::JumpToSlash() { SetVelocity({IsFaceToForward() ? 1.0f : -1.0f, 0}); }

void Move::SetMoveUp(float y) {
    destinateY_ = y;
    isMoveToY_ = true;
    // The side is fixed at the order, and Step tests for crossing the row from that side. A unit
    // already on the row counts as moving down, so the next step finds y <= destinateY_ and turns
    // it into a straight walk.
    isMoveUp_ = transform()->localPosition().y < y;
}

void Move::MoveForward(float y) {
    FaceToForward();
    SetMoveUp(y);
    isMoveToDestination_ = false;
    isForward_ = true;
    stopped_ = false;
    float s = GetRandomSpeed();
    // Both parts get the full pace, so the unit moves at 45 degrees and about 1.41 times as fast
    // as on a straight walk, until it reaches the row.
    SetVelocity({s, isMoveUp_ ? s : -s});
    NotePace(s);
}

void Move::MoveBackward(float y) {
    FaceToBackward();
    SetMoveUp(y);
    isMoveToDestination_ = false;
    isForward_ = false;
    stopped_ = false;
    float s = GetRandomSpeed();
    SetVelocity({-s, isMoveUp_ ? s : -s});
    NotePace(s);
}

void Move::MoveToEnemy(float y) {
    auto* e = Entity();
    bool miner = e && e->Type() == Entities::EntityType::Miner;
    // A repeated order for the same row is ignored, which spares the unit a new random pace each
    // time. Step resets attackY_ to -1 when the unit stands, so the same row is accepted again
    // after a stop. Miners are exempt.
    if (y == attackY_ && !miner) return;
    SetKinematic();
    attackY_ = y;
    isMoving_ = true;
    if (IsAlly())
        MoveForward(y);
    else
        MoveBackward(y);
}

void Move::MoveBackHome(float y) {
    SetKinematic();
    isMoving_ = true;
    if (IsAlly())
        MoveBackward(y);
    else
        MoveForward(y);
}

void Move::MoveToDestination(Host::Vector3 position, Callback callback, float speedFactor, bool) {
    // Replaces the callback of a walk still under way, which then does not run.
    destinationCallback_ = std::move(callback);
    destinationPosition_ = position;
    Host::Vector3 here = transform()->localPosition();
    if (here.x <= position.x) {
        isForward_ = true;
        FaceToForward();
    } else {
        isForward_ = false;
        FaceToBackward();
    }
    isMoving_ = true;
    isMoveToY_ = false;
    isMoveToDestination_ = true;
    stopped_ = false;
    Host::Vector3 d = position - here;
    float length = d.Magnitude();
    // Standing on the goal gives a zero direction instead of a division by zero; the arrival test
    // in the next step then succeeds at once.
    Host::Vector3 direction = length > 0.00001f ? d / length : Host::Vector3::Zero();
    destinationSpeedFactor_ = speedFactor;
    float pace = GetRandomSpeed() * speedFactor;
    SetVelocity({direction.x * pace, direction.y * pace});
    NotePace(pace);
}

void Move::Thrown(Host::Vector3 target, Callback callback, float speed) {
    auto* body = Body();
    if (body) {
        body->SetBodyType(RigidbodyType2D::Dynamic);
        body->SetGravityScale(1);
    }
    Host::Vector3 here = transform()->localPosition();
    // Distance 5 at speed 2 gives 5 / (2 * 2.5) = 1 second. This time shapes the launch velocity;
    // the end of the flight is decided by height in Step.
    float time = std::sqrt(DistanceXY::DistancePower2(here, target)) / (speed * 2.5f);
    thrownCallback_ = std::move(callback);
    thrownTarget_ = target;
    isThrown_ = true;
    stopped_ = false;
    paceOwed_ = false;
    // Zero distance gives a time of 0, zero speed gives infinity, and both together give NaN;
    // UsableTime rejects all three.
    landAtOnce_ = !UsableTime(time);
    if (landAtOnce_) {
        // Nowhere to fly (no distance or no speed): the throw ends at the next step.
        SetVelocity({0, 0});
        return;
    }
    Host::Vector2 v = Utils::PhysicsUtils::CalculateVelocity(here.xy(), target.xy(), time);
    if (body) body->SetGravityScale(3);
    SetVelocity(v * 1.5f);
}

void Move::Step(float) {
    // Forgets the last attack row once the unit stands, so that MoveToEnemy(y) does not take the
    // same row for an order already under way.
    if (IsStanding()) attackY_ = -1;
    // A unit that neither flies, walks nor heads anywhere has nothing more to do this step.
    if (!isThrown_ && !isMoving_ && !isMoveToDestination_ && !isMoveToY_) return;
    Host::Transform* t = transform();
    // Height alone is not enough: a unit thrown to a target at its own height starts at y <=
    // target. Requiring a downward velocity skips the rising part of the arc.
    if (isThrown_ && (landAtOnce_ || (currentVelocity().y < 0 && t->localPosition().y <= thrownTarget_.y))) {
        isThrown_ = false;
        landAtOnce_ = false;
        SetKinematic();
        SetVelocity({0, 0});
        if (auto* body = Body()) body->SetGravityScale(0);
        // A step can carry the unit below the target, so y is set exactly. x stays where the
        // flight ended, which need not be the target's x.
        t->SetLocalPosition({t->localPosition().x, thrownTarget_.y, 0});
        // Taken out, not copied: each throw and each walk sets its own callback again.
        if (thrownCallback_) {
            Callback landed = std::move(thrownCallback_);
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            // This happens before the call, so a callback that orders another throw keeps the one
            // it sets.
            thrownCallback_ = nullptr;
            landed();
        }
    }
    // A walk ordered while an unbreakable clip played: without this it would stand for good, its
    // order taken as under way.
    if (paceOwed_ && !isThrown_ && !Blocked()) ResumeWalk();
    if (isMoving_) {
        Host::Vector3 p = t->localPosition();
        // Depth follows height, so z must be rewritten as y changes. A unit that is not walking
        // keeps its last z, which is 0 after a landing.
        t->SetLocalPosition({p.x, p.y, p.y});
    }
    if (isMoveToDestination_) {
        // The limit is a squared distance: 0.01 means within 0.1 of the goal.
        if (DistanceXY::DistancePower2(t->localPosition(), destinationPosition_) <= 0.01f) {
            // Cleared before the callback, so a new destination ordered from it survives. Arrival
            // itself leaves the velocity alone; a unit that should stand there has to be stopped
            // by the callback.
            isMoveToDestination_ = false;
            if (destinationCallback_) {
                Callback arrived = std::move(destinationCallback_);
                destinationCallback_ = nullptr;
                arrived();
            }
        }
    } else if (isMoveToY_) {
        float y = t->localPosition().y;
        if ((isMoveUp_ && y >= destinateY_) || (!isMoveUp_ && y <= destinateY_)) {
            // On the row the diagonal becomes a straight walk in the same direction, with a newly
            // drawn pace.
            if (isForward_)
                MoveForward();
            else
                MoveBackward();
        }
    }
}

// Repeats the order from the stored state, so facing and direction are worked out from where the
// unit is now. The destination is tested before the row, as in Step.
void Move::ResumeWalk() {
    paceOwed_ = false;
    if (isMoveToDestination_) {
        // Moving the member into the by-value parameter is sound: MoveToDestination moves it back
        // into the same member.
        MoveToDestination(destinationPosition_, std::move(destinationCallback_), destinationSpeedFactor_, false);
    } else if (isMoveToY_) {
        float y = destinateY_;
        if (isForward_)
            MoveForward(y);
        else
            MoveBackward(y);
    } else if (isForward_) {
        MoveForward();
    } else {
        MoveBackward();
    }
}

void Move::MoveBezierToDestination(Host::Vector3 position, Callback callback, float speed) {
    // Ends any walk first, since a remaining body velocity would pull against the positions set by
    // the tween.
    StopMoving();
    Host::Vector3 start = transform()->localPosition();
    float d = std::sqrt(DistanceXY::DistancePower2(start, position));
    // The control point lies midway in x and a tenth of the distance above the higher end: from
    // (0, 0) to (10, 0) it is (5, 1).
    Host::Vector3 control{start.x + (position.x - start.x) * 0.5f, d / 10 + std::max(position.y, start.y), 0};
    float duration = d / (speed * 24);
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    Host::Ref<Move> self(this);
    // Shared by the tween's getter, setter and update callbacks, which run after this method has
    // returned.
    auto step = std::make_shared<float>(0.0f);
    bezier_.Kill();
    bezierWait_.Kill();
    bezier_ = Host::Tweens::To<float>([step] { return *step; }, [step](float v) { *step = v; },
                                      static_cast<float>(kBezierSegments), duration)
                  .SetEase(Host::Ease::InQuad)
                  .SetTarget(self)
                  .OnUpdate([self, step, start, control, position] {
                      auto* m = self.Get();
                      if (!m) return;
                      // The tweened step counts whole segments.
                      float whole = static_cast<float>(static_cast<int>(*step));
                      m->MoveBezier(GeneratePoints::StepBezierPoint(whole, start, control, position, kBezierSegments));
                  })
                  .OnComplete([self, callback = std::move(callback)] {
                      auto* m = self.Get();
                      if (!m) return;
                      // Held in a member so that a new curve or the unit's removal can cancel the
                      // wait. The unit is tested again when it ends, as it may be gone by then.
                      m->bezierWait_ = Host::Tweens::DelayedCall(2, [self, callback] {
                                           if (self && callback) callback();
                                       }).SetTarget(self);
                  });
}

void Move::MoveBezier(const GeneratePoints::BezierPoint& bezierPoint) {
    transform()->SetLocalPosition(bezierPoint.Position());
    transform()->SetLocalRotation(bezierPoint.Angle() + 180);
}

// ---- ArrowMove ----

void ArrowMove::Awake() {
    auto* updater = GetComponent<Updater>();
    if (!updater) return;
    Host::Ref<ArrowMove> self(this);
    updater->OnBegin([self] {
        auto* m = self.Get();
        if (!m) return;
        m->landed_ = false;
        if (auto* body = m->Body()) body->SetVelocity({0, 0});
    });
    updater->OnEnd([self] {
        if (auto* m = self.Get()) m->CancelWait();
    });
    updater->OnUpdate(
        [self](float) {
            if (auto* m = self.Get()) m->UpdateAngle();
        },
        this);
}

void ArrowMove::OnDestroy() {
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    // Kills what targets this object, which includes the wait started by Callback.
    Host::Tweens::Kill(Host::Ref<Host::Object>(this));
    EntityComponent::OnDestroy();
}

Host::Physics::Rigidbody2D* ArrowMove::Body() const { return GetComponent<Host::Physics::Rigidbody2D>(); }

// Needs a time above 0, which Fly checks. The upward part makes up for the fall: with gravity 10,
// a target 10 away at the same height and 1 second, the launch is (10, 5), and 5 * 1 - 0.5 * 10 *
// 1 = 0 brings it back to that height.
Host::Vector2 ArrowMove::CalculateVelocity(Host::Vector3 target, float time) const {
    auto* body = Body();
    float g = std::fabs(Host::Physics::PhysicsWorld::Current().gravity().y) * (body ? body->gravityScale() : 1.0f);
    Host::Vector3 from = transform()->localPosition();
    return {(target.x - from.x) / time, (target.y - from.y) / time + 0.5f * g * time};
}

void ArrowMove::Fly(Host::Vector3 target, std::function<void()> callback, float speed) {
    CancelWait();
    callback_ = std::move(callback);
    target_ = target;
    landed_ = false;
    auto* body = Body();
    // Must come before CalculateVelocity, which reads the body's scale. With the 0 left by the
    // last landing it would aim in a straight line.
    if (body && flightGravityScale_) body->SetGravityScale(*flightGravityScale_);
    // Distance 30 at speed 1 takes 30 / 15 = 2 seconds.
    float time = std::sqrt(DistanceXY::DistancePower2(transform()->localPosition(), target)) / (speed * 15);
    landAtOnce_ = !UsableTime(time);
    if (landAtOnce_) {
        if (body) body->SetVelocity({0, 0});
        return;
    }
    if (body) body->SetVelocity(CalculateVelocity(target, time));
}

void ArrowMove::Land() {
    landAtOnce_ = false;
    // Set before Callback runs, so a new flight launched from it can clear the flag again; while
    // it is set, UpdateAngle does nothing.
    landed_ = true;
    if (auto* body = Body()) {
        body->SetVelocity({0, 0});
        // Saved before the scale is zeroed; in the other order the next flight would have no
        // gravity.
        flightGravityScale_ = body->gravityScale();
        body->SetGravityScale(0);
    }
    transform()->SetLocalRotation(lastRotate_);
    Callback();
}

void ArrowMove::UpdateAngle() {
    if (!IsAlive() || landed_) return;
    if (landAtOnce_) {
        Land();
        return;
    }
    auto* body = Body();
    if (!body) return;
    Host::Vector2 v = body->velocity();
    // A body without horizontal speed, such as one not yet launched, is neither turned nor tested
    // for landing.
    if (Approximately(v.x, 0)) return;
    if (v.y < 0 && transform()->localPosition().y <= target_.y) {
        Land();
        return;
    }
    // Degrees counter-clockwise from +x: a velocity of (1, 1) gives 45 and (1, -1) gives -45. Land
    // reapplies the last value, so the projectile lies as it flew.
    lastRotate_ = std::atan2(v.y, v.x) * Host::Mathf::Rad2Deg;
    transform()->SetLocalRotation(lastRotate_);
}

void ArrowMove::Callback() {
    Host::Ref<ArrowMove> self(this);
    wait_.Kill();
    wait_ = Host::Tweens::DelayedCall(2, [self] {
        auto* m = self.Get();
        if (m && m->callback_) {
            // Runs a copy, because the callback may launch a new flight, and Fly replaces
            // callback_ while the old one is still executing.
            auto done = m->callback_;
            done();
        }
    }).SetTarget(self);
}

// ---- CatapultProjectileMove ----

void CatapultProjectileMove::Reflect(Host::Fields<CatapultProjectileMove>& f) {
    f.Field("m_Projectile", &CatapultProjectileMove::m_Projectile);
}

void CatapultProjectileMove::SetProjectile(Entities::CatapultProjectile* projectile) { m_Projectile = projectile; }

// Does not call the base version, so the stored callback runs within the landing step instead of
// after the 2 second wait.
void CatapultProjectileMove::Callback() {
    if (auto* projectile = m_Projectile.Get()) projectile->OnExplosion(transform()->position());
    if (callback_) {
        auto done = callback_;
        done();
    }
}

HOST_REGISTER_COMPONENT(Move, "Move");
HOST_REGISTER_COMPONENT(ArrowMove, "ArrowMove");
HOST_REGISTER_COMPONENT(CatapultProjectileMove, "CatapultProjectileMove");

}  // namespace Engine::Components
