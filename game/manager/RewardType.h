#pragma once

#include <cstdint>

namespace Ironvale::Manager {

/// What a gift pays out: coins, gems or a booster.
enum class RewardType : int32_t { Gold = 0, Gem = 1, Booster = 2 };

}  // namespace Ironvale::Manager
