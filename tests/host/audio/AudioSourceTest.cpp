/*
 * Runs AudioSource on the silent backend while a HeadlessDriver advances time in fixed frames, so
 * whether a clip has ended follows from the number of frames run. Clips are either made in memory
 * with a given length or loaded by path from an assets folder. The backend and the assets folder
 * are static settings shared by the tests, so the fixture puts them back afterwards.
 */
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"

namespace {

using namespace Host;
using namespace Host::Audio;

class SilentAudio : public ::testing::Test {
protected:
    SilentAudio() { AudioSystem::UseSilent(); }
    ~SilentAudio() override {
        AudioSystem::UseSilent();
        Paths::SetAssetsDir({});
    }
    // The cast holds only while the silent backend is installed, which the constructor sees to.
    SilentBackend& Silent() { return static_cast<SilentBackend&>(AudioSystem::Backend()); }
    AudioSource* Source() {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        return s;
    }
    // Frames last 0.1 s, and short clips here have lengths such as 0.35 s, so they end between two
    // frames and rounding cannot tip a check.
    HeadlessDriver driver_{0.1f};
};

TEST_F(SilentAudio, PlaysForTheClipLengthThenStops) {
    AudioSource* s = Source();
    s->SetClip(AudioClip::Silent("Beep", 0.35f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    driver_.RunFrames(3);  // 0.3 s
    EXPECT_TRUE(s->isPlaying());
    // The fourth frame reaches 0.4 s, past the end at 0.35 s.
    driver_.RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
    // Looping never ends; pausing holds the position; stop ends it.
    s->SetLoop(true);
    s->Play();
    driver_.RunFrames(20);
    EXPECT_TRUE(s->isPlaying());
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SilentAudio, PauseAndFocusLossHoldTheClock) {
    AudioSource* s = Source();
    s->SetClip(AudioClip::Silent("Beep", 0.25f));
    s->Play();
    driver_.RunFrames(1);
    s->Pause();
    // Ten frames are 1 s, four times the clip's length, so a clock that ran on during the pause
    // would have ended the clip.
    driver_.RunFrames(10);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    AudioSystem::SetFocusPaused(true);
    EXPECT_FALSE(s->isPlaying());
    driver_.RunFrames(10);
    AudioSystem::SetFocusPaused(false);
    EXPECT_TRUE(s->isPlaying());  // 0.1 s played of 0.25
    // Two more frames bring the played time to 0.3 s, past 0.25 s.
    driver_.RunFrames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SilentAudio, OneShotsVolumeAndMute) {
    AudioSource* s = Source();
    s->SetVolume(0.5f);
    s->PlayOneShot(AudioClip::Silent("Hit", 0.15f), 0.5f);
    s->PlayOneShot(AudioClip::Silent("Hit", 0.35f));
    EXPECT_EQ(s->OneShotCount(), 2);
    EXPECT_FALSE(s->isPlaying());  // one-shots are not the main voice
    // After 0.2 s the 0.15 s shot is over and the 0.35 s one still sounds.
    driver_.RunFrames(2);
    EXPECT_EQ(s->OneShotCount(), 1);
    s->SetClip(AudioClip::Silent("Music", 10));
    s->Play();
    s->SetMute(true);
    EXPECT_TRUE(s->isPlaying());  // muted music keeps running
    s->SetMute(false);
    // No frame has run since the count above, so the longer one-shot is still alive here. Zero
    // voices afterwards means deactivation ended it along with the music.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Silent().VoiceCount(), 0u);
}

TEST_F(SilentAudio, ClipsLoadByPathAndBadOnesStaySilent) {
    auto dir = std::filesystem::temp_directory_path() / ("ironvale-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Audio");
    {
        // A 0.5 s mono 16-bit WAV of silence.
        std::ofstream f(dir / "Audio" / "Half.wav", std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        uint32_t data = 22050 * 2 / 2;
        // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8
        // for the data header make 36, plus the samples.
        f.write("RIFF", 4), u32(36 + data), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(22050), u32(44100),
            u16(2), u16(16), f.write("data", 4), u32(data);
        std::string zeros(data, '\0');
        f.write(zeros.data(), data);
        std::ofstream bad(dir / "Audio" / "Broken.wav", std::ios::binary);
        bad << "not a sound";
    }
    // Both streams were closed at the end of the block above, so the files are complete before
    // anything loads them.
    Paths::SetAssetsDir(dir);
    auto clip = Clips::Load("Audio/Half");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(Clips::Load("Audio/Half"), clip);

    LogCapture log;
    EXPECT_EQ(Clips::Load("Audio/Broken"), nullptr);
    EXPECT_EQ(Clips::Load("Audio/Missing"), nullptr);
    EXPECT_EQ(Clips::Load("Audio/Missing"), nullptr);
    EXPECT_EQ(log.Count("Audio/Missing"), 1);
    AudioSource* s = Source();
    s->SetClip("Audio/Missing");
    s->Play();  // silent, no crash
    EXPECT_FALSE(s->isPlaying());
    std::filesystem::remove_all(dir);
}

TEST_F(SilentAudio, ShippedClipsHaveLengths) {
    // The game's clips (made by tools/) load and report their length.
    auto clip = Clips::Load("Audio/UISFX_Tap");
    if (!clip) GTEST_SKIP() << "no shipped clips";
    EXPECT_GT(clip->length(), 0.01f);
    EXPECT_LT(clip->length(), 5.0f);
}

}  // namespace
