#pragma once

namespace Engine::Entities {
class Entity;
}

namespace Engine::Manager {

/// A side's formation (or tower stack): slots for its units.
class IPositionManager {
public:
    virtual ~IPositionManager() = default;
    virtual void AddNewSoldier(Entities::Entity* soldier) = 0;
    virtual void RemoveSoldier(Entities::Entity* soldier) = 0;
    /// Lays the slots out again.
    virtual void SetPosition() = 0;
    virtual void CheckFront() = 0;
};

}  // namespace Engine::Manager
