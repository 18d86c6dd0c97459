#pragma once

#include <cstdint>
#include <string_view>

#include "game/manager/IService.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// The stored streaks.
struct DifficultManagerSave {
    int32_t winChain = 0;
    int32_t loseChain = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("winChain", &DifficultManagerSave::winChain),
                      Field("loseChain", &DifficultManagerSave::loseChain));
    }
};

/// The player's win and loss streaks, which set the enemy's strength. Stored as JSON straight in
/// the preferences under "difficult_save" (empty text: a new record); a stored record that cannot
/// be read starts new, its text kept under "difficult_save.unreadable". Main thread only.
class GameDifficultManager final : public IService {
public:
    static constexpr std::string_view ServiceName = "GameDifficultManager";
    static constexpr std::string_view difficult_save_key = "difficult_save";

    /// Reads the stored streaks (again on every call); completes with true.
    Host::Task<bool> Initialize() override;
    /// Nothing to release.
    void Destroy() {}

    int32_t WinChain() const { return save.winChain; }
    int32_t LoseChain() const { return save.loseChain; }

    void OnVictory();
    void OnDefeated();
    /// The factor on the enemy's strength: 1.2, 1.3 or 1.4 after 3, 4 or more wins in a row, else
    /// 0.8 or 0.5 after 1 or more defeats in a row, else 1.
    float GetEnemyPowerBooster() const;
    /// False from the second defeat in a row.
    bool CanEnemyAttack() const { return save.loseChain < 2; }

private:
    void Save() const;

    DifficultManagerSave save;
};

}  // namespace Ironvale::Manager
