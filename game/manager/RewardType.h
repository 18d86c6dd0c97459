#pragma once

#include "engine/strategy/subscription/RewardType.h"

namespace Ironvale::Manager {

/// What a gift pays out: Gold 0, Gem 1, Booster 2.
using RewardType = Engine::Strategy::Subscription::RewardType;

}  // namespace Ironvale::Manager
