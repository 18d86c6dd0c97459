#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/native/NativeHost.h"

namespace Host::Native {

/// How the simulated ad networks of the desktop native half behave. There is no ad SDK on a
/// desktop: each network answers its plug-in's bridge messages itself and shows its ads as an
/// in-game overlay that says plainly that it is a test ad.
struct SimulatedAdSettings {
    /// What a load ends in: an ad (Fill), "no fill" (NoFill), an error (Fail), or a draw in which
    /// nine loads of ten fill (Mostly, for play).
    enum class Fill { Fill, NoFill, Fail, Mostly };

    Fill fill = Fill::Mostly;
    /// Seconds from a load request to its answer (real time, on the native half's own thread).
    double loadSeconds = 1.0;
    /// Seconds a full-screen ad counts down (frame time, unscaled); a rewarded ad closed before the
    /// end earns nothing.
    float countdownSeconds = 5.0f;
    /// Seed of the Mostly draw; 0 takes one from the clock.
    uint32_t seed = 0;
};

/// The settings every simulated network reads, and what is on screen. Thread-safe. They start from
/// the defaults above, the fill mode taken from IRONVALE_SIMULATED_ADS (fill, nofill, fail, mostly).
class SimulatedAds {
public:
    static void Configure(SimulatedAdSettings settings);
    static SimulatedAdSettings Settings();

    /// Name of the root object of the full-screen overlay ("TestAdOverlay"): its close button is
    /// "TestAdOverlay/Card/Close". Banners are "TestAdBanner <ad id>".
    static constexpr const char* kOverlayName = "TestAdOverlay";
    static constexpr const char* kBannerPrefix = "TestAdBanner ";

    /// Banner pixel sizes (native pixels at density 1) by network and size value.
    static std::pair<int, int> BannerSize(const std::string& network, int sizeValue);
};

/// Factories for the four ad network plug-ins, registered by DesktopNativeHalf under their names.
std::unique_ptr<NativePlugin> MakeAdMobPlugin();
std::unique_ptr<NativePlugin> MakeFacebookAdsPlugin();
std::unique_ptr<NativePlugin> MakeIronSourcePlugin();
std::unique_ptr<NativePlugin> MakeUnityAdsPlugin();

}  // namespace Host::Native
