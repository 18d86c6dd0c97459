#pragma once

#include <cstdint>

#include "engine/components/ActionAnimation.h"
#include "engine/components/EntityComponent.h"
#include "host/behavior/TaskContext.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Host::Behavior {
template <typename T>
class Tasks;
}
namespace Engine::Entities {
class ArcherTower;
class Entity;
}  // namespace Engine::Entities

namespace Engine::Components {

class DamageDealer;
class FactionComponent;
class Move;
class Shootable;
class SpineAnimation;

/// The tower archer's state.
enum class TowerState : int32_t { Idle = 0, Retreat = 1, Defense = 2, Fight = 3 };

/// The behaviour of the archer who mans a side's archer tower (an ArcherTower entity): out while
/// the army retreats behind its base, up to the tower's stand point, shooting from there, and home
/// again when the army holds or attacks. Builds its bow (arrows from the preload service's arrow
/// factory, on a tower arc) when it first becomes active; the Shootable owns it. Siblings are held
/// weakly. Main thread, inside the fixed step and the clip callbacks.
class Towering : public EntityComponent {
public:
    using Status = Host::Behavior::Status;
    using TaskContext = Host::Behavior::TaskContext;

    static void BindTasks(Host::Behavior::Tasks<Towering>& tasks);

    TowerState State() const { return state_; }
    void SetState(TowerState state) { state_ = state; }

    // ---- Tree tasks and conditions ----
    /// The tower is not manned.
    bool IsWait() const;
    bool IsRetreat() const { return state_ == TowerState::Retreat; }
    bool IsDefense() const { return state_ == TowerState::Defense; }
    bool IsFight() const { return state_ == TowerState::Fight; }
    bool StopCurrentAction();
    Status Retreat();
    Status MoveToDefensePosition(TaskContext& task);
    bool FindNearestEnemy();
    Status Fight();

    // ---- Other operations ----
    virtual void ReachRearArea();
    void StopFighting();
    void Shoot();
    /// Where arrows leave: 0.9 ahead (to the right for the player's side), 0.95 up, 0.2 behind.
    Host::Vector3 GetShootPosition() const;
    void FightFromInformation(Entities::Entity* enemy, ActionAnimation animation);
    void UpdateAnimation(ActionAnimation actionAnimation);
    /// Builds the bow (at first activation; again only when there is none).
    void SetupWeapon();

    Entities::Entity* Target() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void OnShoot();
    void AnimationIdle();
    void AnimationRun();
    bool PlaysLocally() const;
    bool IsAlly() const;
    void Arrived();
    Entities::ArcherTower* Tower() const;
    Components::Move* MoveOf() const;
    SpineAnimation* Animation() const;
    FactionComponent* Faction() const;
    DamageDealer* Dealer() const;
    Components::Shootable* ShootableOf() const;

    TowerState state_ = TowerState::Retreat;
    Host::Ref<Host::Object> tower_, move_, animation_, faction_, dealer_, shootable_;
    Host::Behavior::TaskHandle moveToDefenseTask_;
    Host::Ref<Host::Object> target_;
    bool online_ = false;
};

}  // namespace Engine::Components
