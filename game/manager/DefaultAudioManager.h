#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "game/manager/AudioManager.h"
#include "game/manager/AudioPlayer.h"
#include "game/manager/DataManager.h"
#include "host/task/Task.h"

namespace Ironvale::Manager {

/// The registered audio service. It loads every family once, at initialisation, and hands clips to
/// the persistent AudioPlayer, which must exist before Initialize. A clip that is missing or not a
/// sound leaves a silent entry (logged by the loader): the family then plays nothing when that
/// entry is drawn, and nothing else changes. Main thread only.
class DefaultAudioManager : public AudioManager {
public:
    explicit DefaultAudioManager(std::shared_ptr<DataManager> dataManager);

    /// Starts loading once; every caller gets the same task.
    Host::Task<bool> Initialize() override;

    bool MusicEnabled() const override;
    void SetMusicEnabled(bool value) override;
    bool SoundEnabled() const override;
    void SetSoundEnabled(bool value) override;

    void PlayMusic(Audio audio) override;
    void StopMusic(std::function<void()> callback = {}) override;
    void ChangeMusic(Audio audio) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void PlaySound(Audio audio, Host::Transform* trans = nullptr) override;
    void PlaySound(Audio audio, Engine::Entities::EntityType entityType, Host::Transform* trans) override;
    int PlayLoopSound(Audio audio, Host::Transform* trans = nullptr) override;
    void StopLoopSound(int id) override;

    /// The last music asked for; None after StopMusic.
    Audio CurrentMusic() const { return currentMusic_; }
    bool IsInitialized() const { return initialized; }
    /// The loaded family (empty before initialisation).
    const std::vector<AudioClipInfo>& Clips(Audio audio);

private:
    Host::Task<bool> InitializeImpl();
    Host::Task<void> LoadFamily(Audio audio);
    std::optional<AudioClipInfo> RandomClip(Audio audio);

    std::shared_ptr<DataManager> dataManager;
    // Loaded families; a family's list is made empty the first time it is asked for.
    std::map<Audio, std::vector<AudioClipInfo>> clipsInfo;
    bool initialized = false;
    Host::Task<bool> initializationTask;
    Audio currentMusic_ = Audio::None;
};

}  // namespace Ironvale::Manager
