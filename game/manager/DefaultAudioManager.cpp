/*
 * Loads the clips of each audio family, then passes playback requests on to the scene's
 * AudioPlayer. Initialize has to finish with a player present before music or effects can start:
 * until then the initialized flag makes those calls return at once. The player is looked up again
 * on each call and may be absent. On and off settings live in the DataManager, and currentMusic_
 * remembers the requested music so that a repeated request does not restart it.
 */
#include "game/manager/DefaultAudioManager.h"

#include "host/audio/AudioClip.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/task/Scheduler.h"

namespace Ironvale::Manager {
namespace {

constexpr const char* kMusicKey = "music_enabled";
constexpr const char* kSoundKey = "sound_enabled";

}  // namespace

DefaultAudioManager::DefaultAudioManager(std::shared_ptr<DataManager> dataManager)
    : dataManager(std::move(dataManager)) {}

Host::Task<bool> DefaultAudioManager::Initialize() {
    // Repeated calls share one load. LoadFamily appends to its list, so a second run would enter
    // the clips twice.
    if (!initializationTask.IsValid()) initializationTask = InitializeImpl();
    return initializationTask;
}

Host::Task<void> DefaultAudioManager::LoadFamily(Audio audio) {
    // Clip loads are requests answered on a later frame, as resources are on a phone.
    co_await Host::NextFrame();
    const AudioFamily& family = FamilyOf(audio);
    std::vector<AudioClipInfo>& list = clipsInfo[audio];
    // An entry is added even if its clip is null, which keeps list positions equal to those in
    // family.clips; the lookup by variant in PlaySound depends on that. Playback tests the clip
    // before using it.
    for (const std::string& name : family.clips)
        list.push_back({Host::Audio::Clips::Load("Audio/" + name), family.volume});
}

Host::Task<bool> DefaultAudioManager::InitializeImpl() {
    std::vector<Host::Task<void>> loads;
    // Walks the numeric values from 1 to MarketAmbient, so an Audio value numbered above
    // MarketAmbient would not be loaded.
    for (int value = 1; value <= static_cast<int>(Audio::MarketAmbient); ++value)
        loads.push_back(LoadFamily(static_cast<Audio>(value)));
    co_await Host::WhenAll(std::move(loads));
    AudioPlayer* player = AudioPlayer::Instance();
    if (!player) {
        // Without the player nothing can sound; the service stays silent rather than failing start-up.
        Host::Log::Error("[AudioManager] no AudioPlayer in the scene: the game plays no sound");
        co_return false;
    }
    // The saved settings reach the player before initialized opens the way for sound, so nothing
    // plays against the player's choice.
    player->SetMusicEnabled(MusicEnabled());
    player->SetSoundEnabled(SoundEnabled());
    initialized = true;
    co_return true;
}

const std::vector<AudioClipInfo>& DefaultAudioManager::Clips(Audio audio) { return clipsInfo[audio]; }

std::optional<AudioClipInfo> DefaultAudioManager::RandomClip(Audio audio) {
    const std::vector<AudioClipInfo>& list = clipsInfo[audio];
    if (list.empty()) return std::nullopt;
    const AudioClipInfo& info = list[static_cast<size_t>(Host::Random::Default().Range(0, static_cast<int>(list.size())))];
    // An empty family and a null clip give the same empty answer, so callers test only the
    // optional.
    if (!info.clip) return std::nullopt;
    return info;
}

// An absent key reads as 1, so music is on until it is switched off; a stored value other than 1
// means off.
bool DefaultAudioManager::MusicEnabled() const { return dataManager->GetInt(kMusicKey, 1) == 1; }

void DefaultAudioManager::SetMusicEnabled(bool value) {
    // The value is stored before the event is raised, so a listener that asks MusicEnabled sees
    // the new state. With no player yet, InitializeImpl applies the stored value later.
    dataManager->SetInt(kMusicKey, value ? 1 : 0);
    if (auto* player = AudioPlayer::Instance()) player->SetMusicEnabled(value);
    EventMusicChanged.Invoke(value);
}

bool DefaultAudioManager::SoundEnabled() const { return dataManager->GetInt(kSoundKey, 1) == 1; }

void DefaultAudioManager::SetSoundEnabled(bool value) {
    dataManager->SetInt(kSoundKey, value ? 1 : 0);
    if (auto* player = AudioPlayer::Instance()) player->SetSoundEnabled(value);
    EventSFXChanged.Invoke(value);
}

void DefaultAudioManager::PlayMusic(Audio audio) {
    if (!initialized || audio == currentMusic_) return;
    AudioPlayer* player = AudioPlayer::Instance();
    // Returns before currentMusic_ is set, so the same request can succeed once a player exists.
    if (!player) return;
    currentMusic_ = audio;
    const std::vector<AudioClipInfo>& list = clipsInfo[audio];
    // Several clips are handed over as a playlist; a single clip takes the path below.
    if (list.size() > 1) {
        player->PlayMusicSequentially(list);
        return;
    }
    if (auto info = RandomClip(audio)) player->PlayMusic(info->clip, info->volume);
}

void DefaultAudioManager::StopMusic(std::function<void()> callback) {
    if (!initialized) return;
    // Without this reset, asking for the same music after a stop would be ignored as already
    // current.
    currentMusic_ = Audio::None;
    // The callback is only handed to the player. Before initialization, or without a player, it is
    // not passed on.
    if (auto* player = AudioPlayer::Instance()) player->StopMusic(std::move(callback));
}

void DefaultAudioManager::ChangeMusic(Audio audio) {
    if (!initialized || audio == currentMusic_) return;
    currentMusic_ = audio;
    // Unlike PlayMusic, a family with several clips gives one random clip here, not a playlist.
    if (auto info = RandomClip(audio))
        if (auto* player = AudioPlayer::Instance()) player->ChangeMusic(info->clip, info->volume);
}

void DefaultAudioManager::PauseMusic() {
    // currentMusic_ stays as it is, so PlayMusic with the same audio does not end a pause;
    // ResumeMusic does.
    if (auto* player = AudioPlayer::Instance()) player->PauseMusic();
}

void DefaultAudioManager::ResumeMusic() {
    if (auto* player = AudioPlayer::Instance()) player->ResumeMusic();
}

void DefaultAudioManager::PlaySound(Audio audio, Host::Transform* trans) {
    if (!initialized) return;
    if (auto info = RandomClip(audio))
        if (auto* player = AudioPlayer::Instance()) player->PlaySound(info->clip, info->volume, trans);
}

void DefaultAudioManager::PlaySound(Audio audio, Engine::Entities::EntityType entityType, Host::Transform* trans) {
    if (!initialized) return;
    // The unit type selects a fixed position in the family's list instead of a random clip. With
    // three clips, variants 0 to 2 can play.
    int variant = VariantOf(audio, entityType);
    const std::vector<AudioClipInfo>& list = clipsInfo[audio];
    // Unit types the tables lack (and other effects, variant 100) play nothing.
    if (variant < 0 || static_cast<size_t>(variant) >= list.size() || !list[static_cast<size_t>(variant)].clip) return;
    if (auto* player = AudioPlayer::Instance())
        player->PlaySound(list[static_cast<size_t>(variant)].clip, list[static_cast<size_t>(variant)].volume, trans);
}

int DefaultAudioManager::PlayLoopSound(Audio audio, Host::Transform* trans) {
    if (!initialized) return -1;
    auto info = RandomClip(audio);
    AudioPlayer* player = AudioPlayer::Instance();
    // -1 tells the caller that no loop was started; otherwise the player's id is returned, to be
    // given to StopLoopSound.
    if (!info || !player) return -1;
    return player->PlayLoopSound(info->clip, info->volume, trans);
}

void DefaultAudioManager::StopLoopSound(int id) {
    if (!initialized) return;
    if (auto* player = AudioPlayer::Instance()) player->StopLoopSound(id);
}

}  // namespace Ironvale::Manager
