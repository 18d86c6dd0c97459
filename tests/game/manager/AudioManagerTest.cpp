#include "game/manager/DefaultAudioManager.h"

#include <filesystem>
#include <fstream>

#include "game/manager/AudioPlayer.h"
#include "host/audio/AudioBackend.h"
#include "host/core/GameObject.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"
#include "tests/game/manager/ShellTest.h"

namespace {

using namespace Ironvale::Manager;
using Host::Audio::AudioClip;

/// A fresh preferences file, the silent backend and the shipped player template.
class AudioManagerTest : public Ironvale::Testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Host::Audio::AudioSystem::UseSilent();
        Host::Audio::Clips::Clear();
    }
    void TearDown() override {
        Host::Paths::SetAssetsDir({});
        Host::Audio::Clips::Clear();
        ShellTest::TearDown();
    }

    AudioPlayer* MakePlayer() {
        Host::GameObject* go = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/AudioPlayer"));
        return go ? go->GetComponent<AudioPlayer>() : nullptr;
    }

    /// A service over the current preferences, initialised.
    std::shared_ptr<DefaultAudioManager> MakeService() {
        auto service = std::make_shared<DefaultAudioManager>(data);
        Host::Task<bool> init = service->Initialize();
        EXPECT_TRUE(driver.RunUntil([&] { return init.IsCompleted(); }, 10));
        EXPECT_TRUE(init.Result());
        EXPECT_EQ(service->Initialize().Result(), true);  // the same task for every caller
        return service;
    }

    /// A new run of the game: the player object and the preferences file closed and opened again.
    void Restart() {
        if (AudioPlayer* old = AudioPlayer::Instance()) Host::Destroy(old->gameObject());
        driver.Step();
        Host::Preferences::Close();
        ASSERT_TRUE(Host::Preferences::Open(dir / "prefs.db"));
        data = std::make_shared<DefaultDataManager>(std::make_shared<LocalDataStorage>());
    }

    void Run(float seconds, float frame = 0.05f) { driver.RunFrames(static_cast<int>(seconds / frame + 0.5f), frame); }

    Host::HeadlessDriver driver{0.05f};
};

TEST_F(AudioManagerTest, SwitchesAreStoredAndSurviveARestart) {
    struct Case {
        bool music, sound;
    };
    for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
        Host::Preferences::DeleteAll();
        MakePlayer();
        auto service = MakeService();
        EXPECT_TRUE(service->MusicEnabled());  // both on by default
        EXPECT_TRUE(service->SoundEnabled());
        std::vector<bool> musicEvents, soundEvents;
        service->EventMusicChanged.Subscribe([&](bool v) { musicEvents.push_back(v); });
        service->EventSFXChanged.Subscribe([&](bool v) { soundEvents.push_back(v); });
        service->SetMusicEnabled(c.music);
        service->SetSoundEnabled(c.sound);
        EXPECT_EQ(musicEvents, std::vector<bool>{c.music});
        EXPECT_EQ(soundEvents, std::vector<bool>{c.sound});
        EXPECT_EQ(Host::Preferences::GetInt("music_enabled", -1), c.music ? 1 : 0);
        EXPECT_EQ(Host::Preferences::GetInt("sound_enabled", -1), c.sound ? 1 : 0);

        Restart();
        AudioPlayer* player = MakePlayer();
        ASSERT_EQ(AudioPlayer::Instance(), player);
        auto again = MakeService();
        EXPECT_EQ(again->MusicEnabled(), c.music);
        EXPECT_EQ(again->SoundEnabled(), c.sound);
        // Initialisation hands the stored switches to the new player.
        EXPECT_EQ(player->MusicEnabled(), c.music);
        EXPECT_EQ(player->SoundEnabled(), c.sound);
        EXPECT_EQ(player->MusicSource()->mute(), !c.music);
        Restart();
    }
}

