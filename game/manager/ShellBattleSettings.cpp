/*
 * Answers the battle's questions about settings from the configuration and audio services, with a
 * fallback when either is null.
 */
#include "game/manager/ShellBattleSettings.h"

#include "game/manager/AudioManager.h"
#include "game/manager/ConfigManager.h"

namespace Ironvale::Manager {

ShellBattleSettings::ShellBattleSettings(std::shared_ptr<ConfigManager> config, std::shared_ptr<AudioManager> audio)
    : config_(std::move(config)), audio_(std::move(audio)) {}

int32_t ShellBattleSettings::GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) const {
    return config_ ? config_->GetIntFromKeyConfig(keyConfig, key) : 0;
}

// Without an audio service sound counts as on.
bool ShellBattleSettings::SoundEnabled() const { return !audio_ || audio_->SoundEnabled(); }

// Callers need a real event to subscribe to, so silent_ takes their handlers and is not raised
// here.
Host::Event<bool>& ShellBattleSettings::EventSFXChanged() { return audio_ ? audio_->EventSFXChanged : silent_; }

}  // namespace Ironvale::Manager
