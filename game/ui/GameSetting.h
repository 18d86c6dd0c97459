#pragma once

namespace Ironvale {

/// Debug switches, in memory only, off in play; the debug settings screen turns them on. UseCheat
/// gates that screen and its widgets: it starts set only in a development build (CMake option
/// IRONVALE_DEV_BUILD).
struct GameSetting {
    static bool UseCheat;
    static inline bool UseCheatSkipAds = false;
    static inline bool UseCheatZeroDelayBuyTroop = false;
    /// The reinforcement offer shows from the start of the battle.
    static inline bool UseCheatAlwaysReEnforcement = false;
    static inline bool UseCheatUnlimitedGold = false;
    static inline bool UseCheatUnlimitedArmy = false;
    /// The mercenary call is usable at once, without its 60 s lock.
    static inline bool UseCheatInstantMercenary = false;

    /// Whether this build is a development build.
    static bool IsDevelopmentBuild();
};

}  // namespace Ironvale
