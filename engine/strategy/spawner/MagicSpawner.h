#pragma once

#include "engine/strategy/spawner/ISpawner.h"

namespace Engine::Strategy::Spawner {

/// Summons a minion at the mage's muzzle through the level manager (not counted against the army's
/// limit) and plays the summoning sound there.
class MagicSpawner : public ISpawner {
public:
    Entities::Entity* Spawn(Components::Shootable* shootable, bool isFake) override;
};

}  // namespace Engine::Strategy::Spawner
