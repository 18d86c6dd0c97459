/*
 * Collects the mines once at construction and, on request, finds the nearest one that still has
 * gold, has room for a miner and is open to the miner's side. Which mines are open depends on the
 * online seat, which is looked up on request and kept once known.
 */
#include "engine/manager/DefaultMineManager.h"

#include <algorithm>

#include "engine/components/FactionComponent.h"
#include "engine/manager/IEntityManager.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"

namespace Engine::Manager {

using Components::FactionType;

DefaultMineManager::DefaultMineManager(IEntityManager* entityManager) {
    for (auto* mine : entityManager->FindEntities<Entities::Mine>()) mines_.emplace_back(mine);
    // A strict order by x: whole-unit buckets of the difference are not transitive and would make
    // the sort undefined. Stable, so mines at the same x keep their registration order.
    std::stable_sort(mines_.begin(), mines_.end(), [](const Host::Ref<Entities::Mine>& a,
                                                      const Host::Ref<Entities::Mine>& b) {
        return a->transform()->position().x < b->transform()->position().x;
    });
}

Entities::Mine* DefaultMineManager::GetAvailableMine(Entities::Entity* miner) {
    if (!miner) return nullptr;
    if (playerId_ == PlayerID::NONE) {
        IOnlineLevelView* online = IOnlineLevelView::Find();
        // Play without an online view counts as PLAYER1, so allies are sent to the IsFromAlly
        // mines.
        playerId_ = online ? online->Seat() : PlayerID::PLAYER1;
    }
    auto* faction = miner->GetComponent<Components::FactionComponent>();
    FactionType side = faction ? faction->Faction() : FactionType::Unknown;
    bool p1 = playerId_ == PlayerID::PLAYER1;
    bool p2 = playerId_ == PlayerID::PLAYER2;
    Host::Vector3 from = miner->transform()->position();

    Entities::Mine* best = nullptr;
    float bestDistance = 99999.0f;
    for (auto& ref : mines_) {
        Entities::Mine* mine = ref.Get();
        if (!mine || mine->GetCurrentGold() < 1 || mine->IsFullOfMiner()) continue;
        bool ally = mine->IsFromAlly;
        // An ally uses the IsFromAlly mines as PLAYER1 and the others as PLAYER2. A miner with no
        // faction component has side Unknown, matches no case and gets null.
        bool acceptable = (side == FactionType::Ally && ally && p1) || (side == FactionType::Enemy && !ally) ||
                          (side == FactionType::Ally && !ally && p2) || (side == FactionType::Enemy && ally && p2);
        if (!acceptable) continue;
        float d = (mine->transform()->position() - from).Magnitude();
        // The strict comparison keeps the first of two equally near mines, which is the one sorted
        // earlier by x. A mine 99999 or more away is not chosen.
        if (d < bestDistance) {
            bestDistance = d;
            best = mine;
        }
    }
    return best;
}

std::vector<Entities::Mine*> DefaultMineManager::Mines() const {
    std::vector<Entities::Mine*> out;
    for (auto& m : mines_)
        if (m) out.push_back(m.Get());
    return out;
}

}  // namespace Engine::Manager
