#pragma once

// A battle field for the tests of miners, statues, towers and projectiles: the hub with the four
// collision rules in the battle's order, both sides' managers, bases and rear areas, mines, and a
// stand-in army coordinator on the view. Units come from the shipped templates through the unit
// factory, as the battle view makes them; each tick is one fixed step and one frame.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/BalanceTestKit.h"
#include "engine/MechanicsTestKit.h"
#include "engine/collision/Listeners.h"
#include "engine/entities/Miner.h"
#include "engine/manager/DefaultControlManager.h"
#include "engine/manager/DefaultFactionManager.h"
#include "engine/manager/DefaultFightManager.h"
#include "engine/manager/DefaultGoldManager.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/manager/DefaultMineManager.h"
#include "engine/manager/IArmyCoordinator.h"
#include "engine/manager/IPreloadManager.h"
#include "engine/strategy/provider/EntityProvider.h"
#include "host/scene/Template.h"

namespace FieldTest {

using namespace MechanicsTest;
using Engine::Manager::DefaultControlManager;

constexpr float kStep = 0.016666668f;

/// Stands in for the level view: records what battle objects ask of it and makes units through
/// `make` when set.
class TestArmy : public Host::Component, public Engine::Manager::IArmyCoordinator {
public:
    struct Request {
        EntityType type;
        FactionType side;
        std::string classResult;
        std::optional<Host::Vector3> position;
        bool isSpecial = false;
        std::optional<float> delay;  // set for the delayed spawns
    };
    std::vector<Request> requests;
    int population = 0;
    std::function<Entities::Entity*(EntityType, FactionType, std::optional<Host::Vector3>)> make;

    void UpdateSoldierCount(int32_t delta) override { population += delta; }
    Entities::Entity* CreateNewEntity(EntityType type, FactionType side, const std::string& classResult,
                                      std::optional<Host::Vector3> position, bool isSpecial) override {
        requests.push_back({type, side, classResult, position, isSpecial, std::nullopt});
        return make ? make(type, side, position) : nullptr;
    }
    void CreateNewSoldierWithDelay(EntityType type, FactionType side, const std::string& classResult,
                                   Host::Vector3 position, float delay) override {
        requests.push_back({type, side, classResult, position, false, delay});
        if (make) make(type, side, position);
    }
    int Count(EntityType type) const {
        int n = 0;
        for (const auto& r : requests) n += r.type == type;
        return n;
    }
};

/// Shell services that also hold the carry-over bonus troops and record the booster events.
struct BonusServices : FakeServices {
    int32_t swordsmen = 0, healers = 0, giants = 0;
    std::vector<std::string> boosterEvents;  // "category/name/result/value"
    int32_t BonusSwordman() const override { return swordsmen; }
    void SetBonusSwordman(int32_t v) override { swordsmen = v; }
    int32_t BonusHealer() const override { return healers; }
    void SetBonusHealer(int32_t v) override { healers = v; }
    int32_t BonusGiant() const override { return giants; }
    void SetBonusGiant(int32_t v) override { giants = v; }
    void TrackEventBooster(const std::string& category, const std::string& name, const std::string& result,
                           int32_t value) override {
        boosterEvents.push_back(category + "/" + name + "/" + result + "/" + std::to_string(value));
    }
};

/// The field: the player's base at x = -17 (rear area at -22), the enemy's at 17 (rear area at 22),
/// the centre at 0. Gold income is added to the gold manager's totals by its own saturating add.
class Field {
public:
    Field() {
        using namespace Engine::Collision;
        w.hub->AddListener(std::make_unique<MiningListener>());
        w.hub->AddListener(std::make_unique<SoldierListener>());
        w.hub->AddListener(std::make_unique<DamageListener>());
        w.hub->AddListener(std::make_unique<TowerListener>());
        w.left->SetLocalPosition({-17, 0, 0});
        w.right->SetLocalPosition({17, 0, 0});
        gold = std::make_unique<Engine::Manager::DefaultGoldManager>(
            [this](FactionType side, int32_t amount) {
                incomes.push_back({side, amount});
                gold->AddGolds(side, amount);
            },
            std::array<int32_t, 2>{0, 0});
        Engine::Manager::LevelCallback callbacks;
        callbacks.LevelCompleted = [this](bool win) { completed.push_back(win); };
        level = std::make_unique<Engine::Manager::DefaultLevelManager>(w.hub.get(), preload, callbacks, 1);
        allies = std::make_unique<Engine::Manager::DefaultFactionManager>(w.hub.get(), FactionType::Ally);
        enemies = std::make_unique<Engine::Manager::DefaultFactionManager>(w.hub.get(), FactionType::Enemy);
        auto* hub = w.hub.get();
        hub->SetControlManager(&allyControl);
        hub->SetEnemyControlManager(&enemyControl);
        hub->SetGoldManager(gold.get());
        hub->SetLevelManager(level.get());
        hub->SetAllyManager(allies.get());
        hub->SetEnemyManager(enemies.get());
        hub->SetFightManager(&fights);
        hub->SetPrepairManager(&prepairs);
        previousPreload_ = Engine::Manager::IPreloadManager::Current();
        Engine::Manager::IPreloadManager::SetCurrent(&preload);
        army = w.view->AddComponent<TestArmy>();
        for (FactionType side : {FactionType::Ally, FactionType::Enemy}) {
            float s = side == FactionType::Ally ? -1.0f : 1.0f;
            Place("Prefabs/Entities/Test/Base", side, {17 * s, 0, 0});
            Place("Prefabs/Entities/Test/RearArea", side, {22 * s, 0, 0});
        }
    }
    ~Field() {
        auto* hub = w.hub.get();
        hub->SetControlManager(nullptr);
        hub->SetEnemyControlManager(nullptr);
        hub->SetGoldManager(nullptr);
        hub->SetLevelManager(nullptr);
        hub->SetAllyManager(nullptr);
        hub->SetEnemyManager(nullptr);
        hub->SetFightManager(nullptr);
        hub->SetPrepairManager(nullptr);
        hub->SetMineManager(nullptr);
        Engine::Manager::IPreloadManager::SetCurrent(previousPreload_);
    }

