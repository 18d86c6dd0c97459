#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Object.h"
#include "engine/manager/IEntityManager.h"
#include "engine/utils/TypeCache.h"

namespace Host::Physics {
class PhysicsWorld;
}

namespace Engine::Manager {

class DefaultPoolManager;

/// The hub of one battle world (see IEntityManager). Owned by the battle view for one battle.
///
/// Lists hold plain pointers to registered entities and components; that is safe because an entity
/// (or a cached component) that is destroyed by any path leaves every list first, and the hub clears
/// every entity's link to it when it goes away before them. Entities marked for destruction are held
/// by weak handles. The hub steps the physics world by hand; the world reports the contacts of
/// that step to the entities' CollisionDetectors before its Step returns.
class DefaultEntityManager : public IEntityManager {
public:
    /// `physics` is the battle's world (not owned; it must outlive the hub), null for none.
    DefaultEntityManager(Host::GameObject* view, Host::Physics::PhysicsWorld* physics, TowerCallback levelCallback,
                         Host::Transform* centerPoint, Host::Transform* leftBasePoint,
                         Host::Transform* rightBasePoint, bool cache = true);
    ~DefaultEntityManager() override;
    DefaultEntityManager(const DefaultEntityManager&) = delete;
    DefaultEntityManager& operator=(const DefaultEntityManager&) = delete;

    void SetLevelCallback(TowerCallback callback) override { levelCallback_ = std::move(callback); }
    const TowerCallback& LevelCallback() const override { return levelCallback_; }
    void SetCenterPoint(Host::Transform* t) override { centerPoint_ = t; }
    Host::Transform* CenterPoint() const override { return centerPoint_.Get(); }
    void SetLeftBasePoint(Host::Transform* t) override { leftBasePoint_ = t; }
    Host::Transform* LeftBasePoint() const override { return leftBasePoint_.Get(); }
    void SetRightBasePoint(Host::Transform* t) override { rightBasePoint_ = t; }
    Host::Transform* RightBasePoint() const override { return rightBasePoint_.Get(); }

    ILevelManager* LevelManager() const override { return levelManager_; }
    void SetLevelManager(ILevelManager* m) override { levelManager_ = m; }
    IControlManager* ControlManager() const override { return controlManager_; }
    void SetControlManager(IControlManager* m) override { controlManager_ = m; }
    IControlManager* EnemyControlManager() const override { return enemyControlManager_; }
    void SetEnemyControlManager(IControlManager* m) override { enemyControlManager_ = m; }
    IPositionManager* PositionManager() const override { return positionManager_; }
    void SetPositionManager(IPositionManager* m) override { positionManager_ = m; }
    IPositionManager* EnemyPositionManager() const override { return enemyPositionManager_; }
    void SetEnemyPositionManager(IPositionManager* m) override { enemyPositionManager_ = m; }
    IPositionManager* TowerPositionManager() const override { return towerPositionManager_; }
    void SetTowerPositionManager(IPositionManager* m) override { towerPositionManager_ = m; }
    IPositionManager* EnemyTowerPositionManager() const override { return enemyTowerPositionManager_; }
    void SetEnemyTowerPositionManager(IPositionManager* m) override { enemyTowerPositionManager_ = m; }
    IMineManager* MineManager() const override { return mineManager_; }
    void SetMineManager(IMineManager* m) override { mineManager_ = m; }
    IFactionManager* AllyManager() const override { return allyManager_; }
    void SetAllyManager(IFactionManager* m) override { allyManager_ = m; }
    IFactionManager* EnemyManager() const override { return enemyManager_; }
    void SetEnemyManager(IFactionManager* m) override { enemyManager_ = m; }
    IGoldManager* GoldManager() const override { return goldManager_; }
    void SetGoldManager(IGoldManager* m) override { goldManager_ = m; }
    IFightManager* FightManager() const override { return fightManager_; }
    void SetFightManager(IFightManager* m) override { fightManager_ = m; }
    IFightManager* PrepairManager() const override { return prepairManager_; }
    void SetPrepairManager(IFightManager* m) override { prepairManager_ = m; }
    ISkillManager* skillManager() const override { return skillManager_; }
    void SetskillManager(ISkillManager* m) override { skillManager_ = m; }
    IBoosterManager* boosterManager() const override { return boosterManager_; }
    void SetboosterManager(IBoosterManager* m) override { boosterManager_ = m; }
    IPoolManager* PoolManager() const override;
    Host::GameObject* View() const override { return view_.Get(); }
    EntityList<Entities::Entity> Entities() const override { return EntityList<Entities::Entity>(&entities_); }

