#pragma once

#include "engine/components/EntityComponent.h"

namespace Engine::Components {

/// A component the hub runs when it destroys its entity (drops, ghosts, counters). A trigger may
/// kill other entities: those are destroyed in the next step's pass.
class KillTrigger : public EntityComponent {
public:
    virtual void Trigger() = 0;
};

}  // namespace Engine::Components
