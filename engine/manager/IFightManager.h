#pragma once

#include "engine/components/DamageDealer.h"

namespace Engine::Components {
class DamageReceiver;
}

namespace Engine::Manager {

/// Pairs of units approaching (prepare stage) or fighting (fight stage) their target.
class IFightManager {
public:
    virtual ~IFightManager() = default;
    virtual void AddNewMatch(Components::DamageReceiver* receiver, Components::DamageDealer* dealer) = 0;
    virtual void RemoveMatch(Components::DamageReceiver* receiver, Components::DamageDealer* dealer) = 0;
    virtual int GetNumOfDealer(Components::DamageReceiver* receiver) const = 0;
    /// Releases pairs whose target died or slipped behind its base, or whose dealer died or left reach.
    virtual void ProcessFighting() = 0;
};

}  // namespace Engine::Manager
