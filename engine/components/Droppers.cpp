/*
 * Decides what a dying entity leaves behind and what its fall means for the level. A dropper
 * creates a ghost copied from the entity and gives it a callback to run when the fall ends; for a
 * boss or a statue that callback completes the level, while a boss statue launches the enemy
 * attack and brings in a boss instead. The side and the entity manager are passed along when the
 * ghost is made, because the callback receives them as arguments and not the dropper.
 */
#include "engine/components/Droppers.h"

#include "engine/components/CountDown.h"
#include "engine/components/PointComponent.h"
#include "engine/components/SpineAnimation.h"
#include "engine/entities/Ghost.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/ILevelManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/skeleton/SkeletonAnimation.h"

namespace Engine::Components {

namespace {

// An object without a FactionComponent counts as Unknown, which the callbacks below treat as not
// being the enemy.
FactionType SideOf(const Host::Component* c) {
    auto* f = c->GetComponent<FactionComponent>();
    return f ? f->Faction() : FactionType::Unknown;
}

// The statue ghost template instantiated under the statue's parent and copied from the statue.
// Without a usable template nothing would ever fall, so the caller ends the level at once.
Entities::Ghost* DropStatueGhost(const Host::TemplateRef& ghostTemplate, KillTrigger* trigger) {
    auto* entity = trigger->Entity();
    // No entity also gives null, but without a log line; callers tell the two cases apart by
    // checking Entity() themselves.
    if (!entity) return nullptr;
    auto t = ghostTemplate.Get();
    // The ghost becomes a sibling of the statue and not its child, so it does not go away together
    // with the statue's object.
    Host::GameObject* go = t ? Host::Instantiate(*t, trigger->transform()->parent()) : nullptr;
    auto* ghost = go ? go->GetComponent<Entities::Ghost>() : nullptr;
    if (!ghost) {
        Host::Log::Errorf("[StatueDropper] '{}': the ghost template '{}' gives no ghost; the statue falls at once",
                          trigger->gameObject()->name(), ghostTemplate.path());
        // The template did produce an object, but one without a Ghost component; it is destroyed
        // so that no stray copy stays in the scene.
        if (go) Host::Destroy(go);
        return nullptr;
    }
    ghost->CloneFromOrigin(entity, SideOf(trigger));
    return ghost;
}

}  // namespace

void Dropper::Reflect(Host::Fields<Dropper>& f) { f.Field("ghostTemplate", &Dropper::ghostTemplate_); }
void BossDropper::Reflect(Host::Fields<BossDropper>& f) {
    f.Property<Host::TemplateRef>("ghostTemplate", [](const BossDropper& d) { return d.ghostTemplate_; },
                                  [](BossDropper& d, Host::TemplateRef v) { d.ghostTemplate_ = std::move(v); });
}
void StatueDropper::Reflect(Host::Fields<StatueDropper>& f) { f.Field("ghostTemplate", &StatueDropper::ghostTemplate_); }
void StatueBossDropper::Reflect(Host::Fields<StatueBossDropper>& f) {
    f.Property<Host::TemplateRef>("ghostTemplate", [](const StatueBossDropper& d) { return d.ghostTemplate_; },
                                  [](StatueBossDropper& d, Host::TemplateRef v) { d.ghostTemplate_ = std::move(v); });
}

Entities::Ghost* Dropper::CreateDieAnimationGhost() {
    auto* entity = Entity();
    auto* body = GetComponent<HasBody>();
    Host::Transform* bodyTransform = body ? body->Body() : nullptr;
    // Checked before anything is created, so a failure leaves no empty ghost object behind.
    if (!entity || !bodyTransform) return nullptr;
    Host::GameObject* go = Host::GameObject::Create("Ghost", transform()->parent());
    auto* animation = go->AddComponent<SpineAnimation>();
    auto* ghost = go->AddComponent<Entities::Ghost>();
    // Only the body's object is copied, under the new ghost; the entity's own components outside
    // the body are not duplicated.
    Host::GameObject* copy = Host::Instantiate(bodyTransform->gameObject(), go->transform());
    // The animation must point at the copy's skeleton and not the original's, and it does so
    // before CloneFromOrigin runs.
    animation->SetSkeletonPlayer(copy->GetComponentInChildren<Host::Skeleton::SkeletonAnimation>(true));
    ghost->CloneFromOrigin(entity, SideOf(this));
    return ghost;
}

void BossDropper::Trigger() {
    auto* ghost = CreateDieAnimationGhost();
    if (ghost) ghost->SetOnFallToDieCallback(SideOf(this), EntityManager(), &BossDropper::FallToDieCallback);
}

void BossDropper::FallToDieCallback(FactionType factionType, Manager::IEntityManager* entityManager) {
    // A fallen boss ends the level only when it was the enemy's, and then as a win.
    if (factionType != FactionType::Enemy || !entityManager) return;
    if (auto* level = entityManager->LevelManager()) level->LevelCompleted(true);
}

Entities::Ghost* StatueDropper::CreateDieAnimationGhost() {
    auto* ghost = DropStatueGhost(ghostTemplate_, this);
    // With a ghost, the level ends when its fall is over. When the template fails, the same
    // callback runs at once, so the level still ends. A missing entity does neither.
    if (ghost)
        ghost->SetOnFallToDieCallback(SideOf(this), EntityManager(), &StatueDropper::FallToDieCallback);
    else if (Entity())
        FallToDieCallback(SideOf(this), EntityManager());
    return ghost;
}

void StatueDropper::FallToDieCallback(FactionType factionType, Manager::IEntityManager* entityManager) {
    if (!entityManager) return;
    // The flag is the player's victory: an enemy statue falling passes true, and a statue of any
    // other side, Unknown included, passes false.
    if (auto* level = entityManager->LevelManager()) level->LevelCompleted(factionType == FactionType::Enemy);
}

Entities::Ghost* StatueBossDropper::CreateDieAnimationGhost() {
    auto* ghost = DropStatueGhost(ghostTemplate_, this);
    // Same two paths as StatueDropper, but the callback here starts the boss stage instead of
    // completing the level.
    if (ghost)
        ghost->SetOnFallToDieCallback(SideOf(this), EntityManager(), &StatueBossDropper::FallToDieCallback);
    else if (Entity())
        FallToDieCallback(SideOf(this), EntityManager());
    return ghost;
}

// Goes straight to the boss stage as if an enemy statue had fallen, with no ghost and no wait.
void StatueBossDropper::CreateSampleBoss() { FallToDieCallback(FactionType::Enemy, EntityManager()); }

void StatueBossDropper::FallToDieCallback(FactionType factionType, Manager::IEntityManager* entityManager) {
    auto* level = entityManager ? entityManager->LevelManager() : nullptr;
    if (!level) return;
    // Called before the boss is requested, so the attack starts even when no boss comes.
    level->EnemyAttack();
    // The battle view may give no boss (none configured, or an online spawn request): then there
    // is no death to wait for.
    Entities::Entity* boss = level->CreateBoss(factionType, "");
    // The boss is created for the fallen statue's side, and its death is what reports the statue
    // as destroyed. The handle passed to Subscribe refers to the boss itself, not to this dropper.
    // The lambda captures nothing and fetches the battle services at the moment of death.
    if (boss) boss->onDie.Subscribe(Host::Ref<Host::Object>(boss), [](Entities::EntityType) {
        Manager::IBattleServices::Current().OnStatueDestroy();
    });
}

HOST_REGISTER_COMPONENT(Dropper, "Dropper");
HOST_REGISTER_COMPONENT(BossDropper, "BossDropper");
HOST_REGISTER_COMPONENT(StatueDropper, "StatueDropper");
HOST_REGISTER_COMPONENT(StatueBossDropper, "StatueBossDropper");
HOST_REGISTER_COMPONENT(CountDown, "CountDown");

}  // namespace Engine::Components
