/*
 * Plays music and one-shot sounds and keeps the user's audio settings. DefaultAudioManager holds
 * the settings and clips, and pushes mute flags and volumes to one shared AudioPlayer, which owns
 * the two audio sources. Starting loads the stored settings, merges in changes made meanwhile,
 * applies them and then loads the clips. Setters work at any time but save only once the settings
 * are loaded; play calls are ignored until the clips are loaded too.
 */
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "Runtime/Services/IEnumeratorAwaitExtensions.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Math.h"

namespace Plexo {
namespace Internal {
namespace {

Host::Ref<AudioPlayer>& SharedInstance() {
    static Host::Ref<AudioPlayer> instance;
    return instance;
}

}  // namespace

// Creates the player on first use and keeps its object across scene loads, so music isn't cut off
// by a scene change.
AudioPlayer& AudioPlayer::Instance() {
    if (!SharedInstance()) {
        Host::GameObject* object = Host::GameObject::Create("AudioPlayer");
        Host::DontDestroyOnLoad(object);
        SharedInstance() = object->AddComponent<AudioPlayer>();
    }
    return *SharedInstance();
}

// Applies the current fields to the new sources. This is needed because the setters return early
// on an unchanged value and would not pass on the initial ones.
void AudioPlayer::Awake() {
    auto* music = gameObject()->AddComponent<Host::Audio::AudioSource>();
    music->SetPlayOnAwake(false);
    music->SetLoop(true);
    auto* sound = gameObject()->AddComponent<Host::Audio::AudioSource>();
    sound->SetPlayOnAwake(false);
    _bgmSource = music;
    _oneShotSfxSource = sound;
    music->SetMute(!_isMusicEnabled);  // silent until music is switched on
    music->SetVolume(_bgmVolume);
    sound->SetVolume(_sfxVolume);
}

void AudioPlayer::SetIsMusicEnabled(bool enabled) {
    if (enabled == _isMusicEnabled) return;
    _isMusicEnabled = enabled;
    // Music is muted, not stopped, so switching it back on does not restart the track.
    if (auto* music = _bgmSource.Get()) music->SetMute(!enabled);
}

// Only gates new sounds in PlaySound; one that is already playing is left to finish.
void AudioPlayer::SetIsSoundEnabled(bool enabled) { _isSoundEnabled = enabled; }

void AudioPlayer::SetMusicVolume(float volume) {
    if (Host::Mathf::Approximately(volume, _bgmVolume)) return;
    _bgmVolume = volume;
    if (auto* music = _bgmSource.Get()) music->SetVolume(volume);
}

void AudioPlayer::SetSoundVolume(float volume) {
    if (Host::Mathf::Approximately(volume, _sfxVolume)) return;
    _sfxVolume = volume;
    if (auto* sound = _oneShotSfxSource.Get()) sound->SetVolume(volume);
}

void AudioPlayer::PlayMusic(std::shared_ptr<const Host::Audio::AudioClip> clip) {
    Host::Audio::AudioSource* music = _bgmSource.Get();
    // Asking for the clip already set does nothing, so repeated requests don't start the track
    // over.
    if (!music || music->clip() == clip) return;
    music->SetClip(std::move(clip));
    music->Play();
}

void AudioPlayer::PlaySound(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume) {
    if (!_isSoundEnabled || !clip) return;
    // The volume here belongs to the single shot; the user's sound volume already sits on the
    // source.
    if (auto* sound = _oneShotSfxSource.Get()) sound->PlayOneShot(std::move(clip), volume);
}

}  // namespace Internal

DefaultAudioManager::DefaultAudioManager(std::shared_ptr<IDataManager> dataManager,
                                         std::map<AudioId, std::shared_ptr<const IAudioInfo>> infos)
    : _dataManager(std::move(dataManager)), _infos(std::move(infos)) {}

Host::Task<bool> DefaultAudioManager::Initialize() {
    // Later calls share the first task, so settings and clips load once.
    if (!_initializer.IsValid()) _initializer = Start(weak_from_this().lock());
    return _initializer;
}

Host::Task<bool> DefaultAudioManager::Start(std::shared_ptr<DefaultAudioManager> self) {
    // The data manager has to be started before the record is read from it.
    co_await _dataManager->Initialize();
    try {
        _data = _dataManager->Get(kDataKey, Data{});
    } catch (const std::exception& e) {
        Host::Log::Warningf("[DefaultAudioManager] the stored audio settings are unreadable ({}); using the defaults",
                            Host::Json::Excerpt(e.what()));
        _data = Data{};
    }
    // From here on the setters save directly and no longer record pending values.
    _loaded = true;
    // Changes made while the record was loading win over it.
    const Data stored = _data;
    if (_pendingMusic) _data.music_enabled = *_pendingMusic;
    if (_pendingSound) _data.sound_enabled = *_pendingSound;
    if (_pendingMusicVolume) _data.music_volume = *_pendingMusicVolume;
    if (_pendingSoundVolume) _data.sound_volume = *_pendingSoundVolume;
    // Saves only when an early change really differs from the record. If music was stored as on
    // and switched off during loading, the pending false wins and is written; without early
    // changes nothing is written.
    if (stored.music_enabled != _data.music_enabled || stored.sound_enabled != _data.sound_enabled ||
        !Host::Mathf::Approximately(stored.music_volume, _data.music_volume) ||
        !Host::Mathf::Approximately(stored.sound_volume, _data.sound_volume))
        Save();
    // The player has held its own or the default values until now, so the loaded settings must be
    // pushed to it.
    UpdateMusic();
    UpdateSound();

    std::vector<Host::Task<void>> loads;
    for (const auto& [id, info] : _infos) loads.push_back(LoadClip(self, id, info->Path()));
    co_await Host::WhenAll(std::move(loads));
    // Set after every load has finished, so a play call never meets a clip that is still loading.
    _initialized = true;
    co_return true;
}

// The path and id are taken by value because the coroutine outlives the caller's loop variables,
// and self keeps the manager alive across the wait.
Host::Task<void> DefaultAudioManager::LoadClip(std::shared_ptr<DefaultAudioManager> self, AudioId id, std::string path) {
    ResourceRequest<const Host::Audio::AudioClip> request{[path] { return Host::Audio::Clips::Load(path); }};
    std::shared_ptr<const Host::Audio::AudioClip> clip = co_await IEnumeratorAwaitExtensions::GetAwaiter(request);
    _clips[id] = std::move(clip);  // a missing clip is kept as none and plays nothing
}

void DefaultAudioManager::Save() { _dataManager->Set(kDataKey, _data); }

void DefaultAudioManager::UpdateMusic() {
    Internal::AudioPlayer& player = Internal::AudioPlayer::Instance();
    player.SetIsMusicEnabled(_data.music_enabled);
    // Combines the user's setting with the current track's own volume: 0.5 and 0.8 give 0.4.
    player.SetMusicVolume(_data.music_volume * _bgmVolume);
}

// Unlike music, no track volume is multiplied in here, since PlaySound passes it with each shot.
void DefaultAudioManager::UpdateSound() {
    Internal::AudioPlayer& player = Internal::AudioPlayer::Instance();
    player.SetIsSoundEnabled(_data.sound_enabled);
    player.SetSoundVolume(_data.sound_volume);
}

void DefaultAudioManager::SetIsMusicEnabled(bool enabled) {
    // Recorded before the equality test, because a value equal to the current default may still
    // differ from the stored one that is about to replace it.
    if (!_loaded) _pendingMusic = enabled;
    if (enabled == _data.music_enabled) return;
    _data.music_enabled = enabled;
    // Saving before the record is loaded would overwrite it with defaults; Start saves the early
    // change instead.
    if (_loaded) Save();
    UpdateMusic();
}

void DefaultAudioManager::SetIsSoundEnabled(bool enabled) {
    // Kept for Start to merge, as with music; the player still hears of a real change at once.
    if (!_loaded) _pendingSound = enabled;
    if (enabled == _data.sound_enabled) return;
    _data.sound_enabled = enabled;
    if (_loaded) Save();
    UpdateSound();
}

void DefaultAudioManager::SetMusicVolume(float volume) {
    if (!_loaded) _pendingMusicVolume = volume;
    // Nearly equal volumes count as unchanged, which spares a save for tiny differences.
    if (Host::Mathf::Approximately(volume, _data.music_volume)) return;
    _data.music_volume = volume;
    if (_loaded) Save();
    UpdateMusic();
}

void DefaultAudioManager::SetSoundVolume(float volume) {
    if (!_loaded) _pendingSoundVolume = volume;
    if (Host::Mathf::Approximately(volume, _data.sound_volume)) return;
    _data.sound_volume = volume;
    // Before loading, the new volume is audible at once but reaches the stored record only through
    // Start.
    if (_loaded) Save();
    UpdateSound();
}

const IAudioInfo& DefaultAudioManager::Info(AudioId id) const {
    auto it = _infos.find(id);
    // An id without an entry is a caller's mistake and throws, unlike a clip that failed to load,
    // which is merely silent.
    if (it == _infos.end()) throw std::out_of_range("The audio manager has no entry for this sound");
    return *it->second;
}

void DefaultAudioManager::PlayMusic(AudioId id) {
    if (!_initialized) return;
    // Set before playing so that a new track starts at its own level. Info throws for an unknown
    // id first, so neither the volume nor _clips is touched.
    _bgmVolume = Info(id).Volume();
    UpdateMusic();
    Internal::AudioPlayer::Instance().PlayMusic(_clips[id]);
}

void DefaultAudioManager::PlaySound(AudioId id) {
    // Early calls are dropped, not queued, and this comes before the lookup, so an unknown id does
    // not throw yet.
    if (!_initialized) return;
    const float volume = Info(id).Volume();
    Internal::AudioPlayer::Instance().PlaySound(_clips[id], volume);
}

}  // namespace Plexo
