// The battle's settings from the shell: the soldiers' switches from the configuration service's
// "behavior_config", and the sound-effects switch of the audio service with its event.
#include "game/manager/ShellBattleSettings.h"

#include <gtest/gtest.h>

#include "game/manager/DefaultAudioManager.h"
#include "ShellTest.h"

namespace Ironvale::Testing {
namespace {

class BattleSettingsTest : public ShellTest {};

TEST_F(BattleSettingsTest, TheSwitchesComeFromTheConfigurationAndTheSoundFromTheAudioService) {
    auto audio = std::make_shared<Manager::DefaultAudioManager>(data);
    Manager::ShellBattleSettings settings(config, audio);
    for (const char* key : {"swordman_combo", "beaten_thrown", "attack_random_y", "change_target"})
        EXPECT_EQ(settings.GetIntFromKeyConfig("behavior_config", key), 1) << key;
    EXPECT_EQ(settings.GetIntFromKeyConfig("behavior_config", "no_such_switch"), 0);
    std::vector<bool> heard;
    settings.EventSFXChanged().Subscribe([&](bool on) { heard.push_back(on); });
    audio->SetSoundEnabled(false);
    EXPECT_FALSE(settings.SoundEnabled());
    audio->SetSoundEnabled(true);
    EXPECT_TRUE(settings.SoundEnabled());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // Without the services the battle plays its sounds and reads nothing.
    Manager::ShellBattleSettings bare(nullptr, nullptr);
    EXPECT_TRUE(bare.SoundEnabled());
    EXPECT_EQ(bare.GetIntFromKeyConfig("behavior_config", "change_target"), 0);
}

}  // namespace
}  // namespace Ironvale::Testing
