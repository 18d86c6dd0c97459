#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Strategy::Level {

/// The enemy plan of one level (immutable balance record).
class EnemyStrategy {
public:
    EnemyStrategy() = default;
    EnemyStrategy(int32_t level, std::string mode, std::vector<int32_t> soldiers, std::vector<int32_t> skills,
                  std::vector<int32_t> reinforcements, int32_t attackTime, float attackDelay)
        : level_(level), mode_(std::move(mode)), soldiers_(std::move(soldiers)), skills_(std::move(skills)),
          reinforcements_(std::move(reinforcements)), attackTime_(attackTime), attackDelay_(attackDelay) {}

    int32_t Level() const { return level_; }
    const std::string& Mode() const { return mode_; }
    const std::vector<int32_t>& Soldiers() const { return soldiers_; }
    const std::vector<int32_t>& Skills() const { return skills_; }
    const std::vector<int32_t>& Reinforcements() const { return reinforcements_; }
    int32_t AttackTime() const { return attackTime_; }
    float AttackDelay() const { return attackDelay_; }

private:
    int32_t level_ = 0;
    std::string mode_;
    std::vector<int32_t> soldiers_;
    std::vector<int32_t> skills_;
    std::vector<int32_t> reinforcements_;
    int32_t attackTime_ = 0;
    float attackDelay_ = 0;
};

/// The enemy plans in level order: element i is the plan of level i + 1.
class EnemyConfig {
public:
    EnemyConfig() = default;
    explicit EnemyConfig(std::vector<EnemyStrategy> levels) : levels_(std::move(levels)) {}
    const std::vector<EnemyStrategy>& LevelEnenyStrategys() const { return levels_; }

private:
    std::vector<EnemyStrategy> levels_;
};

}  // namespace Engine::Strategy::Level
