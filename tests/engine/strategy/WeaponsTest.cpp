// Weapons and their timers, with the single-precision step counts of the fixed 1/60 s step.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"
#include "engine/components/GoldSpawnable.h"
#include "engine/components/Mining.h"
#include "engine/components/Updater.h"
#include "engine/entities/Miner.h"
#include "engine/strategy/caster/StraightCaster.h"
#include "engine/strategy/countdown/AutoCountDown.h"
#include "engine/strategy/reloader/AutoReloader.h"
#include "engine/strategy/shooter/IShooter.h"
#include "engine/strategy/spawner/MagicSpawner.h"
#include "engine/strategy/weapon/Weapons.h"
#include "host/core/Log.h"
#include "host/core/Time.h"

using namespace MechanicsTest;
using namespace Engine::Strategy;
using Components::Shootable;
using Engine::Manager::IDBooster;

namespace {

// The step counts in these tests come from adding this float again and again, with the rounding
// that brings. Another literal, or a sum in double, can move a count by one.
constexpr float kStep = 0.016666668f;

// Counts the shots it is asked for.
class CountingShooter : public Shooter::IShooter {
public:
    // Both fields describe calls to Shoot: how many came, and whether the latest was a fake one.
    // Shoot returns null, so code under test gets no projectile from it.
    int shots = 0;
    bool lastFake = false;
    Entities::Entity* Shoot(Shootable*, bool isFake) override {
        ++shots;
        lastFake = isFake;
        return nullptr;
    }
};

// The steps from the first one until a swordsman's blow, at attack speed `cooldown`, with a skill
// speed factor and a SpeedAttack booster factor through the battle's real per-step path.
int StepsToStrike(float cooldown, int booster, float skill = 1) {
    World w;
    Engine::Manager::DefaultControlManager control;
    // The hub keeps a raw pointer to a local that is destroyed before the world, so the pointer is
    // taken back before the function returns.
    w.hub->SetControlManager(&control);
    auto* unit = MakeFighter(w, FactionType::Ally);
    auto* s = unit->GetComponent<Shootable>();
    auto weapon = std::make_shared<Weapon::MeleeWeapon>(Weapon::WeaponType::Melee,
                                                        std::make_shared<Reloader::AutoReloader>(cooldown), s);
    // The handler notes the step in at, because the loop raises step once more after the blow
    // before it sees that strikes is no longer 0. Returning step would be one too many. If no blow
    // falls within 400 steps the result is 0.
    int strikes = 0, at = 0, step = 0;
    weapon->SetOnShoot([&](std::function<void()>) {
        if (++strikes == 1) at = step;
    });
    s->SetWeapon(weapon);
    s->SetSkillSpeed(skill);
    w.hub->AddEntity(unit);
    if (booster > 1) control.EnableBooster(EntityType::Sword, IDBooster::SpeedAttack, booster);
    // The weapon is switched on before the first step and without a target, so the count measures
    // the reload alone.
    weapon->BeginShoot(nullptr);
    for (step = 1; step <= 400 && strikes == 0; ++step) w.hub->Step(kStep);
    w.hub->SetControlManager(nullptr);
    return at;
}

TEST(FixedStepTimings, SinglePrecisionStepCounts) {
    // A blow every 61 steps at speed 1 (sixty steps of 1/60 s sum to just below 1.0); at a speed
    // factor of 2 every 41 (the 0.025 s cap per update), not every 31. Skill and booster factors
    // multiply the step before the cap.
    struct Reload {
        float cooldown;
        int factor;
        float skill;
        int steps;
    };
    // Factors 2 and 3 both give 41, since either step is cut to 0.025 s and 40 of those fall just
    // short of 1. A skill of 1.25 stays under the cap at about 0.0208 s, so it shows its full
    // effect: 48 steps in exact arithmetic, 49 in floats. At 1.4 s it is 84 and 85, while 0.5 s is
    // reached on the 30th step.
    for (Reload r : {Reload{1.0f, 1, 1, 61}, Reload{1.0f, 2, 1, 41}, Reload{1.0f, 3, 1, 41}, Reload{0.5f, 1, 1, 30},
                     Reload{1.4f, 1, 1, 85}, Reload{1.0f, 1, 2, 41}, Reload{1.0f, 1, 1.25f, 49}})
        EXPECT_EQ(StepsToStrike(r.cooldown, r.factor, r.skill), r.steps) << r.cooldown << " x" << r.factor << " skill " << r.skill;

    // Waits that add the step until they reach their length (2 s: 121 ticks; 0: the first).
    struct Wait {
        float seconds;
        int ticks;
    };
    for (Wait c : {Wait{2.0f, 121}, Wait{1.0f, 61}, Wait{0.5f, 30}, Wait{0.0f, 1}}) {
        CountDown::AutoCountDown wait(c.seconds);
        int ticks = 0;
        // The wait is updated before it is asked, so even a length of 0 counts one tick. The limit
        // of 1000 keeps a wait that never ends from hanging the test.
        do {
            wait.Update(kStep);
            ++ticks;
        } while (!wait.IsTimeEnd() && ticks < 1000);
        EXPECT_EQ(ticks, c.ticks) << c.seconds;
    }

    // A dig of 1 s by the miner's behaviour: its progress adds skill x step x the side's SpeedDig
    // amount each fixed step and completes once past the length, taking gold from its mine. The step
    // and the amount are what the hub and the control manager hand over, so the counts hold only
    // while both pass them unchanged.
    struct Dig {
        float skill;
        int booster;  // 1: no booster
        int steps;
    };
    // Digging has no cap per step, unlike the reloader: skill 1.5 with booster 2 adds 0.05 s a
    // step and finishes in 20, and booster 2 alone takes 30. Skill 1.5 alone adds 0.025 s and
    // needs one step more than the exact 40.
    for (Dig d : {Dig{1, 1, 61}, Dig{1, 2, 30}, Dig{1.5f, 1, 41}, Dig{1.5f, 2, 20}}) {
        World w;
        Engine::Manager::DefaultControlManager control;
        w.hub->SetControlManager(&control);
        auto* mine = w.Make<Entities::Mine>(FactionType::Unknown, EntityType::Mine, "Mine");
        // The loop below looks for the first moment the mine holds less than 100, so the mine has
        // to start out full at this figure.
        mine->SetMaxGold(100);
        w.hub->AddEntity(mine);
        auto* miner = w.Make<Entities::Miner>(FactionType::Ally, EntityType::Miner, "Miner");
        auto* mining = miner->gameObject()->AddComponent<Components::Mining>();
        miner->transform()->SetLocalPosition({5, 0, 0});  // in front of its base point
        w.hub->AddEntity(miner);
        mining->SetBagGolds(50);
        mining->SetGoldsEachDig(5);
        mining->SetTimeForEachDig(1);
        mining->SetSkillDig(d.skill);
        mining->SetMyMine(mine);
        // Setting the state directly skips the walk to the mine, so the counted steps are those of
        // the dig alone.
        mining->SetState(Components::MiningState::Digging);
        if (d.booster > 1) control.EnableBooster(EntityType::Miner, IDBooster::SpeedDig, d.booster);
        int doneAt = 0;
        for (int steps = 1; steps <= 200 && !doneAt; ++steps) {
            w.hub->Step(kStep);
            if (mine->GetCurrentGold() < 100) doneAt = steps;
        }
        EXPECT_EQ(doneAt, d.steps) << d.skill << " x" << d.booster;
        w.hub->SetControlManager(nullptr);
    }
}

// The reloader accepts at most 0.025 s per update: 0.02 and then 0.5 make 0.045, not 0.52. The
// first Reload comes too early and answers false.
TEST(AutoReloader, ProgressReloadAndACooldownOfNothing) {
    Reloader::AutoReloader r(1);
    EXPECT_EQ(r.Progress(), 0);
    r.Update(0.02f);
    EXPECT_FLOAT_EQ(r.Progress(), 0.02f);
    r.Update(0.5f);  // capped at 0.025
    EXPECT_FLOAT_EQ(r.Elapsed(), 0.045f);
    EXPECT_FALSE(r.Reload());
    // Sixty capped updates add 1.5 s, well past the 1 s cooldown. Progress stops at 1, and a
    // successful Reload starts from 0 without carrying the surplus into the next round.
    for (int i = 0; i < 60; ++i) r.Update(0.025f);
    EXPECT_EQ(r.Progress(), 1) << "never above 1";
    EXPECT_TRUE(r.Reload());
    EXPECT_EQ(r.Progress(), 0) << "the time beyond is dropped";

    Host::LogCapture log;
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        Reloader::AutoReloader zero(bad);
        EXPECT_EQ(zero.Progress(), 1) << "no 0/0: " << bad;
        EXPECT_TRUE(zero.IsReady()) << bad;
        EXPECT_TRUE(zero.Reload()) << bad;
    }
    // Three values are tried and two lines expected: 0 is a legal cooldown and is not reported.
    // All three behave the same, ready from the start and ready again after a reload.
    EXPECT_EQ(log.Count("read as 0"), 2) << "negative and not a number are logged";
    CountDown::AutoCountDown none(0);
    EXPECT_EQ(none.Progress(), 1);
    EXPECT_TRUE(none.IsTimeEnd());

