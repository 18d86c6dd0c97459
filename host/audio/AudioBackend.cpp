/*
 * Plays clips on numbered voices, either as bookkeeping against a clock or through SDL_mixer
 * channels, and holds the backend in use. Play hands out an id that the other calls take; an id no
 * longer known is ignored or reported as not playing. A voice's own pause and the pause of
 * everything are kept apart, so lifting one leaves the other in force. Changing the backend drops
 * the clip cache, since clips carry samples decoded by the backend of the time.
 */
#include "host/audio/AudioBackend.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "host/audio/AudioClip.h"
#include "host/core/Log.h"
#include "host/core/Time.h"

namespace Host::Audio {

// ---- silent ----

double SilentBackend::Now() const { return Time::UnscaledTime(); }

// Seconds from finished runs plus the current one: with 2 s in played and a run begun at clock 10,
// the answer at clock 13 is 5.
double SilentBackend::Played(const Voice& v) const {
    bool running = !v.paused && !allPaused_;
    return v.played + (running ? Now() - v.runStart : 0);
}

int SilentBackend::Play(const AudioClip& clip, float volume, bool loop) {
    int id = next_++;
    // A voice begun during the pause of everything counts nothing yet; SetAllPaused(false)
    // restarts its runStart.
    voices_[id] = Voice{clip.length(), loop, volume, 0, Now(), false};
    return id;
}

void SilentBackend::Pause(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused) return;
    // Must come before the flag is set, since Played leaves out the current run of a paused voice.
    it->second.played = Played(it->second);
    it->second.paused = true;
}

void SilentBackend::Resume(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.paused) return;
    it->second.paused = false;
    it->second.runStart = Now();
}

void SilentBackend::SetVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

float SilentBackend::VolumeOf(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0f : it->second.volume;
}

bool SilentBackend::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused || allPaused_) return false;
    return it->second.loop || Played(it->second) < it->second.length;
}

void SilentBackend::SetAllPaused(bool paused) {
    // A repeated pause would add the same run to played twice.
    if (paused == allPaused_) return;
    for (auto& [id, v] : voices_)
        if (!v.paused) {
            if (paused)
                v.played += Now() - v.runStart;
            else
                v.runStart = Now();
        }
    allPaused_ = paused;
}

// ---- mixer ----

class MixerBackend final : public AudioBackend {
public:
    static constexpr int kChannels = 48;

    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* Name() const override { return "mixer"; }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warningf("[Audio] no audio device: {}", SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warningf("[Audio] cannot open the audio device: {}", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        owner_.assign(kChannels, 0);
        return true;
    }

    std::shared_ptr<void> Decode(const std::filesystem::path& file, bool& ok) override {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        ok = chunk != nullptr;
        if (!chunk) return nullptr;
        return std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
    }

    int Play(const AudioClip& clip, float volume, bool loop) override {
        auto* chunk = static_cast<Mix_Chunk*>(clip.Native());
        if (!chunk) return 0;
        // Channel -1 asks SDL_mixer for a free one and gives -1 back when there is none; a loop
        // count of -1 repeats for ever.
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return 0;
        Mix_Volume(ch, ToMix(volume));
        int id = next_++;
        owner_[ch] = id;
        channel_[id] = ch;
        if (allPaused_) Mix_Pause(ch);
        return id;
    }
    void Stop(int voice) override {
        if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
        channel_.erase(voice);
    }
    void Pause(int voice) override {
        if (int ch = Channel(voice); ch >= 0) {
            paused_[voice] = true;
            Mix_Pause(ch);
        }
    }
    void Resume(int voice) override {
        paused_.erase(voice);
        // During the pause of everything just the voice's own mark goes; SetAllPaused(false) then
        // resumes the channel.
        if (int ch = Channel(voice); ch >= 0 && !allPaused_) Mix_Resume(ch);
    }
    void SetVolume(int voice, float volume) override {
        if (int ch = Channel(voice); ch >= 0) Mix_Volume(ch, ToMix(volume));
    }
    bool IsPlaying(int voice) const override {
        int ch = Channel(voice);
        // Mix_Playing also counts a paused channel, hence the second test.
        return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
    }
    void SetAllPaused(bool paused) override {
        allPaused_ = paused;
        if (paused) {
            Mix_Pause(-1);
            return;
        }
        // Voices paused on their own stay paused, and a voice whose channel has passed to another
        // is skipped.
        for (auto& [voice, ch] : channel_)
            if (!paused_.count(voice) && owner_[ch] == voice) Mix_Resume(ch);
    }

private:
    // Clamped first, because Mix_Volume takes a negative value as a query. With a maximum of 128,
    // 0.7 gives 89.6 + 0.5, cut to 90.
    static int ToMix(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
    /// The voice's channel while the voice still owns it, else -1.
    int Channel(int voice) const {
        auto it = channel_.find(voice);
        if (it == channel_.end() || owner_[it->second] != voice) return -1;
        return it->second;
    }

    // The latest voice started on each channel. When voice 5 ends on channel 3 and voice 9 starts
    // there, owner_[3] is 9, so a late call for voice 5 finds no channel instead of changing voice
    // 9.
    std::vector<int> owner_;
    std::map<int, int> channel_;
    std::map<int, bool> paused_;
    int next_ = 1;
    bool allPaused_ = false;
};

namespace {

struct System {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentBackend>();
    bool focusPaused = false;
};

System& Sys() {
    static System s;
    return s;
}

}  // namespace

AudioBackend& AudioSystem::Backend() { return *Sys().backend; }

void AudioSystem::UseSilent() {
    // Cleared while the old backend still exists, so chunks held by nothing else are freed before
    // a mixer closes its device.
    Clips::Clear();
    Sys().backend = std::make_unique<SilentBackend>();
    Sys().focusPaused = false;
}

bool AudioSystem::UseMixer() {
    auto mixer = std::make_unique<MixerBackend>();
    // A failed open returns before the cache or the current backend is touched.
    if (!mixer->Open()) return false;
    Clips::Clear();  // clips decoded for the old backend cannot play on this one
    Sys().backend = std::move(mixer);
    return true;
}

void AudioSystem::SetFocusPaused(bool paused) {
    Sys().focusPaused = paused;
    Sys().backend->SetAllPaused(paused);
}

bool AudioSystem::FocusPaused() { return Sys().focusPaused; }

void AudioSystem::Shutdown() { UseSilent(); }

}  // namespace Host::Audio
