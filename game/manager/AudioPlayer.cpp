/*
 * Plays music, one-shot effects and loops on audio sources that it owns and adds to on demand.
 * Music goes through a single source, whose volume is driven by at most one kept tween, and a
 * routine can feed that source one clip after another. Looping channels are marked free by having
 * no clip, positional ones by an inactive object, so stopping a channel must also restore its
 * mark. A play number per positional channel keeps a delayed release from ending a newer sound.
 */
#include "game/manager/AudioPlayer.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Random.h"
#include "host/scene/ComponentRegistry.h"
#include "host/task/Scheduler.h"
#include "host/tween/Tweens.h"

namespace Ironvale::Manager {

HOST_REGISTER_COMPONENT(AudioPlayer, "AudioPlayer");
HOST_REGISTER_COMPONENT(AudioPlayer::Follower, "AudioPlayer.Follower");

namespace {

// The length of one fade; ChangeMusic runs two in a row, so its new music reaches full volume
// after 2 s.
constexpr float kFadeSeconds = 1.0f;
using Host::Audio::AudioSource;

// Frees a positional channel once its one-shot has played, unless a later play took it meanwhile.
Host::Task<void> ReleaseSpatialChannel(Host::Ref<AudioPlayer> player, int channel, int milliseconds,
                                       std::function<void()> release) {
    co_await Host::Delay(static_cast<float>(milliseconds) / 1000.0f, true);
    if (player) release();
}

}  // namespace

// Takes only x from the target; without a target the object stays where it last was.
void AudioPlayer::Follower::Update() {
    if (Host::Transform* target = target_.Get()) {
        Host::Vector3 p = target->position();
        transform()->SetPosition({p.x, 0, -10});
    }
}

void AudioPlayer::Awake() {
    if (!instance_) {
        instance_ = this;
        // The root is kept rather than this object, since a child goes with its parent when a
        // scene is unloaded.
        Host::DontDestroyOnLoad(transform()->root()->gameObject());
    }
    // The order of the components decides their roles: the first carries music, the second
    // one-shots.
    std::vector<AudioSource*> sources = gameObject()->GetComponents<AudioSource>();
    if (sources.size() < 2) {
        Host::Log::Error("[AudioPlayer] " + name() + " needs two audio sources (music, effects); adding them");
        while (sources.size() < 2) sources.push_back(gameObject()->AddComponent<AudioSource>());
    }
    bgmSource = sources[0];
    oneShotSfxSource = sources[1];
}

void AudioPlayer::OnDestroy() {
    // A second player never became the instance, so its end must not clear the first one.
    if (instance_.Get() == this) instance_.Reset();
    musicTween.Kill();
}

void AudioPlayer::SetMusicEnabled(bool value) {
    musicEnabled = value;
    // Muting leaves position and volume alone, so fades and a running sequence carry on unheard
    // and the music is in step when switched on again.
    if (auto* bgm = bgmSource.Get()) bgm->SetMute(!value);
}

void AudioPlayer::SetSoundEnabled(bool value) {
    soundEnabled = value;
    // Switching on restarts nothing; loops stopped earlier have to be requested again.
    if (value) return;
    for (auto& source : loopSfxSources)
        if (auto* s = source.Get()) {
            s->Stop();
            // Without its clip the channel counts as free for GetAvailableLoopChannel.
            s->SetClip(std::shared_ptr<const Host::Audio::AudioClip>());
        }
    for (auto& source : spatialSfxSources)
        if (auto* s = source.Get()) {
            s->Stop();
            s->gameObject()->SetActive(false);
        }
}

// Two tweens writing the same volume would fight each other, so each new fade goes through here
// and ends the one before.
void AudioPlayer::KeepMusicTween(Host::Tween tween) {
    musicTween.Kill();
    musicTween = tween;
}

// `indexSequece` is kept, so the next sequence also avoids the position played last.
void AudioPlayer::StopSequence() {
    playSequence = false;
    Host::RoutineRunner::Stop(sequenceRoutine);
    sequenceRoutine = {};
}

void AudioPlayer::PlayMusic(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume) {
    AudioSource* bgm = bgmSource.Get();
    // Checked before anything is stopped: a missing clip leaves the current music and sequence
    // running.
    if (!bgm || !clip) return;
    // A single music replaces a running sequence, which would otherwise pick up again later.
    StopSequence();
    bgm->SetClip(std::move(clip));
    // Silent before Play, because the fade reads its starting value from the source.
    bgm->SetVolume(0);
    bgm->SetLoop(true);
    bgm->Play();
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    // The tween may outlive the source, so its functions hold a Ref and do nothing once the source
    // is gone.
    Host::Ref<AudioSource> source(bgm);
    KeepMusicTween(Host::Tweens::To<float>([source] { return source ? source->volume() : 0.0f; },
                                           [source](float v) { if (source) source->SetVolume(v); }, volume,
                                           kFadeSeconds)
                       .SetEase(Host::Ease::InOutSine)
                       .SetUpdate(true)
                       .SetTarget(Host::Ref<Host::Object>(this)));
}

// Used by MusicSequence for each clip, which is why it leaves the sequence running. The fade is
// killed because it would overwrite `volume`, and looping is off so that the clip ends and the
// sequence can move on.
void AudioPlayer::PlayMusicClip(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume) {
    AudioSource* bgm = bgmSource.Get();
    if (!bgm || !clip) return;
    musicTween.Kill();
    bgm->SetClip(std::move(clip));
    bgm->SetVolume(volume);
    bgm->SetLoop(false);
    bgm->Play();
}

void AudioPlayer::StopMusic(std::function<void()> callback) {
    StopSequence();
    AudioSource* bgm = bgmSource.Get();
    if (!bgm) {
        // With nothing to fade the callback runs at once, inside this call, so callers must be
        // ready for both timings.
        if (callback) callback();
        return;
    }
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    Host::Ref<AudioSource> source(bgm);
    // Starts from the present volume, so cutting into a fade makes no jump: stopped at 0.3 on the
    // way to 0.6, the music falls from 0.3.
    KeepMusicTween(Host::Tweens::To<float>([source] { return source ? source->volume() : 0.0f; },
                                           [source](float v) { if (source) source->SetVolume(v); }, 0.0f,
                                           kFadeSeconds)
                       .SetEase(Host::Ease::InOutSine)
                       .SetUpdate(true)
                       .SetTarget(Host::Ref<Host::Object>(this))
                       .OnComplete([source, callback] {
                           if (source) source->Stop();
                           if (callback) callback();
                       }));
}

void AudioPlayer::ChangeMusic(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume) {
    // Comes before the clip check, so a running sequence ends even when `clip` is null; the clip
    // being played is then left as it is.
    StopSequence();
    AudioSource* bgm = bgmSource.Get();
    if (!bgm || !clip) return;
    Host::Tweens::SetDefaultIgnoreTimeScale(true);
    Host::Ref<AudioSource> source(bgm);
    auto get = [source] { return source ? source->volume() : 0.0f; };
    auto set = [source](float v) {
        if (source) source->SetVolume(v);
    };
    Host::Sequence change = Host::Tweens::Sequence();
    change.Append(Host::Tweens::To<float>(get, set, 0.0f, kFadeSeconds).SetEase(Host::Ease::InOutSine));
    // The swap happens at volume 0 between the two fades. Capturing `clip` by value keeps it alive
    // during the first second.
    change.AppendCallback([source, clip] {
        if (!source) return;
        source->Stop();
        source->SetClip(clip);
        source->SetVolume(0);
        source->SetLoop(true);
        source->Play();
    });
    change.Append(Host::Tweens::To<float>(get, set, volume, kFadeSeconds).SetEase(Host::Ease::InOutSine));
    change.SetUpdate(true).SetTarget(Host::Ref<Host::Object>(this));
    // The whole change is kept as one tween, so a later play or stop cancels the pending swap
    // along with the fades.
    KeepMusicTween(change);
}

void AudioPlayer::PauseMusic() {
    // The flag reaches beyond the music: PlaySound refuses one-shots and MusicSequence holds its
    // place while it is set.
    pause = true;
    if (soundEnabled)
        if (auto* bgm = bgmSource.Get()) bgm->Pause();
}

void AudioPlayer::ResumeMusic() {
    pause = false;
    if (soundEnabled)
        if (auto* bgm = bgmSource.Get()) bgm->UnPause();
}

void AudioPlayer::SetMusicVolume(float volume) {
    // A running fade writes its own value over this one at its next step.
    if (auto* bgm = bgmSource.Get()) bgm->SetVolume(volume);
}

void AudioPlayer::PlayMusicSequentially(std::vector<AudioClipInfo> infos) {
    StopSequence();
    // An empty family ends the old sequence without starting another.
    if (infos.empty()) return;
    // Must be set before the routine runs, as its loop ends when the flag is false.
    playSequence = true;
    sequenceRoutine = Host::RoutineRunner::Start(this, MusicSequence(this, std::move(infos)));
}

// `infos` is taken by value because the routine lives on across frames after the caller's list is
// gone.
Host::Routine AudioPlayer::MusicSequence(Host::Ref<AudioPlayer> self, std::vector<AudioClipInfo> infos) {
    co_yield Host::WaitForNextFrame{};
    while (self->playSequence) {
        int count = static_cast<int>(infos.size());
        int pick = 0;
        // Redraws until the position differs from the last: with 3 clips and 1 played last, only 0
        // or 2 can come out. A single clip skips this, since the loop would never end.
        if (count > 1) {
            do pick = Host::Random::Default().Range(0, count);
            while (pick == self->indexSequece);
        }
        self->indexSequece = pick;
        self->PlayMusicClip(infos[pick].clip, infos[pick].volume);
        // At least one frame per clip, so a family of missing clips cannot spin.
        do co_yield Host::WaitForNextFrame{};
        while (self->pause || (self->bgmSource && self->bgmSource->isPlaying()));
    }
}

void AudioPlayer::PlaySound(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume, Host::Transform* trans) {
    if (pause || !soundEnabled || !clip) return;
    if (!trans) {
        // One-shots without a target share this source and overlap on it, so they need no channel.
        if (auto* oneShot = oneShotSfxSource.Get()) oneShot->PlayOneShot(clip, volume);
        return;
    }
    int channel = GetAvailableSpatialChannel();
    AudioSource* source = SpatialChannel(channel);
    if (!source) return;
    // Activated before Play, since an inactive object cannot sound; this also marks the channel as
    // taken.
    source->gameObject()->SetActive(true);
    if (auto* follower = source->GetComponent<Follower>()) follower->SetTargetTransform(trans);
    // The channel may have carried a loop before.
    source->SetLoop(false);
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    uint64_t play = nextPlay++;
    spatialPlays[static_cast<size_t>(channel)] = play;
    // Rounded up so the release never comes before the clip's end: 1.2345 s becomes 1235 ms.
    int milliseconds = static_cast<int>(std::ceil(clip->length() * 1000.0f));
    Host::Ref<AudioPlayer> self(this);
    Host::Task<void> release = ReleaseSpatialChannel(self, channel, milliseconds, [self, channel, play] {
        AudioPlayer* player = self.Get();
        // If play 7 was stopped early and play 8 took the channel, the release of 7 finds 8 here
        // and leaves it running.
        if (!player || player->spatialPlays[static_cast<size_t>(channel)] != play) return;
        if (auto* s = player->SpatialChannel(channel)) s->gameObject()->SetActive(false);
    });
    (void)release;
}

int AudioPlayer::PlayLoopSound(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume,
                               Host::Transform* trans) {
    if (!soundEnabled || !clip) return -1;
    AudioSource* source = nullptr;
    int id = -1;
    if (!trans) {
        int channel = GetAvailableLoopChannel();
        source = LoopChannel(channel);
        // Even ids are looping channels and odd ids positional ones: channel 3 gives 6 or 7, and
        // StopLoopSound halves either back to 3.
        id = 2 * channel;
    } else {
        int channel = GetAvailableSpatialChannel();
        source = SpatialChannel(channel);
        if (source) {
            source->gameObject()->SetActive(true);
            if (auto* follower = source->GetComponent<Follower>()) follower->SetTargetTransform(trans);
            source->SetLoop(true);
            // A looping sound holds its channel until stopped: no one-shot release may free it.
            spatialPlays[static_cast<size_t>(channel)] = nextPlay++;
        }
        id = 2 * channel + 1;
    }
    if (!source) return -1;
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    return id;
}

void AudioPlayer::StopLoopSound(int id) {
    // Lets callers hand back the -1 of a refused loop unchecked. An id names a channel rather than
    // a play, so it is good only until that sound is stopped.
    if (id < 0) return;
    if (id % 2 == 1)
        StopSpatialSfxSource(id / 2);
    else
        StopLoopSource(id / 2);
}

int AudioPlayer::GetAvailableLoopChannel() {
    for (size_t i = 0; i < loopSfxSources.size(); ++i)
        if (auto* s = loopSfxSources[i].Get(); s && !s->clip()) return static_cast<int>(i);
    AudioSource* source = gameObject()->AddComponent<AudioSource>();
    // Set once here, as PlayLoopSound sets looping itself only on positional channels.
    source->SetLoop(true);
    loopSfxSources.push_back(source);
    return static_cast<int>(loopSfxSources.size() - 1);
}

int AudioPlayer::GetAvailableSpatialChannel() {
    for (size_t i = 2; i < spatialSfxSources.size(); ++i)
        if (auto* s = spatialSfxSources[i].Get(); s && !s->gameObject()->activeSelf()) return static_cast<int>(i);
    int n = static_cast<int>(spatialSfxSources.size());
    Host::GameObject* channel = Host::GameObject::Create("Channel " + std::to_string(n));
    channel->transform()->SetParent(transform(), false);
    channel->AddComponent<Follower>();
    AudioSource* source = channel->AddComponent<AudioSource>();
    source->SetSpatialBlend(1);
    source->SetMaxDistance(6);
    source->SetMinDistance(2);
    spatialSfxSources.push_back(source);
    // Grows in step with `spatialSfxSources`, because both are indexed by the same channel number.
    spatialPlays.push_back(0);
    return n;
}

void AudioPlayer::StopLoopSource(int channel) {
    if (auto* s = LoopChannel(channel)) {
        s->Stop();
        s->SetClip(std::shared_ptr<const Host::Audio::AudioClip>());
    }
}

void AudioPlayer::StopSpatialSfxSource(int channel) {
    if (auto* s = SpatialChannel(channel)) {
        s->Stop();
        s->gameObject()->SetActive(false);
    }
}

// Gives null for a number outside the pool as well as for a source that is gone, so callers test
// only the pointer.
Host::Audio::AudioSource* AudioPlayer::LoopChannel(int n) const {
    return n >= 0 && static_cast<size_t>(n) < loopSfxSources.size() ? loopSfxSources[n].Get() : nullptr;
}

Host::Audio::AudioSource* AudioPlayer::SpatialChannel(int n) const {
    return n >= 0 && static_cast<size_t>(n) < spatialSfxSources.size() ? spatialSfxSources[n].Get() : nullptr;
}

}  // namespace Ironvale::Manager
