// The shooters: where projectiles aim and how long they fly, heals and spells that burst 0.2 s
// after the shot where the target stood.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"
#include "engine/components/Move.h"
#include "engine/strategy/shooter/Shooters.h"
#include "host/render/TrailRenderer.h"

using namespace MechanicsTest;
using namespace Engine::Strategy::Shooter;
using namespace Engine::Components;
using Host::Physics::RigidbodyType2D;

namespace {

// One sixtieth of a second, the step by which the flight test advances the battle and converts
// step counts back into seconds.
constexpr float kStep = 0.016666668f;

// An arrow template built in code: contact dealer, statistics, a dynamic body and its flight.
Entities::Entity* MakeArrow(World& w, FactionType side) {
    auto* a = w.Make<Entities::Arrow>(side, EntityType::Unknown, "Arrow");
    a->gameObject()->AddComponent<InstantDamageDealer>();
    a->gameObject()->AddComponent<Shootable>();
    AddBody(a, RigidbodyType2D::Dynamic);
    a->gameObject()->AddComponent<ArrowMove>();
    // The trail starts switched off, so a trail that is on after the shot must have been switched
    // on by the shooter.
    a->gameObject()->AddComponent<Host::Render::TrailRenderer>()->SetEnabled(false);
    return a;
}

// Plain pointers to one unit and its components, kept together so that the tests need not look
// them up again. The struct owns nothing.
struct Archer {
    Entities::Entity* unit;
    Shootable* shootable;
    RangeDamageDealer* dealer;
    Move* move;
};

Archer MakeArcher(World& w, Host::Vector3 at, float range = 5) {
    auto* unit = MakeFighter(w, FactionType::Ally, EntityType::Archer, 100, {4, 6});
    auto* dealer = unit->gameObject()->AddComponent<RangeDamageDealer>();
    dealer->SetRange(range);
    auto* move = unit->gameObject()->AddComponent<Move>();
    unit->transform()->SetLocalPosition(at);
    w.hub->AddEntity(unit);
    auto* s = unit->GetComponent<Shootable>();
    s->SetSpeed(1.4f);
    // The muzzle is worked out at the moment of the shot. The function holds the transform and not
    // a position, so it follows a unit that moves; with the archer at the origin it gives (0.5,
    // 1).
    s->SetShootPosition([t = unit->transform()] { return t->localPosition() + Host::Vector3{0.5f, 1, 0}; });
    return {unit, s, dealer, move};
}

TEST(BezierShooter, AimsAtTheLivingTargetElseRangeAheadAndHalfAUnitFurther) {
    struct Case {
        bool backward;
        int target;  // 0 none, 1 alive, 2 dead
        float aimX, aimY;
    };
    // Muzzle at (0.5, 1); range 5; the target stands at (3, 0).
    const Case cases[] = {
        {false, 0, 6.0f, 1}, {true, 0, -5.0f, 1}, {false, 1, 3.5f, 0.5f}, {true, 1, 3.5f, 0.5f}, {false, 2, 6.0f, 1},
    };
    // Without a living target the aim is the muzzle plus the range plus half a unit in the facing
    // direction: 0.5 + 5 + 0.5 = 6 forward, 0.5 - 5 - 0.5 = -5 backward, at muzzle height. A
    // living target at (3, 0) gives (3.5, 0.5) for both facings, so the half unit does not turn
    // with the archer there.
    for (const Case& c : cases) {
        World w;
        FakeServices services;
        Archer archer = MakeArcher(w, {0, 0, 0});
        if (c.backward) archer.move->FaceToBackward();
        auto* enemy = MakeFighter(w, FactionType::Enemy);
        enemy->transform()->SetLocalPosition({3, 0, 0});
        w.hub->AddEntity(enemy);
        if (c.target) archer.shootable->SetEnemyTarget(enemy);
        // The target dies after it was set, so the shooter still holds it and has to check that it
        // is alive when it shoots. A dead one counts as no target.
        if (c.target == 2) enemy->SetIsAlive(false);
        // The provider calls this function to build an arrow for the side it is given, so the
        // shooter can be tested without a prefab or a pool.
        BuilderProvider arrows([&](FactionType side) { return MakeArrow(w, side); });
        BezierShooter shooter(&arrows, false, archer.dealer);
        Entities::Entity* arrow = shooter.Shoot(archer.shootable, false);
        ASSERT_TRUE(arrow);
        auto* move = arrow->GetComponent<ArrowMove>();
        EXPECT_NEAR(move->Target().x, c.aimX, 1e-5) << c.backward << c.target;
        EXPECT_NEAR(move->Target().y, c.aimY, 1e-5) << c.backward << c.target;
        EXPECT_EQ(arrow->transform()->parent(), w.view->transform()) << "under the battle view";
        EXPECT_EQ(arrow->transform()->localPosition(), (Host::Vector3{0.5f, 1, 0}));
        EXPECT_EQ(arrow->GetComponent<Shootable>()->Amount(), (std::vector<float>{4, 6}));
        EXPECT_FLOAT_EQ(arrow->GetComponent<Shootable>()->Speed(), 1.4f);
        EXPECT_EQ(arrow->EntityManager(), w.hub.get());
        // Asserted, because the next line reads the first recorded sound.
        ASSERT_EQ(services.Count(Audio::Attack), 1);
        EXPECT_EQ(services.sounds[0].type, EntityType::Archer);
    }
}

TEST(BezierShooter, ATowerArrowFliesTwoThirdsOfTheTimeWithItsTrailAndEveryArrowEndsItself) {
    // Indexed by the bool `tower`: element 0 counts the steps of a normal arrow and element 1
    // those of a tower arrow.
    int steps[2] = {0, 0};
    for (bool tower : {false, true}) {
        World w;
        // There is no target, so with range 9 the arrow flies 9.5 units level from the muzzle,
        // which is the distance used in the sums at the end.
        Archer archer = MakeArcher(w, {0, 0, 0}, 9);
        BuilderProvider arrows([&](FactionType side) { return MakeArrow(w, side); });
        BezierShooter shooter(&arrows, tower, archer.dealer);
        Entities::Entity* arrow = shooter.Shoot(archer.shootable, true);
        ASSERT_TRUE(arrow->GetComponent<DamageDealer>()->isFake()) << "fake shots stay fake";
        EXPECT_EQ(arrow->GetComponent<Host::Render::TrailRenderer>()->enabled(), tower) << "only tower arrows trail";
        auto* move = arrow->GetComponent<ArrowMove>();
        // The limit of 600 steps, ten seconds of battle time, ends the loop if an arrow never
        // lands; the time checks below then fail and the test does not hang.
        while (!move->Landed() && steps[tower] < 600) {
            w.hub->Step(kStep);
            ++steps[tower];
        }
        // The reference turns false once the object is destroyed. The raw pointer cannot tell this
        // and must not be used after the loop.
        Host::Ref<Entities::Entity> ref(arrow);
        // 125 steps are about 2.08 seconds, just past the two seconds after which a landed arrow
        // is removed.
        for (int i = 0; i < 125; ++i) {
            w.hub->Step(kStep);
            w.Frame();
        }
        EXPECT_FALSE(ref) << "gone two seconds after landing";
    }
    float flight = std::sqrt(9.5f * 9.5f) / 15;  // 9.5 units at speed 1
    // The flight takes 9.5 / 15 = 0.633 seconds, or 38 steps, and the tower arrow needs 0.422
    // seconds, about 25.3 steps. Landing is noticed on whole steps, so the result may be off by
    // one step.
    EXPECT_LE(std::fabs(steps[0] * kStep - flight), kStep * 1.01f);
    EXPECT_LE(std::fabs(steps[1] * kStep - flight / 1.5f), kStep * 1.01f);
}

// A unit that records its knock-downs.
class FallingUnit : public Entities::Soldier {
    ENGINE_ENTITY(FallingUnit, Soldier)

public:
    int falls = 0;
    // The count replaces the animation: the base version is not called, so no fall clip is needed
    // to see that a knock-down was ordered.
    void AnimationFall() override { ++falls; }
};

// The flag picks the damage dealer, and that component decides whether the effect burns enemies or
// heals an ally. The skeleton has to hold the clip that this dealer plays.
Entities::Entity* MakeEffect(World& w, FactionType side, bool magic, const char* skeleton) {
    auto* e = w.Make<Entities::Magic>(side, EntityType::Unknown, "Effect");
    if (magic)
        e->gameObject()->AddComponent<MagicDamageDealer>();
    else
        e->gameObject()->AddComponent<HealerDamageDealer>();
    AddSkeleton(e, skeleton);
    return e;
}

TEST(HealerShooter, HealsTheWoundedAllyByTheRollAfterAFifthOfASecond) {
    World w;
    FakeServices services;
    ScriptedRandom random;
    auto* healer = MakeFighter(w, FactionType::Ally, EntityType::Healer, 100, {10, 20});
    auto* friendUnit = MakeFighter(w, FactionType::Ally, EntityType::Sword, 100);
    friendUnit->transform()->SetLocalPosition({2, 0.5f, 0});
    w.hub->AddEntity(healer);
    w.hub->AddEntity(friendUnit);
    // The ally starts with 40 damage taken. Without a wound the healing would leave nothing to
    // measure.
    friendUnit->GetComponent<Health>()->SetTakenDamage(40);
    BuilderProvider effects([&](FactionType side) { return MakeEffect(w, side, false, "Skeletons/HealEffect"); });
    HealerShooter shooter(&effects);
    auto* s = healer->GetComponent<Shootable>();
    EXPECT_EQ(shooter.Shoot(s, false), nullptr) << "no wounded ally chosen";
    s->SetEnemyTarget(friendUnit);
    // Half of the way from 10 to 20 is 15, so the damage taken should fall from 40 to 25. For a
    // healer the amounts of Shootable are what it heals.
    random.floats = {0.5f};
    Entities::Entity* effect = shooter.Shoot(s, false);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform()->localPosition(), (Host::Vector3{2, 0.5f, 0}));
    EXPECT_EQ(services.Count(Audio::Attack), 1);
    // Eleven frames end just before the 0.2 second delay is over, and the two that follow carry it
    // past. Checking on both sides shows that the healing neither comes with the shot nor comes
    // late.
    for (int i = 0; i < 11; ++i) w.Frame();
    EXPECT_EQ(friendUnit->GetComponent<Health>()->TakenDamage(), 40);
    for (int i = 0; i < 2; ++i) w.Frame();
    EXPECT_EQ(friendUnit->GetComponent<Health>()->TakenDamage(), 25) << "healed by the roll of 15";
    EXPECT_EQ(effect->GetComponent<SpineAnimation>()->CurrentAnimation(), ActionAnimation::Healing);
    for (int i = 0; i < 60; ++i) w.Frame();
    EXPECT_FALSE(effect->IsAlive()) << "ends with its clip";
    // The shootable still points at this ally, so the null result comes from its death and not
    // from a missing target.
    friendUnit->SetIsAlive(false);
    EXPECT_EQ(shooter.Shoot(s, false), nullptr) << "a dead ally gets nothing";
}