    // An endless cooldown or length never comes round; it is not bad data read as 0.
    const float endless = std::numeric_limits<float>::infinity();
    Reloader::AutoReloader never(endless);
    CountDown::AutoCountDown forever(endless);
    for (int i = 0; i < 100; ++i) {
        never.Update(kStep);
        // The countdown takes 100 updates of 1000 s and its progress is still 0, as any finite
        // time divided by infinity is 0.
        forever.Update(1000);
    }
    EXPECT_FALSE(never.IsReady());
    EXPECT_FALSE(never.Reload());
    EXPECT_EQ(never.Progress(), 0);
    EXPECT_FALSE(forever.IsTimeEnd());
    EXPECT_EQ(forever.Progress(), 0);
    // The count is still the 2 from before, so an infinite length wrote no line of its own.
    EXPECT_EQ(log.Count("read as 0"), 2);

    // Times that run backwards or are not a number count nothing.
    Reloader::AutoReloader r2(1);
    r2.Update(0.02f);
    // A step that is not a number has to be dropped before it is added: once in the sum it would
    // stay there, and no comparison with the cooldown would be true again.
    for (float bad : {-0.01f, -endless, std::nanf("")}) r2.Update(bad);
    EXPECT_FLOAT_EQ(r2.Elapsed(), 0.02f);
}

