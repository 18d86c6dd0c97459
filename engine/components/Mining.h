#pragma once

#include <cstdint>
#include <memory>

#include "engine/components/ActionAnimation.h"
#include "engine/components/Behaviours.h"
#include "engine/components/EntityComponent.h"
#include "engine/manager/IOnlineLevelView.h"
#include "host/behavior/TaskContext.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/scene/Fields.h"

namespace Host::Behavior {
template <typename T>
class Tasks;
}
namespace Host::Render {
class ParticleSystem;
}
namespace Engine::Entities {
class Entity;
class Miner;
class Mine;
}  // namespace Engine::Entities
namespace Engine::Manager {
class IControlManager;
class IEntityPvp;
}  // namespace Engine::Manager
namespace Engine::Strategy::Weapon {
class MeleeWeapon;
}

namespace Engine::Components {

class DamageDealer;
class DamageReceiver;
class FactionComponent;
class Move;
class Shootable;
class SpineAnimation;

/// The miner's behaviour: finds a mine, digs it in steps of its dig time, carries the bag home and,
/// when the remote configuration allows ("behavior_config": "miner_attack", "miner_change_soldier"),
/// fights. Its tree calls the task methods by name; a running task waits for the event that ends it
/// (arrival at a mine, a finished dig, a base, a slot, the end of a strike), which completes it
/// through its handle.
///
/// Needs an Updater on its object when it is created: it registers its set-up (registration) and
/// its digging (every fixed step) there. Siblings (Miner, Move, FactionComponent, Shootable,
/// DamageDealer, DamageReceiver, SpineAnimation) are held weakly; the weapon is owned by the
/// Shootable. The chosen mine is held weakly and released when the mine runs dry, when the miner is
/// hit, stops all its tasks or is destroyed.
class Mining : public EntityComponent {
public:
    static void Reflect(Host::Fields<Mining>& fields);
    static void BindTasks(Host::Behavior::Tasks<Mining>& tasks);

    MiningState State() const { return state_; }
    void SetState(MiningState state) { state_ = state; }
    FightingState FightState() const { return fightState_; }
    void SetFightState(FightingState state) { fightState_ = state; }

    // ---- tasks: the gold cycle ----
    /// Condition: the bag holds at least BagGolds.
    bool CheckCurrentBagIsFull() const { return currentGolds_ >= bagGolds_; }
    /// Action: takes a mine and walks to it; succeeds on arrival (FoundMine).
    Host::Behavior::Status LookingForMine(Host::Behavior::TaskContext& task);
    /// Action: digs; succeeds when the bag is full or the mine is empty.
    Host::Behavior::Status StartMining(Host::Behavior::TaskContext& task);
    /// Action: carries the bag home; succeeds at the base (FoundBase).
    Host::Behavior::Status BringGoldBackToStore(Host::Behavior::TaskContext& task);
    /// Condition, always true: abandons the mining tasks.
    bool StopCurrentAction();
    // ---- tasks: commands ----
    /// Action: walks home; succeeds at once.
    Host::Behavior::Status Retreat();
    /// Condition: State is Retreat (and the attack row is forgotten).
    bool IsRetreat();
    bool IsBeaten() const { return state_ == MiningState::Beaten; }
    /// Action: walks to the formation slot (the Miner's DefensePosition); succeeds on arrival.
    virtual Host::Behavior::Status MoveToDefensePosition(Host::Behavior::TaskContext& task);
    /// Condition: FightState is Defense (and the attack row is forgotten).
    bool IsDefense(Host::Behavior::TaskContext& task);
    /// Action: marches on the enemy; succeeds at once (a special unit never marches: running).
    Host::Behavior::Status Attack(Host::Behavior::TaskContext& task);
    /// Action: stops the walk to the slot; succeeds at once.
    Host::Behavior::Status StopMovingToDefense();
    // ---- tasks: fighting ----
    /// Condition: a target within the dealer's range; without one a raging miner calms down.
    bool FindNearestEnemy();
    /// Action: walks up to the target; succeeds when the fight starts.
    virtual Host::Behavior::Status PrepareToFight(Host::Behavior::TaskContext& task);
    /// Action: switches the weapon on at the target; succeeds at once.
    virtual Host::Behavior::Status Fight();
    bool IsFight(Host::Behavior::TaskContext& task);
    bool IsPrepair() const { return fightState_ == FightingState::Prepair; }
    /// Condition: the miner stands in the enemy's half (kept while within 4 of the centre).
    bool IsInEnemyArea();
    /// Condition, always true: abandons fighting and the walk to the slot.
    bool StopBattleAction();

    // ---- events of the collision rules, the miner and the online relay ----
    /// Arrival at the chosen mine: the look-for task succeeds unless the miner is behind its base.
    virtual void FoundMine();
    /// At a base: the bag goes to the side's gold; the carry task succeeds.
    virtual void FoundBase();
    virtual void ReachRearArea();
    virtual void RetreatByPassTheBase();
    /// Clears the side's rear-area flag.
    virtual void LeavingRearArea();
    /// The side component's behind-the-base flag becomes the miner's IsBehindBase().
    virtual void SetBehindTheBase();
    virtual void ReachEnemyBase();
    virtual void LeaveEnemyBase() { isReachEnemyBase_ = false; }
    /// Releases the mine, abandons every task and fight (the dealer's stop-fight callback).
    void StopAllTask();
    /// Takes the mine (the mine lists the miner).
    void SetMyMine(Entities::Mine* mine);
    /// Leaves the mine (the mine forgets the miner); nothing without one.
    void ReleaseMyMine();
    Entities::Mine* MyMine() const;
    /// Changes IsRage only while miner attacks are on.
    void SetRage(bool flag);
    /// Acts only while miners may turn soldier; setting it also sets IsRage.
    void SetIsChangedToSoldier(bool flag);
    bool GetIsRage() const { return isRage_; }
    bool GetIsChangedToSoldier() const { return isChangedToSoldier_; }
    /// Forgets the attack row.
    void ResetHadY() { hadY_ = false; }
    /// A clip received for an enemy miner (ignored for the player's side and for unknown values).
    void UpdateAnimation(ActionAnimation actionAnimation);
    /// The dealer's contact callback: while preparing, the contacted enemy becomes the target.
    void StartToFightByCollision(Entities::Entity* enemy);

