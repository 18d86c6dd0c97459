#pragma once

#include <cstdint>

namespace Plexo {

/// How a full-screen show ended, or why it did not happen.
enum class AdResult : int32_t {
    Failed = 0,
    Canceled = 1,
    Completed = 2,
    NotInitialized = 3,
    NotConfigured = 4,
    Capped = 5,
    NoInternet = 6,
    NotLoaded = 7,
};

enum class AdFormat : int32_t {
    Banner = 0,
    Rectangle = 1,
    AppOpen = 2,
    Interstitial = 3,
    RewardedInterstitial = 4,
    Rewarded = 5,
    Null = 6,
};

/// The ad networks the ads configuration can name.
enum class AdNetwork : int32_t { AdMob = 0, FacebookAds = 1, IronSource = 2, UnityAds = 3, Null = 4 };

}  // namespace Plexo
