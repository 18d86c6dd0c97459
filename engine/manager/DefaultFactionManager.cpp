#include "engine/manager/DefaultFactionManager.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/components/DamageReceiver.h"
#include "engine/components/Health.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IFightManager.h"
#include "engine/utils/DistanceXY.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"

namespace Engine::Manager {

using Components::FactionComponent;
using Components::ReceiverType;
using Entities::EntityType;

namespace {

bool Usable(const FactionComponent* f) { return !f->IsDestroying() && f->IsAlive(); }

float Distance2(const FactionComponent* f, Host::Vector3 position) {
    return DistanceXY::DistancePower2(f->Entity()->transform()->localPosition(), position);
}

constexpr size_t kTransformsAhead = 8;

// A transform's position lies within its first two cache lines.
void Prefetch(const Host::Transform* t) {
    __builtin_prefetch(t);
    __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
}

int NinjaKey(EntityType type) {
    switch (type) {
        case EntityType::Healer: return 0;
        case EntityType::Wizard: return 1;
        case EntityType::Archer: return 2;
        case EntityType::Miner: return 3;
        default: return INT_MAX;
    }
}

}  // namespace

DefaultFactionManager::DefaultFactionManager(IEntityManager* entityManager, Components::FactionType factionType,
                                             Host::Random* random)
    : entityManager_(entityManager), factionType_(factionType), random_(random) {}

Host::Random& DefaultFactionManager::RandomSource() const { return random_ ? *random_ : Host::Random::Default(); }

void DefaultFactionManager::Refresh() {
    const auto* list = entityManager_->FindComponents<FactionComponent>().Raw();
    uint64_t changes = FactionComponent::Changes();
    if (indexed_ && changes == indexedChanges_ && *list == indexedList_) return;
    indexed_ = true;
    indexedChanges_ = changes;
    indexedList_.assign(list->begin(), list->end());
    index_.clear();
    for (Components::EntityComponent* c : indexedList_) {
        auto* f = static_cast<FactionComponent*>(c);
        if (f->Faction() != factionType_ || f->Receiver() == ReceiverType::NotReceiver) continue;
        // Without an entity yet the component is tested in full each time, as it may get one.
        auto* e = f->Entity();
        index_.push_back({f, e ? e->transform() : nullptr});
    }
    // A bucket never holds more than the side: room for all of it now, so searches never grow one.
    for (auto& b : buckets_) b.reserve(index_.size());
}

bool DefaultFactionManager::IsIndexedCandidate(const Indexed& c, Host::Vector3 position, float range) const {
    if (!c.transform) return IsCandidate(c.faction, position, range);
    // Reach first: it needs only the transform, and most of the side is out of reach. The side
    // and target kind were checked when indexing; the rest of the test reads live state.
    FactionComponent* f = c.faction;
    return DistanceXY::DistancePower2(c.transform->localPosition(), position) < range * range && Usable(f) &&
           !f->IsBehindTheBase() && !f->Entity()->IsInvisible;
}

bool DefaultFactionManager::IsCandidate(FactionComponent* f, Host::Vector3 position, float range) const {
    // The cheap tests first: most of the list is the other side or out of reach.
    return f->Faction() == factionType_ && f->Receiver() != ReceiverType::NotReceiver && Usable(f) &&
           Distance2(f, position) < range * range && !f->IsBehindTheBase() && !f->Entity()->IsInvisible;
}

Entities::Entity* DefaultFactionManager::GetNearestEnemyInRange(Host::Vector3 position, float range) {
    return GetNearestEnemyInRange(position, range, false);
}

Entities::Entity* DefaultFactionManager::GetNearestEnemyInRange(Host::Vector3 position, float range, bool isNinja) {
    for (auto& b : buckets_) b.clear();
    FactionComponent* statue = nullptr;
    IFightManager* fights = entityManager_->FightManager();
    Refresh();
    const float range2 = range * range;
    for (size_t i = 0; i < index_.size(); ++i) {
        // The walk waits on the transforms, scattered in memory: the ones ahead are fetched meanwhile.
        if (i + kTransformsAhead < index_.size()) Prefetch(index_[i + kTransformsAhead].transform);
        const Indexed& c = index_[i];
        // Reach first, tested here: most of the side is out of reach, and a call for each of them
        // cost more than the test.
        if (c.transform && !(DistanceXY::DistancePower2(c.transform->localPosition(), position) < range2)) continue;
        if (!IsIndexedCandidate(c, position, range)) continue;
        FactionComponent* f = c.faction;
        if (f->Receiver() == ReceiverType::Statue) {
            statue = f;
            continue;
        }
        int dealers = fights ? fights->GetNumOfDealer(f->DamageReceiver()) : 0;
        bool soldier = f->Receiver() == ReceiverType::Soldier;
        int bucket = dealers < 2 ? (soldier ? 0 : 1) : (soldier ? 2 : 3);
        buckets_[bucket].push_back(f);
    }
    for (auto& bucket : buckets_) {
        if (bucket.empty()) continue;
        if (isNinja) {
            std::stable_sort(bucket.begin(), bucket.end(), [](FactionComponent* a, FactionComponent* b) {
                return NinjaKey(a->Entity()->Type()) < NinjaKey(b->Entity()->Type());
            });
            return bucket.front()->Entity();
        }
        int pick = RandomSource().Range(0, static_cast<int>(bucket.size()));
        return bucket[static_cast<size_t>(pick)]->Entity();
    }
    return statue ? statue->Entity() : nullptr;
}

std::vector<Components::DamageReceiver*> DefaultFactionManager::GetEnemiesInRange(Host::Vector3 position, float range) {
    std::vector<Components::DamageReceiver*> out;
    GetEnemiesInRange(position, range, out);
    return out;
}

void DefaultFactionManager::GetEnemiesInRange(Host::Vector3 position, float range,
                                              std::vector<Components::DamageReceiver*>& out) {
    out.clear();
    Refresh();
    for (const Indexed& c : index_) {
        FactionComponent* f = c.faction;
        if (!Usable(f) || f->IsBehindTheBase() || !(Distance2(f, position) < range * range)) continue;
        if (auto* receiver = f->DamageReceiver()) out.push_back(receiver);
    }
}

Entities::Entity* DefaultFactionManager::GetNearestInRange(Host::Vector3 position, float range) {
    Entities::Entity* best = nullptr;
    float bestDistance = range * range;
    Refresh();
    for (const Indexed& c : index_) {
        FactionComponent* f = c.faction;
        if (!Usable(f) || f->Receiver() == ReceiverType::Statue || f->IsBehindTheBase()) continue;
        auto* health = f->Health();
        if (!health || health->IsFull()) continue;
        float d = Distance2(f, position);
        if (d < bestDistance) {
            bestDistance = d;
            best = f->Entity();
        }
    }
    return best;
}

}  // namespace Engine::Manager
