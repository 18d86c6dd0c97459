#include "game/dialog/DialogSettings.h"

#include <gtest/gtest.h>

#include "game/manager/AudioPlayer.h"
#include "game/manager/DefaultAudioManager.h"
#include "host/audio/AudioBackend.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/scene/Template.h"
#include "host/ui/Canvas.h"
#include "host/ui/Press.h"
#include "tests/game/manager/ShellTest.h"

namespace {

using namespace Ironvale::Manager;
using Ironvale::Dialog::DialogSettings;

/// One run of the game as far as the settings dialog needs: preferences, the audio player and
/// service (registered), and a dialog canvas named "DialogCanvas".
class DialogSettingsTest : public Ironvale::Testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Host::Time::SetTimeScale(1);
        Host::Audio::AudioSystem::UseSilent();
        StartRun();
    }
    void TearDown() override {
        EndRun();
        ShellTest::TearDown();
    }

    void StartRun() {
        Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/AudioPlayer"));
        audio = std::make_shared<DefaultAudioManager>(data);
        Host::Task<bool> init = audio->Initialize();
        ASSERT_TRUE(driver.RunUntil([&] { return init.IsCompleted(); }, 10));
        ServiceLocator::Register(std::static_pointer_cast<AudioManager>(audio));
        auto* rt = Host::UI::CreateUIObject("DialogCanvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        canvas = rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }
    void EndRun() {
        if (AudioPlayer* player = AudioPlayer::Instance()) Host::Destroy(player->gameObject());
        if (canvas) Host::Destroy(canvas->gameObject());
        driver.Step();
        Host::Time::SetTimeScale(1);
    }
    /// Quits and starts the game again: the preferences file closed and opened, new objects.
    void Restart() {
        EndRun();
        Host::Preferences::Close();
        ASSERT_TRUE(Host::Preferences::Open(dir / "prefs.db"));
        data = std::make_shared<DefaultDataManager>(std::make_shared<LocalDataStorage>());
        StartRun();
    }

    /// A settings dialog shown on the canvas, its fade done and its switches set up.
    DialogSettings* Open() {
        DialogSettings* dialog = DialogSettings::Create();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->Show(canvas, false);
        driver.RunFrames(8, 0.05f);
        return dialog;
    }
    static bool IsOn(const char* toggle) {
        auto* t = Host::UI::Find<Host::UI::Toggle>(std::string("DialogCanvas/DialogSettings/Panel/Controls/") + toggle);
        EXPECT_NE(t, nullptr) << toggle;
        return t && t->isOn();
    }

    Host::HeadlessDriver driver{0.05f};
    std::shared_ptr<DefaultAudioManager> audio;
    Host::UI::Canvas* canvas = nullptr;
};

TEST_F(DialogSettingsTest, TheSwitchesGoThroughTheAudioServiceAndPersistAcrossRestarts) {
    struct Case {
        const char* pressed;
        bool music, sound;
    };
    const Case cases[] = {{"MusicRow/Music", false, true}, {"SoundRow/Sound", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        Host::Preferences::DeleteAll();
        DialogSettings* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(IsOn("MusicRow/Music"));  // both on at the first launch
        EXPECT_TRUE(IsOn("SoundRow/Sound"));
        int musicEvents = 0;
        audio->EventMusicChanged.Subscribe([&](bool) { ++musicEvents; });

        ASSERT_TRUE(Host::UI::Press(std::string("DialogCanvas/DialogSettings/Panel/Controls/") + c.pressed));
        EXPECT_EQ(audio->MusicEnabled(), c.music);
        EXPECT_EQ(audio->SoundEnabled(), c.sound);
        EXPECT_EQ(musicEvents, c.music ? 0 : 1);
        EXPECT_EQ(AudioPlayer::Instance()->MusicEnabled(), c.music);
        EXPECT_EQ(AudioPlayer::Instance()->SoundEnabled(), c.sound);
        EXPECT_EQ(Host::Preferences::GetInt(c.music ? "sound_enabled" : "music_enabled", -1), 0);

        Restart();
        EXPECT_EQ(audio->MusicEnabled(), c.music);
        EXPECT_EQ(audio->SoundEnabled(), c.sound);
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(IsOn("MusicRow/Music"), c.music);
        EXPECT_EQ(IsOn("SoundRow/Sound"), c.sound);
        // Opening the dialog changed nothing; pressing again turns the switch back on.
        EXPECT_EQ(audio->MusicEnabled(), c.music);
        ASSERT_TRUE(Host::UI::Press(std::string("DialogCanvas/DialogSettings/Panel/Controls/") + c.pressed));
        EXPECT_TRUE(audio->MusicEnabled());
        EXPECT_TRUE(audio->SoundEnabled());
        Restart();
    }
}

}  // namespace
