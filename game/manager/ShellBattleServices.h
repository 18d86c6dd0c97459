#pragma once

#include <functional>
#include <memory>

#include "engine/manager/IBattleServices.h"
#include "engine/manager/IConfigTexts.h"
#include "engine/manager/IRecord.h"

namespace Ironvale::Manager {

class AudioManager;
class BonusManager;
class GameDifficultManager;
class UpgradeManager;

/// The battle's view of the shell: sounds through the audio service, remote-configuration texts, the carry-over damage bonus
/// and the streak factor from their records, the player's skill levels from the upgrade stores. Start-up installs one for the process once the
/// services are registered; it shares ownership of them. Main thread only.
class ShellBattleServices final : public Engine::Manager::IBattleServices {
public:
    ShellBattleServices(std::shared_ptr<AudioManager> audio, std::shared_ptr<BonusManager> bonus,
                        std::shared_ptr<GameDifficultManager> difficulty,
                        std::shared_ptr<UpgradeManager> upgrades = nullptr,
                        std::shared_ptr<Engine::Manager::IConfigTexts> config = nullptr);

    int32_t BonusDamage() const override;
    int32_t BonusSwordman() const override;
    void SetBonusSwordman(int32_t value) override;
    int32_t BonusHealer() const override;
    void SetBonusHealer(int32_t value) override;
    int32_t BonusGiant() const override;
    void SetBonusGiant(int32_t value) override;
    void TrackEventBooster(const std::string& category, const std::string& boosterName, const std::string& result,
                           int32_t value) override;
    float GetEnemyPowerBooster() const override;
    void PlaySound(Engine::Manager::Audio audio, Host::Transform* trans) override;
    void PlaySound(Engine::Manager::Audio audio, Engine::Entities::EntityType entityType,
                   Host::Transform* trans) override;
    int PlayLoopSound(Engine::Manager::Audio audio, Host::Transform* trans) override;
    void StopLoopSound(int id) override;
    void OnStatueDestroy() override;
    /// The regular store's levels, with those of the mercenaries from the mercenary store (each
    /// unit type's levels live in the store of its kind).
    std::map<Engine::Entities::EntityType, std::vector<int32_t>> GetSkills() const override;
    /// The remote-configuration text of `key` (empty without a configuration service).
    std::string GetConfigString(std::string_view key) const override;

    /// The battle scene sets this while it runs; unset, a fallen statue's boss is not handled.
    std::function<void()> onStatueDestroy;

private:
    std::shared_ptr<AudioManager> audio_;
    std::shared_ptr<BonusManager> bonus_;
    std::shared_ptr<GameDifficultManager> difficulty_;
    std::shared_ptr<UpgradeManager> upgrades_;
    std::shared_ptr<Engine::Manager::IConfigTexts> config_;
};

/// The player record's empire flags as the battle reads them. Start-up installs one with the
/// services.
class ShellRecordFlags final : public Engine::Manager::IRecord {
public:
    bool IsRoman() const override;
    bool IsViking() const override;
    bool IsJapan() const override;
    bool IsEgypt() const override;
    bool IsMongolia() const override;
    bool IsEnemyRoman() const override;
    bool IsEnemyViking() const override;
    bool IsEnemyJapan() const override;
    bool IsEnemyEgypt() const override;
    bool IsEnemyMongolia() const override;
    bool IsTrial() const override;
};

}  // namespace Ironvale::Manager
