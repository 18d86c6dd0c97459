/*
 * Tracks consecutive results and turns them into an enemy strength factor. Each result raises one
 * streak, clears the other and saves at once.
 */
#include "game/manager/GameDifficultManager.h"

#include <limits>

#include "game/manager/StoredRecord.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {
namespace {

// Stays at the maximum, because signed overflow is undefined.
int32_t Increment(int32_t chain) { return chain == std::numeric_limits<int32_t>::max() ? chain : chain + 1; }

}  // namespace

Host::Task<bool> GameDifficultManager::Initialize() {
    // Cleared first, so a repeated call that finds no stored text starts from zero streaks.
    save = DifficultManagerSave{};
    const std::string text = Host::Preferences::GetString(difficult_save_key, "");
    if (!text.empty())
        StoredRecord::Read("Game Difficult Manager", difficult_save_key, text, save,
                           StoredRecord::InPreferences());
    return Host::Task<bool>::FromResult(true);
}

void GameDifficultManager::OnVictory() {
    save.winChain = Increment(save.winChain);
    save.loseChain = 0;
    Save();
}

void GameDifficultManager::OnDefeated() {
    save.winChain = 0;
    save.loseChain = Increment(save.loseChain);
    Save();
}

// Win streaks are tested first. One or two wins match no case and give 1.0; five wins give 1.4,
// and a defeat after them gives 0.8.
float GameDifficultManager::GetEnemyPowerBooster() const {
    if (save.winChain == 3) return 1.2f;
    if (save.winChain == 4) return 1.3f;
    if (save.winChain > 4) return 1.4f;
    if (save.loseChain == 1) return 0.8f;
    if (save.loseChain > 1) return 0.5f;
    return 1.0f;
}

void GameDifficultManager::Save() const {
    Host::Preferences::SetString(difficult_save_key, StoredRecord::Write(save));
}

}  // namespace Ironvale::Manager
