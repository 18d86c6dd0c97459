#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Component.h"
#include "host/task/Routine.h"
#include "host/tween/Tween.h"

namespace Ironvale::Manager {

/// A clip of a family with the volume it plays at; `clip` is null when the resource was missing.
struct AudioClipInfo {
    std::shared_ptr<const Host::Audio::AudioClip> clip;
    float volume = 1;
};

/// The persistent owner of the game's audio sources: the music (first source on its object), the
/// one-shot effects (second source), a growing pool of looping channels on its own object and a
/// growing pool of positional channels, each a child object that follows a transform. The first
/// player made becomes Instance and survives scene changes. Music fades run on unscaled time, so
/// they go on while the game is paused. Main thread only.
///
/// Channel ids: looping channel n is 2n, positional channel n is 2n + 1, -1 plays nothing.
class AudioPlayer : public Host::Component {
public:
    /// Moves its object to (target x, 0, -10) every frame while it has a target.
    class Follower : public Host::Component {
    public:
        Host::Transform* TargetTransform() const { return target_.Get(); }
        void SetTargetTransform(Host::Transform* target) { target_ = target; }

    protected:
        void Update() override;

    private:
        Host::Ref<Host::Transform> target_;
    };

    /// The one player, or null.
    static AudioPlayer* Instance() { return instance_.Get(); }

    bool MusicEnabled() const { return musicEnabled; }
    /// Mutes the music while false; it keeps running.
    void SetMusicEnabled(bool value);
    bool SoundEnabled() const { return soundEnabled; }
    /// While false every looping and positional channel is stopped and new effects are refused.
    void SetSoundEnabled(bool value);

    /// The clip looped, faded in from 0 to `volume` over 1 s.
    void PlayMusic(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume);
    /// The clip once at `volume`, at once.
    void PlayMusicClip(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume);
    /// Fades out over 1 s, stops, then calls `callback`.
    void StopMusic(std::function<void()> callback);
    /// Fades out over 1 s, then the new clip looped, faded in over 1 s.
    void ChangeMusic(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume);
    void PauseMusic();
    void ResumeMusic();
    void SetMusicVolume(float volume);
    /// Plays the family's clips one after another in random order, never one twice in a row.
    void PlayMusicSequentially(std::vector<AudioClipInfo> infos);

    /// A one-shot effect; with `trans` on a positional channel that follows it.
    void PlaySound(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume, Host::Transform* trans);
    int PlayLoopSound(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume, Host::Transform* trans);
    void StopLoopSound(int id);

    int GetAvailableLoopChannel();
    int GetAvailableSpatialChannel();
    void StopLoopSource(int channel);
    void StopSpatialSfxSource(int channel);

    // Read by tests and the battle's own sound components.
    bool IsPaused() const { return pause; }
    bool IsPlayingSequence() const { return playSequence; }
    Host::Audio::AudioSource* MusicSource() const { return bgmSource.Get(); }
    Host::Audio::AudioSource* OneShotSource() const { return oneShotSfxSource.Get(); }
    size_t LoopChannelCount() const { return loopSfxSources.size(); }
    size_t SpatialChannelCount() const { return spatialSfxSources.size(); }
    Host::Audio::AudioSource* LoopChannel(int n) const;
    Host::Audio::AudioSource* SpatialChannel(int n) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Host::Routine MusicSequence(Host::Ref<AudioPlayer> self, std::vector<AudioClipInfo> infos);
    void StopSequence();
    /// A new music tween or sequence; the previous one is killed.
    void KeepMusicTween(Host::Tween tween);

    static inline Host::Ref<AudioPlayer> instance_;

    // Switches (copies of the stored ones).
    bool musicEnabled = true;
    bool soundEnabled = true;

    // Sources.
    Host::Ref<Host::Audio::AudioSource> bgmSource;
    Host::Ref<Host::Audio::AudioSource> oneShotSfxSource;
    std::vector<Host::Ref<Host::Audio::AudioSource>> loopSfxSources;
    std::vector<Host::Ref<Host::Audio::AudioSource>> spatialSfxSources;
    // Which play took each positional channel: a release from an older play leaves it alone.
    std::vector<uint64_t> spatialPlays;
    uint64_t nextPlay = 1;

    // Music state.
    bool pause = false;
    bool playSequence = false;
    int indexSequece = -1;
    Host::RoutineHandle sequenceRoutine;
    Host::Tween musicTween;
};

}  // namespace Ironvale::Manager
