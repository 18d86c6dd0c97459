/*
 * Runs one battle between the player's army and the enemy's, and reports to the surrounding scene
 * through plain callbacks. Initialize comes first: it receives the level, the buttons and the
 * callbacks, and it mends gaps in the template before anything else. After that, Step takes frame
 * time and turns it into fixed steps. Training requests, commands and spawns go through one
 * object, which keeps its state for both sides, picked by faction either through Index into
 * two-element arrays or as a map key.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/components/Creating.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/BoosterType.h"
#include "engine/entities/EntityType.h"
#include "engine/manager/IArmyCoordinator.h"
#include "engine/manager/IControlManager.h"
#include "engine/manager/ILevelView.h"
#include "engine/manager/IPositionManager.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "engine/strategy/level/LevelModeConfig.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"
#include "host/task/Task.h"

namespace Engine::Components {
// These types appear below only behind pointers, references or smart pointers, so a declaration is
// enough and the header stays light. A source file that calls into one of them must include its
// full definition.
class CreatingBonus;
}
namespace Engine::Entities {
class ArcherTower;
class Soldier;
class Statue;
}  // namespace Engine::Entities
namespace Engine::Manager {
class IEntityManager;
class ILevelManager;
class DefaultControlManager;
class DefaultGoldManager;
class DefaultLevelManager;
class DefaultPositionManager;
class TowerPositionManager;
class DefaultFactionManager;
class DefaultFightManager;
class DefaultMineManager;
class DefaultBoosterManager;
}  // namespace Engine::Manager
namespace Engine::Strategy::Provider {
class IProvider;
}
namespace Engine::Strategy::Skill {
class DefaultSkillManager;
}
namespace Host::Physics {
class PhysicsWorld;
}
namespace Ironvale::Manager {
class IPreloadManager;
}

namespace Ironvale::UI {

class CreateButton;
class CreatorConfig;
class IAdSoldiersOffer;
class IReinforcementOffer;

using Engine::Components::FactionType;
using Engine::Entities::BoosterType;
using Engine::Entities::EntityType;
using Engine::Manager::ControlCommand;
using Engine::Strategy::Level::LevelMode;

/// What the battle reports to its scene. Any may be empty except ChangeMusic.
struct SceneCallback {
    // Calling an empty std::function throws std::bad_function_call, so test each of these before
    // the call.
    std::function<void(int32_t)> GoldCallback;
    std::function<void()> GoldNotEnoughCallback;
    std::function<void(bool win)> OnLevelCompleted;
    std::function<void()> ShowDialogReinforcements;
    std::function<void(BoosterType, float)> BoosterProcess;
    // Both commands have the same type, so swapping ally and enemy compiles without a warning.
    // Since this callback is the one that must be set, the scene has to supply it even when it
    // plays no music.
    std::function<void(ControlCommand ally, ControlCommand enemy, bool hasBoss)> ChangeMusic;
    std::function<void()> AlarmFull;
    std::function<void()> DoDefense;
    std::function<void()> BlinkBlood;
};

/// The HUD's population counter as the battle uses it.
struct SoldierCountCallback {
    std::function<bool()> IsFull;
    std::function<void(int32_t)> SetCount;
};

/// The army coordinator's contract (slot order binding for the tutorial and online views).
class BaseLevelView : public Engine::Manager::ILevelView {
public:
    // The field is registered under a string key, so renaming the member alone leaves the key as
    // it was, while changing the string breaks templates that store a value under it.
    static void Reflect(Host::Fields<BaseLevelView>& f) { f.Field("maxSoldier", &BaseLevelView::maxSoldier); }

    virtual int32_t MaxSoldier() const { return maxSoldier; }
    // An empty position means that the caller names no place for the unit. It is not the same as
    // the zero vector, which is a real point in the level.
    virtual Engine::Entities::Entity* CreateNewEntity(EntityType entityType, FactionType factionType,
                                                      const std::string& classResult,
                                                      std::optional<Host::Vector3> position, bool isSpecial) = 0;
    virtual void ApplyBooster(BoosterType boosterType) = 0;
    virtual void Step(float delta) = 0;
    // The vector and both callback structs are passed by value, so the task does not rely on the
    // caller's own copies. The buttons and creatingBonus are raw pointers and must stay alive for
    // as long as they are used.
    virtual Host::Task<void> Initialize(int32_t level, LevelMode levelMode, std::vector<CreateButton*> createButtons,
                                        Engine::Components::CreatingBonus* creatingBonus, SceneCallback sceneCallback,
                                        SoldierCountCallback soldierCountCallback) = 0;
    virtual float GetLevelLength() const = 0;
    virtual bool CreateNewCreator(EntityType entityType, FactionType factionType, const std::string& classResult) = 0;
    virtual void CancelCreateNewCreator(EntityType entityType) = 0;
    // These three commands take no faction: they are for the player's army, and the Enemy versions
    // below are their counterparts. Code that handles both sides has to choose the method, not an
    // argument.
    virtual void Retreat() = 0;
    virtual void Defense() = 0;
    virtual void Attack() = 0;
    virtual bool CreateNewEnemyCreator(EntityType entityType) = 0;
    virtual void EnemyRetreat() = 0;
    virtual void EnemyDefense() = 0;
    virtual void EnemyAttack() = 0;

    // Default population cap, used when the template sets no other value.
    int32_t maxSoldier = 30;
};

/// The army coordinator of one battle: the component on the root of a level template. Builds the
/// battle world and its managers, keeps both armies' production queues, spawns every unit, counts
/// the player's population, carries out the commands and steps the battle in fixed steps. Owns the
/// hub and every manager; they go with it. Main thread only.
class LevelView : public BaseLevelView, public Engine::Manager::IArmyCoordinator {
public:
    // One sixtieth of a second, rounded to float. A frame of 0.05 s is worth about three steps,
    // and one of 0.04 s is worth two with roughly 0.0067 s left over.
    static constexpr float TimeStep = 0.016666668f;
    // Static functions do not override: this one hides the base's Reflect and takes a Fields
    // object of another type. The base's registration of maxSoldier is therefore not reached just
    // by calling this one.
    static void Reflect(Host::Fields<LevelView>& f);

    LevelView();
    // Defined out of line because the unique_ptr members point to types that are incomplete here.
    // Defaulting it in the header would fail to compile wherever those types are not fully
    // defined; the constructor has the same need, as it must be able to destroy members if it
    // throws.
    ~LevelView() override;

    // Slots 1..15.
    int32_t MaxSoldier() const override;
    Engine::Entities::Entity* CreateNewEntity(EntityType entityType, FactionType factionType,
                                              const std::string& classResult, std::optional<Host::Vector3> position,
                                              bool isSpecial) override;
    void ApplyBooster(BoosterType boosterType) override;
    void Step(float delta) override;
    Host::Task<void> Initialize(int32_t level, LevelMode levelMode, std::vector<CreateButton*> createButtons,
                                Engine::Components::CreatingBonus* creatingBonus, SceneCallback sceneCallback,
                                SoldierCountCallback soldierCountCallback) override;
    float GetLevelLength() const override;
    bool CreateNewCreator(EntityType entityType, FactionType factionType, const std::string& classResult) override;
    void CancelCreateNewCreator(EntityType entityType) override;
    void Retreat() override;
    void Defense() override;
    void Attack() override;
    bool CreateNewEnemyCreator(EntityType entityType) override;
    void EnemyRetreat() override;
    void EnemyDefense() override;
    void EnemyAttack() override;
    // Slots 16..21.
    virtual Host::Task<void> CreateStartMiner(LevelMode levelMode);
    virtual void SetStatueDefaultConfig(int32_t level);
    virtual void FillArcherTower(FactionType factionType);
    virtual Engine::Entities::Entity* CreateInstantNewEntity(EntityType entityType, FactionType factionType,
                                                             const std::string& classResult,
                                                             std::optional<Host::Vector3> position);
    virtual void ApplySkill(Engine::Entities::Entity* entity, bool isAlly, FactionType factionType);
    virtual Engine::Entities::Entity* CreateNewArcherTower(FactionType factionType);

    // Spawns.
    Engine::Entities::Entity* CreateNewEnemyEntity(EntityType entityType, std::optional<Host::Vector3> position);
    void CreateInstantNewEnemyWithDelay(EntityType entityType, float delay);
    void CreateNewSoldierWithDelay(EntityType entityType, FactionType factionType, const std::string& classResult,
                                   float delay);
    // Differs from the overload above only by the position placed before the delay. It is also the
    // one of the pair that an interface declares, so its signature cannot change alone.
    void CreateNewSoldierWithDelay(EntityType entityType, FactionType factionType, const std::string& classResult,
                                   Host::Vector3 position, float delay) override;
    Engine::Entities::Entity* CreateBoss(FactionType factionType, const std::string& classResult);
    // Takes no faction because population is counted for the player only; enemy units must not be
    // reported here.
    void UpdateSoldierCount(int32_t delta) override;

    // Towers.
    void ByPassTheBaseWhenRetreat(Engine::Entities::Entity* entity, FactionType factionType);
    void ActiveArcherTower(FactionType factionType);
    void DeactiveArcherTower(FactionType factionType);
    void TestSpawnArcherTower();

    // Targets of the level and booster callbacks.
    void GiveStatueHealth(FactionType factionType, float percent);
    void LevelCompleted(bool win);
    void BlinkBlood();
    void BoosterProcess(BoosterType boosterType, float value);
    void DoClickDefense();

    bool IsAttacked() const;
    Engine::Manager::ILevelManager* GetLevelManager() const;
    Engine::Entities::Statue* GetAllyStatue() const;
    Engine::Entities::Statue* GetEnemyStatue() const;
    const std::vector<int32_t>& GetActiveSoldiers() const;
    void CheckAtFront();
    void SetPosition();
    // The pointer is borrowed and is null until the manager has been built. It must not be deleted
    // or kept beyond the life of this view.
    Engine::Manager::IEntityManager* EntityManager() const { return entityManager_.get(); }

    /// Fills in what the template lacks (points, gold, the cap, the player's statue) with the shipped
    /// levels' values, one log line naming them; Initialize runs it first.
    void MendTemplate();

    // The in-battle offers.
    void InitAdsSoldierButton(IAdSoldiersOffer* adSoldiers);
    void OnCreateAdSoldiers(EntityType entityType, int32_t amount);
    void InitReforcementButton(IReinforcementOffer* reinforcement, IAdSoldiersOffer* adSoldiers);
    void CallReinforcements();
    void DisableEnemyAttack();
    void ApplyEmpireTalent() {}

    Host::Event<EntityType, FactionType> EventWillTraining;

    // State a scene and the tests read.
    int32_t SoldierCount = 0;
    bool Initialized() const { return initialized_; }
    bool HasBoss = false;
    int32_t Gold(FactionType side) const;
    void SetGold(FactionType side, int32_t gold);
    // Returns the live queue, not a copy. Copy it before looping if the loop body can start or
    // cancel training, since a change to the vector may invalidate the iterators.
    const std::vector<EntityType>& CreateQueue(FactionType side) const { return createQueue_[Index(side)]; }
    Engine::Components::Creating* Creator(FactionType side, EntityType type) const;
    int32_t TotalEntityInScene(EntityType type) const;
    /// The gold a unit of the type costs; -1 for a type without a record.
    int32_t CostOf(EntityType type) const;
    // The at() lookup throws std::out_of_range when the side has no entry, so the map needs a key
    // for each side before this is called, even if its list is empty. TowerCount has the same
    // precondition.
    size_t RetreatCount(FactionType side) const { return retreatSoldiers_.at(side).size(); }
    size_t TowerCount(FactionType side) const { return archerTowerList_.at(side).size(); }
    float AccumulatedTime() const { return accumulatedTime_; }
    /// Fixed steps run since the battle started.
    int64_t StepsRun() const { return stepsRun_; }
    /// Fixed steps a frame may catch up at most; the rest of a long frame is dropped.
    int32_t maxCatchUpSteps = 8;

    // Template-set.
    std::vector<int32_t> Golds{100, 100};
    Host::Ref<Engine::Entities::Statue> AllyStatue, EnemyStatue;
    Host::Ref<Host::Transform> centerPoint, basePoint, enemyBasePoint;
    Host::Ref<Host::Transform> providerPosition, enemyProviderPosition;
    Host::Ref<Host::Transform> defensePosition, enemyDefensePosition, towerPosition, enemyTowerPosition;
    Host::TemplateRef creatorTemplate{"Prefabs/Levels/Creator"};

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Enemy maps to 1 and every other value to 0, so the result always fits the two-element
    // arrays. A faction that is neither side would silently share the player's slot.
    static int Index(FactionType side) { return side == FactionType::Enemy ? 1 : 0; }
    // The second value may be absent, so test it before reading; dereferencing an empty optional
    // is undefined behaviour.
    std::pair<float, std::optional<float>> GetTrainingTime(EntityType type, FactionType side) const;
    // The two flags at the end are adjacent bools, so a call with them swapped still compiles.
    // Check their order at each call.
    void CreateDoneCallback(FactionType side, EntityType type, const std::string& classResult, bool destroyCreator,
                            bool cancel);
    void DestroyCreator(FactionType side, EntityType type);
    void AddTotalEntityOnScene(EntityType type, int32_t count);
    void RaiseChangeMusic();
    // Returns a reference, so there is no null to test for a type without a record, whereas CostOf
    // reports that case with -1.
    const Engine::Strategy::Provider::IEntityCreator& RecordOf(EntityType type) const;
    Engine::Strategy::Provider::IProvider& ProviderOf(FactionType side, EntityType type) const;
    void SetEmpireFlags(Engine::Entities::Entity* e, FactionType side) const;
    Host::Routine FrontCheck();
    Engine::Manager::IPositionManager* PositionOf(FactionType side) const;

    // The battle world, owned.
    std::unique_ptr<Host::Physics::PhysicsWorld> physics_;
    // Held through its interface, so deletion goes through IEntityManager, which needs a virtual
    // destructor for the concrete manager to be destroyed properly.
    std::unique_ptr<Engine::Manager::IEntityManager> entityManager_;
    std::unique_ptr<Engine::Manager::DefaultControlManager> controlManager_, enemyControlManager_;
    std::unique_ptr<Engine::Manager::DefaultGoldManager> goldManager_;
    std::unique_ptr<Engine::Manager::DefaultLevelManager> levelManager_;
    std::unique_ptr<Engine::Manager::DefaultPositionManager> positionManager_, enemyPositionManager_;
    std::unique_ptr<Engine::Manager::TowerPositionManager> towerPositionManager_, enemyTowerPositionManager_;
    std::unique_ptr<Engine::Manager::DefaultFactionManager> allyManager_, enemyManager_;
    std::unique_ptr<Engine::Manager::DefaultFightManager> prepairManager_, fightManager_;
    std::unique_ptr<Engine::Strategy::Skill::DefaultSkillManager> skillManager_;
    std::unique_ptr<Engine::Manager::DefaultMineManager> mineManager_;
    std::unique_ptr<Engine::Manager::DefaultBoosterManager> boosterManager_;

    using Providers = std::map<EntityType, std::shared_ptr<Engine::Strategy::Provider::IProvider>>;
    Providers providers_, providersEnemy_;
    std::map<EntityType, Host::Ref<Host::Component>> createButtons_;
    // Typed raw pointers that own nothing. Unlike an owning pointer, an entry here cannot keep its
    // button alive or tell whether it still exists.
    std::map<EntityType, CreateButton*> createButtonPtrs_;
    Host::Ref<Host::Object> creatingBonus_;
    // The map allows one creator per unit type on each side, while the queue below is a vector and
    // can hold the same type several times. The two sizes therefore need not match.
    std::map<EntityType, Host::Ref<Engine::Components::Creating>> creators_[2];
    SceneCallback sceneCallback_;
    SoldierCountCallback soldierCountCallback_;
    std::vector<EntityType> createQueue_[2];
    std::map<FactionType, std::vector<Host::Ref<Engine::Entities::Entity>>> retreatSoldiers_;
    std::map<FactionType, std::vector<Host::Ref<Engine::Entities::Entity>>> archerTowerList_;
    // Keyed by type alone, so a total cannot be split by side afterwards.
    std::map<EntityType, int32_t> totalEntityInScene_;
    std::shared_ptr<const CreatorConfig> creatorConfig_;
    std::shared_ptr<Manager::IPreloadManager> preloadManager_;
    float accumulatedTime_ = 0;
    int64_t stepsRun_ = 0;
    bool initialized_ = false;
    bool completed_ = false;
    bool bloodBlinkAble_ = true;
    // The next unit made was counted into the population by its caller.
    bool countNext_ = false;
    // Both offer pointers are null at first and are not owned. Test them before use, and keep the
    // offer objects alive while the view may still reach them.
    IAdSoldiersOffer* adSoldiersButton_ = nullptr;
    IReinforcementOffer* reforcementButton_ = nullptr;
    int32_t level_ = 1;
};

}  // namespace Ironvale::UI
