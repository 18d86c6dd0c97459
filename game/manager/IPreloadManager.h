#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Runtime/Services/IService.h"
#include "engine/manager/IPreloadManager.h"
#include "game/EmpireDefinition.h"
#include "game/ui/CreatorConfig.h"
#include "host/task/Task.h"

namespace Ironvale::Manager {

/// The preload service, held by the framework's registry: the battle data of the engine's view
/// plus the player's creator table and the empire descriptions, built during start-up over several
/// frames and read-only afterwards (the player's part is rebuilt when the empire changes or a
/// trial battle starts or ends). Main thread only.
class IPreloadManager : public virtual Plexo::IService, public Engine::Manager::IPreloadManager {
public:
    static constexpr std::string_view ServiceName = "IPreloadManager";

    /// The creator table of the player's empire with the mercenaries merged in. Holders keep the
    /// table they took alive across a rebuild.
    virtual std::shared_ptr<const UI::CreatorConfig> CreatorConfig() const = 0;
    /// Empire id to its description ("empire").
    virtual const std::map<std::string, EmpireDefinition>& EmpireDefinitions() const = 0;

    /// The skill tables, the empire descriptions and the booster table, one per frame.
    virtual Host::Task<void> PreloadConfig() = 0;
    /// The creator table and factories of `empire`, the two enemy armies' factories, the enemy
    /// plans and the projectile factories, one per frame.
    virtual Host::Task<void> InitEmpire(std::string empire) = 0;
};

}  // namespace Ironvale::Manager
