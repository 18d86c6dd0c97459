#pragma once

#include "engine/components/EntityComponent.h"

namespace Engine::Components {

/// The entry point of hits and heals on an entity. The fight pairing only asks whether it stands
/// behind its base; taking hits comes with the damage pipeline.
class DamageReceiver : public EntityComponent {
public:
    /// True when the sibling FactionComponent says the entity is behind its base.
    bool IsBehindTheBase() const;
};

}  // namespace Engine::Components
