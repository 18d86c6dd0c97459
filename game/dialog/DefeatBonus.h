#pragma once

#include <cstdint>
#include <utility>

#include "game/Analytics/ConvertTotName.h"
#include "host/scene/Fields.h"

/// The carry-over bonuses the defeat dialog offers for the next battle (the analytics names them).
using DefeatBonus = Ironvale::Analytics::DefeatBonus;
/// The look of a bonus button's reward.
enum class DefeatedType : int32_t { Damage = 0, Giant = 1, Healer = 2, Coins = 3 };

namespace Host {
template <>
struct EnumNames<DefeatBonus> {
    static constexpr std::pair<DefeatBonus, const char*> values[] = {
        {DefeatBonus::MinerArmy, "MinerArmy"},
        {DefeatBonus::Reinforcement, "Reinforcement"},
        {DefeatBonus::Spearmen, "Spearmen"},
        {DefeatBonus::Giant, "Giant"}};
};
}  // namespace Host
