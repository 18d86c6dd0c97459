#pragma once

#include <cstdint>

namespace Engine::Strategy::Subscription {

/// What a gift pays out: coins, gems or a booster. Declared with the reward tables; the shell's
/// gift screens name it `Ironvale::Manager::RewardType`.
enum class RewardType : int32_t { Gold = 0, Gem = 1, Booster = 2 };

}  // namespace Engine::Strategy::Subscription
