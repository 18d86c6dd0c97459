#pragma once

// Shared pieces of the battle tests: a headless runtime, entity builders and simple doubles.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/activity/Activities.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/HasBehavior.h"
#include "engine/components/KillTrigger.h"
#include "engine/components/PointComponent.h"
#include "engine/components/Updater.h"
#include "engine/entities/EnemyControl.h"
#include "engine/entities/Markers.h"
#include "engine/entities/Miner.h"
#include "engine/entities/RangedUnits.h"
#include "engine/entities/Soldier.h"
#include "engine/entities/Statue.h"
#include "engine/manager/DefaultEntityManager.h"
#include "engine/manager/IFightManager.h"
#include "engine/manager/ILevelManager.h"
#include "engine/manager/IRecord.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/physics/PhysicsWorld.h"

namespace BattleTest {

using namespace Engine;
using Components::FactionType;
using Entities::EntityType;

/// A unit class two levels below Entity (Soldier, TestUnit).
class TestUnit : public Entities::Soldier {
    ENGINE_ENTITY(TestUnit, Soldier)
};

/// A behaviour component that records its ticks instead of running a tree.
class CountingBehavior : public Components::HasBehavior {
public:
    std::function<void()> onTick;
    int ticks = 0;

protected:
    void TickTree() override {
        ++ticks;
        if (onTick) onTick();
    }
};

/// A kill trigger that runs a callback.
class CallbackTrigger : public Components::KillTrigger {
public:
    std::function<void()> onTrigger;
    void Trigger() override {
        if (onTrigger) onTrigger();
    }
};

/// A level manager that only records the bookkeeping call and the removals.
class RecordingLevelManager : public Manager::ILevelManager {
public:
    std::function<void()> onUpdate;
    std::vector<EntityType> removed;

    int32_t CurrentLevel() const override { return 1; }
    const Strategy::Level::EnemyStrategy& GetEnemyStrategy(int32_t) const override { return plan_; }
    Manager::MatchPoint GetMatchPoint() const override { return {}; }
    void SetEnemyPopulation() override {}
    int32_t GetEnemyCurrentPopulation() const override { return 0; }
    bool GetEnemyPosition() const override { return false; }
    bool GetFormation() const override { return false; }
    void SetFormation(bool) override {}
    void SetEnemyPosition(bool) override {}
    bool GetAttackState() const override { return false; }
    void SetAttackState(bool) override {}
    Manager::PopulationCount GetPopulationCount() const override { return {}; }
    float GetStatuePercentHealth(FactionType) const override { return 0; }
    void UpdateProcess() override {
        if (onUpdate) onUpdate();
    }
    bool IsFullOfSoldier() override { return false; }
    bool CreateNewEnemy(EntityType) override { return false; }
    Entities::Entity* CreateInstantNewSoldier(EntityType, FactionType, const std::string&, std::optional<Host::Vector3>,
                                              bool) override {
        return nullptr;
    }
    Entities::Entity* CreateInstantNewSoldier(EntityType, FactionType, const std::string&, bool,
                                              std::optional<Host::Vector3>, bool) override {
        return nullptr;
    }
    void ShowReinforcementsDialog() override {}
    void CreateReinforcement(EntityType, float) override {}
    void CreateEnemyDefenseMode(EntityType, float) override {}
    void RemoveEnemy(EntityType type) override { removed.push_back(type); }
    void EnemyRetreat() override {}
    void EnemyDefense() override {}
    void EnemyAttack() override {}
    Entities::Entity* CreateBoss(FactionType, const std::string&) override { return nullptr; }
    void GiveStatueHealth(FactionType, float) override {}
    void LevelCompleted(bool) override {}
    void BlinkBlood() override {}

private:
    Strategy::Level::EnemyStrategy plan_;
};

/// A fight manager that only records that it ran.
class RecordingFightManager : public Manager::IFightManager {
public:
    std::function<void()> onProcess;
    void AddNewMatch(Components::DamageReceiver*, Components::DamageDealer*) override {}
    void RemoveMatch(Components::DamageReceiver*, Components::DamageDealer*) override {}
    int GetNumOfDealer(Components::DamageReceiver*) const override { return 0; }
    void ProcessFighting() override {
        if (onProcess) onProcess();
    }
};

/// The player record's flags as a test sets them: no empire on either side and no trial until set.
struct RecordFlags : Manager::IRecord {
    bool roman = false, viking = false, japan = false, egypt = false, mongolia = false;
    bool enemyRoman = false, enemyViking = false, enemyJapan = false, enemyEgypt = false, enemyMongolia = false;
    bool trial = false;

