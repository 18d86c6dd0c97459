// Projectile entities from their shipped pooled templates on a stepped field: the catapult's
// boulder (blast, contact, landing, reuse, a shooter dead in flight, the other client's copy), the
// statue's laser ray (sweep and length), and a manned archer tower shooting its arrows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/FieldTestKit.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/Move.h"
#include "engine/components/Shootable.h"
#include "engine/entities/ArcherTower.h"
#include "engine/entities/CatapultProjectile.h"
#include "engine/entities/Ray.h"
#include "engine/manager/DefaultPoolManager.h"
#include "engine/strategy/provider/PoolableProvider.h"
#include "engine/strategy/reloader/AutoReloader.h"
#include "engine/strategy/shooter/Shooters.h"
#include "engine/strategy/weapon/Weapons.h"
#include "host/core/Log.h"
#include "host/physics/Collider2D.h"
#include "host/render/TrailRenderer.h"

using namespace FieldTest;
using Components::Health;
using Engine::Strategy::Provider::PoolableProvider;
using Entities::CatapultProjectile;
using Entities::Ray;

namespace {

// A unit that can be hit and touched: a kinematic trigger body, a target kind, standing at x, y.
Entities::Entity* Target(Field& f, FactionType side, float x, float y = 0, float hp = 100) {
    auto* e = MakeFighter(f.w, side, EntityType::Sword, hp);
    e->GetComponent<Components::FactionComponent>()->SetReceiver(Components::ReceiverType::Soldier);
    e->transform()->SetParent(f.w.view->transform(), false);
    e->transform()->SetLocalPosition({x, y, 0});
    AddBody(e, Host::Physics::RigidbodyType2D::Kinematic);
    f.w.hub->AddEntity(e);
    return e;
}

float Taken(Entities::Entity* e) {
    return e->GetComponent<Health>()->TakenDamage();
}

// A catapult at x that fires boulders from the shipped template at 1 above its feet.
struct Catapult {
    Entities::Entity* unit = nullptr;
    Components::Shootable* shootable = nullptr;
    std::unique_ptr<PoolableProvider> provider;
    std::unique_ptr<Engine::Strategy::Shooter::BezierShooter> shooter;
};

Catapult MakeCatapult(Field& f, FactionType side, float x, float range = 8) {
    Catapult c;
    c.unit = MakeFighter(f.w, side, EntityType::Catapult, 100, {30, 30});
    c.unit->transform()->SetParent(f.w.view->transform(), false);
    c.unit->transform()->SetLocalPosition({x, 0, 0});
    auto* dealer = c.unit->gameObject()->AddComponent<Components::CatapultDamageDealer>();
    dealer->SetRange(range);
    c.shootable = c.unit->GetComponent<Components::Shootable>();
    c.shootable->SetShootPosition([x] { return Host::Vector3{x, 1, 0}; });
    f.w.hub->AddEntity(c.unit);
    c.provider = std::make_unique<PoolableProvider>("Prefabs/Entities/CatapultProjectile");
    c.shooter = std::make_unique<Engine::Strategy::Shooter::BezierShooter>(c.provider.get(), false, dealer);
    return c;
}

}  // namespace

