#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "host/audio/AudioClip.h"

namespace Host::Audio {

/// Plays clips on voices. The silent backend (tests, headless) plays nothing but keeps time:
/// a voice plays for its clip's length (for ever when looping) on the engine's unscaled clock.
/// The mixer backend (the window build) plays through SDL_mixer. Voice ids are never reused.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    /// Decoded samples for a clip file, or null when this backend needs none. Throws nothing;
    /// sets `ok` false when the file cannot be decoded.
    virtual std::shared_ptr<void> Decode(const std::filesystem::path& file, bool& ok) = 0;
    /// Starts a voice; 0 when it could not start.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    /// Playing and not paused.
    virtual bool IsPlaying(int voice) const = 0;
    /// Pauses or resumes everything at once (focus loss), on top of voices' own pauses.
    virtual void SetAllPaused(bool paused) = 0;
};

/// The silent backend.
class SilentBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    std::shared_ptr<void> Decode(const std::filesystem::path&, bool& ok) override {
        ok = true;
        return nullptr;
    }
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override { voices_.erase(voice); }
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetAllPaused(bool paused) override;

    /// Volume of a live voice (tests); -1 when it is gone.
    float VolumeOf(int voice) const;
    size_t VoiceCount() const { return voices_.size(); }

private:
    struct Voice {
        float length;
        bool loop;
        float volume;
        double played = 0;      // seconds played before the current run
        double runStart = 0;    // clock when the current run began
        bool paused = false;
    };
    double Now() const;
    double Played(const Voice& v) const;

    std::map<int, Voice> voices_;
    int next_ = 1;
    bool allPaused_ = false;
};

/// The engine's audio switchboard: which backend plays, and the focus pause.
class AudioSystem {
public:
    /// The current backend (the silent one until another is chosen).
    static AudioBackend& Backend();
    /// Chooses the silent backend (tests, headless).
    static void UseSilent();
    /// Opens the audio device through SDL_mixer; false (logged) when none is available, and the
    /// silent backend stays.
    static bool UseMixer();
    /// Pauses every sound while the window has no focus.
    static void SetFocusPaused(bool paused);
    static bool FocusPaused();
    /// Closes the device and goes back to silence; clips are dropped.
    static void Shutdown();
};

}  // namespace Host::Audio