TEST(MagicShooter, BurstsWhereTheTargetStoodOnEveryEnemyInRangeButNotWhenFake) {
    for (bool fake : {false, true}) {
        World w;
        FakeServices services;
        ScriptedRandom random;
        // Takes the place of the enemy manager: it answers with a fixed list wherever it is asked
        // about, and records the questions so that position and range can be checked.
        FixedTargets enemies;
        w.hub->SetEnemyManager(&enemies);
        // Both ends of the damage are 30, so the roll gives 30 whatever the random source returns.
        auto* mage = MakeFighter(w, FactionType::Ally, EntityType::Wizard, 100, {30, 30});
        auto* target = MakeFighter<FallingUnit>(w, FactionType::Enemy, EntityType::Sword, 100);
        auto* statue = MakeFighter<Entities::Statue>(w, FactionType::Enemy, EntityType::Statue, 1000);
        target->transform()->SetLocalPosition({4, 0, 0});
        for (auto* e : std::initializer_list<Entities::Entity*>{mage, target, statue}) w.hub->AddEntity(e);
        enemies.receivers = {target->GetComponent<DamageReceiver>(), statue->GetComponent<DamageReceiver>()};
        BuilderProvider spells([&](FactionType side) { return MakeEffect(w, side, true, "Skeletons/MagicBurst"); });
        MagicShooter shooter(&spells);
        auto* s = mage->GetComponent<Shootable>();
        s->SetEnemyTarget(target);
        Entities::Entity* spell = shooter.Shoot(s, fake);
        ASSERT_TRUE(spell);
        target->transform()->SetLocalPosition({9, 0, 0});  // the target moves on; the spell does not
        for (int i = 0; i < 13; ++i) w.Frame();
        EXPECT_EQ(services.Count(Audio::WizardExplosion), 1);
        EXPECT_EQ(spell->GetComponent<SpineAnimation>()->CurrentAnimation(), ActionAnimation::Magic);
        // A fake spell still makes its sound and plays its clip, as checked above, but it deals no
        // damage, knocks no one down and makes no statue sound.
        float dealt = fake ? 0.0f : 30.0f;
        EXPECT_EQ(target->GetComponent<Health>()->TakenDamage(), dealt) << fake;
        EXPECT_EQ(statue->GetComponent<Health>()->TakenDamage(), dealt) << fake;
        EXPECT_EQ(target->falls, fake ? 0 : 1);
        EXPECT_EQ(services.Count(Audio::HitStatueByGiant), fake ? 0 : 1);
        if (!fake) {
            // One question is expected, put at (4, 0, 0) where the target stood when the spell was
            // cast, although it has since moved to (9, 0, 0).
            ASSERT_EQ(enemies.asked.size(), 1u);
            EXPECT_EQ(enemies.asked[0].first, (Host::Vector3{4, 0, 0}));
            EXPECT_EQ(enemies.asked[0].second, 2);
        }
        // `enemies` is declared after the world and so is destroyed first. Clearing the pointer
        // keeps the hub from holding a dead manager while the world is torn down.
        w.hub->SetEnemyManager(nullptr);
    }
}