// The whole 1.5 s counts in one update, 0.75 of the length. ExpanseTime adds to the length and
// keeps the elapsed time, so 1.5 of 3 is 0.5, and another 1.5 ends it. Reset clears the elapsed
// time; ResetTime sets a new length as well. Reaching the length exactly counts as the end.
TEST(AutoCountDown, CountsWithoutACapAndStretches) {
    CountDown::AutoCountDown c(2);
    c.Update(1.5f);
    EXPECT_FALSE(c.IsTimeEnd());
    EXPECT_FLOAT_EQ(c.Progress(), 0.75f);
    c.ExpanseTime(1);
    EXPECT_FLOAT_EQ(c.Progress(), 0.5f);
    c.Update(1.5f);
    EXPECT_TRUE(c.IsTimeEnd());
    c.Reset();
    EXPECT_FALSE(c.IsTimeEnd());
    c.ResetTime(0.5f);
    c.Update(0.5f);
    EXPECT_TRUE(c.IsTimeEnd());
}

// The return values tell a caller whether the call changed anything. A second BeginShoot answers
// false, keeps the first target and does not raise EventShootBegan again. Calls for the other kind
// of work, spawning on a melee weapon or shooting on a gold spawner, are refused.
TEST(Weapons, SwitchingOnAndOffAnswersOnlyChanges) {
    World w;
    auto* unit = MakeFighter(w, FactionType::Ally);
    auto* other = MakeFighter(w, FactionType::Enemy);
    auto* s = unit->GetComponent<Shootable>();
    Weapon::MeleeWeapon melee(Weapon::WeaponType::Melee, nullptr, s);
    int began = 0;
    melee.EventShootBegan.Subscribe([&] { ++began; });
    EXPECT_TRUE(melee.BeginShoot(other));
    EXPECT_FALSE(melee.BeginShoot(unit));
    EXPECT_EQ(s->EnemyTarget(), other) << "the second target is ignored";
    EXPECT_EQ(began, 1);
    EXPECT_FALSE(melee.BeginSpawn());
    EXPECT_TRUE(melee.EndShoot());
    EXPECT_FALSE(melee.EndShoot());
    Weapon::GoldSpawner gold(Weapon::WeaponType::Spawn, std::make_shared<Reloader::AutoReloader>(1));
    EXPECT_FALSE(gold.BeginShoot(other));
    EXPECT_FALSE(gold.EndShoot());
    EXPECT_TRUE(gold.BeginSpawn());
    EXPECT_FALSE(gold.BeginSpawn());
    EXPECT_EQ(gold.Type(), Weapon::WeaponType::Spawn);
}

