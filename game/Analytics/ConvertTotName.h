#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/entities/BoosterType.h"
#include "engine/entities/EntityType.h"

namespace Ironvale::Analytics {

/// The reinforcements a defeated player may call in.
enum class DefeatBonus : int32_t { MinerArmy = 0, Reinforcement = 1, Spearmen = 2, Giant = 3 };

/// Analytics names of game objects.
class ConvertTotName {
public:
    /// The booster's analytics name ("mine_harder", "swordman_rage", ...); nothing for a value
    /// outside the ten boosters, whose events are not sent.
    static std::optional<std::string> ConvertToBoosterName(Engine::Entities::BoosterType booster);
    /// The reinforcement's analytics name ("miner_army", "reinforcement", "shield_wall",
    /// "giant_call"); any other value logs an error and gives the empty text.
    static std::string ConvertToBoosterName(DefeatBonus bonus);
    /// The analytics name of skill `skillIndex` of a unit type ("buy_speed" for the archer's skill
    /// 1); nothing for a type or slot the name table lacks, whose events are not sent.
    static std::optional<std::string> ConvertToUpgradeName(Engine::Entities::EntityType entityType,
                                                           int32_t skillIndex);
};

}  // namespace Ironvale::Analytics
