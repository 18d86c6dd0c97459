/*
 * Runs a defence level's enemy army as timed waves and gives the tree the conditions and actions
 * that steer it. Begin loads the plan and sends the first wave; Step then counts up to the attack
 * delay and raises the attack-time flag. That flag holds the timer still until
 * CreateNextAttackSoldier lowers it, spends one attack and sends the next wave. In a trial battle
 * Step keeps the flag down.
 */
#include "engine/entities/EnemyControlDefense.h"

#include <fmt/format.h>

#include "engine/manager/ILevelManager.h"
#include "engine/manager/IRecord.h"
#include "host/behavior/TaskRegistry.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

using Host::Behavior::Status;

void EnemyControlDefense::BindTasks(Host::Behavior::Tasks<EnemyControlDefense>& tasks) {
    tasks.Bind("CreateNextAttackSoldier", &EnemyControlDefense::CreateNextAttackSoldier)
        .Bind("IsInAttackTime", &EnemyControlDefense::IsInAttackTime)
        .Bind("IsAttacking", &EnemyControlDefense::IsAttacking)
        .Bind("CurrentSoldierEmpty", &EnemyControlDefense::CurrentSoldierEmpty)
        .Bind("HadMoreCounterAttack", &EnemyControlDefense::HadMoreCounterAttack)
        .Bind("CounterAttack", &EnemyControlDefense::CounterAttack)
        .Bind("EndGame", &EnemyControlDefense::EndGame);
}

// The base begin has to run before LevelManager is asked, since the pointer is null until then.
// SetArmy has to come before SendWave, which reads MaxSoldiers. The opening wave leaves numAttack_
// alone, so it comes on top of the plan's attacks.
void EnemyControlDefense::Begin() {
    lowLevel_ = kLowLevel;
    EnemyControl::Begin();
    auto* level = LevelManager();
    trial_ = Manager::IRecord::Current().IsTrial();
    if (trial_) {
        lowLevel_ = kTrialLowLevel;
        SetArmy({0, 15, 5, 5, 0, 0}, "trial");
    } else if (level) {
        SetArmy(level->GetEnemyStrategy(0).Soldiers(), fmt::format("level {} plan", level->CurrentLevel()));
    } else {
        SetArmy({}, "no");
    }
    attackTimeProgress_ = 0;
    isInAttackTime_ = beAttacking_ = endgame_ = false;
    if (level) {
        const auto& plan = level->GetEnemyStrategy(0);
        numAttack_ = plan.AttackTime();
        attackDelay_ = plan.AttackDelay();
    }
    SendWave();
}

void EnemyControlDefense::Step(float delta) {
    if (trial_) {
        isInAttackTime_ = false;
        return;
    }
    if (isInAttackTime_) return;
    if (attackTimeProgress_ < attackDelay_) {
        attackTimeProgress_ += delta;
    } else {
        isInAttackTime_ = true;
        attackTimeProgress_ = 0;
    }
}

void EnemyControlDefense::SendWave() {
    auto* level = LevelManager();
    if (!level) return;
    bool high = level->CurrentLevel() > lowLevel_;
    const auto& army = MaxSoldiers();
    // Miners (slot 0) stay home.
    for (size_t i = 1; i < army.size(); ++i) {
        // Whole-number division: above the bound 25 archers become 2, sent at 0 and 0.5 seconds,
        // and a slot of 9 or fewer sends none.
        int32_t n = high ? army[i] / 10 : army[i];
        auto type = ConvertToEntityType(static_cast<int32_t>(i));
        if (n <= 0 || !type) continue;
        float delay = 0;
        for (int32_t k = 0; k < n; ++k) {
            level->CreateEnemyDefenseMode(*type, delay);
            delay += kWaveSpacing;
        }
    }
}

Status EnemyControlDefense::CreateNextAttackSoldier() {
    isInAttackTime_ = false;
    numAttack_ -= 1;
    SendWave();
    return Status::Success;
}

bool EnemyControlDefense::CurrentSoldierEmpty() const {
    // Summed in 64 bits so that adding the int32 counts cannot overflow.
    int64_t sum = 0;
    for (int32_t n : CurrentSoldier()) sum += n;
    return sum <= 0;
}

Status EnemyControlDefense::CounterAttack() {
    auto* level = LevelManager();
    if (!level) return Status::Failure;
    beAttacking_ = true;
    level->EnemyAttack();
    return Status::Success;
}

Status EnemyControlDefense::EndGame() {
    if (endgame_) return Status::Running;
    auto* level = LevelManager();
    if (!level) return Status::Failure;
    // Raised before the level is told, so a call made from inside LevelCompleted gets Running
    // instead of completing the level again.
    endgame_ = true;
    level->LevelCompleted(true);
    return Status::Success;
}

HOST_REGISTER_COMPONENT(EnemyControlDefense, "EnemyControlDefense");
HOST_REGISTER_TASKS(EnemyControlDefense, "EnemyControlDefense");

}  // namespace Engine::Entities
