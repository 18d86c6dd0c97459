#pragma once

#include <vector>

#include "host/audio/AudioClip.h"
#include "host/core/Component.h"

namespace Host::Audio {

/// Plays a clip on its object: one main voice (Play/Stop/Pause) and any number of one-shot voices
/// (PlayOneShot) that finish on their own. Volume and mute apply at once to every voice of the
/// source. A positional source (spatialBlend above 0) fades linearly with its distance along x
/// from the main camera, from full at minDistance to silent at maxDistance. A missing clip plays
/// nothing and logs once (when it was loaded). Voices stop when the source is disabled.
class AudioSource : public Component {
public:
    static void Reflect(Fields<AudioSource>& f);

    std::shared_ptr<const AudioClip> clip() const { return clip_.Get(); }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = AudioClipRef(std::move(clip)); }
    /// The clip at a resource path ("Audio/UISFX_Tap").
    void SetClip(const std::string& path) { clip_ = AudioClipRef(path); }
    bool loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; }
    bool mute() const { return mute_; }
    void SetMute(bool v);
    float volume() const { return volume_; }
    void SetVolume(float v);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float v) { spatialBlend_ = v; }
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float v) { minDistance_ = v; }
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float v) { maxDistance_ = v; }

    /// Starts the clip from its beginning on the main voice (replacing what it played).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// The main voice is playing (not paused, not finished).
    bool isPlaying() const;
    /// Plays `clip` once over whatever plays, at volume times `volumeScale`.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    /// One-shot voices still playing.
    int OneShotCount() const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    float Effective(float scale = 1) const;
    void ApplyVolume();

    AudioClipRef clip_;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;

    // Live voices: the main one and the one-shots with their volume scale.
    int voice_ = 0;
    bool paused_ = false;
    std::vector<std::pair<int, float>> oneShots_;
};

}  // namespace Host::Audio
