#pragma once

#include <functional>

#include "engine/components/FactionComponent.h"

namespace Engine::Entities {
class Entity;
}

namespace Engine::Manager {

/// The battle view's two tower callbacks that the hub holds; either may be empty.
struct TowerCallback {
    /// Sets every tower archer of that side waiting.
    std::function<void(Components::FactionType)> DeactiveArcherTower;
    /// A retreating unit passed behind its own base.
    std::function<void(Entities::Entity*, Components::FactionType)> ByPassTheBaseWhenRetreat;
};

}  // namespace Engine::Manager
