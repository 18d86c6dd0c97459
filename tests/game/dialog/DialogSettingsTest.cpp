#include "game/dialog/DialogSettings.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "game/manager/AudioPlayer.h"
#include "game/manager/DefaultAudioManager.h"
#include "host/audio/AudioBackend.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/render/DrawList.h"
#include "host/render/Font.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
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

TEST_F(DialogSettingsTest, EachSwitchDrawsOneKnobAtTheEndOfItsState) {
    using namespace TestKit;
    DialogSettings* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const Host::Color knob = Host::Color::White(), onTrack{0.33f, 0.63f, 0.24f, 1}, offTrack{0.55f, 0.5f, 0.45f, 1};
    const char* switches[] = {"MusicRow/Music", "SoundRow/Sound"};

    // The screen points of a switch's two ends (the centres of the pill's round caps) and the
    // radius of the knob's disc well inside its edge.
    struct Ends {
        Host::Vector2 left, right;
        float radius;
    };
    auto ends = [&](const char* name) {
        auto* t = Host::UI::Find<Host::UI::Toggle>(std::string("DialogCanvas/DialogSettings/Panel/Controls/") + name);
        auto c = static_cast<Host::UI::RectTransform*>(t->transform())->GetWorldCorners();
        Host::Vector2 a = canvas->CanvasToScreenPoint(c[0]), b = canvas->CanvasToScreenPoint(c[2]);
        float height = b.y - a.y, reach = ((b.x - a.x) - height) / 2, y = (a.y + b.y) / 2, x = (a.x + b.x) / 2;
        return Ends{{x - reach, y}, {x + reach, y}, height * 0.25f};
    };

    // Pressed on, pressed off, and off as a new run opens the dialog with the stored values.
    struct State {
        bool on, reopen;
        const char* file;
    };
    for (State s : {State{true, false, "switches-on.png"}, State{false, false, "switches-off.png"},
                    State{false, true, "switches-off-reopened.png"}}) {
        SCOPED_TRACE(s.file);
        if (s.reopen) {
            Restart();
            ASSERT_NE(Open(), nullptr);
        }
        for (const char* name : switches) {
            if (IsOn(name) != s.on) {
                ASSERT_TRUE(Host::UI::Press(std::string("DialogCanvas/DialogSettings/Panel/Controls/") + name));
            }
        }
        driver.RunFrames(2, 0.05f);
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        std::filesystem::path file = Host::Testing::OutputDir("settings") / s.file;
        ASSERT_TRUE(renderer.SavePng(file));

        // The picture as written: on, the knob at the right end over the green track; off, at
        // the left over the grey one; the other end shows the track, never a second knob.
        Picture pic = Picture::FromPng(file, renderer.ScreenToDevice());
        ASSERT_TRUE(pic.Loaded());
        EXPECT_TRUE(NotBlank(pic));
        for (const char* name : switches) {
            SCOPED_TRACE(name);
            EXPECT_EQ(IsOn(name), s.on);
            Ends e = ends(name);
            Host::Vector2 knobEnd = s.on ? e.right : e.left, freeEnd = s.on ? e.left : e.right;
            Host::Color track = s.on ? onTrack : offTrack;
            EXPECT_TRUE(ColoursAt(pic, {{"knob", knobEnd, knob}, {"track at the other end", freeEnd, track}}));
            EXPECT_TRUE(Filled(pic, Disc(knobEnd, e.radius, "knob"), knob));
            EXPECT_TRUE(Filled(pic, Disc(freeEnd, e.radius, "free end"), track));
        }
    }
    Host::Render::Fonts::Shutdown();  // closes the fonts the pictures opened
}

}  // namespace