// A null reloader makes the weapon switch itself off after its blow. That is why ten updates give
// one strike, and why BeginShoot answers true again without an EndShoot in between.
TEST(Weapons, WithoutAReloaderAWeaponStrikesOncePerSwitchOn) {
    World w;
    auto* s = MakeFighter(w, FactionType::Ally)->GetComponent<Shootable>();
    Weapon::MeleeWeapon melee(Weapon::WeaponType::Melee, nullptr, s);
    int strikes = 0;
    melee.SetOnShoot([&](std::function<void()> action) {
        EXPECT_FALSE(action) << "given no action";
        ++strikes;
    });
    // An update while the weapon is off must not strike; the count of 1 below includes this call.
    melee.Update(kStep);
    melee.BeginShoot(nullptr);
    for (int i = 0; i < 10; ++i) melee.Update(kStep);
    EXPECT_EQ(strikes, 1);
    EXPECT_FALSE(melee.IsShooting());
    EXPECT_TRUE(melee.BeginShoot(nullptr));
    melee.Update(kStep);
    EXPECT_EQ(strikes, 2);
}

// Twenty steps are about 0.33 s, more than three times the 0.1 s cooldown, so the reloader is full
// before the fight starts. The charge is kept while the weapon is off and spent on the first
// update after switching on.
TEST(Weapons, AChargedReloaderStrikesAtTheNextStepOfANewFight) {
    World w;
    auto* s = MakeFighter(w, FactionType::Ally)->GetComponent<Shootable>();
    Weapon::MeleeWeapon melee(Weapon::WeaponType::Melee, std::make_shared<Reloader::AutoReloader>(0.1f), s);
    int strikes = 0;
    melee.SetOnShoot([&](std::function<void()>) { ++strikes; });
    for (int i = 0; i < 20; ++i) melee.Update(kStep);  // off: the timer runs, nothing strikes
    EXPECT_EQ(strikes, 0);
    melee.BeginShoot(nullptr);
    melee.Update(kStep);
    EXPECT_EQ(strikes, 1);
}

