/*
 * Runs DefaultAudioManager over a real DefaultDataManager and a silent audio backend, and checks
 * what its setters store, what reaches the player's sources and how start-up treats a stored
 * record. SetUp installs the backend and the thread implementation before it builds the manager;
 * Start then drives the initialization to its end. Results are read outside the manager too: from
 * the preference text under kDataKey and from the AudioPlayer singleton.
 */
#include "Runtime/Audio/AudioManager.h"

#include <gtest/gtest.h>

#include "Runtime/Data/DataManager.h"
#include "host/audio/AudioBackend.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/prefs/Preferences.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

// Missing is registered with a path that yields no clip, unlike 42 below, which is not registered
// at all: the first is ignored, the second throws.
enum class Sound { Menu, Battle, Click, Missing };

class AudioManagerTest : public Testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Host::Audio::AudioSystem::UseSilent();
        Thread::SetImpl(Thread::MakeEditorImpl());
        Thread::Initialize();
        data_ = std::make_shared<DefaultDataManager>();
        Make();
    }
    void TearDown() override { Thread::SetImpl(nullptr); }

    // Builds a manager that has not started yet over the same data_, so a test can write a record
    // and then call this again for a manager that will load it.
    void Make() {
        manager_ = std::make_shared<DefaultAudioManager>(
            data_, std::map<AudioId, std::shared_ptr<const IAudioInfo>>{
                       {Sound::Menu, std::make_shared<AudioInfo>("Audio/Music_main_menu", 0.5f)},
                       {Sound::Battle, std::make_shared<AudioInfo>("Audio/Music_attack", 1.0f)},
                       {Sound::Click, std::make_shared<AudioInfo>("Audio/SFX_Buy_1", 0.8f)},
                       {Sound::Missing, std::make_shared<AudioInfo>("Audio/NoSuchClip", 1.0f)}});
    }
    // Initialization is asynchronous, so the driver runs until the task completes, bounded by 10.
    // A failed ASSERT returns from Start alone; the calling test goes on.
    void Start() {
        Host::Task<bool> started = manager_->Initialize();
        ASSERT_TRUE(driver_.RunUntil([&] { return started.IsCompleted(); }, 10));
        ASSERT_TRUE(started.Result());
    }
    static Internal::AudioPlayer& Player() { return Internal::AudioPlayer::Instance(); }
    static std::string Stored() { return Host::Preferences::GetString(DefaultAudioManager::kDataKey); }

    std::shared_ptr<DefaultDataManager> data_;
    std::shared_ptr<DefaultAudioManager> manager_;
};

TEST_F(AudioManagerTest, NothingStoredMeansOnAndFullAndSettingTheSameValueWritesNothing) {
    Start();
    EXPECT_TRUE(manager_->IsMusicEnabled());
    EXPECT_TRUE(manager_->IsSoundEnabled());
    EXPECT_FLOAT_EQ(manager_->MusicVolume(), 1);
    EXPECT_FLOAT_EQ(manager_->SoundVolume(), 1);
    // These three values equal the current ones, so nothing is written and the key stays absent.
    // The first real change below writes all four fields, defaults included.
    manager_->SetIsMusicEnabled(true);
    manager_->SetIsSoundEnabled(true);
    manager_->SetMusicVolume(1);
    EXPECT_FALSE(Host::Preferences::HasKey(DefaultAudioManager::kDataKey));

    manager_->SetIsSoundEnabled(false);
    EXPECT_EQ(Stored(), R"({"music_enabled":true,"sound_enabled":false,"music_volume":1.0,"sound_volume":1.0})");
}

