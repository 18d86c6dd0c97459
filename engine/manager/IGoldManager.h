#pragma once

#include <array>
#include <cstdint>

#include "engine/components/FactionComponent.h"

namespace Engine::Manager {

/// Both sides' gold (index 0 the player's, 1 the enemy's) and the income route to the battle view.
class IGoldManager {
public:
    virtual ~IGoldManager() = default;
    virtual void SetGolds(std::array<int32_t, 2> golds) = 0;
    virtual std::array<int32_t, 2>& Golds() = 0;
    virtual void Spawn(Components::FactionType faction, int32_t amount) = 0;
};

}  // namespace Engine::Manager
