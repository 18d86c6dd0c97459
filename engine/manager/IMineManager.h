#pragma once

namespace Engine::Entities {
class Entity;
class Mine;
}

namespace Engine::Manager {

/// Chooses a mine for a miner.
class IMineManager {
public:
    virtual ~IMineManager() = default;
    /// The nearest acceptable mine with gold and room, or null.
    virtual Entities::Mine* GetAvailableMine(Entities::Entity* miner) = 0;
};

}  // namespace Engine::Manager
