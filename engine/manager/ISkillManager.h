#pragma once

namespace Engine::Manager {

/// The level's skill effects per side. Its operations come with the skill rules; the hub only holds it.
class ISkillManager {
public:
    virtual ~ISkillManager() = default;
};

}  // namespace Engine::Manager