// The handler for the clip runs inside the weapon's update, while the projectile is asked for
// later. A cooldown of 0 makes the bow ready on its first update.
TEST(ShootWeapon, TheShotLeavesAtTheNextTweenUpdateAndTheVikingAxeHalfASecondOfRealTimeLater) {
    for (bool viking : {false, true}) {
        World w;
        auto* s = MakeFighter(w, FactionType::Ally)->GetComponent<Shootable>();
        auto shooter = std::make_shared<CountingShooter>();
        Weapon::ShootWeapon bow(Weapon::WeaponType::Arrow, std::make_shared<Reloader::AutoReloader>(0.0f), shooter, s,
                                viking);
        bow.SetIsFake(true);
        int clips = 0;
        bow.SetOnShoot([&](std::function<void()>) { ++clips; });
        bow.BeginShoot(nullptr);
        bow.Update(kStep);
        // Switching the weapon off does not call back a shot already on its way; the counts below
        // still reach 1.
        bow.EndShoot();
        EXPECT_EQ(clips, 1);
        EXPECT_EQ(shooter->shots, 0) << "deferred out of the step";
        if (!viking) {
            w.Frame();
            EXPECT_EQ(shooter->shots, 1);
            EXPECT_TRUE(shooter->lastFake);
            continue;
        }
        Host::Time::SetTimeScale(0);  // a pause does not hold the axe back
        // After 28 frames the axe must still be held and after 32 it must have left, which leaves
        // a little room around the half second instead of fixing the exact frame.
        for (int i = 0; i < 28; ++i) w.Frame();
        EXPECT_EQ(shooter->shots, 0);
        for (int i = 0; i < 4; ++i) w.Frame();
        EXPECT_EQ(shooter->shots, 1);
        // The time scale is global, so it is put back here or the tests that follow would run with
        // time stopped.
        Host::Time::SetTimeScale(1);
    }
}

// The delayed form is used, so there is time to destroy the unit between the blow and the shot.
// The bow itself is still held here by a shared pointer; the shot is dropped because of the
// missing unit, not because the weapon is gone. Sixty frames are well past the moment the axe
// leaves in the test above.
TEST(ShootWeapon, ADeferredShotOfAUnitThatIsGoneIsDropped) {
    World w;
    auto* unit = MakeFighter(w, FactionType::Ally);
    auto shooter = std::make_shared<CountingShooter>();
    auto bow = std::make_shared<Weapon::ShootWeapon>(Weapon::WeaponType::Arrow, std::make_shared<Reloader::AutoReloader>(0.0f),
                                                     shooter, unit->GetComponent<Shootable>(), true);
    bow->BeginShoot(nullptr);
    bow->Update(kStep);
    Host::Destroy(unit->gameObject());
    for (int i = 0; i < 60; ++i) w.Frame();
    EXPECT_EQ(shooter->shots, 0);
}

// One weapon with two independent halves, summoning and casting, each with its own reloader and
// handler. A handler receives the action as a function and decides when to run it; both handlers
// here run it at once.
TEST(MagicWeapon, BothTimersRunAlwaysAndEachCallsItsHandlerWithItsAction) {
    World w;
    LevelRecorder level;
    w.hub->SetLevelManager(&level);
    FakeServices services;
    auto* mage = MakeFighter<Entities::Wizard>(w, FactionType::Ally, EntityType::Wizard);
    w.hub->AddEntity(mage);
    auto* s = mage->GetComponent<Shootable>();
    s->SetShootPosition([] { return Host::Vector3{1, 2, 0}; });
    Entities::Entity* minion = w.Make(FactionType::Ally, EntityType::Minion);
    std::vector<std::optional<Host::Vector3>> at;
    // Records where each minion is asked for, so the size of at tells how many summons really
    // reached the level manager.
    level.makeSoldier = [&](EntityType t, FactionType side, std::optional<Host::Vector3> p) -> Entities::Entity* {
        EXPECT_EQ(t, EntityType::Minion);
        EXPECT_EQ(side, FactionType::Ally);
        at.push_back(p);
        return minion;
    };
    auto shooter = std::make_shared<CountingShooter>();
    Weapon::MagicWeapon staff(Weapon::WeaponType::Magic, std::make_shared<Reloader::AutoReloader>(0.05f),
                              std::make_shared<Spawner::MagicSpawner>(), std::make_shared<Reloader::AutoReloader>(0.1f),
                              shooter, s);
    int began = 0, summons = 0, casts = 0;
    staff.EventShootBegan.Subscribe([&] { ++began; });
    staff.SetOnSpawn([&](std::function<Entities::Entity*()> spawn) {
        ++summons;
        EXPECT_EQ(spawn(), minion);
    });
    staff.SetOnShoot([&](std::function<void()> shoot) {
        ++casts;
        shoot();
    });
    // Ten steps are about 0.17 s, enough for both the 0.05 s and the 0.1 s reloader to fill,
    // though neither half is switched on yet.
    for (int i = 0; i < 10; ++i) staff.Update(kStep);
    EXPECT_TRUE(staff.SpawnIsReady() && staff.ShootIsReady()) << "the timers ran while off";
    EXPECT_EQ(summons + casts, 0);
    // BeginShoot answers true but leaves EventShootBegan silent; the event comes with BeginSpawn.
    // A listener that waits for it will not hear of a staff that only casts.
    EXPECT_TRUE(staff.BeginShoot(nullptr));
    EXPECT_EQ(began, 0) << "casting does not count as the weapon's start";
    EXPECT_TRUE(staff.BeginSpawn());
    EXPECT_EQ(began, 1);
    // Both timers are full and both halves are on, so a single update summons and casts.
    staff.Update(kStep);
    EXPECT_EQ(summons, 1);
    EXPECT_EQ(casts, 1);
    EXPECT_EQ(shooter->shots, 1);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(*at[0], (Host::Vector3{1, 2, 0})) << "at the muzzle";
    EXPECT_EQ(services.Count(Audio::SummonMinion), 1);
    staff.SetIsFake(true);
    EXPECT_EQ(staff.SpawnForce(), nullptr) << "a fake summon makes nothing";
    // Still 1, so the fake summon did not even ask the level manager for a soldier.
    EXPECT_EQ(at.size(), 1u);
    // The recorder is a local that is destroyed before the world, so the hub must let go of it
    // first.
    w.hub->SetLevelManager(nullptr);
}

