#pragma once

#include "engine/entities/Entity.h"

namespace Engine::Entities {

// Entities with no behaviour of their own: the rules test their class only.

/// The zone of a side's base (its side is its FactionComponent's).
class Base : public Entity {
    ENGINE_ENTITY(Base, Entity)
};

/// The zone behind a base.
class RearArea : public Entity {
    ENGINE_ENTITY(RearArea, Entity)
};

/// The arrow projectile.
class Arrow : public Entity {
    ENGINE_ENTITY(Arrow, Entity)
};

/// The mage's magic projectile.
class Magic : public Entity {
    ENGINE_ENTITY(Magic, Entity)
};

/// The entity of a production-timer object.
class Creator : public Entity {
    ENGINE_ENTITY(Creator, Entity)
};

/// The entity of a bonus production-timer object.
class CreatorBonus : public Entity {
    ENGINE_ENTITY(CreatorBonus, Entity)
};

/// An area placed on level templates.
class DefenseArea : public Entity {
    ENGINE_ENTITY(DefenseArea, Entity)
};

}  // namespace Engine::Entities
