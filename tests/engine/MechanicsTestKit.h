#pragma once

// Doubles for the battle mechanics tests: scripted random numbers, recording shell services and
// level manager, a pooled-free provider, and builders for units with the damage pipeline.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/BattleTestKit.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/Health.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/manager/DefaultControlManager.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IFactionManager.h"
#include "engine/strategy/provider/IProvider.h"
#include "host/core/Random.h"
#include "host/physics/Collider2D.h"
#include "host/physics/Rigidbody2D.h"

namespace MechanicsTest {

using namespace BattleTest;
using Engine::Manager::Audio;

/// Hands out queued numbers first, then falls back to a generator of `seed`; notes the integer
/// bounds asked. Installed as the process default while alive.
class ScriptedRandom : public Host::Random {
public:
    explicit ScriptedRandom(uint64_t seed = 7) : Host::Random(seed) {
        previous_ = Host::Random::SetDefault(std::shared_ptr<Host::Random>(this, [](Host::Random*) {}));
    }
    ~ScriptedRandom() override { Host::Random::SetDefault(previous_); }
    std::deque<int> ints;
    std::deque<float> floats;  // fractions in [0, 1] of the asked range
    std::vector<std::pair<int, int>> asked;
    int Range(int lo, int hi) override {
        asked.emplace_back(lo, hi);
        if (ints.empty()) return Host::Random::Range(lo, hi);
        int v = ints.front();
        ints.pop_front();
        return v;
    }
    float Range(float lo, float hi) override {
        if (floats.empty()) return Host::Random::Range(lo, hi);
        float t = floats.front();
        floats.pop_front();
        return lo + (hi - lo) * t;
    }

private:
    std::shared_ptr<Host::Random> previous_;
};

/// Shell services that record what the battle asks; installed while alive.
class FakeServices : public Engine::Manager::IBattleServices {
public:
    FakeServices() { Engine::Manager::IBattleServices::SetCurrent(this); }
    ~FakeServices() override { Engine::Manager::IBattleServices::SetCurrent(nullptr); }
    int32_t bonus = 0;
    float power = 1;
    struct Sound {
        Audio audio;
        EntityType type;
        bool loop;
    };
    std::vector<Sound> sounds;
    std::vector<int> stopped;
    int statueDestroyed = 0;

