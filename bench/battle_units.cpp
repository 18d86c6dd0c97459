// Two armies of real units, made by the factory from the shipped templates (swordsmen, spearmen,
// giants, bosses, minions and the mercenaries of every empire), locked in a fight: every unit has
// an enemy within reach, strikes with its clips and takes blows, none dies during the measurement.
// Each measurement builds its battle, lets it engage for three seconds, then times kSteps frames.
//
//   BM_UnitsStep/N    the hub's fixed step alone (bookkeeping, physics with the contact reports,
//                     fight pairs, the units' behaviour trees, their weapons and movement)
//   BM_UnitsFrame/N   the rest of each frame: skeletons posed by their clips (whose "hit" events
//                     deal the blows), tweens (clip ends, delayed calls), the destruction pass
//   BM_BareBox2D/N    Box2D alone with the same bodies, shapes, velocities and layer filter
//
// Counters: "fighting" (units in the Fight state at the end), "contacts" (Box2D contacts),
// "allocs/step" (global operator new calls per measured step or frame). Prints the ratios at the end.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/activity/Activities.h"
#include "engine/collision/Listeners.h"
#include "engine/components/Health.h"
#include "engine/components/Soldiering.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/DefaultControlManager.h"
#include "engine/manager/DefaultEntityManager.h"
#include "engine/manager/DefaultFactionManager.h"
#include "engine/manager/DefaultFightManager.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/manager/IPreloadManager.h"
#include "engine/strategy/provider/EntityProvider.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Runtime.h"
#include "host/physics/Collider2D.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody2D.h"

#include "bench/BattleBench.h"

namespace {

using namespace Engine;
using BattleBench::Allocations;
using BattleBench::CountingListener;
using BattleBench::LayerFilter;
using BattleBench::NoPlans;
using Components::FactionType;
using Entities::EntityType;

constexpr float kStep = 0.016666668f;
constexpr int kSteps = 300;            // five seconds of battle per measurement
constexpr int kEngageSteps = 180;      // three seconds to walk up and engage first

// The close-combat kinds and the armies they come from.
const std::pair<const char*, EntityType> kKinds[] = {
    {"Sword", EntityType::Sword},       {"Spear", EntityType::Spear},
    {"Sword", EntityType::Sword},       {"Spear", EntityType::Spear},
    {"Giant", EntityType::Giant},       {"Minion", EntityType::Minion},
    {"SpearLegend", EntityType::SpearLegend}, {"Boss", EntityType::Boss},
    {"Minotaur", EntityType::Minotaur}, {"Troll", EntityType::Troll},
    {"Werewolf", EntityType::Werewolf}, {"Sword", EntityType::Sword},
};
const char* const kFolders[] = {"", "Rome/", "Viking/", "Japan/", "Egypt/", "Mongolia/"};

struct Battle {
    explicit Battle(int n) : driver(kStep) {
        Host::Log::SetConsoleEnabled(false);
        physics = std::make_unique<Host::Physics::PhysicsWorld>();
        view = Host::GameObject::Create("Level");
        left = Host::GameObject::Create("Left", view->transform())->transform();
        right = Host::GameObject::Create("Right", view->transform())->transform();
        left->SetLocalPosition({-1000, 0, 0});
        right->SetLocalPosition({1000, 0, 0});
        hub = std::make_unique<Manager::DefaultEntityManager>(view, physics.get(), Manager::TowerCallback{},
                                                              view->transform(), left, right, true);
        Manager::IPreloadManager::SetCurrent(&plans);
        level = std::make_unique<Manager::DefaultLevelManager>(hub.get(), plans, Manager::LevelCallback{}, 1);
        allies = std::make_unique<Manager::DefaultFactionManager>(hub.get(), FactionType::Ally);
        enemies = std::make_unique<Manager::DefaultFactionManager>(hub.get(), FactionType::Enemy);
        prepare = std::make_unique<Manager::DefaultFightManager>(Components::SoldierState::Prepair);
        fight = std::make_unique<Manager::DefaultFightManager>(Components::SoldierState::Fight);
        control.SetCommand(Manager::ControlCommand::Attack);
        enemyControl.SetCommand(Manager::ControlCommand::Attack);
        hub->SetLevelManager(level.get());
        hub->SetAllyManager(allies.get());
        hub->SetEnemyManager(enemies.get());
        hub->SetPrepairManager(prepare.get());
        hub->SetFightManager(fight.get());
        hub->SetControlManager(&control);
        hub->SetEnemyControlManager(&enemyControl);
        hub->AddActivity(std::make_unique<Activity::DestructionActivity>(hub.get()));
        hub->AddActivity(std::make_unique<Activity::UpdateActivity>(hub.get()));
        hub->AddActivity(std::make_unique<Activity::BehaviorActivity>(hub.get(), kStep));
        hub->AddActivity(std::make_unique<Activity::FightingActivity>(hub.get()));
        hub->AddListener(std::make_unique<Collision::MiningListener>());
        hub->AddListener(std::make_unique<Collision::SoldierListener>());
        hub->AddListener(std::make_unique<Collision::DamageListener>());
        hub->AddListener(std::make_unique<Collision::TowerListener>());
        // A long front where the armies are mixed: along each of four rows the sides alternate,
        // so every unit has enemies beside it within reach and the whole army fights at once.
        Host::Random random(42);
        const int rows = 4;
        int perRow = (n + rows - 1) / rows;
        for (int i = 0; i < n; ++i) {
            int row = i % rows, column = i / rows;
            float x = (static_cast<float>(column) - perRow * 0.5f) * 0.75f + random.Range(-0.05f, 0.05f);
            float y = static_cast<float>(row) * 1.1f;
            bool ally = (column + row) % 2 == 0;
            Spawn(i, ally ? FactionType::Ally : FactionType::Enemy, x, y);
        }
        for (int i = 0; i < kEngageSteps; ++i) Frame();
    }
    ~Battle() {
        hub.reset();
        physics.reset();
        Manager::IPreloadManager::SetCurrent(nullptr);
    }

