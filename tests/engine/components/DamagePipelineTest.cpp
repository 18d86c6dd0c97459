// Health, defence and attack statistics: rolls from an injected random source, the damage formula by
// side, refused bad numbers, death reported once per life, damage numbers, heals, the break sound
// and the booster polling.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"
#include "engine/components/PointComponent.h"
#include "engine/strategy/weapon/IWeapon.h"
#include "engine/ui/DamageTextPool.h"
#include "engine/ui/HealthBar.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"

using namespace MechanicsTest;
using Components::DamageReceiver;
using Components::Health;
using Components::Shootable;
using Engine::Manager::IDBooster;

namespace {

TEST(DamageReceiver, DefenceRollsFromTheInjectedSourceBlockAtOrBelowTheDefence) {
    struct Case {
        int defense;
        int roll;
        bool walking;
        bool blocked;
    };
    // A roll blocks when it is at or below the defence: with 30, a 30 blocks and a 31 does not.
    // Walking brings the defence to 0, so even a roll of 1 gets through. 150 acts like 100, and -5
    // like no defence.
    const Case cases[] = {
        {30, 1, false, true},   {30, 30, false, true},  {30, 31, false, false}, {30, 100, false, false},
        {30, 1, true, false},   {0, 1, false, false},   {100, 100, false, true}, {150, 100, false, true},
        {-5, 1, false, false},
    };
    for (const Case& c : cases) {
        World w;
        ScriptedRandom random;
        auto* attacker = MakeFighter(w, FactionType::Ally);
        auto* target = MakeFighter(w, FactionType::Enemy);
        auto* move = target->gameObject()->AddComponent<Components::Move>();
        w.hub->AddEntity(attacker);
        w.hub->AddEntity(target);
        target->GetComponent<Shootable>()->SetDefensePercent(c.defense);
        // A velocity other than zero is what makes the unit count as walking; no move order is
        // needed.
        if (c.walking) move->SetVelocity({0.5f, 0});
        int defended = 0;
        target->GetComponent<DamageReceiver>()->SetOnDefense([&] { ++defended; });
        random.ints = {c.roll};
        target->GetComponent<DamageReceiver>()->TakeDamage(attacker, 7);
        float taken = target->GetComponent<Health>()->TakenDamage();
        EXPECT_EQ(defended, c.blocked ? 1 : 0) << c.defense << " " << c.roll;
        EXPECT_FLOAT_EQ(taken, c.blocked ? 0.0f : 7.0f) << c.defense << " " << c.roll;
        // The roll is used up even when it cannot matter, with a defence of 0 or a walking target.
        // Skipping it there would shift the random numbers that later hits get.
        EXPECT_TRUE(random.ints.empty()) << "one roll of 1..100 per hit";
    }
}

TEST(DamageReceiver, HitsAndHealsFromMissingOrDeadDealersVanish) {
    World w;
    auto* target = MakeFighter(w, FactionType::Enemy);
    auto* dead = MakeFighter(w, FactionType::Ally);
    w.hub->AddEntity(target);
    dead->SetIsAlive(false);
    auto* receiver = target->GetComponent<DamageReceiver>();
    receiver->TakeDamage(nullptr, 5);
    receiver->TakeDamage(dead, 5);
    EXPECT_EQ(target->GetComponent<Health>()->TakenDamage(), 0);
    // Damage is set first so that there is something to heal. On an unhurt unit the dead dealer's
    // heal would change nothing anyway and the check would prove nothing.
    target->GetComponent<Health>()->SetTakenDamage(10);
    receiver->GiveHealth(dead, 5);
    EXPECT_EQ(target->GetComponent<Health>()->TakenDamage(), 10);
}

TEST(Shootable, DamageFormulaBySide) {
    struct Case {
        FactionType side;
        float roll;  // fraction of the range
        int bonus;
        float power, boost, skill, phalanx, custom;
        float expected;
    };
    // Range 10..20. Enemy: boost x (roll + skill + bonus) x power; player: + formation + custom.
    const Case cases[] = {
        {FactionType::Ally, 0.0f, 0, 1, 1, 0, 0, 0, 10},
        {FactionType::Ally, 1.0f, 0, 1, 1, 0, 0, 0, 20},
        {FactionType::Ally, 0.5f, 3, 1, 2, 1, 10, 4, 2 * (15 + 1 + 3) + 10 + 4},
        {FactionType::Enemy, 0.5f, 3, 1.4f, 2, 1, 10, 4, 2 * (15 + 1 + 3) * 1.4f},
        {FactionType::Enemy, 0.0f, 0, 0.5f, 1, 0, 0, 0, 5},
    };
    for (const Case& c : cases) {
        World w;
        ScriptedRandom random;
        FakeServices services;
        services.bonus = c.bonus;
        services.power = c.power;
        auto* unit = MakeFighter(w, c.side, EntityType::Sword, 100, {10, 20});
        w.hub->AddEntity(unit);
        auto* s = unit->GetComponent<Shootable>();
        s->SetBoostDamage(c.boost);
        s->SetSkillDamage(c.skill);
        // Formation damage goes in as a named entry of the stats, and is added after the boost, so
        // it is not doubled.
        if (c.phalanx) s->DamageStats()["phalanx-1"] = c.phalanx;
        s->SetCustomDamage(c.custom);
        random.floats = {c.roll};
        EXPECT_FLOAT_EQ(s->GetDamage(), c.expected) << static_cast<int>(c.side) << " " << c.roll;
    }
}

TEST(Shootable, AShortDamageRangeIsReadAsItIsWithOneLogLine) {
    Host::LogCapture log;
    World w;
    // A range with one value always gives that value, and an empty one gives 0, so neither reads
    // past the end.
    auto* one = MakeFighter(w, FactionType::Ally, EntityType::Sword, 100, {7});
    auto* none = MakeFighter(w, FactionType::Ally, EntityType::Sword, 100, {});
    EXPECT_FLOAT_EQ(one->GetComponent<Shootable>()->GetDamage(), 7);
    // The second call shows that the line is logged once for the unit, not at each shot.
    EXPECT_FLOAT_EQ(one->GetComponent<Shootable>()->GetDamage(), 7);
    EXPECT_FLOAT_EQ(none->GetComponent<Shootable>()->GetDamage(), 0);
    EXPECT_EQ(log.Count("damage range of 1 values"), 1);
    EXPECT_EQ(log.Count("damage range of 0 values"), 1);
}

TEST(Shootable, DefenceAddsEverySourceAndAWalkingUnitBlocksNothing) {
    World w;
    auto* unit = MakeFighter(w, FactionType::Ally);
    auto* move = unit->gameObject()->AddComponent<Components::Move>();
    w.hub->AddEntity(unit);
    move->SetSpeed(1);
    auto* s = unit->GetComponent<Shootable>();
    // 20 + 5 + 7 + 10 = 42: base, skill, booster and the formation's named entry each count once.
    s->SetDefensePercent(20);
    s->SetSkillDefense(5);
    s->SetBoostDefense(7);
    s->DefenseStats()["phalanx-2"] = 10;
    EXPECT_EQ(s->GetDefense(), 42);
    // Walking sets the whole sum to 0, not just the base defence. The sources themselves stay as
    // they were, so stopping gives 42 again without setting anything.
    move->MoveToEnemy();
    EXPECT_EQ(s->GetDefense(), 0);
    move->StopMoving();
    EXPECT_EQ(s->GetDefense(), 42);
}

// Bad numbers may come from remote configuration or a peer: each entry point refuses them.
TEST(Health, NegativeNotANumberAndInfiniteDamageAreRefusedAndNeitherHealNorSave) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {-30.0f, nan, inf, -inf}) {
        Host::LogCapture log;
        World w;
        auto* attacker = MakeFighter(w, FactionType::Ally);
        auto* target = MakeFighter(w, FactionType::Enemy, EntityType::Sword, 100);
        w.hub->AddEntity(attacker);
        w.hub->AddEntity(target);
        auto* health = target->GetComponent<Health>();
        auto* receiver = target->GetComponent<DamageReceiver>();
        int deaths = 0;
        health->SetOnIncapacitated([&] { ++deaths; });
        // A valid hit goes first, so that a negative hit acting as a heal, or a negative heal
        // acting as a hit, would move the total away from 40.
        receiver->TakeDamage(attacker, 40);
        // The same bad number goes in by four ways: the receiver's normal and server hits, then
        // the health's own hit and heal. The health has to refuse by itself because it can be
        // called without the receiver.
        receiver->TakeDamage(attacker, bad);
        receiver->TakeDameFromServer(bad);
        health->TakeDamage(bad);
        EXPECT_FALSE(health->GiveHealth(bad)) << bad;
        EXPECT_FLOAT_EQ(health->TakenDamage(), 40) << "no heal, no damage, no poison: " << bad;
        EXPECT_GE(log.Count("refused"), 2) << "the receiver's and the health's lines: " << bad;
        // 40 + 60 reaches the maximum of 100 exactly. A NaN let into the total would make the
        // comparison with the maximum false from then on, and the unit could not die.
        receiver->TakeDamage(attacker, 60);
        EXPECT_EQ(deaths, 1) << "still mortal after " << bad;
        EXPECT_FLOAT_EQ(health->Value(), 0);
    }
}

