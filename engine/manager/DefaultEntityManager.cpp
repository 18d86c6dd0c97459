/*
 * Keeps the battle's registered entities in flat lists, with each member storing its own positions
 * so that it can be removed without a search. AddEntity links an entity to the hub, fills its
 * component slots and starts its updater; RemoveEntity undoes this. Death takes two stages:
 * MarkDestroy queues the entity and takes it out of formation, and ProcessDestroy later fires its
 * triggers, unregisters it and pools or destroys its object. Step advances level, physics and
 * activities, and collision callbacks set at registration are passed on to the listeners. The
 * lists hold plain pointers, so an entity or cached component must leave them before it is freed.
 */
#include "engine/manager/DefaultEntityManager.h"

#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/CollisionDetector.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/Shootable.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/HasBehavior.h"
#include "engine/components/KillTrigger.h"
#include "engine/components/PointComponent.h"
#include "engine/components/Poolable.h"
#include "engine/components/Updater.h"
#include "engine/entities/Miner.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/DefaultPoolManager.h"
#include "engine/manager/ILevelManager.h"
#include "engine/manager/IPositionManager.h"
#include "engine/utils/BattleLayers.h"
#include "host/core/GameObject.h"
#include "host/physics/PhysicsWorld.h"

namespace Engine::Manager {

namespace {

using Components::EntityComponent;
using Entities::Entity;

// The cached component classes, in the order of an entity's hub slots.
constexpr const char* kCachedNames[4] = {"FactionComponent", "Updater", "HasBehavior", "PointComponent"};

// The cases must stay in the order of kCachedNames, because the same slot number picks both the
// component and its list. RemoveEntity also relies on slot 1 being the Updater.
EntityComponent* FindCached(Entity* entity, size_t slot) {
    switch (slot) {
        case 0: return entity->GetComponent<Components::FactionComponent>();
        case 1: return entity->GetComponent<Components::Updater>();
        case 2: return entity->GetComponent<Components::HasBehavior>();
        default: return entity->GetComponent<Components::PointComponent>();
    }
}

// Swap-removal: the last element takes the freed position and its own slot follows.
template <typename T, typename SlotOf>
void SwapRemove(std::vector<T*>& list, int32_t index, SlotOf slotOf) {
    // Needs a non-empty list and a valid index, which the callers check. Removing index 1 from A,
    // B, C, D moves D to position 1, sets its stored index to 1 and leaves A, D, C: constant time,
    // but the order is not kept.
    size_t last = list.size() - 1;
    if (static_cast<size_t>(index) != last) {
        list[index] = list[last];
        slotOf(list[index]) = index;
    }
    list.pop_back();
}

}  // namespace

DefaultEntityManager::DefaultEntityManager(Host::GameObject* view, Host::Physics::PhysicsWorld* physics,
                                           TowerCallback levelCallback,
                                           Host::Transform* centerPoint, Host::Transform* leftBasePoint,
                                           Host::Transform* rightBasePoint, bool cache)
    : levelCallback_(std::move(levelCallback)),
      centerPoint_(centerPoint),
      leftBasePoint_(leftBasePoint),
      rightBasePoint_(rightBasePoint),
      view_(view),
      physics_(physics),
      poolManager_(std::make_unique<DefaultPoolManager>()),
      cache_(cache) {
    // Room for 1000 entities up front, so the list does not reallocate until it grows past that.
    entities_.reserve(1000);
    // Physics is optional; without it the layers are not configured and Step skips the simulation.
    if (physics_) Utils::BattleLayers::Configure(*physics_);
}

DefaultEntityManager::~DefaultEntityManager() {
    // Entities outlive the hub in the scene: cut their links so nothing calls back into it.
    for (Entity* e : entities_) {
        // Together with the index reset this leaves the entity looking unregistered, so another
        // hub's AddEntity would accept it.
        e->SetEntityManager(nullptr);
        e->Index().Reset();
        for (auto*& c : e->Hub().components) {
            // The component's own index is reset as well; otherwise AddToCaches of a later hub
            // would take it for listed and skip it.
            if (c) c->Index()[0] = -1;
            c = nullptr;
        }
        // The detector's callbacks capture this hub by plain pointer and must be gone before it
        // is.
        if (auto* detector = static_cast<Components::CollisionDetector*>(e->Hub().detector.Get()))
            detector->ClearCallbacks();
        e->Hub().detector.Reset();
    }
}

IPoolManager* DefaultEntityManager::PoolManager() const { return poolManager_.get(); }

// Returns false for null or for an entity whose index shows it is already registered, so a
// repeated call changes nothing.
bool DefaultEntityManager::AddEntity(Entity* entity) {
    if (!entity || entity->Index()[0] != -1) return false;
    entity->SetEntityManager(this);
    if (cache_) AddToCaches(entity);
    if (auto* detector = entity->GetComponent<Components::CollisionDetector>()) {
        // Triggers and solid collisions share the same two handlers, so listeners see no
        // difference between them.
        auto begin = [this](Entity* e, Entity* o, Host::Vector2 p) { OnCollisionBegin(e, o, p); };
        auto end = [this](Entity* e, Entity* o) { OnCollisionEnd(e, o); };
        detector->SetTriggerEntered(begin).SetCollisionEntered(begin).SetTriggerExited(end).SetCollisionExited(end);
        entity->Hub().detector = detector;
    }
    auto& slots = entity->Hub();
    slots.soldiering = entity->GetComponent<Components::Soldiering>();
    slots.mining = entity->GetComponent<Components::Mining>();
    slots.towering = entity->GetComponent<Components::Towering>();
    // An instant dealer is preferred as the contact dealer, and a cast dealer is used when there
    // is none. The dealer slot below takes what a lookup by the general DamageDealer type returns.
    Components::DamageDealer* contact = entity->GetComponent<Components::InstantDamageDealer>();
    if (!contact) contact = entity->GetComponent<Components::CastDamageDealer>();
    slots.contactDealer = contact;
    slots.dealer = entity->GetComponent<Components::DamageDealer>();
    slots.shootable = entity->GetComponent<Components::Shootable>();
    slots.receiver = entity->GetComponent<Components::DamageReceiver>();
    slots.looked = true;
    // Begin runs once the hub link, caches and slots are set, so begin callbacks can use them. The
    // entity is not in entities_ yet, so a scan such as CheckAliveEntity made from such a callback
    // does not see it.
    if (auto* updater = entity->GetComponent<Components::Updater>()) updater->Begin();
    // The size before the push is the position the entity is about to take: with 5 registered, the
    // new one gets index 5.
    entity->Index()[0] = static_cast<int32_t>(entities_.size());
    entities_.push_back(entity);
    return true;
}

void DefaultEntityManager::AddToCaches(Entity* entity) {
    for (size_t slot = 0; slot < 4; ++slot) {
        EntityComponent* c = FindCached(entity, slot);
        // A component that already has an index sits in a list and is passed over, which prevents
        // a double entry.
        if (!c || c->Index()[0] != -1) continue;
        auto& list = componentLists_[kCachedNames[slot]];
        c->Index()[0] = static_cast<int32_t>(list.size());
        list.push_back(c);
        entity->Hub().components[slot] = c;
    }
    // The entity is listed once for each class of its ancestry, so a lookup by a base class finds
    // derived entities too. Index slot 0 belongs to entities_, hence the shift by one: ancestry 0
    // uses slot 1. The loop also stops at kSlots, so classes beyond the available slots are not
    // listed.
    const auto& ancestry = typeCache_.GetAncestry(entity->Class(), Entity::StaticClass());
    for (size_t k = 0; k < ancestry.size() && k + 1 < Entities::IndexTree::kSlots; ++k) {
        auto& list = entityLists_[typeCache_.GetName(*ancestry[k])];
        entity->Index()[static_cast<int>(k + 1)] = static_cast<int32_t>(list.size());
        list.push_back(entity);
    }
}

bool DefaultEntityManager::RemoveEntity(Entity* entity) {
    if (!entity) return false;
    int32_t index = entity->Index()[0];
    // Besides the range, the entry at the index must be this very entity. That refuses one
    // registered with another hub, whose index could happen to be valid here.
    if (index < 0 || index >= static_cast<int32_t>(entities_.size()) || entities_[index] != entity) return false;
    entity->Index()[0] = -1;
    SwapRemove(entities_, index, [](Entity* e) -> int32_t& { return e->Index()[0]; });
    // Must be read before RemoveFromCaches empties the slots. Without caching the slot was not
    // filled, so the component is looked up instead.
    auto* updater = static_cast<Components::Updater*>(entity->Hub().components[1]);
    if (!updater && !cache_) updater = entity->GetComponent<Components::Updater>();
    // End runs while the entity still has its hub link, which is cut last.
    if (updater) updater->End();
    if (auto* detector = static_cast<Components::CollisionDetector*>(entity->Hub().detector.Get()))
        detector->ClearCallbacks();
    entity->Hub().detector.Reset();
    entity->Hub().looked = false;
    if (cache_) RemoveFromCaches(entity);
    entity->SetEntityManager(nullptr);
    return true;
}

// The entity's slot is cleared and the component's index reset even when the list check below
// fails, so neither side keeps a stale link.
void DefaultEntityManager::RemoveCachedComponent(Entity* entity, size_t slot) {
    EntityComponent* c = entity->Hub().components[slot];
    entity->Hub().components[slot] = nullptr;
    if (!c) return;
    int32_t index = c->Index()[0];
    auto it = componentLists_.find(kCachedNames[slot]);
    c->Index()[0] = -1;
    // Removal goes ahead only if the list really holds this component at its index; otherwise the
    // swap would drop a different member.
    if (it == componentLists_.end() || index < 0 || index >= static_cast<int32_t>(it->second.size()) ||
        it->second[index] != c)
        return;
    SwapRemove(it->second, index, [](EntityComponent* m) -> int32_t& { return m->Index()[0]; });
}

void DefaultEntityManager::RemoveFromCaches(Entity* entity) {
    // Every cached class leaves its list, the side and point components included: a pooled entity
    // registered again must not be listed twice, and a destroyed one must not stay listed.
    for (size_t slot = 0; slot < 4; ++slot) RemoveCachedComponent(entity, slot);
    const auto& ancestry = typeCache_.GetAncestry(entity->Class(), Entity::StaticClass());
    for (size_t k = 0; k < ancestry.size() && k + 1 < Entities::IndexTree::kSlots; ++k) {
        // Must mirror the numbering in AddToCaches, since the same slot tells where the entity
        // stands in that class's list.
        int slot = static_cast<int>(k + 1);
        int32_t index = entity->Index()[slot];
        entity->Index()[slot] = -1;
        auto it = entityLists_.find(typeCache_.GetName(*ancestry[k]));
        if (it == entityLists_.end() || index < 0 || index >= static_cast<int32_t>(it->second.size()) ||
            it->second[index] != entity)
            continue;
        SwapRemove(it->second, index, [slot](Entity* e) -> int32_t& { return e->Index()[slot]; });
    }
}

// Drops a single component from its list while its entity stays registered. A component with no
// entity, or one not held in a slot, is left alone.
void DefaultEntityManager::ForgetComponent(EntityComponent* component) {
    Entity* entity = component->Entity();
    if (!entity) return;
    for (size_t slot = 0; slot < 4; ++slot)
        if (entity->Hub().components[slot] == component) RemoveCachedComponent(entity, slot);
}

// Null means no entity of that class was ever listed; once one was, the list remains and may be
// empty.
const std::vector<Entity*>* DefaultEntityManager::EntityListByName(const std::string& name) const {
    auto it = entityLists_.find(name);
    return it == entityLists_.end() ? nullptr : &it->second;
}

const std::vector<EntityComponent*>* DefaultEntityManager::ComponentListByName(const char* name) const {
    // The names are the classes' literals: known ones are found by address, with no key to build.
    for (const auto& [known, list] : listsByName_)
        if (known == name) return list;
    auto it = componentLists_.find(name);
    // A miss is not remembered, because the list can appear later with the first component of that
    // class.
    if (it == componentLists_.end()) return nullptr;
    // Stores the name's pointer, not its text, so callers must pass strings that live as long as
    // the hub. The list pointer stays usable because lists are emptied but not erased from the map
    // here.
    listsByName_.emplace_back(name, &it->second);
    return &it->second;
}

// Scans the registered entities in turn; one without a faction component does not match any side.
bool DefaultEntityManager::CheckAliveEntity(Entities::EntityType type, Components::FactionType faction) const {
    for (Entity* e : entities_) {
        if (e->Type() != type || !e->IsAlive()) continue;
        auto* f = e->GetComponent<Components::FactionComponent>();
        if (f && f->Faction() == faction) return true;
    }
    return false;
}

// Formation places and the enemy count are given up at once, while the object itself lives on
// until ProcessDestroy. Entities other than soldiers and miners, such as statues, are just queued.
void DefaultEntityManager::MarkDestroy(Entity* entity) {
    if (!entity) return;
    auto* faction = entity->GetComponent<Components::FactionComponent>();
    bool enemy = faction && faction->Faction() == Components::FactionType::Enemy;
    bool ally = faction && faction->Faction() == Components::FactionType::Ally;
    // Enemy miners stand in the enemy formation and count in the enemy army like soldiers do.
    bool formationMember = dynamic_cast<Entities::Soldier*>(entity) || dynamic_cast<Entities::Miner*>(entity);
    if (formationMember && enemy) {
        if (enemyPositionManager_) enemyPositionManager_->RemoveSoldier(entity);
        if (levelManager_) levelManager_->RemoveEnemy(entity->Type());
    } else if (formationMember && ally) {
        if (positionManager_) positionManager_->RemoveSoldier(entity);
    }
    (destroying_ ? pendingEntities_ : toBeDestroyEntities_).emplace_back(entity);
}

// While the loop runs, newly marked entities go to pendingEntities_, so the list being walked does
// not change. If a trigger of A marks D, D waits for the next call, which first moves it over.
void DefaultEntityManager::ProcessDestroy() {
    for (auto& e : pendingEntities_) toBeDestroyEntities_.push_back(e);
    pendingEntities_.clear();
    if (toBeDestroyEntities_.empty()) return;
    destroying_ = true;
    for (size_t i = toBeDestroyEntities_.size(); i-- > 0;) {
        Entity* entity = toBeDestroyEntities_[i].Get();
        // Gone already: its destruction took it out of every list.
        if (!entity || entity->IsDestroying()) continue;
        // Triggers fire before RemoveEntity, so the entity still has its hub and slots when they
        // run.
        auto triggers = entity->gameObject()->GetComponents<Components::KillTrigger>();
        for (size_t t = triggers.size(); t-- > 0;) triggers[t]->Trigger();
        RemoveEntity(entity);
        // A poolable entity goes back to the pool for reuse and may be registered again; others
        // have their whole game object destroyed.
        auto* poolable = entity->GetComponent<Components::Poolable>();
        if (poolable)
            poolManager_->Destroy(entity);
        else
            Host::Destroy(entity->gameObject());
    }
    toBeDestroyEntities_.clear();
    destroying_ = false;
}

// Takes ownership and returns a plain pointer, which stays valid while the hub holds the listener:
// growth of the vector moves the owning pointers, not the objects.
Collision::ICollisionListener* DefaultEntityManager::AddListener(std::unique_ptr<Collision::ICollisionListener> l) {
    listeners_.push_back(std::move(l));
    return listeners_.back().get();
}

Activity::IActivity* DefaultEntityManager::AddActivity(std::unique_ptr<Activity::IActivity> a) {
    activities_.push_back(std::move(a));
    return activities_.back().get();
}

// Walks from the newest listener to the oldest. One added during the walk lies beyond the starting
// index and first hears the next event.
void DefaultEntityManager::OnCollisionBegin(Entity* entity, Entity* other, Host::Vector2 position) {
    for (size_t i = listeners_.size(); i-- > 0;) listeners_[i]->OnCollisionEntered(entity, other, position, this);
}

void DefaultEntityManager::OnCollisionEnd(Entity* entity, Entity* other) {
    for (size_t i = listeners_.size(); i-- > 0;) listeners_[i]->OnCollisionExited(entity, other, this);
}

// The order matters: activities run after physics has advanced by the same delta, and so work with
// the moved bodies. Queued entities are not destroyed here; ProcessDestroy has to be called
// separately.
void DefaultEntityManager::Step(float delta) {
    if (levelManager_) levelManager_->UpdateProcess();
    if (physics_) physics_->Step(delta);
    for (size_t i = activities_.size(); i-- > 0;) activities_[i]->ProcessUpdate(delta);
}

}  // namespace Engine::Manager
