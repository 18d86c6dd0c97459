#pragma once

#include <vector>

#include "host/core/Object.h"
#include "engine/entities/Miner.h"
#include "engine/manager/IMineManager.h"
#include "engine/manager/IOnlineLevelView.h"

namespace Engine::Manager {

class IEntityManager;

/// Chooses a mine for a miner among the mines registered when it was made, sorted by x. Keeps its
/// own sorted copy (weak handles): the hub's list stays in registration order, so the hub's slot
/// bookkeeping holds.
class DefaultMineManager : public IMineManager {
public:
    explicit DefaultMineManager(IEntityManager* entityManager);

    Entities::Mine* GetAvailableMine(Entities::Entity* miner) override;

    /// The mines in the order they are walked.
    std::vector<Entities::Mine*> Mines() const;

private:
    std::vector<Host::Ref<Entities::Mine>> mines_;
    PlayerID playerId_ = PlayerID::NONE;
};

}  // namespace Engine::Manager
