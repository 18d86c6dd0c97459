#pragma once

#include <cstdint>

#include "engine/entities/EnemyControl.h"

namespace Engine::Entities {

/// The controller of a defence level: sends the plan's army in timed waves (a tenth of it above
/// the low levels), counter-attacks, and completes the level for the player once. In an empire's
/// trial battle the army is fixed (15 swordsmen, 5 archers, 5 spearmen), the low levels reach 30
/// and the counter-attack timer never runs.
class EnemyControlDefense : public EnemyControl {
    ENGINE_ENTITY(EnemyControlDefense, EnemyControl)

public:
    static void BindTasks(Host::Behavior::Tasks<EnemyControlDefense>& tasks);

    /// Seconds of spacing between the units of one slot of a wave.
    static constexpr float kWaveSpacing = 0.5f;
    /// The low-level bound of a trial battle.
    static constexpr int32_t kTrialLowLevel = 30;

    // Tree tasks.
    /// Action: ends the attack time, spends one counter-attack and sends a wave; succeeds.
    Host::Behavior::Status CreateNextAttackSoldier();
    /// Condition: the counter-attack timer has run out.
    bool IsInAttackTime() const { return isInAttackTime_; }
    /// Condition: a counter-attack has been ordered.
    bool IsAttacking() const { return beAttacking_; }
    /// Condition: no enemy unit is counted.
    bool CurrentSoldierEmpty() const;
    /// Condition: counter-attacks are left.
    bool HadMoreCounterAttack() const { return numAttack_ > 0; }
    /// Action: orders the counter-attack; succeeds (fails without a level manager).
    Host::Behavior::Status CounterAttack();
    /// Action: the first call completes the level as won and succeeds; later calls stay running.
    Host::Behavior::Status EndGame();

    int32_t NumAttack() const { return numAttack_; }
    float AttackDelay() const { return attackDelay_; }
    float AttackTimeProgress() const { return attackTimeProgress_; }
    bool IsEndGame() const { return endgame_; }

protected:
    void Begin() override;
    void Step(float delta) override;

private:
    void SendWave();

    int32_t numAttack_ = 0;
    float attackDelay_ = 0;
    float attackTimeProgress_ = 0;
    bool isInAttackTime_ = false;
    bool beAttacking_ = false;
    bool endgame_ = false;
    bool trial_ = false;
};

}  // namespace Engine::Entities