    int32_t BonusDamage() const override { return bonus; }
    float GetEnemyPowerBooster() const override { return power; }
    void PlaySound(Audio a, Host::Transform*) override { sounds.push_back({a, EntityType::Unknown, false}); }
    void PlaySound(Audio a, EntityType t, Host::Transform*) override { sounds.push_back({a, t, false}); }
    int PlayLoopSound(Audio a, Host::Transform*) override {
        sounds.push_back({a, EntityType::Unknown, true});
        return 41;
    }
    void StopLoopSound(int id) override { stopped.push_back(id); }
    std::map<EntityType, std::vector<int32_t>> skills;
    std::map<EntityType, std::vector<int32_t>> GetSkills() const override { return skills; }
    void OnStatueDestroy() override { ++statueDestroyed; }
    int Count(Audio a) const {
        int n = 0;
        for (auto& s : sounds) n += s.audio == a;
        return n;
    }
};

/// A level manager that records blinks, level ends, attacks and bosses.
class LevelRecorder : public RecordingLevelManager {
public:
    int blinks = 0;
    std::vector<bool> completed;
    int attacks = 0;
    std::function<Entities::Entity*(FactionType)> makeBoss;
    std::function<Entities::Entity*(EntityType, FactionType, std::optional<Host::Vector3>)> makeSoldier;
    void BlinkBlood() override { ++blinks; }
    void LevelCompleted(bool win) override { completed.push_back(win); }
    void EnemyAttack() override { ++attacks; }
    Entities::Entity* CreateBoss(FactionType side, const std::string&) override { return makeBoss ? makeBoss(side) : nullptr; }
    Entities::Entity* CreateInstantNewSoldier(EntityType t, FactionType side, const std::string&,
                                              std::optional<Host::Vector3> p, bool) override {
        return makeSoldier ? makeSoldier(t, side, p) : nullptr;
    }
};

/// Faction manager returning a fixed list of receivers.
class FixedTargets : public Engine::Manager::IFactionManager {
public:
    std::vector<Components::DamageReceiver*> receivers;
    std::vector<std::pair<Host::Vector3, float>> asked;
    std::vector<Components::DamageReceiver*> GetEnemiesInRange(Host::Vector3 p, float range) override {
        asked.push_back({p, range});
        return receivers;
    }
    Entities::Entity* GetNearestEnemyInRange(Host::Vector3, float) override { return nullptr; }
    Entities::Entity* GetNearestEnemyInRange(Host::Vector3, float, bool) override { return nullptr; }
    Entities::Entity* GetNearestInRange(Host::Vector3, float) override { return nullptr; }
};

/// Makes plain objects from a builder (no pool); counts what it made.
class BuilderProvider : public Engine::Strategy::Provider::IProvider {
public:
    explicit BuilderProvider(std::function<Entities::Entity*(FactionType)> build) : build_(std::move(build)) {}
    Entities::Entity* CreateInstance() override { return build_(FactionType::Unknown); }
    Entities::Entity* CreateInstance(Engine::Manager::IEntityManager*, FactionType side,
                                     const Engine::Strategy::Provider::IEntityCreator*) override {
        ++made;
        return build_(side);
    }
    void SetDefaultConfig(FactionType, Entities::Entity*, const Engine::Strategy::Provider::IEntityCreator*) override {}
    int made = 0;

private:
    std::function<Entities::Entity*(FactionType)> build_;
};

/// A unit that can be hit: side, updater, health (max `hp`), receiver whose undefended hits go to
/// Health, and a Shootable with the damage range.
template <typename E = TestUnit>
E* MakeFighter(World& w, FactionType side, EntityType type = EntityType::Sword, float hp = 100,
               std::vector<float> damage = {10, 10}) {
    E* e = w.Make<E>(side, type);
    auto* go = e->gameObject();
    auto* health = go->template AddComponent<Components::Health>();
    health->SetMaxHealth(hp);
    auto* shootable = go->template AddComponent<Components::Shootable>();
    shootable->SetAmount(std::move(damage));
    auto* receiver = go->template AddComponent<Components::DamageReceiver>();
    receiver->SetOnTakeDamage([health](Entities::Entity*, float d) { health->TakeDamage(d); });
    receiver->SetOnGiveHealth([health](Entities::Entity*, float a) { health->GiveHealth(a); });
    receiver->SetOnTakeDamageFromServer([health](float d) { health->TakeDamage(d); });
    auto* faction = go->template GetComponent<Components::FactionComponent>();
    faction->SetDamageReceiver(receiver);
    faction->SetHealth(health);
    return e;
}

/// Adds a rigid body of the given type with a small trigger box.
inline Host::Physics::Rigidbody2D* AddBody(Entities::Entity* e, Host::Physics::RigidbodyType2D type) {
    auto* body = e->gameObject()->AddComponent<Host::Physics::Rigidbody2D>();
    body->SetBodyType(type);
    body->SetFreezeRotation(true);
    auto* box = e->gameObject()->AddComponent<Host::Physics::BoxCollider2D>();
    box->SetIsTrigger(true);
    return body;
}

}  // namespace MechanicsTest

#include "engine/components/PointComponent.h"
#include "engine/components/SpineAnimation.h"
#include "host/skeleton/SkeletonAnimation.h"

namespace MechanicsTest {

/// Gives the entity a visible body as the unit templates have it: a child "Body" (named by HasBody;
/// facing turns it) holding "Skeleton" with the skeleton player (its scale is the size), and a
/// SpineAnimation on the entity that plays it.
inline Components::SpineAnimation* AddSkeleton(Entities::Entity* e, const std::string& skeleton = "Skeletons/Sword") {
    auto* body = Host::GameObject::Create("Body", e->transform());
    auto* holder = Host::GameObject::Create("Skeleton", body->transform());
    auto* player = holder->AddComponent<Host::Skeleton::SkeletonAnimation>();
    player->SetSkeletonPath(skeleton);
    e->gameObject()->AddComponent<Components::HasBody>()->SetBody(body->transform());
    auto* animation = e->gameObject()->AddComponent<Components::SpineAnimation>();
    animation->SetSkeletonPlayer(player);
    return animation;
}

}  // namespace MechanicsTest
