#pragma once

#include "engine/entities/Entity.h"

namespace Engine::Entities {

/// The entity of a tower archer post: where its archer stands on the tower and whether the tower
/// is waiting for its archer. The archer's behaviour (Towering) walks there and shoots.
class ArcherTower : public Entity {
    ENGINE_ENTITY(ArcherTower, Entity)

public:
    /// Only stores the stand point.
    void MoveToDefensePosition(Host::Vector3 position) override { DefensePosition = position; }

    /// The stand point on the tower; zero when made.
    Host::Vector3 DefensePosition;
    /// True while the tower is not manned.
    bool IsWait = true;
};

}  // namespace Engine::Entities
