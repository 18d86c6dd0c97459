// A small battle built from templates and stepped for seconds of game time over the real physics
// world: the contacts of bases, rear areas, units and pooled arrows reach the four rules in the
// battle's order, and units killed along the way are never read after they go.
#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "engine/collision/Listeners.h"
#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/CollisionDetector.h"
#include "engine/manager/DefaultPoolManager.h"
#include "host/physics/Collider2D.h"
#include "host/physics/Rigidbody2D.h"
#include "host/scene/Template.h"

using namespace BattleTest;
using Engine::Collision::ICollisionListener;
using Engine::Entities::Entity;

namespace {

// Wraps a rule: logs its name for every contact it is offered, then lets it act.
class Traced : public ICollisionListener {
public:
    Traced(const char* name, std::unique_ptr<ICollisionListener> rule, std::vector<std::string>* log)
        : name_(name), rule_(std::move(rule)), log_(log) {}
    void OnCollisionEntered(Entity* e, Entity* o, Host::Vector2 p, Engine::Manager::IEntityManager* m) override {
        // An arrow that hits dies inside the damage rule; the rules after it still see the contact
        // of that arrow (dead, not yet destroyed). Contacts of entities already dead are not offered.
        EXPECT_TRUE(e && o && !e->IsDestroying() && !o->IsDestroying());
        if (name_ == "Tower") {
            EXPECT_TRUE(e->IsAlive() && o->IsAlive());
        }
        log_->push_back(name_);
        rule_->OnCollisionEntered(e, o, p, m);
    }
    void OnCollisionExited(Entity* e, Entity* o, Engine::Manager::IEntityManager* m) override {
        EXPECT_TRUE(e && o && e->IsAlive() && o->IsAlive());
        rule_->OnCollisionExited(e, o, m);
    }

private:
    std::string name_;
    std::unique_ptr<ICollisionListener> rule_;
    std::vector<std::string>* log_;
};

Entity* Place(World& w, const std::string& path, FactionType side, float x, float y = 0) {
    auto prefab = Host::Resources::LoadTemplateOrThrow("Prefabs/Entities/Test/" + path);
    Entity* e = w.hub->PoolManager()->Instantiate(prefab);
    e->GetComponent<Engine::Components::FactionComponent>()->SetFaction(side);
    e->transform()->SetPosition({x, y, 0});
    w.hub->AddEntity(e);
    return e;
}

void Walk(Entity* e, float vx) {
    e->GetComponent<Host::Physics::Rigidbody2D>()->SetVelocity({vx, 0});
}

}  // namespace

TEST(BattleWorld, ContactsReachTheRulesInTheirOrderWhileTheWorldSteps) {
    World w;
    std::vector<std::string> log;
    using namespace Engine::Collision;
    w.hub->AddListener(std::make_unique<Traced>("Mining", std::make_unique<MiningListener>(), &log));
    w.hub->AddListener(std::make_unique<Traced>("Soldier", std::make_unique<SoldierListener>(), &log));
    w.hub->AddListener(std::make_unique<Traced>("Damage", std::make_unique<DamageListener>(), &log));
    w.hub->AddListener(std::make_unique<Traced>("Tower", std::make_unique<TowerListener>(), &log));

    Place(w, "Statue", FactionType::Ally, -20);
    Place(w, "Statue", FactionType::Enemy, 20);
    Place(w, "Base", FactionType::Ally, -17);
    Place(w, "Base", FactionType::Enemy, 17);
    Place(w, "RearArea", FactionType::Ally, -22);
    Place(w, "RearArea", FactionType::Enemy, 22);
    Entity* guard = Place(w, "Sword", FactionType::Ally, -17);  // starts inside its own base
    Walk(guard, 3);
    std::vector<Host::Ref<Entity>> army;
    for (int i = 0; i < 4; ++i) {
        Entity* a = Place(w, "Sword", FactionType::Ally, -8.0f - i, 0.5f * i);
        Walk(a, 4);
        army.emplace_back(a);
        Entity* b = Place(w, "Sword", FactionType::Enemy, 8.0f + i, 0.5f * i);
        Walk(b, -4);
        army.emplace_back(b);
    }
    Entity* miner = Place(w, "Miner", FactionType::Ally, -12);
    miner->GetComponent<Engine::Components::Mining>()->SetState(Engine::Components::MiningState::BringGoldBack);
    Walk(miner, -3);
    // An object with a body but no entity crossing the field: its contacts are ignored.
    auto* stray = Host::GameObject::Create("Stray");
    stray->AddComponent<Host::Physics::Rigidbody2D>()->SetBodyType(Host::Physics::RigidbodyType2D::Kinematic);
    stray->AddComponent<Host::Physics::BoxCollider2D>()->SetIsTrigger(true);
    stray->GetComponent<Host::Physics::Rigidbody2D>()->SetVelocity({2, 0});

    bool guardWasInvulnerable = false;
    Host::Ref<Entity> guardRef(guard);
    float startX = guard->transform()->position().x;
    for (int step = 0; step < 360; ++step) {  // six seconds
        if (step % 30 == 0) {
            Entity* arrow = Place(w, "Arrow", FactionType::Ally, -6, 0.5f);
            Walk(arrow, 12);
            int born = step;
            Host::Ref<Entity> ref(arrow);
            arrow->GetComponent<Engine::Components::Updater>()->OnUpdate([ref, born, &step](float) {
                if (ref && ref->IsAlive() && step - born >= 40) ref->KillMe();
            });
        }
        if (step == 120)  // a death in the middle of the fight
            for (auto& u : army)
                if (u && u->IsAlive()) {
                    u->KillMe();
                    break;
                }
        w.hub->Step(0.016666668f);
        w.Frame();
        if (guardRef) guardWasInvulnerable |= guardRef->IsInvunerable;
        ASSERT_FALSE(HasFailure()) << "step " << step;
    }
    ASSERT_TRUE(guardRef);
    EXPECT_TRUE(guardWasInvulnerable) << "inside its own base";
    EXPECT_FALSE(guard->IsInvunerable) << "left its base";
    EXPECT_GT(guard->transform()->position().x, startX + 10) << "bodies moved and wrote back";

    ASSERT_GT(log.size(), 40u);
    ASSERT_EQ(log.size() % 4, 0u);
    for (size_t i = 0; i < log.size(); i += 4)
        ASSERT_EQ((std::vector<std::string>(log.begin() + i, log.begin() + i + 4)),
                  (std::vector<std::string>{"Tower", "Damage", "Soldier", "Mining"}));
    // The arrows were recycled, not made anew each time.
    EXPECT_LE(static_cast<Engine::Manager::DefaultPoolManager*>(w.hub->PoolManager())->Pool("TestArrow")->Capacity(), 2u);
}
