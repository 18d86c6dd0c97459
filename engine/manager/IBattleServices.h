#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entities/EntityType.h"
#include "engine/manager/Audio.h"

namespace Host {
class Transform;
}

namespace Engine::Manager {

/// What the battle asks of the game around it: the shell's sounds, the selected empire's carry-over
/// damage bonus, the difficulty service's enemy factor, and the battle scene's handler for a fallen
/// boss-level statue's boss, the player's stored skill levels. Declared with the battle and
/// implemented by the game, so the battle never reaches up into it. The game installs its
/// implementation when it starts; with none installed the battle is silent, has no bonus, an enemy
/// factor of 1 and no player skills. Main thread only.
class IBattleServices {
public:
    virtual ~IBattleServices() = default;

    /// The carry-over damage bonus (BonusManager.BonusDamage).
    virtual int32_t BonusDamage() const = 0;
    /// The carry-over bonus troops a worn-down statue calls (BonusManager); 0 with none installed.
    virtual int32_t BonusSwordman() const { return 0; }
    virtual void SetBonusSwordman(int32_t value) {}
    virtual int32_t BonusHealer() const { return 0; }
    virtual void SetBonusHealer(int32_t value) {}
    virtual int32_t BonusGiant() const { return 0; }
    virtual void SetBonusGiant(int32_t value) {}
    /// The analytics booster event "track_booster" (AnalyticsController.TrackEventBooster).
    virtual void TrackEventBooster(const std::string& category, const std::string& boosterName,
                                   const std::string& result, int32_t value) {}
    /// The enemy's damage factor from the streaks (GameDifficultManager.GetEnemyPowerBooster).
    virtual float GetEnemyPowerBooster() const = 0;
    /// A one-shot effect at the object (none: not placed).
    virtual void PlaySound(Audio audio, Host::Transform* trans) = 0;
    /// The unit type's variant of the effect.
    virtual void PlaySound(Audio audio, Entities::EntityType entityType, Host::Transform* trans) = 0;
    /// A looping effect; its id for StopLoopSound, -1 when nothing plays.
    virtual int PlayLoopSound(Audio audio, Host::Transform* trans) = 0;
    virtual void StopLoopSound(int id) = 0;
    /// The battle scene's statue-destroyed handler (LevelScene.OnStatueDestroy).
    virtual void OnStatueDestroy() = 0;
    /// The player's stored skill levels by unit type (UpgradeManager.GetSkills), the mercenaries'
    /// from their own store.
    virtual std::map<Entities::EntityType, std::vector<int32_t>> GetSkills() const = 0;
    /// The whole remote-configuration text under `key` (the shipped default when nothing was
    /// fetched); empty when there is none. The reader parses and checks it.
    virtual std::string GetConfigString(std::string_view key) const { return {}; }

    /// The installed services, or silent stand-ins. Not owned.
    static IBattleServices& Current();
    /// Installs `services` (null uninstalls); the caller keeps them alive while installed.
    static void SetCurrent(IBattleServices* services);
};

}  // namespace Engine::Manager