// The weapon does not shoot by itself when its reloader fills; it passes the shot to the handler,
// which may keep it and call it later. Three steps of 1/60 s fill the 0.05 s cooldown.
TEST(HealerWeapon, EachReloadHandsTheHealerItsShot) {
    World w;
    auto* s = MakeFighter(w, FactionType::Ally, EntityType::Healer)->GetComponent<Shootable>();
    auto shooter = std::make_shared<CountingShooter>();
    Weapon::HealerWeapon staff(Weapon::WeaponType::Healer, std::make_shared<Reloader::AutoReloader>(0.05f), shooter, s);
    std::function<void()> held;
    staff.SetOnShoot([&](std::function<void()> shoot) { held = shoot; });
    staff.BeginShoot(nullptr);
    for (int i = 0; i < 3; ++i) staff.Update(kStep);
    // Calling an empty std::function throws, so the test stops here if no shot was handed over.
    ASSERT_TRUE(held);
    EXPECT_EQ(shooter->shots, 0) << "the healer fires it at its clip's moment";
    held();
    EXPECT_EQ(shooter->shots, 1);
    EXPECT_FALSE(shooter->lastFake);
}

// Switching on builds the beam through the caster, hangs it under the statue at the muzzle, gives
// it the statue's damage amounts and starts the loop sound. Switching off ends both. EndShoot
// without a beam does nothing and stops no sound.
TEST(RayWeapon, TheBeamAndItsLoopSoundLastWhileOn) {
    World w;
    FakeServices services;
    auto* statue = MakeFighter<Entities::Statue>(w, FactionType::Ally, EntityType::Statue);
    w.hub->AddEntity(statue);
    auto* s = statue->GetComponent<Shootable>();
    s->SetAmount({30, 40});
    s->SetShootPosition([] { return Host::Vector3{-0.2f, 3.7f, 0}; });
    BuilderProvider rays([&](FactionType side) {
        auto* ray = w.Make(side, EntityType::Unknown, "Ray");
        ray->gameObject()->AddComponent<Shootable>();
        return ray;
    });
    auto caster = std::make_shared<Caster::StraightCaster>(&rays);
    Weapon::RayWeapon laser(Weapon::WeaponType::Ray, caster, s);
    EXPECT_FALSE(laser.EndShoot()) << "no beam: nothing to stop";
    EXPECT_TRUE(services.stopped.empty());
    EXPECT_TRUE(laser.BeginShoot(nullptr));
    EXPECT_FALSE(laser.BeginShoot(nullptr));
    EXPECT_EQ(services.Count(Audio::Laser), 1);
    // The index identifies the running loop sound and is what EndShoot passes on to stop it, as
    // the recorded 41 further down shows.
    EXPECT_EQ(laser.SoundLoopIndex(), 41);
    Entities::Entity* ray = caster->Ray();
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->transform()->parent(), statue->transform());
    EXPECT_EQ(ray->transform()->localPosition(), (Host::Vector3{-0.2f, 3.7f, 0}));
    EXPECT_EQ(ray->GetComponent<Shootable>()->Amount(), (std::vector<float>{30, 40}));
    EXPECT_EQ(ray->EntityManager(), w.hub.get()) << "registered";
    EXPECT_TRUE(laser.EndShoot());
    EXPECT_EQ(services.stopped, (std::vector<int>{41}));
    EXPECT_FALSE(ray->IsAlive());
    // The second BeginShoot was refused before a beam was built, so the provider made only one.
    EXPECT_EQ(rays.made, 1);

    // A statue that goes away mid-beam leaves no loop sound playing.
    auto owned = std::make_shared<Weapon::RayWeapon>(Weapon::WeaponType::Ray, caster, s);
    s->SetWeapon(owned);
    ASSERT_TRUE(owned->BeginShoot(nullptr));
    Entities::Entity* second = caster->Ray();
    ASSERT_TRUE(second);
    // Drops the test's own reference, leaving the weapon to the statue's component. Without this
    // the weapon would outlive the statue and the cleanup would not be seen.
    owned.reset();
    // A Ref can be asked whether its object still exists, which the raw pointer cannot once the
    // beam has been destroyed.
    Host::Ref<Entities::Entity> beam(second);
    Host::Destroy(statue->gameObject());
    w.Frame();
    // The fake services give out 41 again for the second beam, so two equal entries mean one stop
    // for each beam.
    EXPECT_EQ(services.stopped, (std::vector<int>{41, 41}));
    EXPECT_FALSE(beam) << "the beam went with it";
}

