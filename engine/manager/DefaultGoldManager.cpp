/*
 * Hands each income to the callback given at construction and, as a separate step, adds amounts to
 * the two sides' totals, so Spawn by itself leaves golds_ to whatever the callback does.
 */
#include "engine/manager/DefaultGoldManager.h"

#include <algorithm>
#include <cstdint>

#include "host/core/Log.h"

namespace Engine::Manager {

using Components::FactionType;

void DefaultGoldManager::Spawn(FactionType faction, int32_t amount) {
    if (amount < 0) {
        if (!refusedLogged_)
            Host::Log::Warningf("[DefaultGoldManager] an income of {} gold is refused", amount);
        refusedLogged_ = true;
        return;
    }
    if (goldCallback_) goldCallback_(faction, amount);
}

int32_t DefaultGoldManager::SaturatingAdd(int32_t total, int32_t amount) {
    // Summed in 64 bits because signed 32-bit overflow is undefined behaviour: 2147483000 + 1000
    // is clamped to 2147483647.
    int64_t sum = static_cast<int64_t>(total) + static_cast<int64_t>(amount);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t DefaultGoldManager::AddGolds(FactionType faction, int32_t amount) {
    int index = faction == FactionType::Ally ? 0 : faction == FactionType::Enemy ? 1 : -1;
    if (index < 0) return 0;
    golds_[static_cast<size_t>(index)] = SaturatingAdd(golds_[static_cast<size_t>(index)], amount);
    return golds_[static_cast<size_t>(index)];
}

}  // namespace Engine::Manager
