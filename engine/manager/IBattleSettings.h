#pragma once

#include <cstdint>
#include <string_view>

#include "host/core/Event.h"

namespace Engine::Manager {

/// The shell's settings that battle objects read: members of the remote configuration's objects
/// ("behavior_config" and the like) and the sound-effects switch. The game installs its
/// implementation at start-up; with none installed the members read their in-code defaults (the
/// four soldier switches of "behavior_config" at 1, "miner_attack" and "miner_change_soldier" at 1,
/// anything else 0) and sound effects are on. Main thread only.
class IBattleSettings {
public:
    virtual ~IBattleSettings() = default;

    /// The integer member `key` of the configuration object `keyConfig` (0 when it cannot be read).
    virtual int32_t GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) const = 0;
    /// Whether sound effects play (the audio player's switch).
    virtual bool SoundEnabled() const = 0;
    /// Raised with the new value whenever the switch changes.
    virtual Host::Event<bool>& EventSFXChanged() = 0;

    /// The installed settings, or the in-code defaults. Not owned.
    static IBattleSettings& Current();
    /// Installs `settings` (null uninstalls); the caller keeps them alive while installed.
    static void SetCurrent(IBattleSettings* settings);
};

}  // namespace Engine::Manager