TEST(Health, DeathIsReportedOncePerLifeNotOnEveryLaterHit) {
    World w;
    auto* unit = MakeFighter(w, FactionType::Ally, EntityType::Sword, 50);
    w.hub->AddEntity(unit);
    auto* health = unit->GetComponent<Health>();
    int deaths = 0, notices = 0, hits = 0;
    // Death goes out two ways, to the one handler set here and to the subscribers of the event.
    // Both must fire once per life.
    health->SetOnIncapacitated([&] { ++deaths; });
    health->onIncapacitated.Subscribe([&] { ++notices; });
    health->onTakeDame.Subscribe([&] { ++hits; });
    health->TakeDamage(50);  // exactly the maximum kills
    EXPECT_FLOAT_EQ(health->Value(), 0);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 0);
    health->TakeDamage(10);
    health->TakeDamage(10);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(hits, 3) << "later hits still count";
    // 50 + 10 + 10: the taken damage may exceed the maximum, while the value shown for health
    // stops at 0.
    EXPECT_FLOAT_EQ(health->TakenDamage(), 70) << "the overkill is kept";
    // A pooled unit registered again lives anew.
    w.hub->RemoveEntity(unit);
    w.hub->AddEntity(unit);
    EXPECT_EQ(health->TakenDamage(), 0);
    health->TakeDamage(80);
    EXPECT_EQ(deaths, 2);
}

