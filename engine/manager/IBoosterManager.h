#pragma once

namespace Engine::Manager {

/// The battle's boosters. Its operations come with the booster rules; the hub only holds it.
class IBoosterManager {
public:
    virtual ~IBoosterManager() = default;
};

}  // namespace Engine::Manager
