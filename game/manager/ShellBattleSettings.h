#pragma once

#include <memory>

#include "engine/manager/IBattleSettings.h"

namespace Ironvale::Manager {

class AudioManager;
class ConfigManager;

/// The battle's settings from the shell: members of the remote configuration's objects through the
/// configuration service, and the sound-effects switch of the audio service. Start-up installs one
/// with the battle services; it shares ownership of both. Main thread only.
class ShellBattleSettings final : public Engine::Manager::IBattleSettings {
public:
    ShellBattleSettings(std::shared_ptr<ConfigManager> config, std::shared_ptr<AudioManager> audio);

    int32_t GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) const override;
    bool SoundEnabled() const override;
    Host::Event<bool>& EventSFXChanged() override;

private:
    std::shared_ptr<ConfigManager> config_;
    std::shared_ptr<AudioManager> audio_;
    // Stands in for the audio service's event when there is none.
    Host::Event<bool> silent_;
};

}  // namespace Ironvale::Manager
