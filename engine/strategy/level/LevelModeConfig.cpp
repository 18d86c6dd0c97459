/*
 * Reads the level mode text through a one-member holder and answers which mode a level has. Read
 * checks the level numbers of both lists after binding; a table built through the constructor
 * directly skips that check.
 */
#include "engine/strategy/level/LevelModeConfig.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/strategy/BalanceTable.h"

namespace Engine::Strategy::Level {

namespace {

// The mode holder of the battle scene: one member, "level_mode".
struct ModeHolder {
    LevelModeConfig LevelMode;
    static auto JsonFields() { return Host::Json::Fields(Host::Json::Field("level_mode", &ModeHolder::LevelMode)); }
};

// Reports a bad entry by its position: levels {3, 0} under "level_mode.boss" give
// "level_mode.boss[1]" and "0 is no level". Duplicates and empty lists pass.
void RequireLevels(const std::vector<int32_t>& levels, const std::string& path) {
    for (size_t i = 0; i < levels.size(); ++i)
        Require(levels[i] >= 1, fmt::format("{}[{}]", path, i), fmt::format("{} is no level", levels[i]));
}

}  // namespace

LevelMode LevelModeConfig::GetLevelMode(int32_t level) const {
    if (std::find(defense_.begin(), defense_.end(), level) != defense_.end()) return LevelMode::Defense;
    if (std::find(boss_.begin(), boss_.end(), level) != boss_.end()) return LevelMode::Boss;
    return LevelMode::Dual;
}

LevelModeConfig LevelModeConfig::Read(std::string_view text) {
    LevelModeConfig config = BindRecord<ModeHolder>(ParseObject(text), "").LevelMode;
    RequireLevels(config.Defense(), "level_mode.defense");
    RequireLevels(config.Boss(), "level_mode.boss");
    return config;
}

}  // namespace Engine::Strategy::Level