TEST(MagicShooter, ASpellThatFindsNoOneStillBurstsAndADeadTargetGetsNoSpell) {
    World w;
    FakeServices services;
    // The list of receivers stays empty, so the burst hits no one even though the chosen target is
    // alive.
    FixedTargets enemies;
    w.hub->SetEnemyManager(&enemies);
    auto* mage = MakeFighter(w, FactionType::Ally, EntityType::Wizard);
    auto* target = MakeFighter(w, FactionType::Enemy);
    w.hub->AddEntity(mage);
    w.hub->AddEntity(target);
    BuilderProvider spells([&](FactionType side) { return MakeEffect(w, side, true, "Skeletons/MagicBurst"); });
    MagicShooter shooter(&spells);
    auto* s = mage->GetComponent<Shootable>();
    s->SetEnemyTarget(target);
    Entities::Entity* spell = shooter.Shoot(s, false);
    for (int i = 0; i < 13; ++i) w.Frame();
    EXPECT_EQ(services.Count(Audio::WizardExplosion), 1);
    EXPECT_EQ(spell->GetComponent<SpineAnimation>()->CurrentAnimation(), ActionAnimation::Magic);
    target->SetIsAlive(false);
    EXPECT_EQ(shooter.Shoot(s, false), nullptr);
    // Still one spell after two shots: the dead target is refused before an effect is requested,
    // so none is left behind unused.
    EXPECT_EQ(spells.made, 1);
    w.hub->SetEnemyManager(nullptr);
}

}  // namespace
