#pragma once

#include <array>

#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "engine/entities/EntityType.h"
#include "engine/entities/IndexTree.h"
#include "engine/utils/TypeCache.h"

namespace Engine::Manager {
class IEntityManager;
}
namespace Engine::Components {
class EntityComponent;
}

namespace Engine::Entities {

/// Base of every object that takes part in a battle. A script on a scene object; everything else the
/// object can do comes from sibling components. Owns its IndexTree; the hub it lives in is owned by
/// the battle view and clears this entity's link when it goes away first.
///
/// Destroying the scene object of a registered entity (from anywhere) unregisters it first, so the
/// hub's lists never hold a freed entity.
class Entity : public Host::Component {
public:
    static const Utils::ClassInfo& StaticClass() {
        static const Utils::ClassInfo info{"Entity", nullptr};
        return info;
    }
    /// The dynamic battle class (for the hub's per-class lists).
    virtual const Utils::ClassInfo& Class() const { return StaticClass(); }

    static void Reflect(Host::Fields<Entity>& fields) { ReflectEntity(fields); }
    /// The template fields every entity class shares.
    template <typename T>
    static void ReflectEntity(Host::Fields<T>& f) {
        f.template Property<EntityType>("Type", [](const T& e) { return e.Type(); },
                                        [](T& e, EntityType t) { e.SetType(t); });
        f.template Property<bool>("IsSpecial", [](const T& e) { return e.IsSpecial; },
                                  [](T& e, bool v) { e.IsSpecial = v; });
    }

    /// Raised once by KillMe with the entity's type.
    Host::Event<EntityType> onDie;

    EntityType Type() const { return type_; }
    void SetType(EntityType type) { type_ = type; }
    IndexTree& Index() { return index_; }
    const IndexTree& Index() const { return index_; }
    Manager::IEntityManager* EntityManager() const { return entityManager_; }
    void SetEntityManager(Manager::IEntityManager* manager) { entityManager_ = manager; }
    bool IsAlive() const { return isAlive_; }
    void SetIsAlive(bool alive) { isAlive_ = alive; }

    /// True for the unit types that form the roman phalanx (swordsmen and spearmen).
    bool GetRomeUnit() const { return type_ == EntityType::Sword || type_ == EntityType::Spear; }
    /// Brings a dead entity back to life (pools); false when it is alive.
    bool Resurrect();
    /// Ends the life once: clears the alive flag, has the hub destroy it at the end of the step and
    /// raises onDie. False when already dead.
    virtual bool KillMe();
    /// Whether the entity has retreated past its own base (its FactionComponent says so).
    virtual bool isBehindBase();
    /// Walks to a formation slot; nothing for a plain entity.
    virtual void MoveToDefensePosition(Host::Vector3 position);

    // State flags read by targeting, formations and the damage rules.
    bool IsSpecial = false;
    bool IsRome = false;
    bool IsViking = false;
    bool IsJapan = false;
    bool IsEgypt = false;
    bool IsMongolia = false;
    bool IsAtFront = false;
    bool IsAttacking = false;
    bool IsInvisible = false;
    bool IsInvunerable = false;
    bool IsMercenary = false;
    bool isUndying = false;
    bool IsInFormation = false;
    bool IsPoison = false;

    /// The hub's record of this entity's cached components (FactionComponent, Updater,
    /// HasBehavior, PointComponent, in that order) and its collision detector; hub use only.
    /// The components the collision rules read are looked up once, when the entity registers.
    struct HubSlots {
        std::array<Components::EntityComponent*, 4> components{};
        Host::Ref<Host::Object> detector;
        Host::Ref<Host::Object> soldiering, mining, towering, contactDealer, dealer, shootable, receiver;
        bool looked = false;
    };
    HubSlots& Hub() { return hub_; }

protected:
    void OnDestroy() override;

private:
    // Identity and registration.
    EntityType type_ = EntityType::Unknown;
    IndexTree index_;
    Manager::IEntityManager* entityManager_ = nullptr;
    HubSlots hub_;
    // Life.
    bool isAlive_ = true;
};

}  // namespace Engine::Entities

/// Declares an entity class: its class description and its template fields.
#define ENGINE_ENTITY(Self, Parent)                                                           \
    ENGINE_CLASS(Self, Parent)                                                                \
public:                                                                                       \
    static void Reflect(::Host::Fields<Self>& f) { ::Engine::Entities::Entity::ReflectEntity(f); } \
                                                                                              \
private:
