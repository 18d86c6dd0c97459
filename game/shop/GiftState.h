#pragma once

#include <cstdint>

namespace Ironvale::Shop {

/// The look of a gift tab; shared by the hourly gift and the gift track.
enum class GiftState : int32_t { Ready = 0, NotReady = 1, Counting = 2, Claimed = 3 };

}  // namespace Ironvale::Shop