TEST_F(AudioManagerTest, MusicOffMutesTheRunningMusicWithoutStoppingIt) {
    AudioPlayer* player = MakePlayer();
    auto service = MakeService();
    service->PlayMusic(Audio::MenuScene);
    EXPECT_EQ(service->CurrentMusic(), Audio::MenuScene);
    Run(1.1f);
    Host::Audio::AudioSource* music = player->MusicSource();
    ASSERT_TRUE(music->clip());
    EXPECT_EQ(music->clip()->name(), "Music_main_menu");
    EXPECT_TRUE(music->loop());
    EXPECT_NEAR(music->volume(), 0.6f, 1e-3f);  // faded in over 1 s
    service->SetMusicEnabled(false);
    EXPECT_TRUE(music->mute());
    EXPECT_TRUE(music->isPlaying());
    Run(0.5f);
    EXPECT_TRUE(music->isPlaying());
    service->SetMusicEnabled(true);
    EXPECT_FALSE(music->mute());
    EXPECT_TRUE(music->isPlaying());

    // The same music again does nothing; after a stop it may start again.
    service->PlayMusic(Audio::MenuScene);
    EXPECT_NEAR(music->volume(), 0.6f, 1e-3f);
    bool stopped = false;
    service->StopMusic([&] { stopped = true; });
    EXPECT_EQ(service->CurrentMusic(), Audio::None);
    Run(1.1f);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(music->isPlaying());
    service->PlayMusic(Audio::MenuScene);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, RequestsBeforeInitialisationAreIgnored) {
    AudioPlayer* player = MakePlayer();
    auto service = std::make_shared<DefaultAudioManager>(data);
    service->PlayMusic(Audio::MenuScene);
    service->PlaySound(Audio::Tap);
    EXPECT_EQ(service->PlayLoopSound(Audio::Laser), -1);
    bool called = false;
    service->StopMusic([&] { called = true; });
    Run(1.1f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(player->MusicSource()->isPlaying());
    EXPECT_EQ(player->OneShotSource()->OneShotCount(), 0);
    EXPECT_EQ(service->CurrentMusic(), Audio::None);
}

TEST_F(AudioManagerTest, AMissingOrDamagedClipLogsOneLineAndStaysSilent) {
    // Assets where the tap is damaged and the laser loop is missing; the menu music is sound.
    Host::Testing::TempDir assets;
    std::filesystem::create_directories(assets.Path() / "Audio");
    std::filesystem::copy_file(Host::Paths::AssetsDir() / "Audio/Music_main_menu.wav",
                               assets.Path() / "Audio/Music_main_menu.wav");
    std::ofstream(assets.Path() / "Audio/UISFX_Tap.wav", std::ios::binary) << "RIFF? not really";
    AudioPlayer* player = MakePlayer();
    Host::Paths::SetAssetsDir(assets.Path());

    Host::LogCapture log;
    auto service = MakeService();
    // One line each: the damaged file by its file name, the missing one by its resource path.
    EXPECT_EQ(log.Count("UISFX_Tap.wav"), 1);
    EXPECT_EQ(log.Count("'Audio/UISFX_Tap'"), 0);
    EXPECT_EQ(log.Count("'Audio/SFX_laser_loop'"), 1);
    ASSERT_EQ(service->Clips(Audio::Tap).size(), 1u);
    EXPECT_EQ(service->Clips(Audio::Tap)[0].clip, nullptr);

    service->PlaySound(Audio::Tap);
    service->PlaySound(Audio::Tap, player->transform());
    EXPECT_EQ(service->PlayLoopSound(Audio::Laser), -1);
    EXPECT_EQ(player->OneShotSource()->OneShotCount(), 0);
    Run(0.2f);
    EXPECT_EQ(log.Count("UISFX_Tap.wav"), 1);  // played again: no new line
    EXPECT_EQ(Host::Audio::Clips::Load("Audio/UISFX_Tap"), nullptr);
    EXPECT_EQ(log.Count("UISFX_Tap.wav"), 1);
    service->PlayMusic(Audio::MenuScene);
    EXPECT_TRUE(player->MusicSource()->isPlaying());
}

TEST_F(AudioManagerTest, OneShotAndLoopingEffectsTrackTheirPlayingState) {
    AudioPlayer* player = MakePlayer();
    auto service = MakeService();
    Host::GameObject* unit = Host::GameObject::Create("Unit");
    unit->transform()->SetPosition({12, 3, 0});

    service->PlaySound(Audio::Tap);  // 0.07 s
    EXPECT_EQ(player->OneShotSource()->OneShotCount(), 1);
    Run(0.2f);
    EXPECT_EQ(player->OneShotSource()->OneShotCount(), 0);

    // Loop channels are even ids, positional ones odd; both loop until stopped.
    int loop = service->PlayLoopSound(Audio::Laser);
    int positional = service->PlayLoopSound(Audio::MarketAmbient, unit->transform());
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(positional, 1);
    Run(10);
    ASSERT_TRUE(player->LoopChannel(0)->isPlaying());
    Host::Audio::AudioSource* spatial = player->SpatialChannel(0);
    ASSERT_TRUE(spatial->isPlaying());
    EXPECT_EQ(spatial->gameObject()->name(), "Channel 0");
    // Kept across scene changes with the player it belongs to.
    EXPECT_EQ(spatial->gameObject()->scene(), Host::Runtime::Current().PersistentScene());
    EXPECT_FLOAT_EQ(spatial->transform()->position().x, 12);  // follows the unit along x
    service->StopLoopSound(-1);
    EXPECT_TRUE(player->LoopChannel(0)->isPlaying());
    service->StopLoopSound(loop);
    EXPECT_FALSE(player->LoopChannel(0)->isPlaying());
    EXPECT_EQ(player->LoopChannel(0)->clip(), nullptr);
    EXPECT_EQ(service->PlayLoopSound(Audio::Laser), 0);  // the freed channel is reused
    service->StopLoopSound(positional);
    EXPECT_FALSE(spatial->gameObject()->activeSelf());

    // A positional one-shot holds its channel for its length in whole milliseconds, rounded up.
    player->PlaySound(AudioClip::Silent("Blip", 1.2345f), 1, unit->transform());
    int channel = static_cast<int>(player->SpatialChannelCount()) - 1;
    Host::GameObject* held = player->SpatialChannel(channel)->gameObject();
    driver.Step(1.230f);
    driver.Step(0.004f);
    EXPECT_TRUE(held->activeSelf());
    driver.Step(0.002f);
    EXPECT_FALSE(held->activeSelf());

    // Sound off stops every looping and positional effect and refuses new ones; a one-shot finishes.
    service->PlaySound(Audio::PopupWin);  // 1.2 s
    service->PlayLoopSound(Audio::MarketAmbient, unit->transform());
    service->SetSoundEnabled(false);
    EXPECT_FALSE(player->LoopChannel(0)->isPlaying());
    for (size_t i = 0; i < player->SpatialChannelCount(); ++i)
        EXPECT_FALSE(player->SpatialChannel(static_cast<int>(i))->gameObject()->activeSelf());
    EXPECT_EQ(player->OneShotSource()->OneShotCount(), 1);
    EXPECT_EQ(service->PlayLoopSound(Audio::Laser), -1);
    service->PlaySound(Audio::Tap);
    EXPECT_EQ(player->OneShotSource()->OneShotCount(), 1);
}

TEST_F(AudioManagerTest, PausedMusicRefusesOneShotsButNotLoops) {
    AudioPlayer* player = MakePlayer();
    auto service = MakeService();
    service->PlayMusic(Audio::PlayingDual);
    Run(1.1f);
    service->PauseMusic();
    EXPECT_FALSE(player->MusicSource()->isPlaying());
    service->PlaySound(Audio::Tap);
    EXPECT_EQ(player->OneShotSource()->OneShotCount(), 0);
    EXPECT_GE(service->PlayLoopSound(Audio::Laser), 0);
    service->ResumeMusic();
    EXPECT_TRUE(player->MusicSource()->isPlaying());
    // With effects off, pausing leaves the music running.
    service->SetSoundEnabled(false);
    service->PauseMusic();
    EXPECT_TRUE(player->MusicSource()->isPlaying());
}

TEST_F(AudioManagerTest, AMusicFamilyPlaysItsClipsInTurnWithoutRepeats) {
    AudioPlayer* player = MakePlayer();
    auto service = MakeService();
    service->PlayMusic(Audio::MenuBooster);
    EXPECT_TRUE(player->IsPlayingSequence());
    // Runs of one clip, sampled every frame: a clip drawn twice in a row would show as a run
    // longer than the clip.
    struct Stretch {
        std::string name;
        float length;
        float seconds;
    };
    std::vector<Stretch> runs;
    for (int frame = 0; frame < 2400 && runs.size() < 7; ++frame) {
        driver.Step(0.05f);
        auto clip = player->MusicSource()->clip();
        if (!clip && runs.empty()) continue;  // the first pick comes a frame later
        ASSERT_TRUE(clip);
        EXPECT_TRUE(player->MusicSource()->isPlaying());
        EXPECT_FALSE(player->MusicSource()->loop());
        if (runs.empty() || runs.back().name != clip->name()) runs.push_back({clip->name(), clip->length(), 0});
        runs.back().seconds += 0.05f;
    }
    ASSERT_EQ(runs.size(), 7u);
    runs.pop_back();  // still playing
    for (const Stretch& r : runs) {
        EXPECT_EQ(r.name.rfind("sfx_music_mainmenu_", 0), 0u) << r.name;
        EXPECT_LE(r.seconds, r.length + 0.11f) << r.name;
    }
    // A single music afterwards ends the sequence.
    service->PlayMusic(Audio::MenuScene);
    EXPECT_FALSE(player->IsPlayingSequence());
    Run(1.1f);
    EXPECT_EQ(player->MusicSource()->clip()->name(), "Music_main_menu");
}

}  // namespace
