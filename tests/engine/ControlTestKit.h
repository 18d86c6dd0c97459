#pragma once

// Pieces of the battle-control tests: a level manager whose match state the test sets and which
// records every request, shell services with configuration texts, and an installed wall clock.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/BattleTestKit.h"
#include "engine/MechanicsTestKit.h"
#include "engine/entities/EnemyControl.h"
#include "engine/manager/DefaultControlManager.h"
#include "host/core/Clock.h"

namespace ControlTest {

using namespace BattleTest;
using Engine::Manager::ControlCommand;
using MechanicsTest::ScriptedRandom;

/// A level manager whose answers the test sets; it records every request. Like the battle's,
/// it tells the first enemy controller of each enemy unit it accepted (when `control` is set) and
/// turns the enemy commands into the enemy side's command (when `enemyCommand` is set).
class ScriptedLevel : public Engine::Manager::ILevelManager {
public:
    struct Delayed {
        EntityType type;
        float delay;
        bool operator==(const Delayed&) const = default;
    };
    struct Instant {
        EntityType type;
        FactionType side;
        std::string classResult;
        std::optional<Host::Vector3> position;
        bool limited;
    };

    // Answers.
    int32_t level = 1;
    Engine::Strategy::Level::EnemyStrategy plan;
    Engine::Manager::MatchPoint points;
    int32_t snapshot = 0;
    Engine::Manager::PopulationCount population;
    bool enemyArea = false;
    float enemyStatue = 1;
    /// Whether an enemy training order is paid for; all are by default.
    std::function<bool(EntityType)> accept = [](EntityType) { return true; };
    /// The unit an instant request makes (none by default).
    std::function<Entities::Entity*(const Instant&)> makeInstant;
    Engine::Entities::EnemyControl* control = nullptr;
    Engine::Manager::IControlManager* enemyCommand = nullptr;

    // Requests.
    std::vector<EntityType> orders;  // every CreateNewEnemy, accepted or not
    std::vector<EntityType> accepted;
    std::vector<Delayed> reinforcements, defenseUnits;
    std::vector<Instant> instants;
    std::vector<std::pair<FactionType, float>> statueHealth;
    std::vector<bool> completed;
    std::vector<ControlCommand> commands;
    int dialogs = 0;

    int32_t CurrentLevel() const override { return level; }
    const Engine::Strategy::Level::EnemyStrategy& GetEnemyStrategy(int32_t) const override { return plan; }
    Engine::Manager::MatchPoint GetMatchPoint() const override { return points; }
    void SetEnemyPopulation() override { snapshot = population.EnemyCount; }
    int32_t GetEnemyCurrentPopulation() const override { return snapshot; }
    bool GetEnemyPosition() const override { return enemyArea; }
    bool GetFormation() const override { return false; }
    void SetFormation(bool) override {}
    void SetEnemyPosition(bool flag) override { enemyArea = flag; }
    bool GetAttackState() const override { return false; }
    void SetAttackState(bool) override {}
    Engine::Manager::PopulationCount GetPopulationCount() const override { return population; }
    float GetStatuePercentHealth(FactionType side) const override { return side == FactionType::Enemy ? enemyStatue : 1; }
    void UpdateProcess() override {}
    bool IsFullOfSoldier() override { return false; }
    bool CreateNewEnemy(EntityType type) override {
        orders.push_back(type);
        if (!accept(type)) return false;
        accepted.push_back(type);
        if (control) control->AddSoldier(type);
        return true;
    }
    Entities::Entity* CreateInstantNewSoldier(EntityType type, FactionType side, const std::string& classResult,
                                              std::optional<Host::Vector3> position, bool limited) override {
        instants.push_back({type, side, classResult, position, limited});
        return makeInstant ? makeInstant(instants.back()) : nullptr;
    }
    Entities::Entity* CreateInstantNewSoldier(EntityType type, FactionType side, const std::string& classResult, bool,
                                              std::optional<Host::Vector3> position, bool limited) override {
        return CreateInstantNewSoldier(type, side, classResult, position, limited);
    }
    void ShowReinforcementsDialog() override { ++dialogs; }
    void CreateReinforcement(EntityType type, float delay) override { reinforcements.push_back({type, delay}); }
    void CreateEnemyDefenseMode(EntityType type, float delay) override {
        defenseUnits.push_back({type, delay});
        if (control) control->AddSoldier(type);
    }
    void RemoveEnemy(EntityType type) override {
        if (control) control->RemoveSoldier(type);
    }
    void EnemyRetreat() override { Command(ControlCommand::Retreat); }
    void EnemyDefense() override { Command(ControlCommand::Defense); }
    void EnemyAttack() override { Command(ControlCommand::Attack); }
    Entities::Entity* CreateBoss(FactionType, const std::string&) override { return nullptr; }
    void GiveStatueHealth(FactionType side, float amount) override { statueHealth.emplace_back(side, amount); }
    void LevelCompleted(bool win) override { completed.push_back(win); }
    void BlinkBlood() override {}

