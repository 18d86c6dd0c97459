// One fixed battle step with N registered units, each with a body, an updater and a behaviour
// tree, crowded so that their colliders overlap as armies do in a fight; and a bare Box2D
// world with the same bodies and the same filtering stepped alone. Each measurement builds its
// world and steps it kSteps times, so both sides time the same stretch of the same fight whatever
// the run options. Prints the ratio of the two CPU times per N at the end.
//
//   BM_BattleStep/N   the hub's Step: bookkeeping, physics with contact reports to the four
//                     collision rules, fighting, behaviour ticks, update callbacks, destruction
//   BM_BareBox2D/N    Box2D alone with the same bodies and sensors (kinematic units simulated as
//                     heavy dynamic bodies, as the physics layer does), a listener that only counts
//
// Counters, the same on both sides: "contacts" (Box2D contacts after the last step, touching or
// not), "touching" (those touching) and "allocs/step" (global operator new calls per measured step).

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
#include "engine/components/Behaviours.h"
#include "engine/components/CollisionDetector.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/HasBehavior.h"
#include "engine/components/PointComponent.h"
#include "engine/components/Updater.h"
#include "engine/entities/Soldier.h"
#include "engine/manager/DefaultEntityManager.h"
#include "engine/manager/DefaultFightManager.h"
#include "engine/manager/DefaultLevelManager.h"
#include "engine/manager/IPreloadManager.h"
#include "engine/utils/TaskExtensions.h"
#include "host/behavior/BehaviorTree.h"
#include "host/behavior/TaskRegistry.h"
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

constexpr float kStep = 0.016666668f;
// Steps per measurement (five seconds of battle), after five settling steps.
constexpr int kSteps = 300;
constexpr int kSettleSteps = 5;
constexpr float kHalfHeight = 2.0f;
constexpr float kUnitW = 0.6f, kUnitH = 1.2f;

struct Placement {
    float x, y, vx;
    FactionType side;
};

// Half the width of the melee strip: it grows with N so each unit overlaps a few others.
float HalfWidth(int n) { return std::max(3.0f, static_cast<float>(n) * 0.08f); }

// Two armies meeting in the middle of the strip.
std::vector<Placement> Crowd(int n) {
    Host::Random random(42);
    float half = HalfWidth(n);
    std::vector<Placement> out;
    for (int i = 0; i < n; ++i) {
        bool ally = i % 2 == 0;
        float x = ally ? random.Range(-half, 0.5f) : random.Range(-0.5f, half);
        out.push_back({x, random.Range(-kHalfHeight, kHalfHeight), ally ? 1.0f : -1.0f,
                       ally ? FactionType::Ally : FactionType::Enemy});
    }
    return out;
}

// The unit's tree tasks: a life test and a timed hold, as the units' behaviours do.
class BenchBrain : public Components::EntityComponent {
public:
    static void BindTasks(Host::Behavior::Tasks<BenchBrain>& t) {
        t.Bind("IsAlive", &BenchBrain::IsAliveTask).Bind("Hold", &BenchBrain::Hold);
    }
    bool IsAliveTask() { return IsAlive(); }
    Host::Behavior::Status Hold(Host::Behavior::TaskContext& task, float seconds) {
        Utils::TaskExtensions::Step(task, kStep);
        return Utils::TaskExtensions::GetElapsedTime(task) >= seconds ? Host::Behavior::Status::Success
                                                                        : Host::Behavior::Status::Running;
    }
};

// The battle world of one benchmark run.
struct Battle {
    explicit Battle(int n) {
        Host::Log::SetConsoleEnabled(false);
        runtime = std::make_unique<Host::Runtime>();
        physics = std::make_unique<Host::Physics::PhysicsWorld>();
        view = Host::GameObject::Create("Level");
        hub = std::make_unique<Manager::DefaultEntityManager>(view, physics.get(), Manager::TowerCallback{},
                                                              view->transform(), view->transform(),
                                                              view->transform(), true);
        level = std::make_unique<Manager::DefaultLevelManager>(hub.get(), plans, Manager::LevelCallback{}, 1);
        prepare = std::make_unique<Manager::DefaultFightManager>(Components::SoldierState::Prepair);
        fight = std::make_unique<Manager::DefaultFightManager>(Components::SoldierState::Fight);
        hub->SetLevelManager(level.get());
        hub->SetPrepairManager(prepare.get());
        hub->SetFightManager(fight.get());
        hub->AddActivity(std::make_unique<Activity::DestructionActivity>(hub.get()));
        hub->AddActivity(std::make_unique<Activity::UpdateActivity>(hub.get()));
        hub->AddActivity(std::make_unique<Activity::BehaviorActivity>(hub.get(), kStep));
        hub->AddActivity(std::make_unique<Activity::FightingActivity>(hub.get()));
        hub->AddListener(std::make_unique<Collision::MiningListener>());
        hub->AddListener(std::make_unique<Collision::SoldierListener>());
        hub->AddListener(std::make_unique<Collision::DamageListener>());
        hub->AddListener(std::make_unique<Collision::TowerListener>());
        for (const Placement& p : Crowd(n)) Spawn(p, HalfWidth(n));
        // Let the contacts settle so the measured steps are steady-state.
        for (int i = 0; i < kSettleSteps; ++i) hub->Step(kStep);
    }
    ~Battle() {
        hub.reset();
        physics.reset();
        runtime.reset();
    }