// A unit whose death handler lets it live on (a grace period) may be healed and then brought down
// again; one that died stays reported once, heal or not.
TEST(Health, AFatalHitIsReportedAgainOnlyAfterALivingUnitWasHealedBelowItsMaximum) {
    struct Case {
        bool diesOnFirstReport;
        float heal;
        int reports;
    };
    // With a maximum of 50, the first hit brings 60. A heal of 30 leaves 30, below the maximum, so
    // the hit of 40 makes 70 and is fatal anew. Without the heal the total goes from 60 to 100 and
    // never drops below 50, so there is no second report.
    const Case cases[] = {
        {false, 30, 2},  // outlived the hit, healed, hit again
        {false, 0, 1},   // outlived the hit, not healed: still at the maximum
        {true, 30, 1},   // dead: a heal does not bring back the reports
    };
    for (const Case& c : cases) {
        World w;
        auto* unit = MakeFighter(w, FactionType::Ally, EntityType::Sword, 50);
        w.hub->AddEntity(unit);
        auto* health = unit->GetComponent<Health>();
        int reports = 0, notices = 0;
        health->SetOnIncapacitated([&] {
            // The unit dies inside the report itself, as a real death handler would do it. Whether
            // it outlived the hit is therefore known only after the handler has returned.
            if (++reports == 1 && c.diesOnFirstReport) unit->SetIsAlive(false);
        });
        health->onIncapacitated.Subscribe([&] { ++notices; });
        health->TakeDamage(60);
        if (c.heal > 0) health->GiveHealth(c.heal);
        health->TakeDamage(40);
        EXPECT_EQ(reports, c.reports) << c.diesOnFirstReport << " " << c.heal;
        EXPECT_EQ(notices, c.reports) << c.diesOnFirstReport << " " << c.heal;
    }
}

