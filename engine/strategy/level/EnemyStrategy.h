#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/json/Record.h"

namespace Engine::Strategy::Level {

/// The enemy plan of one level (immutable balance record). The army arrays count units per army
/// slot: 0 miners, 1 swordsmen, 2 archers, 3 spearmen, 4 mages, 5 giants, 6 minions.
class EnemyStrategy {
public:
    EnemyStrategy() = default;
    EnemyStrategy(int32_t level, std::string mode, std::vector<int32_t> soldiers, std::vector<int32_t> skills,
                  std::vector<int32_t> reinforcements, int32_t attackTime, float attackDelay)
        : level_(level), mode_(std::move(mode)), soldiers_(std::move(soldiers)), skills_(std::move(skills)),
          reinforcements_(std::move(reinforcements)), attackTime_(attackTime), attackDelay_(attackDelay) {}

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("level", &EnemyStrategy::Level), Field("mode", &EnemyStrategy::Mode),
                      Field("soldiers", &EnemyStrategy::Soldiers), Field("skills", &EnemyStrategy::Skills),
                      Field("reinforcements", &EnemyStrategy::Reinforcements),
                      Field("attack_time", &EnemyStrategy::AttackTime),
                      Field("attack_delay", &EnemyStrategy::AttackDelay));
    }

    /// The level's number; kept, never used to find the plan.
    int32_t Level() const { return level_; }
    const std::string& Mode() const { return mode_; }
    /// The army's target size per slot.
    const std::vector<int32_t>& Soldiers() const { return soldiers_; }
    /// Skill points per skill slot (at most seven).
    const std::vector<int32_t>& Skills() const { return skills_; }
    /// The reinforcement wave per slot.
    const std::vector<int32_t>& Reinforcements() const { return reinforcements_; }
    /// Counter-attacks of a defence level.
    int32_t AttackTime() const { return attackTime_; }
    /// Seconds before each counter-attack of a defence level.
    float AttackDelay() const { return attackDelay_; }

    /// Whether the reinforcement wave holds any unit (its counts add up to more than 0).
    bool IsHadReinforcement() const;

private:
    int32_t level_ = 0;
    std::string mode_;
    std::vector<int32_t> soldiers_;
    std::vector<int32_t> skills_;
    std::vector<int32_t> reinforcements_;
    int32_t attackTime_ = 0;
    float attackDelay_ = 0;
};

/// The enemy plans in level order: element i is the plan of level i + 1. Bound from
/// {"levels": [plan, ...]}.
class EnemyConfig {
public:
    EnemyConfig() = default;
    explicit EnemyConfig(std::vector<EnemyStrategy> levels) : levels_(std::move(levels)) {}

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("levels", &EnemyConfig::LevelEnenyStrategys));
    }

    const std::vector<EnemyStrategy>& LevelEnenyStrategys() const { return levels_; }

    /// A whole "enemy_strategy" text, parsed, bound and checked: at least one plan; in every plan
    /// at least six army slots, at most seven skill slots, and no negative count, point, attack
    /// number or delay. Throws Host::Json::ParseError or BindError naming the field.
    static EnemyConfig Read(std::string_view text);

private:
    std::vector<EnemyStrategy> levels_;
};

}  // namespace Engine::Strategy::Level
