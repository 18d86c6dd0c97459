#pragma once

#include <vector>

#include "host/core/Math.h"

namespace Engine::Entities {
class Entity;
}
namespace Engine::Components {
class DamageReceiver;
}

namespace Engine::Manager {

/// Answers questions about one side's units: targets for the other side, wounded friends for its own.
class IFactionManager {
public:
    virtual ~IFactionManager() = default;
    /// Receivers of the side within `range` (squared distances, x-y plane), statues and invisible
    /// units included.
    virtual std::vector<Components::DamageReceiver*> GetEnemiesInRange(Host::Vector3 position, float range) = 0;
    /// The same into `out` (its contents replaced), for callers that keep a buffer between queries.
    virtual void GetEnemiesInRange(Host::Vector3 position, float range, std::vector<Components::DamageReceiver*>& out) {
        out = GetEnemiesInRange(position, range);
    }
    /// A target within `range`: untouched soldiers first, then other units, the statue last.
    virtual Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range) = 0;
    virtual Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range, bool isNinja) = 0;
    /// The nearest wounded unit of the side within `range`.
    virtual Entities::Entity* GetNearestInRange(Host::Vector3 position, float range) = 0;
};

/// A buffer for one query's receivers, lent from a pool kept across queries so an area blow
/// allocates nothing once a battle runs. Each list holds its own buffer until it goes out of scope:
/// a query made while another list is still walked (a blow's kill running code that asks again)
/// gets a buffer of its own. Main thread only.
class ReceiverList {
public:
    ReceiverList();
    ~ReceiverList();
    ReceiverList(const ReceiverList&) = delete;
    ReceiverList& operator=(const ReceiverList&) = delete;

    std::vector<Components::DamageReceiver*>& items() { return items_; }
    const std::vector<Components::DamageReceiver*>& items() const { return items_; }

private:
    std::vector<Components::DamageReceiver*> items_;
};

}  // namespace Engine::Manager