    /// The orders of `type` among the accepted ones.
    int Accepted(EntityType type) const {
        int n = 0;
        for (EntityType t : accepted) n += t == type;
        return n;
    }

private:
    void Command(ControlCommand command) {
        commands.push_back(command);
        if (enemyCommand) enemyCommand->SetCommand(command);
    }
};

/// Shell services that also hand out configuration texts by key; installed while alive.
class ConfigServices : public MechanicsTest::FakeServices {
public:
    std::map<std::string, std::string, std::less<>> texts;
    std::string GetConfigString(std::string_view key) const override {
        auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
};

/// A wall clock the test moves; installed while alive.
class ClockScope {
public:
    ClockScope() : clock_(std::make_shared<Host::FakeWallClock>(Host::WallClock::TimePoint(std::chrono::hours(24 * 365 * 50)))) {
        previous_ = Host::WallClock::SetCurrent(clock_);
    }
    ~ClockScope() { Host::WallClock::SetCurrent(previous_); }
    void Advance(std::chrono::seconds s) { clock_->SetUtcNow(clock_->UtcNow() + s); }

private:
    std::shared_ptr<Host::FakeWallClock> clock_;
    std::shared_ptr<const Host::WallClock> previous_;
};

/// A battle world with both sides' control managers and a scripted level manager installed.
struct ControlWorld {
    ControlWorld() {
        world.hub->SetLevelManager(&level);
        world.hub->SetControlManager(&ally);
        world.hub->SetEnemyControlManager(&enemy);
        level.enemyCommand = &enemy;
    }

    /// An object built in code with an Updater first and then entity class E.
    template <typename E>
    E* Make(const std::string& name) {
        auto* go = Host::GameObject::Create(name);
        go->AddComponent<Components::Updater>();
        return go->AddComponent<E>();
    }

    /// `n` fixed steps of the battle.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.hub->Step(kStep);
    }

    static constexpr float kStep = 0.016666668f;

    World world;
    ScriptedLevel level;
    Engine::Manager::DefaultControlManager ally, enemy;
};

/// A plan with the given army and reinforcements (and a defence level's attacks).
inline Engine::Strategy::Level::EnemyStrategy Plan(std::vector<int32_t> soldiers,
                                                   std::vector<int32_t> reinforcements = {}, int32_t attackTime = 0,
                                                   float attackDelay = 0) {
    return Engine::Strategy::Level::EnemyStrategy(1, "dual", std::move(soldiers), {}, std::move(reinforcements),
                                                  attackTime, attackDelay);
}

/// Seconds summed step by step in single precision, as the battle sums them.
inline float StepTime(int steps) {
    float t = 0;
    for (int i = 0; i < steps; ++i) t += ControlWorld::kStep;
    return t;
}

}  // namespace ControlTest
