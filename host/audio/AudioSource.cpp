/*
 * Turns a component's sound settings into calls on the current audio backend, which does the
 * playing and identifies a voice by an int, with 0 standing for no voice. One main voice can be
 * paused and resumed, while one-shots sit in a list with their own scales. Effective computes a
 * volume when a voice starts, and ApplyVolume computes it again for live voices after a change.
 * LateUpdate drops finished one-shots and lets positional sources follow the camera.
 */
#include "host/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "host/audio/AudioBackend.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Audio {

HOST_REGISTER_COMPONENT(AudioSource, "AudioSource");

void AudioSource::Reflect(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip_)
        .Field("loop", &AudioSource::loop_)
        .Field("mute", &AudioSource::mute_)
        .Field("volume", &AudioSource::volume_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Field("spatialBlend", &AudioSource::spatialBlend_)
        .Field("minDistance", &AudioSource::minDistance_)
        .Field("maxDistance", &AudioSource::maxDistance_);
}

// Mute wins over everything; volume_ is held to 0..1 but scale is not. With spatialBlend 0.5,
// minDistance 10, maxDistance 110 and the camera 60 away, fall is 1 - 50/100 = 0.5 and v is
// multiplied by 0.5 + 0.25 = 0.75.
float AudioSource::Effective(float scale) const {
    if (mute_) return 0;
    float v = std::clamp(volume_, 0.0f, 1.0f) * scale;
    if (spatialBlend_ > 0) {
        float d = 0;
        if (auto* cam = Render::Camera::main()) d = std::fabs(transform()->position().x - cam->transform()->position().x);
        // The floor keeps the division defined when maxDistance is not above minDistance; the fade
        // then becomes nearly a step.
        float range = std::max(0.001f, maxDistance_ - minDistance_);
        float fall = std::clamp(1 - (d - minDistance_) / range, 0.0f, 1.0f);
        v *= 1 - spatialBlend_ + spatialBlend_ * fall;
    }
    return v;
}

void AudioSource::ApplyVolume() {
    auto& b = AudioSystem::Backend();
    if (voice_) b.SetVolume(voice_, Effective());
    for (auto& [v, s] : oneShots_) b.SetVolume(v, Effective(s));
}

void AudioSource::SetMute(bool v) {
    mute_ = v;
    ApplyVolume();
}

void AudioSource::SetVolume(float v) {
    volume_ = v;
    ApplyVolume();
}

void AudioSource::Awake() {
    if (playOnAwake_ && !clip_.empty()) Play();
}

void AudioSource::Play() {
    auto& b = AudioSystem::Backend();
    // The old voice is stopped before its number is dropped, or a looping clip could no longer be
    // reached. This happens even when the new clip turns out to be missing.
    if (voice_) b.Stop(voice_);
    voice_ = 0;
    paused_ = false;
    auto c = clip_.Get();
    if (!c) return;
    voice_ = b.Play(*c, Effective(), loop_);
}

void AudioSource::Stop() {
    if (voice_) AudioSystem::Backend().Stop(voice_);
    voice_ = 0;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!voice_) return;
    AudioSystem::Backend().Pause(voice_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!voice_ || !paused_) return;
    AudioSystem::Backend().Resume(voice_);
    paused_ = false;
}

bool AudioSource::isPlaying() const { return voice_ && AudioSystem::Backend().IsPlaying(voice_); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float scale) {
    if (!c) return;
    int v = AudioSystem::Backend().Play(*c, Effective(scale), false);
    if (v) oneShots_.emplace_back(v, scale);
}

int AudioSource::OneShotCount() const {
    auto& b = AudioSystem::Backend();
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [&](auto& p) { return b.IsPlaying(p.first); }));
}

void AudioSource::LateUpdate() {
    auto& b = AudioSystem::Backend();
    // Finished one-shots are forgotten; a paused game (focus) keeps them.
    if (!AudioSystem::FocusPaused())
        std::erase_if(oneShots_, [&](auto& p) {
            if (b.IsPlaying(p.first)) return false;
            b.Stop(p.first);  // lets the backend forget the voice
            return true;
        });
    if (spatialBlend_ > 0) ApplyVolume();
}

void AudioSource::OnDisable() {
    auto& b = AudioSystem::Backend();
    Stop();
    for (auto& [v, s] : oneShots_) b.Stop(v);
    oneShots_.clear();
}

void AudioSource::OnDestroy() { OnDisable(); }

}  // namespace Host::Audio