TEST_F(AudioManagerTest, VolumesChangeOnlyBeyondFloatTolerance) {
    Start();
    manager_->SetMusicVolume(0.5f);
    const std::string afterHalf = Stored();
    // The two floats differ by about 1e-7, which counts as equal; the unchanged stored text shows
    // it.
    manager_->SetMusicVolume(0.5000001f);
    EXPECT_EQ(Stored(), afterHalf) << "approximately equal: no write";
    manager_->SetMusicVolume(0.6f);
    EXPECT_NE(Stored(), afterHalf);
    EXPECT_FLOAT_EQ(Player().MusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(Player().MusicSource()->volume(), 0.6f) << "the kept volume reaches the music";
    manager_->SetSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(Player().SoundSource()->volume(), 0.25f);
}

TEST_F(AudioManagerTest, MusicPlaysAtItsEntryVolumeAndIsNotRestartedWhenRequestedAgain) {
    manager_->PlayMusic(Sound::Menu);  // before the start: ignored
    EXPECT_FALSE(Player().MusicSource()->isPlaying());
    Start();
    manager_->PlayMusic(Sound::Menu);
    auto clip = Player().MusicSource()->clip();
    ASSERT_TRUE(clip);
    EXPECT_TRUE(Player().MusicSource()->isPlaying());
    EXPECT_FLOAT_EQ(Player().MusicVolume(), 0.5f) << "stored volume 1 times the entry's 0.5";
    // A restart would leave the same clip in place, so the voice count is compared as well. The
    // cast relies on UseSilent in SetUp.
    const size_t voices = static_cast<Host::Audio::SilentBackend&>(Host::Audio::AudioSystem::Backend()).VoiceCount();
    manager_->PlayMusic(Sound::Menu);
    EXPECT_EQ(Player().MusicSource()->clip(), clip);
    EXPECT_EQ(static_cast<Host::Audio::SilentBackend&>(Host::Audio::AudioSystem::Backend()).VoiceCount(), voices);
    manager_->PlayMusic(Sound::Battle);
    EXPECT_NE(Player().MusicSource()->clip(), clip);
}

TEST_F(AudioManagerTest, SwitchesMuteTheMusicAndSkipEffects) {
    Start();
    manager_->PlayMusic(Sound::Battle);
    manager_->SetIsMusicEnabled(false);
    EXPECT_TRUE(Player().MusicSource()->mute());
    EXPECT_TRUE(Player().MusicSource()->isPlaying()) << "muted, not stopped";
    manager_->SetIsMusicEnabled(true);
    EXPECT_FALSE(Player().MusicSource()->mute());

    manager_->SetIsSoundEnabled(false);
    manager_->PlaySound(Sound::Click);
    EXPECT_EQ(Player().SoundSource()->OneShotCount(), 0);
    manager_->SetIsSoundEnabled(true);
    manager_->PlaySound(Sound::Click);
    manager_->PlaySound(Sound::Missing);  // no clip: nothing, no failure
    // The one is the Click played while sound was on: the earlier Click was skipped and Missing
    // has no clip.
    EXPECT_EQ(Player().SoundSource()->OneShotCount(), 1);
    EXPECT_THROW(manager_->PlaySound(static_cast<Sound>(42)), std::out_of_range);
}

TEST_F(AudioManagerTest, ASwitchSetBeforeTheRecordLoadsIsNotOverwrittenByIt) {
    // Set throws on a data manager that is not initialized, so this cannot wait for Start.
    data_->Initialize();
    data_->Set(DefaultAudioManager::kDataKey, DefaultAudioManager::Data{false, false, 0.3f, 0.4f});
    Make();
    manager_->SetIsSoundEnabled(true);  // before Initialize
    Start();
    EXPECT_TRUE(manager_->IsSoundEnabled());
    EXPECT_FALSE(manager_->IsMusicEnabled()) << "the rest comes from the record";
    EXPECT_FLOAT_EQ(manager_->MusicVolume(), 0.3f);
    // The merged record: sound_enabled is the early true, while false, 0.3 and 0.4 come from what
    // was stored.
    EXPECT_EQ(Stored(), R"({"music_enabled":false,"sound_enabled":true,"music_volume":0.3,"sound_volume":0.4})");
}

TEST_F(AudioManagerTest, AnUnreadableRecordGivesTheDefaults) {
    // Written past the data manager to get text that is not JSON. Start still has to report
    // success.
    Host::Preferences::SetString(DefaultAudioManager::kDataKey, "{broken");
    Host::LogCapture log;
    Start();
    EXPECT_TRUE(manager_->IsMusicEnabled());
    EXPECT_EQ(log.Count("the stored audio settings are unreadable"), 1);
}

TEST(AudioApproximatelyTest, FloatTolerance) {
    EXPECT_TRUE(Host::Mathf::Approximately(0.5f, 0.5000001f));
    EXPECT_FALSE(Host::Mathf::Approximately(0.5f, 0.6f));
    EXPECT_TRUE(Host::Mathf::Approximately(0.0f, 0.0f));
    // The tolerance is not a fixed distance: about 1e-7 is accepted near 0.5, yet 1e-30 is
    // rejected next to 0.
    EXPECT_FALSE(Host::Mathf::Approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace Plexo
