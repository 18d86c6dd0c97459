#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/json/Record.h"

namespace Engine::Strategy::Level {

/// How a level is played: a battle of two armies, holding out against waves, or a battle whose
/// enemy statue releases a boss when it falls.
enum class LevelMode : int32_t { Dual = 0, Defense = 1, Boss = 2 };

/// The defence and boss levels (immutable), bound from {"defense": [levels], "boss": [levels]}.
class LevelModeConfig {
public:
    LevelModeConfig() = default;
    LevelModeConfig(std::vector<int32_t> defense, std::vector<int32_t> boss)
        : defense_(std::move(defense)), boss_(std::move(boss)) {}

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("defense", &LevelModeConfig::Defense), Field("boss", &LevelModeConfig::Boss));
    }

    const std::vector<int32_t>& Defense() const { return defense_; }
    const std::vector<int32_t>& Boss() const { return boss_; }

    /// Defense for a level in the defence list (also when the boss list holds it), else Boss for
    /// one in the boss list, else Dual.
    LevelMode GetLevelMode(int32_t level) const;

    /// The table of a whole "level_mode" text, {"level_mode": {"defense": [...], "boss": [...]}},
    /// parsed, bound and checked (level numbers from 1). Throws Host::Json::ParseError or BindError.
    static LevelModeConfig Read(std::string_view text);

private:
    std::vector<int32_t> defense_;
    std::vector<int32_t> boss_;
};

}  // namespace Engine::Strategy::Level
