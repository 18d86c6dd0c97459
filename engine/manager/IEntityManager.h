#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "engine/components/EntityComponent.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/Entity.h"
#include "engine/manager/TowerCallback.h"
#include "engine/utils/LiveList.h"

#include "engine/activity/IActivity.h"
#include "engine/collision/ICollisionListener.h"

namespace Engine::Strategy::Skill {
class ISkillManager;
}

namespace Engine::Manager {

using Strategy::Skill::ISkillManager;
class ILevelManager;
class IControlManager;
class IPositionManager;
class IMineManager;
class IFactionManager;
class IGoldManager;
class IFightManager;
class IBoosterManager;
class IPoolManager;

template <typename T>
using EntityList = Utils::LiveList<T, Entities::Entity>;
template <typename T>
using ComponentList = Utils::LiveList<T, Components::EntityComponent>;

/// The hub of one battle world: registers entities, keeps per-class lists, fans contacts out to
/// the collision rules, runs the activities and defers destruction to the end of the step.
///
/// Re-entrancy: AddEntity, RemoveEntity, MarkDestroy and KillMe may be called from inside Step,
/// from activities, update callbacks, behaviour ticks and contact callbacks; an entity registered
/// during a pass is first ticked in the next step. The managers it holds are not owned (the battle
/// view owns them); the pool manager is.
class IEntityManager {
public:
    virtual ~IEntityManager() = default;

    virtual void SetLevelCallback(TowerCallback callback) = 0;
    virtual const TowerCallback& LevelCallback() const = 0;
    virtual void SetCenterPoint(Host::Transform* t) = 0;
    virtual Host::Transform* CenterPoint() const = 0;
    virtual void SetLeftBasePoint(Host::Transform* t) = 0;
    virtual Host::Transform* LeftBasePoint() const = 0;
    virtual void SetRightBasePoint(Host::Transform* t) = 0;
    virtual Host::Transform* RightBasePoint() const = 0;

    virtual ILevelManager* LevelManager() const = 0;
    virtual void SetLevelManager(ILevelManager* m) = 0;
    virtual IControlManager* ControlManager() const = 0;
    virtual void SetControlManager(IControlManager* m) = 0;
    virtual IControlManager* EnemyControlManager() const = 0;
    virtual void SetEnemyControlManager(IControlManager* m) = 0;
    virtual IPositionManager* PositionManager() const = 0;
    virtual void SetPositionManager(IPositionManager* m) = 0;
    virtual IPositionManager* EnemyPositionManager() const = 0;
    virtual void SetEnemyPositionManager(IPositionManager* m) = 0;
    virtual IPositionManager* TowerPositionManager() const = 0;
    virtual void SetTowerPositionManager(IPositionManager* m) = 0;
    virtual IPositionManager* EnemyTowerPositionManager() const = 0;
    virtual void SetEnemyTowerPositionManager(IPositionManager* m) = 0;
    virtual IMineManager* MineManager() const = 0;
    virtual void SetMineManager(IMineManager* m) = 0;
    virtual IFactionManager* AllyManager() const = 0;
    virtual void SetAllyManager(IFactionManager* m) = 0;
    virtual IFactionManager* EnemyManager() const = 0;
    virtual void SetEnemyManager(IFactionManager* m) = 0;
    virtual IGoldManager* GoldManager() const = 0;
    virtual void SetGoldManager(IGoldManager* m) = 0;
    virtual IFightManager* FightManager() const = 0;
    virtual void SetFightManager(IFightManager* m) = 0;
    virtual IFightManager* PrepairManager() const = 0;
    virtual void SetPrepairManager(IFightManager* m) = 0;
    virtual ISkillManager* skillManager() const = 0;
    virtual void SetskillManager(ISkillManager* m) = 0;
    virtual IBoosterManager* boosterManager() const = 0;
    virtual void SetboosterManager(IBoosterManager* m) = 0;
    virtual IPoolManager* PoolManager() const = 0;
    virtual Host::GameObject* View() const = 0;
    virtual EntityList<Entities::Entity> Entities() const = 0;

    /// Registers; false when it already is.
    virtual bool AddEntity(Entities::Entity* entity) = 0;
    /// Unregisters; false when it was not registered.
    virtual bool RemoveEntity(Entities::Entity* entity) = 0;
    /// Whether a registered, alive entity of that type belongs to that side.
    virtual bool CheckAliveEntity(Entities::EntityType type, Components::FactionType faction) const = 0;
    /// Destroys the entity at the end of the current step.
    virtual void MarkDestroy(Entities::Entity* entity) = 0;
    /// Destroys the marked entities (the destruction activity).
    virtual void ProcessDestroy() = 0;
    /// Appends a collision rule (owned by the hub from then on).
    virtual Collision::ICollisionListener* AddListener(std::unique_ptr<Collision::ICollisionListener> listener) = 0;
    /// Appends an activity (owned by the hub from then on).
    virtual Activity::IActivity* AddActivity(std::unique_ptr<Activity::IActivity> activity) = 0;
    /// One fixed step of `delta` seconds.
    virtual void Step(float delta) = 0;

    /// Registered entities of class M (or derived from it): the live list.
    /// Without the caches the list is built anew by walking the entities, and lives until the next
    /// query for the same class.
    template <typename M>
    EntityList<M> FindEntities() const {
        if (!CachesLists()) {
            auto& out = ScratchEntities(M::StaticClass().name);
            out.clear();
            for (Entities::Entity* e : Entities())
                if (dynamic_cast<M*>(e)) out.push_back(e);
            return EntityList<M>(&out);
        }
        return EntityList<M>(EntityListByName(M::StaticClass().name));
    }
    /// Cached components of class M (FactionComponent, Updater, HasBehavior, PointComponent): the
    /// live list; empty for any other class.
    template <typename M>
    ComponentList<M> FindComponents() const {
        if (!CachesLists()) {
            auto& out = ScratchComponents(typeid(M).name());
            out.clear();
            for (Entities::Entity* e : Entities())
                for (M* c : e->gameObject()->template GetComponents<M>()) out.push_back(c);
            return ComponentList<M>(&out);
        }
        if constexpr (requires { M::CacheName(); })
            return ComponentList<M>(ComponentListByName(M::CacheName()));
        else
            return ComponentList<M>();
    }

    /// A cached component destroyed while its entity stays registered leaves its list.
    virtual void ForgetComponent(Components::EntityComponent* component) = 0;

    /// Whether the per-class lists are kept (the battle always keeps them).
    virtual bool CachesLists() const = 0;

protected:
    virtual std::vector<Entities::Entity*>& ScratchEntities(const std::string& name) const = 0;
    virtual std::vector<Components::EntityComponent*>& ScratchComponents(const std::string& name) const = 0;
    virtual const std::vector<Entities::Entity*>* EntityListByName(const std::string& name) const = 0;
    virtual const std::vector<Components::EntityComponent*>* ComponentListByName(const char* name) const = 0;
};

}  // namespace Engine::Manager