    void Spawn(const Placement& p, float half) {
        auto* go = Host::GameObject::Create("Unit");
        go->transform()->SetPosition({p.x, p.y, 0});
        auto* unit = go->AddComponent<Entities::Soldier>();
        unit->SetType(Entities::EntityType::Sword);
        auto* faction = go->AddComponent<Components::FactionComponent>();
        faction->SetFaction(p.side);
        faction->SetReceiver(Components::ReceiverType::Soldier);
        go->AddComponent<Components::PointComponent>();
        go->AddComponent<Components::Soldiering>();
        go->AddComponent<BenchBrain>();
        go->AddComponent<Host::Behavior::BehaviorTree>()->SetTree("Behaviors/Test/BenchUnit");
        go->AddComponent<Components::HasBehavior>();
        auto* body = go->AddComponent<Host::Physics::Rigidbody2D>();
        body->SetBodyType(Host::Physics::RigidbodyType2D::Kinematic);
        auto* box = go->AddComponent<Host::Physics::BoxCollider2D>();
        box->SetSize({kUnitW, kUnitH});
        box->SetIsTrigger(true);
        go->AddComponent<Components::CollisionDetector>();
        auto* updater = go->AddComponent<Components::Updater>();
        // Units pace back and forth through the melee, so contacts keep beginning and ending.
        Host::Physics::Rigidbody2D* b = body;
        Host::Transform* t = go->transform();
        updater->OnUpdate([b, t, half](float) {
            float x = t->position().x;
            Host::Vector2 v = b->velocity();
            if ((x > half && v.x > 0) || (x < -half && v.x < 0)) b->SetVelocity({-v.x, 0});
        });
        body->SetVelocity({p.vx, 0});
        hub->AddEntity(unit);
    }

    NoPlans plans;
    std::unique_ptr<Host::Runtime> runtime;
    std::unique_ptr<Host::Physics::PhysicsWorld> physics;
    Host::GameObject* view = nullptr;
    std::unique_ptr<Manager::DefaultEntityManager> hub;
    std::unique_ptr<Manager::DefaultLevelManager> level;
    std::unique_ptr<Manager::DefaultFightManager> prepare, fight;
};

void BM_BattleStep(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    long long before = Allocations();
    for (auto _ : state) battle.hub->Step(kStep);
    long long allocations = Allocations() - before;
    state.counters["entities"] = static_cast<double>(battle.hub->Entities().size());
    state.counters["contacts"] = static_cast<double>(battle.physics->ContactCount());
    state.counters["touching"] = static_cast<double>(battle.physics->TouchingContactCount());
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_BareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, -10));
    CountingListener listener;
    LayerFilter filter;
    BattleBench::SetUpBareWorld(world, filter, listener);
    std::vector<b2Body*> bodies;
    // Every unit on layer 0, as in the battle above.
    for (const Placement& p : Crowd(static_cast<int>(state.range(0))))
        bodies.push_back(BattleBench::AddUnitBody(world, b2Vec2(p.x, p.y), b2Vec2(kUnitW * 0.5f, kUnitH * 0.5f),
                                                  b2Vec2(0, 0), 0, b2Vec2(p.vx, 0)));
    float half = HalfWidth(static_cast<int>(state.range(0)));
    auto pace = [&] {
        for (b2Body* body : bodies) {
            b2Vec2 v = body->GetLinearVelocity();
            float x = body->GetPosition().x;
            if ((x > half && v.x > 0) || (x < -half && v.x < 0)) body->SetLinearVelocity(b2Vec2(-v.x, 0));
        }
    };
    for (int i = 0; i < kSettleSteps; ++i) {
        world.Step(kStep, 8, 3);
        pace();
    }
    long long before = Allocations();
    for (auto _ : state) {
        world.Step(kStep, 8, 3);
        pace();
    }
    long long allocations = Allocations() - before;
    int touching = 0;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
    state.counters["entities"] = static_cast<double>(bodies.size());
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
    state.counters["touching"] = static_cast<double>(touching);
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_BattleStep)->Arg(50)->Arg(200)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2D)->Arg(50)->Arg(200)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per step and counters so the ratios can be printed at the end: the
// median of the repetitions when there are several, else the mean of the runs reported. Keyed by
// function and argument, since the run names carry the iteration count.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double time = 0;
        double touching = 0, contacts = 0, allocs = 0;
        int runs = 0;
        bool median = false;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Figures& f = figures[run.run_name.function_name + "/" + run.run_name.args];
            auto counter = [&run](const char* name) {
                auto it = run.counters.find(name);
                return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
            };
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                f = {run.GetAdjustedCPUTime(), counter("touching"), counter("contacts"), counter("allocs/step"), 1,
                     true};
            } else if (!f.median) {
                // Running means, so repetitions reported one by one average out.
                ++f.runs;
                auto mean = [&f](double& into, double value) { into += (value - into) / f.runs; };
                mean(f.time, run.GetAdjustedCPUTime());
                mean(f.touching, counter("touching"));
                mean(f.contacts, counter("contacts"));
                mean(f.allocs, counter("allocs/step"));
            }
        }
    }
    std::map<std::string, Figures> figures;
};

}  // namespace

HOST_REGISTER_TASKS(BenchBrain, "BenchBrain");

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : {50, 200, 1000}) {
        auto full = reporter.figures.find("BM_BattleStep/" + std::to_string(n));
        auto bare = reporter.figures.find("BM_BareBox2D/" + std::to_string(n));
        if (full == reporter.figures.end() || bare == reporter.figures.end() || bare->second.time <= 0) continue;
        const auto& f = full->second;
        const auto& b = bare->second;
        std::printf(
            "N=%-5d full step %9.1f us   bare Box2D %9.1f us   ratio %.2f   touching %.0f / %.0f"
            "   contacts %.0f / %.0f   allocs/step %.2f / %.2f\n",
            n, f.time, b.time, f.time / b.time, f.touching, b.touching, f.contacts, b.contacts, f.allocs, b.allocs);
    }
    benchmark::Shutdown();
    return 0;
}
