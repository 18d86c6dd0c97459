/*
 * Plays a dead unit's last animation on an object of its own, then reports the end and destroys
 * that object. The copying and the callback must be in place after Awake, which empties the
 * callback, and before Start, which begins the fall and may finish it in the same call. From there
 * control runs through delayed clips whose end handlers hold the ghost by handle, so they do
 * nothing once it is gone. The catapult variant shares the clip player and the callback but takes
 * a shorter path to its end.
 */
#include "engine/entities/Ghost.h"

#include <memory>
#include <vector>

#include "engine/components/Move.h"
#include "engine/components/PointComponent.h"
#include "engine/components/SpineAnimation.h"
#include "engine/manager/IArmyCoordinator.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IRecord.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

#include <fmt/format.h>

namespace Engine::Entities {

using Components::ActionAnimation;
using Components::FactionType;

void Ghost::Awake() {
    fallToDieCallback_ = {};
}

void Ghost::Start() {
    FallToDie();
}

Components::SpineAnimation* Ghost::Animation() const {
    return GetComponent<Components::SpineAnimation>();
}

// Prefers the body named by HasBody, then the first child, then the ghost's own transform, so the
// result is usable even for a bare object.
Host::Transform* Ghost::BodyTransform() const {
    if (auto* body = GetComponent<Components::HasBody>(); body && body->Body()) return body->Body();
    // A ghost built from a unit holds the copy of the unit's body as its first child.
    return transform()->childCount() > 0 ? transform()->GetChild(0) : transform();
}

void Ghost::CloneFromOrigin(Entity* origin, FactionType factionType) {
    if (!origin) return;
    faction_ = factionType;
    hub_ = origin->EntityManager();
    transform()->SetLocalPosition(origin->transform()->localPosition());
    auto* originBody = origin->GetComponent<Components::HasBody>();
    Host::Transform* from = originBody && originBody->Body() ? originBody->Body() : origin->transform();
    // Scale goes only to a separate body. When BodyTransform falls back to the ghost's root, the
    // root keeps its own scale.
    if (Host::Transform* to = BodyTransform(); from && to && to != transform())
        to->SetLocalScale(from->localScale());
    if (auto* theirs = origin->GetComponent<Components::SpineAnimation>()) {
        SetSkin(theirs->Skin());
        SetSize(theirs->Size());
    }
    auto* move = origin->GetComponent<Components::Move>();
    isDirection = move && move->GetDirection();
    SetType(origin->Type());
    IsEgypt = origin->IsEgypt;
}

void Ghost::SetSkin(const std::string& skin) {
    if (auto* mine = Animation(); mine && !skin.empty()) mine->SetSkin(skin);
}

void Ghost::SetSize(Host::Vector3 size) {
    if (auto* mine = Animation()) mine->SetSize(size);
}

void Ghost::SetOnFallToDieCallback(FactionType factionType, Manager::IEntityManager* entityManager,
                                   FallToDieCallback callback) {
    // This side is only handed to the callback; faction_, set by CloneFromOrigin, decides the
    // rider's gallop and the raising.
    factionType_ = factionType;
    entityManager_ = entityManager;
    fallToDieCallback_ = std::move(callback);
}

// With no delay the clip starts inside this call, so `then` may also run before it returns.
void Ghost::PlayAfter(ActionAnimation clip, bool loop, float delay, std::function<void()> then) {
    Host::Ref<Ghost> self(this);
    auto play = [self, clip, loop, then = std::move(then)] {
        auto* g = self.Get();
        if (!g) return;
        auto* animation = g->Animation();
        // A clip that cannot play would never end: go on at once.
        if (!animation || !animation->SetAnimation(clip, loop, 1, then)) then();
    };
    if (delay <= 0)
        play();
    else
        Host::Tweens::DelayedCall(delay, play).SetTarget(Host::Ref<Host::Object>(this));
}

void Ghost::FallToDie() {
    if (falling_) return;
    falling_ = true;
    std::vector<ActionAnimation> clips;
    auto* animation = Animation();
    for (ActionAnimation a : {ActionAnimation::Die, ActionAnimation::Die1, ActionAnimation::Die2,
                              ActionAnimation::Die3, ActionAnimation::CatapultBroken})
        if (animation && animation->HadAnimation(a)) clips.push_back(a);
    Host::Ref<Ghost> self(this);
    auto finish = [self] {
        if (auto* g = self.Get()) g->Finish();
    };
    if (clips.empty()) {
        // Nothing to play: a statue's ghost must still end the battle.
        Host::Log::Warningf("[Ghost] {}: the skeleton has no death clip; the fall ends at once", name());
        Finish();
        return;
    }
    // The index must stay within 0 to size - 1, so this relies on Range leaving out its upper
    // bound: three clips give 0, 1 or 2.
    ActionAnimation chosen =
        clips[static_cast<size_t>(Host::Random::Default().Range(0, static_cast<int>(clips.size())))];
    EntityType t = Type();
    bool rider = Manager::IRecord::Current().IsMongolia() && faction_ == FactionType::Ally &&
                 (t == EntityType::Sword || t == EntityType::Archer || t == EntityType::Spear ||
                  t == EntityType::Giant);
    if (!rider) {
        PlayAfter(chosen, false, 1.0f, finish);
        return;
    }
    Host::Vector3 from = transform()->position();
    // A rider at x = 4 that last walked towards +x ends at 19, otherwise at -11; 15 units in 2
    // seconds is 7.5 units a second.
    float toX = from.x + (isDirection ? 15.0f : -15.0f);
    PlayAfter(chosen, false, 0.2f, [self, from, toX, finish] {
        auto* g = self.Get();
        if (!g) return;
        // The rider goes once both the gallop and a round of its run are over, so it always covers
        // its whole distance, however short the run clip.
        auto pending = std::make_shared<int>(2);
        // Both parts share one counter through the pointer, so the first call leaves 1 and the
        // second reaches 0 and finishes.
        auto partDone = [pending, finish] {
            if (--*pending == 0) finish();
        };
        Host::Ref<Host::Transform> place(g->transform());
        Host::Tweens::To<Host::Vector3>([place] { return place ? place->position() : Host::Vector3::Zero(); },
                                        [place](Host::Vector3 p) {
                                            if (place) place->SetPosition(p);
                                        },
                                        Host::Vector3{toX, from.y, 0}, 2.0f)
            .SetTarget(Host::Ref<Host::Object>(g))
            .OnComplete(partDone);
        g->PlayAfter(ActionAnimation::Horse_Run, true, 0.5f, partDone);
    });
}

// The callback is moved out before it is called, so a nested or later call finds none and it runs
// at most once. The explicit reset is needed because a moved-from std::function has no specified
// content.
void Ghost::RunCallback() {
    FallToDieCallback callback = std::move(fallToDieCallback_);
    fallToDieCallback_ = {};
    if (callback) callback(factionType_, entityManager_);
}

// Destruction comes last because raising still needs the ghost's parents and local position.
void Ghost::Finish() {
    RunCallback();
    RaiseDead();
    RaiseDeadEnemy();
    Host::Destroy(gameObject());
}

void Ghost::Raise(FactionType side) {
    auto* army = GetComponentInParent<Manager::IArmyCoordinator>();
    if (army)
        army->CreateNewSoldierWithDelay(EntityType::Minion, side, "class_summoned",
                                        transform()->localPosition(), 0);
}

// Minions are excluded so that a raised minion's own fall cannot raise another. This path needs an
// Ally ghost and RaiseDeadEnemy an Enemy one, so one ghost raises at most one minion.
void Ghost::RaiseDead() {
    if (Type() == EntityType::Minion || Type() == EntityType::Statue) return;
    if (!IsEgypt || faction_ != FactionType::Ally || !hub_) return;
    if (hub_->CheckAliveEntity(EntityType::Wizard, FactionType::Ally)) Raise(FactionType::Ally);
}

// Reads the player's empire from the record, not the copied IsEgypt flag, since the fallen unit
// belongs to the other side. The minion still joins the Ally side.
void Ghost::RaiseDeadEnemy() {
    if (Type() == EntityType::Minion || Type() == EntityType::Statue) return;
    if (!Manager::IRecord::Current().IsEgypt() || faction_ != FactionType::Enemy || !hub_) return;
    if (hub_->CheckAliveEntity(EntityType::Giant, FactionType::Ally)) Raise(FactionType::Ally);
}

// ---- CatapultGhost ----

void CatapultGhost::Reflect(Host::Fields<CatapultGhost>& f) {
    ReflectEntity(f);
    f.Field("m_Action", &CatapultGhost::m_Action);
}

// Starts at once when someone waits for the callback, otherwise after 2 seconds. It ends with the
// callback and destruction instead of Finish, which is why nothing is raised.
void CatapultGhost::FallToDie() {
    if (played_) return;
    played_ = true;
    Host::Log::Debug(fmt::format("{}", Components::ClipName(m_Action)));
    Host::Ref<CatapultGhost> self(this);
    PlayAfter(m_Action, false, fallToDieCallback_ ? 0.0f : 2.0f, [self] {
        auto* g = self.Get();
        if (!g) return;
        g->RunCallback();
        Host::Destroy(g->gameObject());
    });
}

HOST_REGISTER_COMPONENT(Ghost, "Ghost");
HOST_REGISTER_COMPONENT(CatapultGhost, "CatapultGhost");

}  // namespace Engine::Entities
