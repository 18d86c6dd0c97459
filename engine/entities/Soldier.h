#pragma once

#include <cstdint>
#include <string>

#include "engine/components/ActionAnimation.h"
#include "engine/components/DamageDealer.h"
#include "engine/entities/EntitiesPath.h"
#include "engine/entities/Entity.h"
#include "host/behavior/TaskContext.h"
#include "host/core/Event.h"
#include "host/tween/Tween.h"

namespace Host::Behavior {
template <typename T>
class Tasks;
}
namespace Engine::Components {
class BeatenComponent;
class DamageReceiver;
class FactionComponent;
class Health;
class Move;
class Shootable;
class Soldiering;
class SpineAnimation;
}  // namespace Engine::Components
namespace Engine::Manager {
class IEntityPvp;
class IFactionManager;
class ILevelManager;
class IPreloadManager;
}  // namespace Engine::Manager
namespace Engine::Strategy::Provider {
class IProvider;
}

namespace Engine::Entities {

/// Base of every fighting unit. Ties the unit's components together when it is registered (the
/// dealer's fight callbacks, the receiver's damage and heal callbacks, the health's death, the
/// weapon its type builds) and serves the unit's behaviour tree: finding the nearest enemy, walking
/// up to it, fighting, stopping, the standard clips and, in an online battle, telling the peer.
/// Every hit on the unit passes through its damage rule (roman shields against arrows, mongolian
/// poison, the japanese swordsman's triple blow and grace period, the mongolian giant's kill).
///
/// Needs an Updater on its object when it is created; its siblings (Soldiering, SpineAnimation,
/// Shootable, Health, Move, DamageDealer, DamageReceiver) are found at registration and held
/// weakly: a unit that lacks one does without it. Timers (poison, the grace period, the clips'
/// ends) run on the tween clock bound to the unit and die with it. Task methods never throw and
/// fail their task when the target or the unit itself is gone. Main thread, inside the fixed step
/// and the clip and tween callbacks.
class UnitCheck;

class Soldier : public Entity {
    ENGINE_CLASS(Soldier, Entity)

public:
    using ActionAnimation = Components::ActionAnimation;
    using Status = Host::Behavior::Status;
    using TaskContext = Host::Behavior::TaskContext;

    static void Reflect(Host::Fields<Soldier>& fields) { ReflectSoldier(fields); }
    /// The template fields every unit class shares.
    template <typename T>
    static void ReflectSoldier(Host::Fields<T>& f) {
        ReflectEntity(f);
        f.template Property<int32_t>("poison_damage", [](const T& s) { return s.poison_damage; },
                                     [](T& s, int32_t v) { s.poison_damage = v; });
    }
    static void BindTasks(Host::Behavior::Tasks<Soldier>& tasks);

    /// Raised whenever the unit's weapon begins a shot.
    Host::Event<> EventShootBegan;

    // ---- The virtual slots, in order (after those of Entity) ----
    /// Wiring at registration.
    virtual void Init();
    /// Replays an animation received from the peer.
    virtual void UpdateAnimation(ActionAnimation animation);
    /// Per-step work; nothing here.
    virtual void OnUpdate(float delta) {}
    /// Whether the type does per-step work (only then is OnUpdate registered: a thousand empty
    /// calls a step cost a battle time for nothing).
    virtual bool UsesUpdate() const { return false; }
    virtual void AnimationMove() {}
    /// The walk to a formation slot; the plain walk for types without a defence run.
    virtual void AnimationMoveDefense() { AnimationMove(); }
    virtual void AnimationMoveSlowly() {}
    virtual void SendAnimation(ActionAnimation animation);
    virtual void FightFromInformation(Entity* enemy, ActionAnimation animation) {}
    /// Builds the weapon into the Shootable; nothing here.
    virtual void SetupWeapon() {}
    virtual void AnimationIdle();
    virtual void AnimationPushUp();
    virtual void AnimationRelax();
    virtual void AnimationFall();
    virtual void AnimationStun();
    virtual void AnimationThrow();
    virtual void StopAnimation();
    virtual void StartToFight();
    /// Asks for a stop, carried out at the end of the current shot.
    virtual void StopFighting();
    /// The end of every shot.
    virtual void OnAfterShoot();
    /// Walks up to the target and starts the fight, or fails the running task.
    virtual void PrepareToFight();
    /// Starts shooting at the target; false (the task fails) when it is gone.
    virtual bool Fight();
    /// Stores the formation slot; a unit not attacking goes idle so its behaviour walks there.
    void MoveToDefensePosition(Host::Vector3 position) override;
    /// What the unit's class reads of its template, for the factory's check; nothing for a plain
    /// soldier, which has no weapon or clips of its own.
    virtual void CheckTemplate(UnitCheck& check) const {}