// Income is driven by the hub's step through the component, and the spawner has to be switched on
// before it counts. Thirty steps just reach the 0.5 s cooldown, the same count as a blow at that
// speed, so one tick falls on the last of them.
TEST(GoldSpawnable, TheStatuesIncomeTicksOnThePlainStep) {
    World w;
    auto* statue = MakeFighter<Entities::Statue>(w, FactionType::Ally, EntityType::Statue);
    auto* income = statue->gameObject()->AddComponent<Components::GoldSpawnable>();
    auto* shootable = statue->GetComponent<Shootable>();
    shootable->SetSkillSpeed(3);  // not the spawner's business
    auto spawner = std::make_shared<Weapon::GoldSpawner>(Weapon::WeaponType::Spawn,
                                                         std::make_shared<Reloader::AutoReloader>(0.5f));
    int ticks = 0;
    spawner->SetOnSpawn([&](std::function<void()>) { ++ticks; });
    income->SetSpawner(spawner);
    w.hub->AddEntity(statue);
    spawner->BeginSpawn();
    for (int i = 0; i < 30; ++i) w.hub->Step(kStep);
    EXPECT_EQ(ticks, 1);
    income->SetSpeed(20.9f);
    income->SetAmount(2);
    income->SetSkillAmount(1);
    // The speed loses its fraction before it is multiplied by the amount plus the skill amount: 20
    // x (2 + 1) = 60. Cutting the fraction off afterwards would give 62, from 62.7. A speed of 20
    // therefore yields the same.
    EXPECT_EQ(income->GetGoldsSpawn(), 60);
    income->SetSpeed(20);
    EXPECT_EQ(income->GetGoldsSpawn(), 60);
}

}  // namespace