// The blast: one roll for every enemy within the radius of where it burst; friends are never hurt.
// A boulder that lands with nobody near deals nothing, shows its explosion and goes.
TEST(CatapultProjectile, LandsAndBurstsOnTheEnemiesInItsRadiusOnly) {
    struct Case {
        const char* what;
        bool aimed;                  // at the enemy standing at 6, else at the catapult's range
        std::vector<float> enemies;  // x of enemies standing on the ground
        std::vector<float> friends;
        int hurt;
    };
    const Case cases[] = {
        {"nobody near", false, {}, {7.9f}, 0},
        {"two enemies within 1.5, one beyond", true, {6, 7.2f, 9}, {6.5f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        Catapult cat = MakeCatapult(f, FactionType::Ally, 0);
        std::vector<Entities::Entity*> enemies, friends;
        for (float x : c.enemies) enemies.push_back(Target(f, FactionType::Enemy, x, -2));  // below the arc
        for (float x : c.friends) friends.push_back(Target(f, FactionType::Ally, x, -2));
        if (c.aimed) cat.shootable->SetEnemyTarget(enemies.front());
        Entities::Entity* boulder = cat.shooter->Shoot(cat.shootable, false);
        ASSERT_TRUE(dynamic_cast<CatapultProjectile*>(boulder));
        auto* projectile = static_cast<CatapultProjectile*>(boulder);
        Host::Ref<Entities::Entity> ref(boulder);
        ASSERT_TRUE(f.TickUntil([&] { return projectile->Exploded(); }, 600));
        int hurt = 0;
        for (auto* e : enemies) hurt += Taken(e) > 0;
        EXPECT_EQ(hurt, c.hurt);
        if (c.hurt > 1) {
            EXPECT_EQ(Taken(enemies[0]), Taken(enemies[1])) << "one roll for all";
        }
        for (auto* e : friends) EXPECT_EQ(Taken(e), 0) << "friends in the blast";
        EXPECT_TRUE(projectile->LastExplosion()) << "the explosion shows";
        f.Tick();
        EXPECT_FALSE(boulder->gameObject()->activeSelf()) << "back in its pool";
    }
}

// A boulder that touches an enemy in flight explodes there at once and never lands; its next
// flight from the pool explodes on contact again (its collider comes back on).
TEST(CatapultProjectile, ExplodesOnTheFirstEnemyItTouchesAgainAfterReuse) {
    Field f;
    Catapult cat = MakeCatapult(f, FactionType::Ally, 0);
    Entities::Entity* wall = Target(f, FactionType::Enemy, 3, 1.5f);  // across the arc's path
    for (int flight = 1; flight <= 2; ++flight) {
        SCOPED_TRACE(flight);
        cat.shootable->SetEnemyTarget(nullptr);
        float before = Taken(wall);
        auto* boulder = static_cast<CatapultProjectile*>(cat.shooter->Shoot(cat.shootable, false));
        ASSERT_TRUE(boulder);
        auto* move = boulder->GetComponent<Components::ArrowMove>();
        ASSERT_TRUE(f.TickUntil([&] { return boulder->Exploded(); }, 600));
        EXPECT_FALSE(move->Landed()) << "burst in the air";
        EXPECT_GT(Taken(wall), before);
        EXPECT_NEAR(boulder->LastExplosion()->transform()->position().x, 3, 0.01f)
            << "at the enemy it touched";
        f.Tick(2);
    }
    auto* pools = static_cast<Engine::Manager::DefaultPoolManager*>(f.w.hub->PoolManager());
    EXPECT_EQ(pools->Pool("CatapultProjectile")->Capacity(), 1u) << "the same boulder flew twice";
}

// A catapult that dies while its boulder flies leaves a boulder that still lands and bursts with
// the damage it was given; the other client's copy of a boulder only shows the blast.
TEST(CatapultProjectile, AShooterDeadInFlightAndAFakeBoulder) {
    for (bool fake : {false, true}) {
        SCOPED_TRACE(fake ? "fake" : "shooter dead");
        Field f;
        Catapult cat = MakeCatapult(f, FactionType::Enemy, 0);
        Entities::Entity* target = Target(f, FactionType::Ally, -6, -2);
        cat.shootable->SetEnemyTarget(target);
        auto* boulder = static_cast<CatapultProjectile*>(cat.shooter->Shoot(cat.shootable, fake));
        ASSERT_TRUE(boulder);
        f.Tick(5);
        if (!fake) {
            Host::Ref<Entities::Entity> shooter(cat.unit);
            cat.unit->KillMe();
            f.Tick();
            ASSERT_FALSE(shooter) << "the catapult is gone while its boulder flies";
        }
        ASSERT_TRUE(f.TickUntil([&] { return boulder->Exploded(); }, 600));
        EXPECT_EQ(Taken(target) > 0, !fake);
        if (!fake) {
            EXPECT_FLOAT_EQ(Taken(target), 30) << "the catapult's damage, copied at the shot";
        }
    }
}

// The beam sweeps from 150 up to 250 degrees at 0.8 a step, is held at 250 and comes back; it stops
// 0.2 past the first enemy in its way, and keeps its full length past friends and with nobody there.
TEST(Ray, SweepsBetweenItsBoundsAndStopsAtTheFirstEnemy) {
    Field f;
    PoolableProvider laser("Prefabs/Entities/LaserRay");
    auto* ray = static_cast<Ray*>(laser.CreateInstance(f.w.hub.get(), FactionType::Ally, nullptr));
    ASSERT_TRUE(ray);
    ray->transform()->SetParent(f.w.view->transform(), false);
    ray->transform()->SetLocalPosition({-20, 3.7f, 0});
    f.w.hub->AddEntity(ray);
    EXPECT_FLOAT_EQ(ray->Angle(), 150);
    EXPECT_FLOAT_EQ(ray->Length(), 10) << "full length when it begins";
    std::vector<float> angles;
    float peak = 0;
    int turnedAt = 0;
    for (int step = 1; step <= 260; ++step) {
        ray->UpdateAngle();
        angles.push_back(ray->Angle());
        peak = std::max(peak, ray->transform()->localRotation());
        if (!turnedAt && ray->Sign() < 0) turnedAt = step;
    }
    EXPECT_FLOAT_EQ(angles[0], 150.8f);
    EXPECT_FLOAT_EQ(angles[1], 151.6f);
    EXPECT_EQ(turnedAt, 125) << "125 steps of 0.8 in single precision sum to just above 250";
    EXPECT_GT(peak, 250) << "the rotation passes 250 once";
    EXPECT_FLOAT_EQ(angles[124], 250) << "then held at the bound";
    EXPECT_FLOAT_EQ(angles[125], 249.2f) << "and coming back";

    // Along the beam as it points now: a friend at 2, an enemy whose edge is 3 away.
    float a = ray->Angle() * Host::Mathf::Deg2Rad;
    Host::Vector2 d{-std::sin(a), std::cos(a)};
    Host::Vector3 o = ray->transform()->position();
    auto place = [&](FactionType side, float distance) {
        auto* e = MakeFighter(f.w, side);
        e->transform()->SetParent(f.w.view->transform(), false);
        auto* body = e->gameObject()->AddComponent<Host::Physics::Rigidbody2D>();
        body->SetBodyType(Host::Physics::RigidbodyType2D::Kinematic);
        e->gameObject()->AddComponent<Host::Physics::CircleCollider2D>()->SetRadius(0.25f);
        e->transform()->SetPosition({o.x + d.x * (distance + 0.25f), o.y + d.y * (distance + 0.25f), 0});
        f.w.hub->AddEntity(e);
        return e;
    };
    place(FactionType::Ally, 1.75f);
    f.w.physics->Step(kStep);  // the new bodies join the world; the beam itself does not move
    ray->UpdateLength();
    EXPECT_FLOAT_EQ(ray->Length(), 10) << "friends do not stop it";
    auto* enemy = place(FactionType::Enemy, 3);
    f.w.physics->Step(kStep);
    ray->UpdateLength();

    EXPECT_NEAR(ray->Length(), 3.2f, 0.01f);
    auto* box = ray->GetComponent<Host::Physics::BoxCollider2D>();
    EXPECT_NEAR(box->size().y, 3.2f, 0.01f) << "the collider covers the beam";
    EXPECT_NEAR(box->offset().y, 1.6f, 0.01f);
    Host::Destroy(enemy->gameObject());
    f.Tick();
    ray->UpdateLength();
    EXPECT_FLOAT_EQ(ray->Length(), 10) << "back to full length";
}

// The player's statue under its laser booster casts the ray from its muzzle; the beam's contact
// hurts the enemy it sweeps through, never a friend, and the ray goes when the booster ends.
TEST(Ray, TheStatuesLaserHurtsWhatItSweepsThrough) {
    Field f;
    f.preload.weapons->emplace(Entities::WeaponPrefabType::LaserRay,
                               std::make_shared<PoolableProvider>("Prefabs/Entities/LaserRay"));
    auto* statue = f.Unit<Entities::Statue>(EntityType::Statue, "Prefabs/Entities/Statue", FactionType::Ally,
                                            {-20, 0, 0});
    Entities::Entity* enemy = Target(f, FactionType::Enemy, -13, 0.5f);
    Entities::Entity* friendly = Target(f, FactionType::Ally, -24, 0.5f);
    f.allyControl.EnableBooster(EntityType::Statue, Engine::Manager::IDBooster::LaserAttack, 1);
    f.Tick();
    Ray* ray = nullptr;
    for (Host::Transform* t : statue->transform()->children())
        if (auto* r = t->gameObject()->GetComponent<Ray>()) ray = r;
    ASSERT_TRUE(ray) << "cast under the statue";
    EXPECT_EQ(ray->transform()->localPosition(), Entities::Statue::GetShootPosition());
    ASSERT_TRUE(f.TickUntil([&] { return Taken(enemy) > 0; }, 300)) << "the sweep reaches the enemy";
    EXPECT_EQ(Taken(friendly), 0);
    Host::Ref<Ray> ref(ray);
    f.allyControl.DisableBooster(EntityType::Statue, Engine::Manager::IDBooster::LaserAttack);
    f.Tick(2);
    EXPECT_FALSE(ref && ref->IsAlive()) << "the ray ends with the booster";
}

// A manned archer tower: its archer stands on the stand point it was given and, with the tower
// weapon its behaviour equips (a reloading bow and a Bezier shooter for tower use), shoots arrows
// from the shipped template that fly with their trail and hit the enemy below.
TEST(ArcherTower, AMannedTowerShootsItsArrowsAtTheEnemy) {
    Field f;
    auto* tower = f.Unit<Entities::ArcherTower>(EntityType::ArcherTower, "Prefabs/Entities/ArcherTower",
                                                FactionType::Ally, {-16, 3, 0});
    ASSERT_TRUE(tower);
    EXPECT_TRUE(tower->IsWait) << "waiting for its archer";
    tower->MoveToDefensePosition({-16, 3, 0});
    tower->IsWait = false;
    EXPECT_EQ(tower->DefensePosition, (Host::Vector3{-16, 3, 0}));
    Entities::Entity* enemy = Target(f, FactionType::Enemy, -8, 0, 1000);

    PoolableProvider arrows("Prefabs/Entities/Arrow");
    auto* shootable = tower->GetComponent<Components::Shootable>();
    auto* dealer = tower->GetComponent<Components::DamageDealer>();
    auto weapon = std::make_shared<Engine::Strategy::Weapon::ShootWeapon>(
        Engine::Strategy::Weapon::WeaponType::Arrow,
        std::make_shared<Engine::Strategy::Reloader::AutoReloader>(shootable->Speed()),
        std::make_shared<Engine::Strategy::Shooter::BezierShooter>(&arrows, true, dealer), shootable);
    shootable->SetWeapon(weapon);
    shootable->SetShootPosition([] { return Host::Vector3{-15.1f, 3.95f, 0}; });
    shootable->SetEnemyTarget(enemy);
    weapon->BeginShoot(enemy);

    int hits = 0;
    float taken = 0;
    bool trailed = false;
    for (int step = 0; step < 60 * 8; ++step) {
        f.Tick();
        for (Host::Transform* t : f.w.view->transform()->children())
            if (auto* trail = t->gameObject()->GetComponent<Host::Render::TrailRenderer>();
                trail && trail->isActiveAndEnabled())
                trailed = true;
        if (Taken(enemy) > taken) {
            ++hits;
            taken = Taken(enemy);
        }
    }
    EXPECT_TRUE(trailed) << "tower arrows fly with their trail";
    EXPECT_GE(hits, 4) << "one arrow per 1.5 s reload over 8 s";
    EXPECT_LE(hits, 6);
}
