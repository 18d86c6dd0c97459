#pragma once

#include <cstdint>
#include <map>

namespace Engine {

enum class StatId : int32_t { TrainingTime = 0 };
enum class StatLevel : int32_t { EmpireTalent = 0 };

/// Per-side statistic totals: a base value per statistic plus the contributions of each source.
class Stats {
public:
    /// The total for `id`, 0 when none.
    float GetValue(StatId id) const;
    /// Adds `value` to the source `level`'s entry for `id` and recomputes the total of `id`.
    void Increase(StatLevel level, StatId id, float value);

private:
    std::map<StatId, float> baseValues_;
    std::map<StatLevel, std::map<StatId, float>> sources_;
    std::map<StatId, float> totals_;
};

}  // namespace Engine
