#pragma once

#include "engine/components/EntityComponent.h"

namespace Engine::Components {

/// Hides its unit from enemy target searches from the moment it is made (the ninja minion, who
/// shows itself with its first blow).
class StartsInvisible : public EntityComponent {
protected:
    void Awake() override;
};

}  // namespace Engine::Components