    // ---- stopping (virtual in this order after the tasks above) ----
    virtual void StopFighting() { willStopFighting_ = true; }
    virtual void OnAfterShoot();
    virtual void StartToFight();
    void StopFightingImmediately();

    /// One fixed step: the dig-speed booster and, while digging, the dig progress.
    void Digging(float delta);

    // ---- digging settings (the mine record when the miner is made, raised by skills) ----
    int32_t BagGolds() const { return bagGolds_; }
    void SetBagGolds(int32_t value);
    int32_t GoldsEachDig() const { return goldsEachDig_; }
    void SetGoldsEachDig(int32_t value);
    float TimeForEachDig() const { return timeForEachDig_; }
    void SetTimeForEachDig(float value);
    /// Dig-speed factor of the skills.
    float SkillDig() const { return skillDig_; }
    void SetSkillDig(float value) { skillDig_ = value; }
    /// Dig-speed factor of the booster (1 while it is off).
    float BooseterDig() const { return booseterDig_; }
    int32_t CurrentGolds() const { return currentGolds_; }
    void SetCurrentGolds(int32_t value) { currentGolds_ = value; }
    float DigProgress() const { return digProgress_; }
    bool MinerAttack() const { return minerAttack_; }
    bool MinerChangeToSoldier() const { return minerChangeToSoldier_; }
    Host::Vector3 MinePosition() const { return minePosition_; }
    bool IsReachEnemyBase() const { return isReachEnemyBase_; }
    Entities::Entity* Enemy() const;
    float AttackRow() const { return attackY_; }
    bool HadAttackRow() const { return hadY_; }

    // Template flags.
    bool IsCombo = false;
    bool IsBeatenThrown = false;
    bool IsAttackRandomY = false;
    bool isChangeTarget = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// A raging or turned miner digs no more: idle, and the gold task holds (true).
    bool HoldsForFight();
    // Set-up on registration.
    void Init();
    void ReadSwitches();
    Entities::Miner* Miner() const;
    Move* GetMove() const;
    FactionComponent* Faction() const;
    SpineAnimation* Animation() const;
    Shootable* GetShootable() const;
    DamageDealer* Dealer() const;
    Manager::IControlManager* SideControl() const;
    Manager::IEntityPvp* Pvp() const;
    bool IsAllySide() const;

    // Clips.
    void PlayLoop(ActionAnimation action);
    void PlayIdle() { PlayLoop(ActionAnimation::Idle); }
    void StartWorkingAnimation();
    void SendAnimation(ActionAnimation action);

    // Gold cycle.
    void CompleteDig();
    void Deliver();
    void WalkToMine();
    void WalkHome();

    // Fighting.
    void OnShoot();
    void OnHit();
    bool TargetUsable(Entities::Entity* target) const;
    DamageReceiver* ReceiverOf(Entities::Entity* target) const;
    void OnArrivedAtDefense();

    // Settings.
    Host::Ref<Host::Render::ParticleSystem> speedEffect_;
    int32_t bagGolds_ = 0;
    Host::Vector3 minePosition_;
    int32_t goldsEachDig_ = 0;
    float timeForEachDig_ = 0;
    // The bag and the states.
    int32_t currentGolds_ = 0;
    bool isRage_ = false;
    bool isChangedToSoldier_ = false;
    float skillDig_ = 1;
    float booseterDig_ = 1;
    MiningState state_ = MiningState::Idle;
    FightingState fightState_ = FightingState::Idle;
    bool minerAttack_ = false;
    bool minerChangeToSoldier_ = false;
    // Siblings.
    Host::Ref<Host::Object> miner_, move_, faction_, animation_, shootable_, dealer_, receiver_;
    Manager::IControlManager* controlManager_ = nullptr;
    // The chosen mine and the dig.
    Host::Ref<Host::Object> myMine_;
    float digProgress_ = 0;
    bool walkingToMine_ = false;
    // Running tasks that wait for an event.
    Host::Behavior::TaskHandle lookForTask_, diggingTask_, moveBackTask_, prepareFightTask_,
        moveToDefenseTask_;
    // Online.
    bool isPvp_ = false;
    Manager::PlayerID playerId_ = Manager::PlayerID::PLAYER1;
    // Fighting.
    bool firstAttack_ = true;
    int32_t combo_ = 0;
    bool willStopFighting_ = false;
    bool boosterEnable_ = false;
    bool isAnimateWorking_ = false;
    ActionAnimation lastAnimationSent_ = ActionAnimation::None;
    Host::Ref<Host::Object> enemy_;
    bool isReachEnemyBase_ = false;
    float attackY_ = 0;
    bool hadY_ = false;
    // One line per miner for bad digging data.
    bool badDataLogged_ = false;
};

}  // namespace Engine::Components