TEST(Health, HealsAndTheBarThatShowsForTwoSecondsOfBattleTime) {
    World w;
    auto* unit = MakeFighter(w, FactionType::Ally, EntityType::Sword, 100);
    auto* barObject = Host::GameObject::Create("Bar", unit->transform());
    auto* bar = barObject->AddComponent<Engine::UI::HealthBar>();
    auto* health = unit->GetComponent<Health>();
    // The bar is attached before the unit is registered, because it takes its side when the unit
    // starts.
    health->SetBar(bar);
    w.hub->AddEntity(unit);
    EXPECT_EQ(bar->Faction(), FactionType::Ally) << "the bar takes the side at the start";
    EXPECT_FALSE(barObject->activeSelf());
    EXPECT_FALSE(health->GiveHealth(20)) << "an unhurt unit takes no heal";
    EXPECT_FALSE(barObject->activeSelf());
    health->TakeDamage(5);
    EXPECT_FLOAT_EQ(bar->Progress(), 0.95f);
    EXPECT_TRUE(barObject->activeSelf());
    // Only 5 was missing, so a heal of 20 stops at full health and does not leave negative damage.
    // It returns true because something was healed.
    EXPECT_TRUE(health->GiveHealth(20));
    EXPECT_EQ(health->TakenDamage(), 0) << "exactly full";
    EXPECT_FLOAT_EQ(bar->Progress(), 1);
    // 120 steps of 1/60 s sum to just below 2 in single precision: the bar goes at the 121st.
    for (int step = 1; step <= 122; ++step) {
        w.hub->Step(0.016666668f);
        ASSERT_EQ(barObject->activeSelf(), step < 121) << step;
    }
    health->SetMaxHealth(0);
    health->UpdateBar();
    EXPECT_EQ(bar->Progress(), 0) << "a maximum of 0 gives an empty bar, not 0/0";
}

TEST(Health, DamageNumbersSumWithinHalfASecondOnEnemiesOnly) {
    World w;
    auto* poolObject = Host::GameObject::Create("DamageTexts");
    auto* templates = Host::GameObject::Create("Templates");
    // The parent is inactive so that the template text itself is not shown or run; only the copies
    // made from it are.
    templates->SetActive(false);
    auto* textTemplate = Host::GameObject::Create("Text", templates->transform());
    textTemplate->AddComponent<Host::UI::Text>();
    auto* pool = poolObject->AddComponent<DamageTextPool>();
    pool->SetTemplate(textTemplate);
    auto* enemy = MakeFighter(w, FactionType::Enemy, EntityType::Sword, 100);
    auto* ally = MakeFighter(w, FactionType::Ally, EntityType::Sword, 100);
    w.hub->AddEntity(enemy);
    w.hub->AddEntity(ally);
    auto* health = enemy->GetComponent<Health>();
    // The fraction is cut off, not rounded: 12.7 is shown as 12.
    health->TakeDamage(12.7f);
    Host::GameObject* first = health->LastDamageText();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetComponent<Host::UI::Text>()->text(), "12");
    for (int i = 0; i < 12; ++i) w.Frame();  // 0.2 s
    // 0.2 s is within the half second, so the same text is reused. The new sum starts from the
    // shown number, 12 + 8.6 = 20.6, shown as 20; adding to the real 12.7 would give 21.
    health->TakeDamage(8.6f);
    EXPECT_EQ(health->LastDamageText(), first);
    EXPECT_EQ(first->GetComponent<Host::UI::Text>()->text(), "20") << "the sum restarts from the shown 12";
    for (int i = 0; i < 36; ++i) w.Frame();  // 0.6 s
    // After 0.6 s the half second is over, so this hit gets a text of its own and starts from 3.
    health->TakeDamage(3);
    EXPECT_NE(health->LastDamageText(), first);
    EXPECT_EQ(health->LastDamageText()->GetComponent<Host::UI::Text>()->text(), "3");
    // The pool's size is taken before the ally is hit, to show that no text is even created for
    // it.
    size_t texts = pool->PoolSize();
    ally->GetComponent<Health>()->TakeDamage(9);
    EXPECT_EQ(ally->GetComponent<Health>()->LastDamageText(), nullptr) << "no numbers over the player's units";
    EXPECT_EQ(pool->PoolSize(), texts);
    for (int i = 0; i < 120; ++i) w.Frame();
    EXPECT_FALSE(first->activeSelf()) << "back in the pool after its motion";
    // 3e9 is above 2147483647, the largest 32-bit signed number, and a float holds it exactly, so
    // the text can be compared digit by digit.
    health->TakeDamage(3e9f);
    EXPECT_EQ(health->LastDamageText()->GetComponent<Host::UI::Text>()->text(), "3000000000")
        << "a number beyond the 32-bit range is shown as it is";
}

