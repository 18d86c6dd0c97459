#pragma once

#include <vector>

#include "engine/components/FactionComponent.h"
#include "engine/manager/IFactionManager.h"

namespace Host {
class Random;
class Transform;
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
    void GetEnemiesInRange(Host::Vector3 position, float range, std::vector<Components::DamageReceiver*>& out) override;
    Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range) override;
    Entities::Entity* GetNearestEnemyInRange(Host::Vector3 position, float range, bool isNinja) override;
    Entities::Entity* GetNearestInRange(Host::Vector3 position, float range) override;

    Components::FactionType FactionType() const { return factionType_; }

private:
    // One of this side's possible targets, with its entity's transform when it has an entity.
    struct Indexed {
        Components::FactionComponent* faction;
        const Host::Transform* transform;
    };

    /// Brings the index up to date with the hub's list.
    void Refresh();
    /// The exact test of IsCandidate for an indexed component, distance first.
    bool IsIndexedCandidate(const Indexed& c, Host::Vector3 position, float range) const;
    bool IsCandidate(Components::FactionComponent* f, Host::Vector3 position, float range) const;
    Host::Random& RandomSource() const;

    IEntityManager* entityManager_;
    Components::FactionType factionType_;
    Host::Random* random_;
    // The hub's list as last indexed and, of it, the components of this side that can be targets,
    // in the list's order (so random picks see the candidates as a full walk would). Rebuilt when
    // the list or any component's side or target kind changed, or a component was made.
    std::vector<Components::EntityComponent*> indexedList_;
    std::vector<Indexed> index_;
    uint64_t indexedChanges_ = 0;
    bool indexed_ = false;
    // Reused by every target choice, so a search allocates nothing once warmed up.
    std::vector<Components::FactionComponent*> buckets_[4];
};

}  // namespace Engine::Manager
