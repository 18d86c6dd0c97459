#pragma once

namespace Ironvale {

/// Debug switches of the battle's HUD, off in play; the debug settings screen turns them on.
struct GameSetting {
    /// The mercenary call is usable at once, without its 60 s lock.
    static inline bool UseCheatInstantMercenary = false;
    /// The reinforcement offer shows from the start of the battle.
    static inline bool UseCheatAlwaysReEnforcement = false;
};

}  // namespace Ironvale