TEST(Health, TheBreakSoundPlaysOncePerNewTenthLost) {
    struct Case {
        float max;
        std::vector<float> hits;
        int sounds;
    };
    // For a maximum of 1000 a tenth is 100. Totals of 100, 150 and 199 stay in the first hundred
    // and sound once; 100, 200 and 450 sound three times. The step from 200 to 450 passes two
    // hundreds but gives one sound, since a call plays at most one.
    const Case cases[] = {
        {1000, {99, 1}, 1},        // reaches 100
        {1000, {100, 50, 49}, 1},  // the same hundred
        {1000, {100, 100, 250}, 3},
        {9, {5, 5}, 0},            // below 10: never
        {1000, {5e9f}, 1},         // an overkill far past the 32-bit range still counts
    };
    for (const Case& c : cases) {
        World w;
        FakeServices services;
        auto* statue = MakeFighter<Entities::Statue>(w, FactionType::Enemy, EntityType::Statue, c.max);
        w.hub->AddEntity(statue);
        auto* health = statue->GetComponent<Health>();
        for (float h : c.hits) {
            health->TakeDamage(h);
            // Called after each hit, because the sound is decided from the total at the time of
            // the call, compared with the tenth last sounded.
            health->SoundBreak();
        }
        EXPECT_EQ(services.Count(Audio::Broken), c.sounds) << c.max << " " << c.hits.size();
    }
}

TEST(Health, HitsOnALivingUnitBlinkTheBlood) {
    World w;
    LevelRecorder level;
    w.hub->SetLevelManager(&level);
    auto* unit = MakeFighter(w, FactionType::Ally);
    w.hub->AddEntity(unit);
    unit->GetComponent<Health>()->TakeDamage(1);
    // The second hit lands on a dead unit and must not blink, so the count stays at 1.
    unit->SetIsAlive(false);
    unit->GetComponent<Health>()->TakeDamage(1);
    EXPECT_EQ(level.blinks, 1);
    // The recorder is declared after the world and is destroyed before it. Detaching it keeps the
    // hub from holding a dangling pointer while the world is torn down.
    w.hub->SetLevelManager(nullptr);
}

// A weapon that counts its switches and its time.
class CountingWeapon : public Engine::Strategy::Weapon::IWeapon {
public:
    float time = 0;
    int begins = 0, ends = 0;
    Engine::Strategy::Weapon::WeaponType Type() const override { return Engine::Strategy::Weapon::WeaponType::Ray; }
    // Returns the raised counter, which is true from the first call on, so the start counts as
    // successful.
    bool BeginShoot(Entities::Entity*) override { return ++begins; }
    bool BeginSpawn() override { return false; }
    bool EndShoot() override { return ++ends; }
    bool EndSpawn() override { return false; }
    void Update(float delta) override { time += delta; }
};

TEST(Shootable, BoostersApplyOnTheStepTheyChangeAndTheWeaponRunsOnTheScaledStep) {
    World w;
    Engine::Manager::DefaultControlManager control;
    w.hub->SetControlManager(&control);
    auto* unit = MakeFighter(w, FactionType::Ally);
    auto* effect = unit->gameObject()->AddComponent<Components::HasBoosterEffect>();
    auto weapon = std::make_shared<CountingWeapon>();
    auto* s = unit->GetComponent<Shootable>();
    s->SetWeapon(weapon);
    s->SetSkillSpeed(1.25f);
    w.hub->AddEntity(unit);
    const float step = 0.016666668f;
    // These are switched on after the unit was registered. The unit is not told; it finds them
    // when it polls its control during the next step.
    control.EnableBooster(EntityType::Sword, IDBooster::SpeedAttack, 2);
    control.EnableBooster(EntityType::Sword, IDBooster::Damage, 3);
    control.EnableBooster(EntityType::Sword, IDBooster::Defense, 15);
    control.EnableBooster(EntityType::Sword, IDBooster::LaserAttack, 1);
    w.hub->Step(step);
    EXPECT_FLOAT_EQ(s->BoostSpeed(), 2);
    EXPECT_FLOAT_EQ(s->BoostDamage(), 3);
    EXPECT_EQ(s->BoostDefense(), 15);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(weapon->begins, 1);
    // Skill speed and booster multiply: 1.25 x 2 makes the weapon's step 2.5 times as long. The
    // booster already counts in the step that finds it, so the polling has to come before the
    // weapon's update.
    EXPECT_FLOAT_EQ(weapon->time, step * 1.25f * 2);
    w.hub->Step(step);
    EXPECT_EQ(weapon->begins, 1) << "acts only on a change";
    control.DisableBooster(EntityType::Sword, IDBooster::Damage);
    control.DisableBooster(EntityType::Sword, IDBooster::SpeedAttack);
    control.DisableBooster(EntityType::Sword, IDBooster::Defense);
    control.DisableBooster(EntityType::Sword, IDBooster::LaserAttack);
    w.hub->Step(step);
    // Damage and speed are factors, so their neutral value is 1; the defence is added, so it goes
    // back to 0.
    EXPECT_FLOAT_EQ(s->BoostDamage(), 1) << "back to 1 at the next step";
    EXPECT_FLOAT_EQ(s->BoostSpeed(), 1);
    EXPECT_EQ(s->BoostDefense(), 0);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(weapon->ends, 1);
    // The control is destroyed before the world, so the hub has to let go of it first.
    w.hub->SetControlManager(nullptr);
}