    // ---- Tree tasks and conditions ----
    /// A target was found within reach (stored as the enemy).
    bool FindNearestEnemy();
    Status PrepareToFightTask(TaskContext& task);
    Status FightTask(TaskContext& task);
    bool IsFight(TaskContext& task);
    bool IsPrepair() const;
    /// A roman unit in formation behind the front line.
    bool IsGuard() const;
    bool IsBeaten() const;
    /// The unit stands in the enemy half (with a margin of 4 either side of the centre).
    bool IsInEnemyArea();

    // ---- Other operations ----
    bool IsAlly() const;
    /// True offline, and for the player's own units online (the enemy copies replay the peer).
    bool CanUpdate() const;
    Host::Vector3 LocalPosition() const;
    bool IsStanding() const;
    /// Behind its own base point (left for the player's side, right for the other).
    bool IsBehindBase() const;
    void MoveToEnemyForFight(float minDistance);
    void MoveToDestination(Host::Vector3 position, std::function<void()> callback, float speedFactor, bool isRome);
    void AddNewMatch(Components::DamageReceiver* receiver, Components::DamageDealer* dealer);
    void Shoot();
    void StartToFightByCollision(Entity* enemy);
    void StartToFightByMoveToDestination();
    void StopAllTask();
    void StopFightingImmediately();
    void SendFightInformation(int32_t enemyId, ActionAnimation animation);
    /// Throws the target away (when throws are on and it is alive).
    void ThrowEnemy();
    /// Flies 4 units away from `fromWhom`; mercenaries and units without a BeatenComponent stay.
    void ThrowMe(Host::Vector3 fromWhom);
    void TryToShowBlockUI();
    /// One poison tick.
    void GetPoisoned();
    /// The damage rule: every hit on the unit.
    void TakeDamage(float amount);

    /// The faction manager of the other side (targets), or of the unit's own (allies).
    Manager::IFactionManager* OtherSide() const;
    Manager::IFactionManager* OwnSide() const;
    /// Inspector commands: dies at once; is thrown from the origin.
    void ForceDie() { KillMe(); }
    void ForceThrow() { ThrowMe(Host::Vector3::Zero()); }

    Components::FactionComponent* faction() const;
    Components::Soldiering* soldiering() const;
    Components::SpineAnimation* spineAnimation() const;
    Components::Shootable* shootable() const;
    Components::Health* health() const;
    Components::Move* Move() const;
    Components::DamageDealer* dealer() const;
    Components::DamageReceiver* receiver() const;
    Manager::IEntityPvp* EntityPvp() const;
    Manager::ILevelManager* LevelManager() const;
    /// The unit's enemy (for a healer the ally it heals); null when gone.
    Entity* Enemy() const;
    void SetEnemy(Entity* enemy);
    Entity* EnemyDealer() const;
    Host::Vector3 DefensePosition() const { return defensePosition_; }
    bool IsCombo() const { return isCombo_; }
    bool IsBeatenThrown() const { return isBeatenThrown_; }
    bool IsAttackRandomY() const { return isAttackRandomY_; }
    bool IsChangeTarget() const { return isChangeTarget_; }
    bool IsPvP() const { return isPvp_; }
    bool WillStopFighting() const { return willStopFighting_; }
    /// Whether a walk-up task is held.
    bool HoldsPrepareTask() const { return prepareFightTask_.IsRunning(); }