    bool AddEntity(Entities::Entity* entity) override;
    bool RemoveEntity(Entities::Entity* entity) override;
    bool CheckAliveEntity(Entities::EntityType type, Components::FactionType faction) const override;
    void MarkDestroy(Entities::Entity* entity) override;
    void ProcessDestroy() override;
    Collision::ICollisionListener* AddListener(std::unique_ptr<Collision::ICollisionListener> listener) override;
    Activity::IActivity* AddActivity(std::unique_ptr<Activity::IActivity> activity) override;
    void Step(float delta) override;
    void ForgetComponent(Components::EntityComponent* component) override;

    /// Entities waiting for the end-of-step destruction (tests and diagnostics).
    size_t MarkedCount() const { return toBeDestroyEntities_.size() + pendingEntities_.size(); }
    /// Number of per-class lists (entity and component) the hub keeps.
    size_t ListCount() const { return entityLists_.size() + componentLists_.size(); }

    bool CachesLists() const override { return cache_; }

protected:
    std::vector<Entities::Entity*>& ScratchEntities(const std::string& name) const override {
        return scratchEntities_[name];
    }
    std::vector<Components::EntityComponent*>& ScratchComponents(const std::string& name) const override {
        return scratchComponents_[name];
    }
    const std::vector<Entities::Entity*>* EntityListByName(const std::string& name) const override;
    const std::vector<Components::EntityComponent*>* ComponentListByName(const char* name) const override;

private:
    void AddToCaches(Entities::Entity* entity);
    void RemoveFromCaches(Entities::Entity* entity);
    void RemoveCachedComponent(Entities::Entity* entity, size_t slot);
    void OnCollisionBegin(Entities::Entity* entity, Entities::Entity* other, Host::Vector2 position);
    void OnCollisionEnd(Entities::Entity* entity, Entities::Entity* other);

    // Level links.
    TowerCallback levelCallback_;
    Host::Ref<Host::Transform> centerPoint_, leftBasePoint_, rightBasePoint_;
    Host::Ref<Host::GameObject> view_;
    Host::Physics::PhysicsWorld* physics_;

    // Class names, ancestries and the per-class lists.
    Utils::TypeCache typeCache_;
    std::unordered_map<std::string, std::vector<Entities::Entity*>> entityLists_;
    std::unordered_map<std::string, std::vector<Components::EntityComponent*>> componentLists_;
    // Component lists found by the address of their class's name (the map's nodes do not move).
    mutable std::vector<std::pair<const char*, const std::vector<Components::EntityComponent*>*>> listsByName_;

    // Lists built per query when the caches are off.
    mutable std::unordered_map<std::string, std::vector<Entities::Entity*>> scratchEntities_;
    mutable std::unordered_map<std::string, std::vector<Components::EntityComponent*>> scratchComponents_;

    // Contact fan-out and the step's stages, in order of addition (owned).
    std::vector<std::unique_ptr<Collision::ICollisionListener>> listeners_;
    std::vector<std::unique_ptr<Activity::IActivity>> activities_;

    // The level's managers (not owned) and the pool manager (owned).
    ILevelManager* levelManager_ = nullptr;
    IControlManager* controlManager_ = nullptr;
    IControlManager* enemyControlManager_ = nullptr;
    IPositionManager* positionManager_ = nullptr;
    IPositionManager* enemyPositionManager_ = nullptr;
    IPositionManager* towerPositionManager_ = nullptr;
    IPositionManager* enemyTowerPositionManager_ = nullptr;
    IMineManager* mineManager_ = nullptr;
    IFactionManager* allyManager_ = nullptr;
    IFactionManager* enemyManager_ = nullptr;
    IGoldManager* goldManager_ = nullptr;
    IFightManager* fightManager_ = nullptr;
    IFightManager* prepairManager_ = nullptr;
    ISkillManager* skillManager_ = nullptr;
    IBoosterManager* boosterManager_ = nullptr;
    std::unique_ptr<DefaultPoolManager> poolManager_;

    // Registered entities and the destruction lists.
    std::vector<Entities::Entity*> entities_;
    std::vector<Host::Ref<Entities::Entity>> toBeDestroyEntities_;
    std::vector<Host::Ref<Entities::Entity>> pendingEntities_;
    bool cache_;
    bool destroying_ = false;
};

}  // namespace Engine::Manager
