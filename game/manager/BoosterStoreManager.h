#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/entities/BoosterType.h"
#include "game/manager/IService.h"

namespace Ironvale::Manager {

/// Owned booster counts by type.
using BoosterCounts = std::map<Engine::Entities::BoosterType, int32_t>;

/// How many of each booster the player owns. Main thread only.
class BoosterStoreManager : public IService {
public:
    static constexpr std::string_view ServiceName = "BoosterStoreManager";

    /// The count; 0 without an entry.
    virtual int32_t GetBoosterValue(Engine::Entities::BoosterType boosterType) const = 0;
    /// Count + 1, then save.
    virtual void AddBooster(Engine::Entities::BoosterType boosterType) = 0;
    /// Count - 1 and save when at least one is owned; otherwise nothing.
    virtual void TakeBooster(Engine::Entities::BoosterType boosterType) = 0;
    /// The owned counts.
    virtual const BoosterCounts& GetBoosters() const = 0;
};

}  // namespace Ironvale::Manager
