#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "Runtime/Data/DataManager.h"
#include "Runtime/Services/IService.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Component.h"
#include "host/json/Record.h"

namespace Plexo {

/// A clip's resource path and its volume.
class IAudioInfo {
public:
    virtual ~IAudioInfo() = default;
    virtual const std::string& Path() const = 0;
    virtual float Volume() const = 0;
};

class AudioInfo final : public IAudioInfo {
public:
    AudioInfo(std::string path, float volume) : _path(std::move(path)), _volume(volume) {}
    const std::string& Path() const override { return _path; }
    float Volume() const override { return _volume; }

private:
    std::string _path;
    float _volume;
};

/// A value of any enumeration, naming one sound: `AudioId(Sound::Click)`.
class AudioId {
public:
    template <typename E>
        requires std::is_enum_v<E>
    AudioId(E value) : type_(typeid(E)), value_(static_cast<int64_t>(value)) {}

    friend bool operator==(const AudioId&, const AudioId&) = default;
    friend bool operator<(const AudioId& a, const AudioId& b) {
        return a.type_ != b.type_ ? a.type_ < b.type_ : a.value_ < b.value_;
    }

private:
    std::type_index type_;
    int64_t value_;
};

/// One looping music and one-shot effects, with switches and volumes that persist.
class IAudioManager : public virtual IService {
public:
    static constexpr std::string_view ServiceName = "PlexoIAudioManager";

    virtual bool IsMusicEnabled() const = 0;
    virtual void SetIsMusicEnabled(bool enabled) = 0;
    virtual bool IsSoundEnabled() const = 0;
    virtual void SetIsSoundEnabled(bool enabled) = 0;
    virtual float MusicVolume() const = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float SoundVolume() const = 0;
    virtual void SetSoundVolume(float volume) = 0;
    virtual void PlayMusic(AudioId id) = 0;
    virtual void PlaySound(AudioId id) = 0;
};

namespace Internal {

/// The framework's sound player: a looping music source and a one-shot source on one persistent
/// object "AudioPlayer", made on first use. The music source is muted (not stopped) while music is
/// off; effects are skipped while sound is off. The music volume applies to the music source, the
/// sound volume to every effect (times the effect's own volume). Main thread only.
class AudioPlayer : public Host::Component {
public:
    /// The shared player, created with its object when there is none.
    static AudioPlayer& Instance();

    bool IsMusicEnabled() const { return _isMusicEnabled; }
    void SetIsMusicEnabled(bool enabled);
    bool IsSoundEnabled() const { return _isSoundEnabled; }
    void SetIsSoundEnabled(bool enabled);
    float MusicVolume() const { return _bgmVolume; }
    void SetMusicVolume(float volume);
    float SoundVolume() const { return _sfxVolume; }
    void SetSoundVolume(float volume);

    /// Starts `clip` as the music, unless it is the music already.
    void PlayMusic(std::shared_ptr<const Host::Audio::AudioClip> clip);
    /// Plays `clip` once at `volume` while sound is on.
    void PlaySound(std::shared_ptr<const Host::Audio::AudioClip> clip, float volume);

    Host::Audio::AudioSource* MusicSource() const { return _bgmSource.Get(); }
    Host::Audio::AudioSource* SoundSource() const { return _oneShotSfxSource.Get(); }

protected:
    void Awake() override;

private:
    bool _isMusicEnabled = false;
    bool _isSoundEnabled = false;
    float _bgmVolume = 1;
    float _sfxVolume = 1;
    Host::Ref<Host::Audio::AudioSource> _bgmSource;
    Host::Ref<Host::Audio::AudioSource> _oneShotSfxSource;
};

}  // namespace Internal

/// The framework's audio service. The record {"music_enabled", "sound_enabled", "music_volume",
/// "sound_volume"} lives under "plexo_audio" in the data manager; switches and volumes written
/// only when they change (volumes by approximate equality). Initialize loads the record, then
/// every clip of `infos` asynchronously; plays before that are ignored. Setters work at once, also
/// before the record is loaded: their values are kept over the loaded record. A stored record that
/// does not read is logged and replaced by the defaults. Keep the manager in a shared_ptr.
class DefaultAudioManager : public IAudioManager, public std::enable_shared_from_this<DefaultAudioManager> {
public:
    static constexpr const char* kDataKey = "plexo_audio";

    DefaultAudioManager(std::shared_ptr<IDataManager> dataManager,
                        std::map<AudioId, std::shared_ptr<const IAudioInfo>> infos);

    Host::Task<bool> Initialize() override;
    void Destroy() override {}

    bool IsMusicEnabled() const override { return _data.music_enabled; }
    void SetIsMusicEnabled(bool enabled) override;
    bool IsSoundEnabled() const override { return _data.sound_enabled; }
    void SetIsSoundEnabled(bool enabled) override;
    float MusicVolume() const override { return _data.music_volume; }
    void SetMusicVolume(float volume) override;
    float SoundVolume() const override { return _data.sound_volume; }
    void SetSoundVolume(float volume) override;
    /// Throws std::out_of_range for an id the manager was not given.
    void PlayMusic(AudioId id) override;
    void PlaySound(AudioId id) override;

    struct Data {
        bool music_enabled = true;
        bool sound_enabled = true;
        float music_volume = 1;
        float sound_volume = 1;
        static auto JsonFields() {
            using namespace Host::Json;
            return Fields(Field("music_enabled", &Data::music_enabled), Field("sound_enabled", &Data::sound_enabled),
                          Field("music_volume", &Data::music_volume), Field("sound_volume", &Data::sound_volume));
        }
    };

private:
    Host::Task<bool> Start(std::shared_ptr<DefaultAudioManager> self);
    Host::Task<void> LoadClip(std::shared_ptr<DefaultAudioManager> self, AudioId id, std::string path);
    void Save();
    void UpdateMusic();
    void UpdateSound();
    const IAudioInfo& Info(AudioId id) const;

    std::shared_ptr<IDataManager> _dataManager;
    std::map<AudioId, std::shared_ptr<const IAudioInfo>> _infos;
    std::map<AudioId, std::shared_ptr<const Host::Audio::AudioClip>> _clips;
    Host::Task<bool> _initializer;
    bool _initialized = false;
    Data _data;
    float _bgmVolume = 1;

    // Setter values given before the record was loaded; they win over it.
    bool _loaded = false;
    std::optional<bool> _pendingMusic;
    std::optional<bool> _pendingSound;
    std::optional<float> _pendingMusicVolume;
    std::optional<float> _pendingSoundVolume;
};

}  // namespace Plexo
