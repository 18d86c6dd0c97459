#pragma once

#include "engine/entities/Entity.h"

namespace Engine::Entities {

/// A side's statue; its fall ends the battle (with its own rules).
class Statue : public Entity {
    ENGINE_ENTITY(Statue, Entity)

protected:
    void Awake() override { SetType(EntityType::Statue); }
};

}  // namespace Engine::Entities
