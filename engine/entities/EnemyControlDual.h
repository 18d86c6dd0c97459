#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/entities/EnemyControl.h"

namespace Engine::Entities {

/// The dual controller's thresholds and retreat switches, as the remote configuration gives them.
struct EnemyControlSettings {
    float strongerForAttack = 0.3f;
    float weakerForRetreat = 0.5f;
    float weakerForDefense = 0.5f;
    float statueWeakerForDefense = 0.3f;
    bool enemyDieHalf = true;
    bool enemyDelayRetreat = true;

    /// Reads the four thresholds from the "enemy_control" text (an object of four numbers). An
    /// empty text keeps the defaults. A text that is no JSON object, or members that are missing,
    /// not numbers or out of float range, keep their defaults with one log line for the text.
    void ReadThresholds(std::string_view enemyControl);
    /// Reads the two switches from the "function_config" text: "enemy_die_half" and
    /// "enemy_delay_retreat" are on when they are 1 (or true). A missing member keeps its default;
    /// a text that is no JSON object, or a member that is no whole number or flag, keeps the
    /// defaults with one log line for the text.
    void ReadSwitches(std::string_view functionConfig);
};

/// The controller of a dual level: builds an army from the plan with the enemy's gold, and decides
/// attack, defence, retreat and one reinforcement wave. Reads its thresholds from
/// "enemy_control" when it begins and its switches from "function_config" when it is created.
class EnemyControlDual : public EnemyControl {
    ENGINE_CLASS(EnemyControlDual, EnemyControl)

public:
    static void Reflect(Host::Fields<EnemyControlDual>& f);
    static void BindTasks(Host::Behavior::Tasks<EnemyControlDual>& tasks);

    /// Seconds of spacing between the units of one slot of the reinforcement wave.
    static constexpr float kReinforcementSpacing = 0.2f;

    // Tree tasks.
    /// Action: one creation step (a low-level draw up to lowLevel, else the high-level lottery);
    /// succeeds (fails without a level manager).
    Host::Behavior::Status CheckToCreateEnemy();
    /// Condition: the reinforcement task has found the statue weak once.
    bool IsHadReinforcement() const { return isHadReinforcement_; }
    /// Action: when the statue is weak, the plan's reinforcement wave, once; succeeds when a wave
    /// was sent.
    Host::Behavior::Status CreateReinforcements();
    /// Condition: the battle has run longer than the attack wait.
    bool CanAttack() const { return counterWaitToStartAttack_ > waitToAttackInSeconds_; }
    /// Condition: enemy points exceed ally points by more than the attack margin.
    bool IsStrongerForAttack() const;
    /// Condition: the retreat test (the snapshot's half lost, the player in the enemy area, or
    /// fewer points than the retreat fraction).
    bool IsWeakerForRetreat() const;
    /// Condition: enemy points below the defence fraction of ally points.
    bool IsWeekerForDefense() const;
    /// Condition: the enemy statue's health fraction below its defence threshold.
    bool IsStatueWeekerForDefense() const;

    const EnemyControlSettings& Settings() const { return settings_; }
    const std::vector<int32_t>& Reinforcements() const { return reinforcements_; }
    /// The tickets of the last high-level draw.
    const std::vector<int32_t>& Lotery() const { return lotery_; }
    float CounterWaitToStartAttack() const { return counterWaitToStartAttack_; }
    float WaitToAttackInSeconds() const { return waitToAttackInSeconds_; }
    void SetWaitToAttackInSeconds(float seconds) { waitToAttackInSeconds_ = seconds; }

protected:
    void Awake() override;
    void Begin() override;
    void Step(float delta) override;

private:
    void LowLevelDraw(Manager::ILevelManager& level);
    void HighLevelDraw(Manager::ILevelManager& level);
    /// Orders the slot's unit; a refusal falls back to a miner.
    void Order(Manager::ILevelManager& level, int32_t slot);
    void MinerFallback(Manager::ILevelManager& level);

    // The plan.
    std::vector<int32_t> reinforcements_;
    bool isHadReinforcement_ = false;
    // Scratch of the high-level draw, kept to avoid allocating each step.
    std::vector<int32_t> lotery_;
    std::vector<int32_t> open_;
    EnemyControlSettings settings_;
    // Battle time since the controller began, up to the wait.
    float counterWaitToStartAttack_ = 0;
    float waitToAttackInSeconds_ = 15;
};

}  // namespace Engine::Entities
