#pragma once

// The unit types' tests: a battle world with the managers units talk to, units made from their
// shipped templates by the real factory, random draws scripted by the range they ask for, and the
// test projectiles standing in for the shipped ones.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/BalanceTestKit.h"
#include "engine/MechanicsTestKit.h"
#include "engine/collision/Listeners.h"
#include "engine/components/Soldiering.h"
#include "engine/entities/EntitiesPath.h"
#include "engine/entities/MeleeUnits.h"
#include "engine/entities/RangedUnits.h"
#include "engine/manager/DefaultControlManager.h"
#include "engine/manager/DefaultFactionManager.h"
#include "engine/manager/DefaultFightManager.h"
#include "engine/manager/IBattleSettings.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "engine/strategy/provider/EntityProvider.h"
#include "engine/strategy/provider/PoolableProvider.h"
#include "host/scene/Template.h"

namespace UnitTest {

using namespace MechanicsTest;
using Components::ActionAnimation;
using Components::SoldierState;
using Engine::Manager::ControlCommand;
using Engine::Strategy::Provider::EntityCreator;

/// Answers each integer draw from a queue kept for the range it asks for ([lo, hi)), and each float
/// draw from a queue of fractions kept for its range; unscripted draws come from a seeded generator.
/// Installed as the process default while alive. Records every integer range asked.
class RangeRandom : public Host::Random {
public:
    RangeRandom() : Host::Random(11) {
        previous_ = Host::Random::SetDefault(std::shared_ptr<Host::Random>(this, [](Host::Random*) {}));
    }
    ~RangeRandom() override { Host::Random::SetDefault(previous_); }

    /// Queues answers for draws in [lo, hi).
    void Script(int lo, int hi, std::initializer_list<int> answers) {
        auto& q = ints_[{lo, hi}];
        q.insert(q.end(), answers);
    }
    /// Every draw in [lo, hi) answers `value` from now on (after any queued ones).
    void Always(int lo, int hi, int value) { always_[{lo, hi}] = value; }
    /// Queues fractions (0..1 of the range) for float draws between lo and hi.
    void ScriptFloat(float lo, float hi, std::initializer_list<float> fractions) {
        auto& q = floats_[{lo, hi}];
        q.insert(q.end(), fractions);
    }
    int Asked(int lo, int hi) const {
        auto it = asked_.find({lo, hi});
        return it == asked_.end() ? 0 : it->second;
    }

    int Range(int lo, int hi) override {
        ++asked_[{lo, hi}];
        if (auto it = ints_.find({lo, hi}); it != ints_.end() && !it->second.empty()) {
            int v = it->second.front();
            it->second.pop_front();
            return v;
        }
        if (auto it = always_.find({lo, hi}); it != always_.end()) return it->second;
        return Host::Random::Range(lo, hi);
    }
    float Range(float lo, float hi) override {
        if (auto it = floats_.find({lo, hi}); it != floats_.end() && !it->second.empty()) {
            float t = it->second.front();
            it->second.pop_front();
            return lo + (hi - lo) * t;
        }
        return Host::Random::Range(lo, hi);
    }

private:
    std::map<std::pair<int, int>, std::deque<int>> ints_;
    std::map<std::pair<int, int>, int> always_;
    std::map<std::pair<float, float>, std::deque<float>> floats_;
    std::map<std::pair<int, int>, int> asked_;
    std::shared_ptr<Host::Random> previous_;
};

/// Behaviour switches as a test wants them; the in-code defaults otherwise. Installed while alive.
class Switches : public Engine::Manager::IBattleSettings {
public:
    Switches() { Engine::Manager::IBattleSettings::SetCurrent(this); }
    ~Switches() override { Engine::Manager::IBattleSettings::SetCurrent(nullptr); }
    std::map<std::string, int, std::less<>> values = {
        {"swordman_combo", 1}, {"beaten_thrown", 1}, {"attack_random_y", 1}, {"change_target", 1}};
    bool sound = true;
    Host::Event<bool> changed;

    int32_t GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) const override {
        if (keyConfig != "behavior_config") return 0;
        auto it = values.find(key);
        return it == values.end() ? 0 : it->second;
    }
    bool SoundEnabled() const override { return sound; }
    Host::Event<bool>& EventSFXChanged() override { return changed; }
};

/// The army folder of an empire id ("" for the basic army).
inline std::string FolderOf(const std::string& empire) {
    if (empire == "roman") return "Rome/";
    if (empire == "viking") return "Viking/";
    if (empire == "japan") return "Japan/";
    if (empire == "egypt") return "Egypt/";
    if (empire == "mongolia") return "Mongolia/";
    return "";
}

/// Sets an entity's empire flags from an empire id.
inline void SetEmpire(Entities::Entity* e, const std::string& empire) {
    e->IsRome = empire == "roman";
    e->IsViking = empire == "viking";
    e->IsJapan = empire == "japan";
    e->IsEgypt = empire == "egypt";
    e->IsMongolia = empire == "mongolia";
}

