#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/manager/IService.h"

namespace Ironvale::Manager {

/// Level progress of the selected empire (Record::SelectedEmpire(), so switching the empire
/// switches the progress) and the economy around a battle. Main thread only.
class LevelStoreManager : public IService {
public:
    static constexpr std::string_view ServiceName = "LevelStoreManager";

    /// The coins the next battle costs.
    virtual int32_t GetLevelCost() = 0;
    /// Levels above it play differently: 25.
    virtual int32_t LowLevel() const = 0;
    /// The level from which each unit slot of the empire's army is available.
    virtual const std::vector<int32_t>& LevelsUnlock() const = 0;
    /// The battle background by the enemy empire flags of the player record.
    virtual int32_t GetBackgroundIndex() const = 0;
    /// The next level to play, 1 to 120.
    virtual int32_t GetLastLevel() const = 0;
    /// Records a won battle of `level`.
    virtual void FinishLevel(int32_t level) = 0;
    virtual void StartGame() = 0;
    virtual void EndGame() = 0;
    /// The coins a battle pays: 0 for a defeat.
    virtual int32_t GetBonusCoins(bool win) = 0;
    /// A battle was won since the load or the last StartGame().
    virtual bool HadWiner() const = 0;
    /// Sets the current empire's last level, clamped to 1..120 (the debug screen).
    virtual void Setlevel(int32_t level) = 0;
};

}  // namespace Ironvale::Manager
