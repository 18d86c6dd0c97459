#pragma once

#include "engine/components/EntityComponent.h"

namespace Engine::Components {

/// A unit's movement. Walking and flights come with the movement rules; the collision rules only
/// stop it.
class Move : public EntityComponent {
public:
    virtual void Stop() { stopped_ = true; }
    bool IsStopped() const { return stopped_; }

protected:
    bool stopped_ = false;
};

}  // namespace Engine::Components