/// A record with the template's kind of numbers.
inline EntityCreator Record(const std::string& type, int health, std::vector<int32_t> damage, float attack, int range,
                            float move = 1) {
    return EntityCreator(type, health, std::move(damage), 0, move, attack, range, 100, 4);
}

/// A battle world with both sides' target searches, the walk-up and fight registries, both sides'
/// commands, the battle's collision rules, a level manager and a preload service whose projectile
/// factories make the test projectiles.
class UnitWorld : public World {
public:
    UnitWorld() : allies(hub.get(), FactionType::Ally), enemies(hub.get(), FactionType::Enemy) {
        hub->SetLevelManager(&level);
        hub->SetAllyManager(&allies);
        hub->SetEnemyManager(&enemies);
        hub->SetPrepairManager(&prepare);
        hub->SetFightManager(&fight);
        hub->SetControlManager(&control);
        hub->SetEnemyControlManager(&enemyControl);
        hub->AddListener(std::make_unique<Engine::Collision::MiningListener>());
        hub->AddListener(std::make_unique<Engine::Collision::SoldierListener>());
        hub->AddListener(std::make_unique<Engine::Collision::DamageListener>());
        hub->AddListener(std::make_unique<Engine::Collision::TowerListener>());
        using Entities::WeaponPrefabType;
        using Engine::Strategy::Provider::PoolableProvider;
        auto& weapons = *preload.weapons;
        // The shipped projectile templates, at the paths the preload service loads them from.
        for (const auto& [kind, path] : Entities::EntitiesPath::Paths())
            weapons[kind] = std::make_shared<PoolableProvider>(path);
        Engine::Manager::IPreloadManager::SetCurrent(&preload);
        // The bases stand far apart, so no unit of a test is behind its own.
        left->SetLocalPosition({-50, 0, 0});
        right->SetLocalPosition({50, 0, 0});
        control.SetCommand(ControlCommand::Attack);
        enemyControl.SetCommand(ControlCommand::Attack);
    }
    ~UnitWorld() { Engine::Manager::IPreloadManager::SetCurrent(nullptr); }

    /// A unit of the army `empire` from its shipped template through the factory, with `record`
    /// (the template's numbers when null), its empire flags set and registered at (x, y).
    template <typename T = Entities::Soldier>
    T* Spawn(const std::string& kind, FactionType side, float x, float y = 0, const std::string& empire = "",
             const Engine::Strategy::Provider::IEntityCreator* record = nullptr) {
        bool shared = kind == "Minotaur" || kind == "Troll" || kind == "Werewolf";
        std::string path = "Prefabs/Entities/" + (shared ? std::string() : FolderOf(empire)) + kind;
        auto type = EntityCreator::ParseType(kind).value_or(EntityType::Unknown);
        auto& provider = providers[path];
        if (!provider) provider = std::make_unique<Engine::Strategy::Provider::EntityProvider>(type, path);
        Entities::Entity* e = provider->CreateInstance(hub.get(), side, record);
        if (!e) return nullptr;
        SetEmpire(e, empire);
        e->transform()->SetParent(view->transform(), false);
        e->transform()->SetLocalPosition({x, y, 0});
        hub->AddEntity(e);
        return dynamic_cast<T*>(e);
    }

    /// A side's base zone centred at x: its enemies touching it turn home.
    Entities::Entity* PlaceBase(FactionType side, float x) {
        Host::GameObject* go = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/Entities/Test/Base"));
        auto* base = go->GetComponent<Entities::Entity>();
        go->GetComponent<Components::FactionComponent>()->SetFaction(side);
        go->transform()->SetParent(view->transform(), false);
        go->transform()->SetLocalPosition({x, 2, 0});
        hub->AddEntity(base);
        return base;
    }

    /// One battle step and one frame (clips, tweens and the destruction pass).
    void Step() {
        hub->Step(kStep);
        Frame();
    }
    void Run(float seconds) {
        int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i) Step();
    }
    /// Frames only (clips, tweens, scene updates), without battle steps: nothing walks or decides.
    void Frames(float seconds) {
        int frames = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
    /// Steps until `done` holds or `seconds` pass; true when it held.
    template <typename F>
    bool RunUntil(F done, float seconds) {
        int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    static constexpr float kStep = 0.016666668f;

    LevelRecorder level;
    Engine::Manager::DefaultFactionManager allies, enemies;
    Engine::Manager::DefaultFightManager prepare{SoldierState::Prepair};
    Engine::Manager::DefaultFightManager fight{SoldierState::Fight};
    Engine::Manager::DefaultControlManager control, enemyControl;
    BalanceTest::FakePreload preload;
    std::map<std::string, std::unique_ptr<Engine::Strategy::Provider::EntityProvider>> providers;
};

/// The clip a unit plays now.
inline ActionAnimation Clip(Entities::Soldier* s) {
    auto* a = s ? s->spineAnimation() : nullptr;
    return a ? a->CurrentAnimation() : ActionAnimation::None;
}

}  // namespace UnitTest
