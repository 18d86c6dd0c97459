#pragma once

#include "engine/strategy/level/EnemyStrategy.h"

namespace Engine::Manager {

/// The read-only balance data built at start-up (the game shell's preload service). Only what the
/// battle core reads so far; the shell's implementation carries the rest of the tables.
class IPreloadManager {
public:
    virtual ~IPreloadManager() = default;
    /// The per-level enemy plans.
    virtual const Strategy::Level::EnemyConfig& EnemyConfig() const = 0;
};

}  // namespace Engine::Manager
