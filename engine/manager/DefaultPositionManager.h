#pragma once

#include <array>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Object.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IOnlineLevelView.h"
#include "engine/manager/IPositionManager.h"

namespace Engine::Manager {

class IEntityManager;

/// A side's defensive formation: its units in seven lists by kind, each given a slot. Units are held
/// by weak handles; one destroyed without leaving is dropped at the next layout.
class DefaultPositionManager : public IPositionManager {
public:
    static constexpr int maxNumInRow = 4;
    static constexpr float dx = 1.0f;
    static constexpr float dy = 1.0f;
    static constexpr float specialSpearPositionX = 8.0f;

    DefaultPositionManager(IEntityManager* entityManager, Components::FactionType factionType,
                           Host::Vector3 positionBase);

    void AddNewSoldier(Entities::Entity* soldier) override;
    void RemoveSoldier(Entities::Entity* soldier) override;
    void SetPosition() override;
    void CheckFront() override;
    /// Sets IsInFormation of every listed unit.
    void SetFormation(bool flag);

    /// Priority of a unit type, or -1 when it has none (never in a formation).
    static int Priority(Entities::EntityType type);
    /// The members of list `i` (0..6), in slot order.
    std::vector<Entities::Entity*> List(int i) const;

private:
    void Prune();

    std::array<std::vector<Host::Ref<Entities::Entity>>, 7> soldiers_;
    Host::Vector3 positionBase_;
    Components::FactionType factionType_;
    bool isPvp_;
    PlayerID playerId_;
};

/// The archers standing on a side's tower, stacked in groups of five at one x.
class TowerPositionManager : public IPositionManager {
public:
    static constexpr int maxNumInRow = 5;
    static constexpr float dy = 1.0f;

    TowerPositionManager(IEntityManager* entityManager, Host::Vector3 positionBase);

    void AddNewSoldier(Entities::Entity* soldier) override;
    void RemoveSoldier(Entities::Entity* soldier) override;
    void SetPosition() override;
    void CheckFront() override {}
    /// Kept apart; never placed.
    void AddSpecialSoldier(Entities::Entity* soldier) { specialSoldiers_.emplace_back(soldier); }

private:
    std::vector<Host::Ref<Entities::Entity>> soldiers_;
    std::vector<Host::Ref<Entities::Entity>> specialSoldiers_;
    Host::Vector3 positionBase_;
};

}  // namespace Engine::Manager