    void Spawn(int i, FactionType side, float x, float y) {
        const auto& [kind, type] = kKinds[i % std::size(kKinds)];
        bool shared = type == EntityType::Minotaur || type == EntityType::Troll || type == EntityType::Werewolf;
        std::string path = std::string("Prefabs/Entities/") + (shared ? "" : kFolders[(i / 3) % std::size(kFolders)]) + kind;
        auto& provider = providers[path];
        if (!provider) provider = std::make_unique<Strategy::Provider::EntityProvider>(type, path);
        Entities::Entity* e = provider->CreateInstance(hub.get(), side, nullptr);
        if (!e) return;
        // Nobody dies while measured: the fight goes on at the same size.
        e->GetComponent<Components::Health>()->SetMaxHealth(1e9f);
        e->transform()->SetParent(view->transform(), false);
        e->transform()->SetLocalPosition({x, y, y});
        hub->AddEntity(e);
        units.push_back(static_cast<Entities::Soldier*>(e));
    }

    void Frame() {
        hub->Step(kStep);
        driver.Step(kStep);
    }

    int Fighting() const {
        int n = 0;
        for (auto* u : units) n += u->soldiering()->State() == Components::SoldierState::Fight;
        return n;
    }

    Host::HeadlessDriver driver;
    NoPlans plans;
    std::unique_ptr<Host::Physics::PhysicsWorld> physics;
    Host::GameObject* view = nullptr;
    Host::Transform* left = nullptr;
    Host::Transform* right = nullptr;
    std::unique_ptr<Manager::DefaultEntityManager> hub;
    std::unique_ptr<Manager::DefaultLevelManager> level;
    std::unique_ptr<Manager::DefaultFactionManager> allies, enemies;
    std::unique_ptr<Manager::DefaultFightManager> prepare, fight;
    Manager::DefaultControlManager control, enemyControl;
    std::map<std::string, std::unique_ptr<Strategy::Provider::EntityProvider>> providers;
    std::vector<Entities::Soldier*> units;
};

void Report(benchmark::State& state, Battle& battle, long long allocations) {
    state.counters["units"] = static_cast<double>(battle.units.size());
    state.counters["fighting"] = battle.Fighting();
    state.counters["contacts"] = static_cast<double>(battle.physics->ContactCount());
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_UnitsStep(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    long long allocations = 0;
    for (auto _ : state) {
        long long before = Allocations();
        battle.hub->Step(kStep);
        allocations += Allocations() - before;
        state.PauseTiming();
        battle.driver.Step(kStep);
        state.ResumeTiming();
    }
    Report(state, battle, allocations);
}

void BM_UnitsFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.hub->Step(kStep);
        state.ResumeTiming();
        long long before = Allocations();
        battle.driver.Step(kStep);
        allocations += Allocations() - before;
    }
    Report(state, battle, allocations);
}

void BM_BareBox2D(benchmark::State& state) {
    // The same bodies as the battle has once engaged: positions, shapes, velocities and layers.
    b2World world(b2Vec2(0, -10));
    LayerFilter filter;
    CountingListener listener;
    BattleBench::SetUpBareWorld(world, filter, listener);
    std::vector<b2Body*> bodies;
    {
        Battle battle(static_cast<int>(state.range(0)));
        for (int l = 0; l < 32; ++l) filter.masks[l] = battle.physics->LayerCollisionMask(l);
        for (auto* u : battle.units) {
            auto* box = u->GetComponent<Host::Physics::BoxCollider2D>();
            auto* rb = u->GetComponent<Host::Physics::Rigidbody2D>();
            Host::Vector3 p = u->transform()->position();
            bodies.push_back(BattleBench::AddUnitBody(
                world, b2Vec2(p.x, p.y), b2Vec2(box->size().x * 0.5f, box->size().y * 0.5f),
                b2Vec2(box->offset().x, box->offset().y), static_cast<uint32_t>(u->gameObject()->layer()),
                b2Vec2(rb->velocity().x, rb->velocity().y)));
        }
    }
    for (int i = 0; i < 5; ++i) world.Step(kStep, 8, 3);
    long long before = Allocations();
    for (auto _ : state) world.Step(kStep, 8, 3);
    state.counters["units"] = static_cast<double>(bodies.size());
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
    state.counters["allocs/step"] =
        static_cast<double>(Allocations() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_UnitsStep)->Arg(200)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitsFrame)->Arg(200)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2D)->Arg(200)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type == Run::RT_Aggregate) continue;
            std::string key = run.run_name.function_name + "/" + run.run_name.args;
            times[key] = run.GetAdjustedCPUTime();
            auto it = run.counters.find("allocs/step");
            allocs[key] = it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
        }
    }
    std::map<std::string, double> times, allocs;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : {200, 1000}) {
        auto step = reporter.times.find("BM_UnitsStep/" + std::to_string(n));
        auto frame = reporter.times.find("BM_UnitsFrame/" + std::to_string(n));
        auto bare = reporter.times.find("BM_BareBox2D/" + std::to_string(n));
        if (step == reporter.times.end() || bare == reporter.times.end() || bare->second <= 0) continue;
        double f = frame == reporter.times.end() ? 0 : frame->second;
        std::printf("N=%-5d step %8.1f us   frame %8.1f us   bare Box2D %8.1f us   step/bare %.2f   allocs/step %.2f\n",
                    n, step->second, f, bare->second, step->second / bare->second, reporter.allocs[step->first]);
    }
    benchmark::Shutdown();
    return 0;
}
