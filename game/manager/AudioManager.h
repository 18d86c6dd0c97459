#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entities/EntityType.h"
#include "engine/manager/Audio.h"
#include "game/manager/IService.h"
#include "host/core/Event.h"

namespace Host {
class Transform;
}

namespace Ironvale::Manager {

/// The game's sounds and music by meaning (declared with the battle, which plays some of them).
using Audio = Engine::Manager::Audio;

/// The clip names of a family ("Audio/" + name), in variant order, and the volume of its clips.
struct AudioFamily {
    std::vector<std::string> clips;
    float volume = 1;
};

/// The family of `audio`; None and values outside the table have no clips.
const AudioFamily& FamilyOf(Audio audio);

/// The variant of the unit-dependent effects (Buy, Attack, HitByArrow) for a unit type, or -1
/// when the table has none for it (any other effect gives 100, which no family has).
int VariantOf(Audio audio, Engine::Entities::EntityType entityType);

/// Music and sound effects, and the player's two switches (stored under "music_enabled" and
/// "sound_enabled"). Requests before the service has loaded its clips are ignored, except pause
/// and resume. Registered as "AudioManager". Main thread only.
class AudioManager : public IService {
public:
    static constexpr std::string_view ServiceName = "AudioManager";

    /// Raised with the new value after each set of the switch.
    Host::Event<bool> EventMusicChanged;
    Host::Event<bool> EventSFXChanged;

    virtual bool MusicEnabled() const = 0;
    virtual void SetMusicEnabled(bool value) = 0;
    virtual bool SoundEnabled() const = 0;
    virtual void SetSoundEnabled(bool value) = 0;

    /// Plays a music unless it is the current one; a family of several clips plays them one
    /// after another in random order.
    virtual void PlayMusic(Audio audio) = 0;
    /// Fades the music out over 1 s, then calls `callback`.
    virtual void StopMusic(std::function<void()> callback = {}) = 0;
    /// Cross-fades to another music (1 s out, 1 s in).
    virtual void ChangeMusic(Audio audio) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    /// A one-shot effect; with `trans` it follows that object along the battlefield.
    virtual void PlaySound(Audio audio, Host::Transform* trans = nullptr) = 0;
    /// The unit's variant of Buy, Attack or HitByArrow; nothing for a unit the table lacks.
    virtual void PlaySound(Audio audio, Engine::Entities::EntityType entityType, Host::Transform* trans) = 0;
    /// A looping effect; its channel id for StopLoopSound, or -1 when nothing plays.
    virtual int PlayLoopSound(Audio audio, Host::Transform* trans = nullptr) = 0;
    virtual void StopLoopSound(int id) = 0;
};

}  // namespace Ironvale::Manager
