/*
 * Binds the enemy plans from text and rejects the whole table at the first value out of range.
 * Binding settles the shape of the data, then Read walks the plans in order and checks slot counts
 * before the values in them. Each error path carries the zero-based array index, so "levels[0]" is
 * the plan of level 1.
 */
#include "engine/strategy/level/EnemyStrategy.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/strategy/BalanceTable.h"

namespace Engine::Strategy::Level {

namespace {

// Covers slots 0 to 5. Slot 6 may be absent, so code that reads it must check the size first.
constexpr size_t kArmySlots = 6;
constexpr size_t kSkillSlots = 7;

void RequireCounts(const std::vector<int32_t>& values, const std::string& path) {
    for (size_t i = 0; i < values.size(); ++i)
        Require(values[i] >= 0, fmt::format("{}[{}]", path, i), fmt::format("{} is negative", values[i]));
}

}  // namespace

bool EnemyStrategy::IsHadReinforcement() const {
    // Summed in 64 bits: two counts of 2000000000 would overflow an int32_t.
    int64_t sum = 0;
    for (int32_t count : reinforcements_) sum += count;
    return sum > 0;
}

EnemyConfig EnemyConfig::Read(std::string_view text) {
    EnemyConfig config = BindRecord<EnemyConfig>(ParseObject(text), "");
    const auto& plans = config.LevelEnenyStrategys();
    Require(!plans.empty(), "levels", "no plan");
    for (size_t i = 0; i < plans.size(); ++i) {
        const EnemyStrategy& plan = plans[i];
        const std::string at = fmt::format("levels[{}]", i);
        Require(plan.Soldiers().size() >= kArmySlots, at + ".soldiers",
                fmt::format("{} army slots, at least {} needed", plan.Soldiers().size(), kArmySlots));
        Require(plan.Skills().size() <= kSkillSlots, at + ".skills",
                fmt::format("{} skill slots, at most {}", plan.Skills().size(), kSkillSlots));
        RequireCounts(plan.Soldiers(), at + ".soldiers");
        RequireCounts(plan.Skills(), at + ".skills");
        // The length of this array is not checked, so it may be empty or shorter than the army's.
        RequireCounts(plan.Reinforcements(), at + ".reinforcements");
        Require(plan.AttackTime() >= 0, at + ".attack_time", fmt::format("{} is negative", plan.AttackTime()));
        // The finite test is needed for infinity, which would pass the comparison with 0.
        Require(std::isfinite(plan.AttackDelay()) && plan.AttackDelay() >= 0, at + ".attack_delay",
                fmt::format("{} is no time", plan.AttackDelay()));
    }
    return config;
}

}  // namespace Engine::Strategy::Level