    /// Sets the player's empire from its id ("roman", "viking", "japan", "egypt", "mongolia"; else none).
    void SetPlayerEmpire(std::string_view id) {
        roman = id == "roman";
        viking = id == "viking";
        japan = id == "japan";
        egypt = id == "egypt";
        mongolia = id == "mongolia";
    }

    /// Sets the enemy's empire the same way.
    void SetEnemyEmpire(std::string_view id) {
        enemyRoman = id == "roman";
        enemyViking = id == "viking";
        enemyJapan = id == "japan";
        enemyEgypt = id == "egypt";
        enemyMongolia = id == "mongolia";
    }

    bool IsRoman() const override { return roman; }
    bool IsViking() const override { return viking; }
    bool IsJapan() const override { return japan; }
    bool IsEgypt() const override { return egypt; }
    bool IsMongolia() const override { return mongolia; }
    bool IsEnemyRoman() const override { return enemyRoman; }
    bool IsEnemyViking() const override { return enemyViking; }
    bool IsEnemyJapan() const override { return enemyJapan; }
    bool IsEnemyEgypt() const override { return enemyEgypt; }
    bool IsEnemyMongolia() const override { return enemyMongolia; }
    bool IsTrial() const override { return trial; }
};

/// Record flags installed as the current record while alive.
struct InstalledRecord : RecordFlags {
    InstalledRecord() { SetCurrent(this); }
    ~InstalledRecord() override { SetCurrent(nullptr); }
    InstalledRecord(const InstalledRecord&) = delete;
    InstalledRecord& operator=(const InstalledRecord&) = delete;
};

/// A headless runtime and a hub with the battle's four activities in the battle's order.
class World {
public:
    World() {
        physics = std::make_unique<Host::Physics::PhysicsWorld>();
        view = Host::GameObject::Create("Level");
        center = Host::GameObject::Create("Center", view->transform())->transform();
        left = Host::GameObject::Create("Left", view->transform())->transform();
        right = Host::GameObject::Create("Right", view->transform())->transform();
        hub = std::make_unique<Manager::DefaultEntityManager>(view, physics.get(), Manager::TowerCallback{},
                                                              center, left, right, true);
        hub->AddActivity(std::make_unique<Activity::DestructionActivity>(hub.get()));
        hub->AddActivity(std::make_unique<Activity::UpdateActivity>(hub.get()));
        hub->AddActivity(std::make_unique<Activity::BehaviorActivity>(hub.get(), 0.016666668f));
        hub->AddActivity(std::make_unique<Activity::FightingActivity>(hub.get()));
    }
    ~World() {
        hub.reset();
        physics.reset();
    }

    /// An object carrying entity class E with a side, an updater and a point component.
    template <typename E = TestUnit>
    E* Make(FactionType side = FactionType::Ally, EntityType type = EntityType::Sword,
            const std::string& name = "Unit") {
        auto* go = Host::GameObject::Create(name);
        auto* e = go->AddComponent<E>();
        e->SetType(type);
        go->AddComponent<Components::FactionComponent>()->SetFaction(side);
        go->AddComponent<Components::Updater>();
        go->AddComponent<Components::PointComponent>();
        return e;
    }

    /// Runs one frame of the runtime (the end-of-frame destruction pass frees destroyed objects).
    void Frame() { driver.Step(1.0f / 60.0f); }

    Host::HeadlessDriver driver{1.0f / 60.0f};
    std::unique_ptr<Host::Physics::PhysicsWorld> physics;
    Host::GameObject* view = nullptr;
    Host::Transform* center = nullptr;
    Host::Transform* left = nullptr;
    Host::Transform* right = nullptr;
    std::unique_ptr<Manager::DefaultEntityManager> hub;
};

}  // namespace BattleTest