TEST(Shootable, BoosterChecksSkippedWhileNothingChangedStillSeeANewTypeOrAnotherControl) {
    World w;
    Engine::Manager::DefaultControlManager first, second;
    w.hub->SetControlManager(&first);
    auto* unit = MakeFighter(w, FactionType::Ally);
    auto* s = unit->GetComponent<Shootable>();
    w.hub->AddEntity(unit);
    const float step = 0.016666668f;
    first.EnableBooster(EntityType::Spear, IDBooster::SpeedAttack, 3);
    w.hub->Step(step);
    // The second step passes with no booster change, so the check is being skipped when the type
    // changes below. The type has to be part of what the unit compares, or the spear's booster
    // would be missed.
    w.hub->Step(step);
    EXPECT_FLOAT_EQ(s->BoostSpeed(), 1) << "a spear booster leaves a sword alone";
    unit->SetType(EntityType::Spear);
    w.hub->Step(step);
    EXPECT_FLOAT_EQ(s->BoostSpeed(), 3) << "the unit became a spear with no booster change";

    // Registered again under a control with as many booster changes but other boosters on.
    w.hub->RemoveEntity(unit);
    // Each control has seen exactly one change. A unit that compared only the number of changes
    // would take the second control for the first and keep the speed of 3.
    second.EnableBooster(EntityType::Spear, IDBooster::Damage, 5);
    w.hub->SetControlManager(&second);
    w.hub->AddEntity(unit);
    w.hub->Step(step);
    EXPECT_FLOAT_EQ(s->BoostSpeed(), 1);
    EXPECT_FLOAT_EQ(s->BoostDamage(), 5);
    w.hub->SetControlManager(nullptr);
}

TEST(Shootable, AJapanesePlayerDoublesTheSpeedOfUndyingUnitsOfBothSides) {
    World w;
    InstalledRecord japan;
    japan.japan = true;
    Engine::Manager::DefaultControlManager control, enemyControl;
    w.hub->SetControlManager(&control);
    w.hub->SetEnemyControlManager(&enemyControl);
    auto* enemy = MakeFighter(w, FactionType::Enemy);
    auto* ally = MakeFighter(w, FactionType::Ally);
    w.hub->AddEntity(enemy);
    w.hub->AddEntity(ally);
    // Only the enemy is undying. The player's unit has a speed booster of 3 instead, to see which
    // of the two rules wins.
    enemy->isUndying = true;
    control.EnableBooster(EntityType::Sword, IDBooster::SpeedAttack, 3);
    w.hub->Step(0.016666668f);
    EXPECT_FLOAT_EQ(enemy->GetComponent<Shootable>()->BoostSpeed(), 2);
    // With the record's japan flag set, the speed factor is 2 for an undying unit and 1 for
    // another, so the booster's 3 does not reach the ally.
    EXPECT_FLOAT_EQ(ally->GetComponent<Shootable>()->BoostSpeed(), 1) << "replaces the speed booster's factor";
    w.hub->SetControlManager(nullptr);
    w.hub->SetEnemyControlManager(nullptr);
}

}  // namespace
