#pragma once

#include <vector>

#include "engine/components/FactionComponent.h"
#include "engine/manager/IFactionManager.h"

namespace Host {
class Random;
}

namespace Engine::Manager {

class IEntityManager;

/// Target choice and wounded-friend search over the hub's FactionComponent list, for one side.
/// Random picks come from `random` (the process default when none is given), so a seed replays
/// the choices. Holds the hub, which must outlive it.
class DefaultFactionManager : public IFactionManager {
public:
    DefaultFactionManager(IEntityManager* entityManager, Components::FactionType factionType,
                          Host::Random* random = nullptr);

    std::vector<Components::DamageReceiver*> GetEnemiesInRange(Host::Vector3 position, float range) override;
    Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range) override;
    Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range, bool isNinja) override;
    Entities::Entity* GetNearestInRange(Host::Vector3 position, float range) override;

    Components::FactionType FactionType() const { return factionType_; }

private:
    bool IsCandidate(Components::FactionComponent* f, Host::Vector3 position, float range) const;
    Host::Random& RandomSource() const;

    IEntityManager* entityManager_;
    Components::FactionType factionType_;
    Host::Random* random_;
    // Reused by every target choice, so a search allocates nothing once warmed up.
    std::vector<Components::FactionComponent*> buckets_[4];
};

}  // namespace Engine::Manager