    /// Extra damage per poison tick (template data).
    int32_t poison_damage = 0;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// The projectile factory the preload service keeps for a projectile kind (null without one).
    static Strategy::Provider::IProvider* WeaponProvider(WeaponPrefabType type);
    /// Whether the target is set and alive.
    bool EnemyAlive() const;
    /// Faces forward when the target stands at or right of the unit, else backward.
    void FaceTowards(Entity* target);
    /// Plays a clip once with a hit and an end callback (false when it did not start).
    bool PlayOnce(ActionAnimation clip, std::function<void()> hit, std::function<void()> end);
    /// Plays a looping clip; sends it to the peer when it started and `send` is set.
    bool PlayLooped(ActionAnimation clip, bool send = true);
    /// Switches the weapon's shooting off.
    void EndShoot();
    /// The target of a shot when it is alive; otherwise the weapon stops, the fight ends at once
    /// and the answer is null.
    Entity* TargetOrStop();
    /// A swing at `enemy`: stops, faces it, hops when `leap`, plays `clip` with its blow and end,
    /// and sends the clip online when it started on the player's side of an online fight.
    void Swing(Entity* enemy, ActionAnimation clip, bool leap, std::function<void()> blow, std::function<void()> end);
    /// One damage roll on the target, with the attack sound, while this unit and its target live;
    /// false when nothing was struck.
    bool StrikeEnemy();
    /// The blow of a unit that counts its blows: one damage roll on the target, then a throw on
    /// the third blow counted or by a one-in-four draw.
    void CountedBlow(bool& firstAttack, int32_t& combo);
    /// The walk-up of a leaping first attack: close to 2 from a living target, else the task fails.
    void WalkUpToLeap();
    /// The peer's blow played on an enemy copy: the hop of a jump slash, then the clip.
    void BlowFromInformation(Entity* enemy, ActionAnimation animation);
    /// The peer's shot played on an enemy copy that lives: stops, starts the weapon at `enemy`,
    /// forces the Shot clip and ends on Aim2.
    void ShotFromInformation(Entity* enemy);
    /// The peer's id of an entity (-1 without its online component).
    static int32_t EntityIdOf(Entity* entity);
    /// The receiver of another entity (from the hub's record when it is registered).
    static Components::DamageReceiver* ReceiverOf(Entity* entity);
    /// Ends the tree task being run now; Hold keeps it running as the walk-up task.
    void SucceedTask();
    void FailTask();
    void HoldTask();
    /// Reads the behaviour switches (once).
    void ReadSwitches();
    /// The components every unit type reads, and its Idle clip.
    void CheckUnitParts(UnitCheck& check) const;

    Manager::IPreloadManager* PreloadManager() const { return preloadManager_; }

private:
    void OnDeath();
    void StartPoison();
    void StopPoison();

    // Siblings, found at registration.
    Host::Ref<Host::Object> faction_, soldiering_, spine_, shootable_, health_, move_, dealer_, receiver_;
    mutable Host::Ref<Host::Object> entityPvp_;
    mutable bool pvpLooked_ = false;
    Manager::IPreloadManager* preloadManager_ = nullptr;
    mutable Manager::ILevelManager* levelManager_ = nullptr;
    // The fight.
    Host::Ref<Entity> enemy_;
    Host::Ref<Entity> enemyDealer_;
    Host::Behavior::TaskHandle prepareFightTask_;
    bool willStopFighting_ = false;
    float walkUpDistance_ = 2;
    // The task being run now (during a task call only) and its answer.
    TaskContext* currentTask_ = nullptr;
    Status currentStatus_ = Status::Running;
    // Switches and state.
    bool isPvp_ = false;
    bool isCombo_ = false, isBeatenThrown_ = false, isAttackRandomY_ = false, isChangeTarget_ = false;
    bool switchesRead_ = false;
    Host::Vector3 defensePosition_;
    Host::Tween poison_;
};

}  // namespace Engine::Entities

/// Declares a unit class: its class description and the template fields every unit shares.
#define ENGINE_SOLDIER(Self, Parent)                                                                \
    ENGINE_CLASS(Self, Parent)                                                                      \
public:                                                                                             \
    static void Reflect(::Host::Fields<Self>& f) { ::Engine::Entities::Soldier::ReflectSoldier(f); } \
                                                                                                    \
private:

// Readers that know the mage from this header (summons, skills, the collision rules) keep finding it.
#include "engine/entities/RangedUnits.h"