    /// An object of a template under the view at a local position, registered.
    Entities::Entity* Place(const std::string& path, FactionType side, Host::Vector3 local) {
        Host::GameObject* go =
            Host::Instantiate(*Host::Resources::LoadTemplateOrThrow(path), w.view->transform());
        auto* e = go->GetComponent<Entities::Entity>();
        if (auto* f = go->GetComponent<Components::FactionComponent>()) f->SetFaction(side);
        go->transform()->SetLocalPosition(local);
        w.hub->AddEntity(e);
        return e;
    }

    /// A unit made by the unit factory from `path` (no balance record: the template's values),
    /// placed under the view and registered.
    /// `before` runs on it before it is registered (where the battle view sets its values).
    template <typename E = Entities::Entity>
    E* Unit(EntityType type, const std::string& path, FactionType side, Host::Vector3 local,
            const std::function<void(Entities::Entity*)>& before = {}) {
        Engine::Strategy::Provider::EntityProvider provider(type, path);
        Entities::Entity* e = provider.CreateInstance(w.hub.get(), side, nullptr);
        if (!e) return nullptr;
        e->transform()->SetParent(w.view->transform(), false);
        e->transform()->SetLocalPosition(local);
        if (before) before(e);
        w.hub->AddEntity(e);
        return dynamic_cast<E*>(e);
    }

    /// A mine from the shipped template; OpenMines makes the mine manager once all are placed.
    Entities::Mine* AddMine(Host::Vector3 local, int32_t maxGold, bool fromAlly, int32_t maxMiner = 3) {
        auto* mine =
            static_cast<Entities::Mine*>(Place("Prefabs/Entities/Mine", FactionType::Unknown, local));
        mine->IsFromAlly = fromAlly;
        mine->SetMaxGold(maxGold);
        mine->SetMaxMiner(maxMiner);
        return mine;
    }
    void OpenMines() {
        mines = std::make_unique<Engine::Manager::DefaultMineManager>(w.hub.get());
        w.hub->SetMineManager(mines.get());
    }

    /// One fixed step of the battle, then one frame of the engine (clips, tweens, destruction).
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) {
            w.hub->Step(kStep);
            w.Frame();
        }
    }
    /// Ticks until `done` holds (true) or `limit` ticks have passed (false).
    bool TickUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }

    int32_t Gold(FactionType side) { return gold->Golds()[side == FactionType::Ally ? 0 : 1]; }

    World w;
    BalanceTest::FakePreload preload;
    DefaultControlManager allyControl, enemyControl;
    std::unique_ptr<Engine::Manager::DefaultGoldManager> gold;
    std::vector<std::pair<FactionType, int32_t>> incomes;
    std::unique_ptr<Engine::Manager::DefaultLevelManager> level;
    std::vector<bool> completed;
    std::unique_ptr<Engine::Manager::DefaultFactionManager> allies, enemies;
    Engine::Manager::DefaultFightManager fights{Components::SoldierState::Fight};
    Engine::Manager::DefaultFightManager prepairs{Components::SoldierState::Prepair};
    std::unique_ptr<Engine::Manager::DefaultMineManager> mines;
    TestArmy* army = nullptr;

private:
    const Engine::Manager::IPreloadManager* previousPreload_ = nullptr;
};

}  // namespace FieldTest
