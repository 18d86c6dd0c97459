// The ranged and magic types: archers and catapults fight where they stand, the mage's summons and
// casts never overlap and its summon timer follows its minions, the healer heals once per choice,
// the ninja shows itself with its first blow.
#include <gtest/gtest.h>

#include "engine/UnitTestKit.h"
#include "engine/components/Move.h"
#include "engine/strategy/weapon/Weapons.h"

using namespace UnitTest;
using namespace Engine::Entities;

namespace {

Components::Health* HealthOf(Entity* e) { return e->GetComponent<Components::Health>(); }

// Holds every unit where it stands: both sides defend, each on its own spot.
void HoldPositions(UnitWorld& w, std::initializer_list<Soldier*> units) {
    // Both sides get the order because units of either side can be passed in, and a side left on
    // another command could march its unit off the spot the test measures from.
    w.control.SetCommand(ControlCommand::Defense);
    w.enemyControl.SetCommand(ControlCommand::Defense);
    // Each unit's present position becomes its defence position, so call this after the units are
    // spawned and placed; one spawned later gets no spot of its own.
    for (Soldier* u : units) u->MoveToDefensePosition(u->LocalPosition());
}

}  // namespace

TEST(ArcherFight, AnArcherShootsFromWhereItStandsAndItsArrowsLeaveAheadAndUp) {
    UnitWorld w;
    RangeRandom random;
    // Pins the percent draw at 100, where the defence roll does not block, so the result does not
    // depend on luck.
    random.Always(1, 101, 100);
    auto* archer = w.Spawn<Archer>("Archer", FactionType::Ally, 0);
    // With 1000 health the target outlives the run, so the last check can still find it as the
    // archer's enemy.
    EntityCreator sturdy = Record("Sword", 1000, {1, 2}, 1, 1);
    auto* target = w.Spawn("Sword", FactionType::Enemy, 6, 0, "", &sturdy);
    HoldPositions(w, {archer, target});
    // The offset is 0.5 ahead and 1 up. The ally at 0 shoots from x 0.5; the enemy archer at 3
    // faces the other way and shoots from 3 - 0.5 = 2.5.
    EXPECT_EQ(archer->ShootPosition(), (Host::Vector3{0.5f, 1, 0}));
    auto* other = w.Spawn<Archer>("Archer", FactionType::Enemy, 3);
    EXPECT_EQ(other->ShootPosition(), (Host::Vector3{2.5f, 1, 0})) << "the other side's leave to its left";
    // Removed before any time passes: at 3 it stands nearer than the target at 6, and the archer
    // could choose it instead.
    Host::Destroy(other->gameObject());
    EXPECT_TRUE(w.RunUntil([&] { return HealthOf(target)->TakenDamage() > 0; }, 6)) << "an arrow hit";
    EXPECT_FLOAT_EQ(archer->LocalPosition().x, 0) << "it never walked";
    EXPECT_EQ(archer->Enemy(), target);
}

TEST(ArcherFight, AVikingThrowsAxesAndGoesIdleAfterEveryOtherArcherAims) {
    for (const char* empire : {"viking", "egypt"}) {
        UnitWorld w;
        auto* archer = w.Spawn<Archer>("Archer", FactionType::Ally, 0, 0, empire);
        archer->SetEnemy(w.Spawn("Sword", FactionType::Enemy, 5));
        archer->OnShoot();
        EXPECT_EQ(Clip(archer), ActionAnimation::Shot);
        // Follows the shot clip to its end. The bound of 70 frames turns a clip that never ends
        // into a failed check instead of a hang.
        for (int i = 0; i < 70 && Clip(archer) == ActionAnimation::Shot; ++i) w.Frame();
        for (int i = 0; i < 5; ++i) w.Frame();
        EXPECT_EQ(Clip(archer), std::string(empire) == "viking" ? ActionAnimation::Idle : ActionAnimation::Aim2) << empire;
    }
}

TEST(WizardSummons, TheTimerStopsWhenFullAndStartsAgainWhenAMinionDies) {
    UnitWorld w;
    std::vector<Soldier*> minions;
    // Stands in for the level's soldier factory, so the mage's summons become ordinary test units.
    // Each one is kept in the list because the test later kills the first; a summon without a
    // position is placed at the origin.
    w.level.makeSoldier = [&](EntityType type, FactionType side, std::optional<Host::Vector3> at) -> Entities::Entity* {
        auto* m = w.Spawn("Minion", side, at ? at->x : 0, at ? at->y : 0);
        minions.push_back(m);
        return m;
    };
    auto* mage = w.Spawn<Wizard>("Wizard", FactionType::Ally, 0);
    mage->SetMaxMinion(2);
    mage->SetDelayForMininon(1);
    mage->SetupWeapon();
    HoldPositions(w, {mage});
    mage->StartToSpawn();
    EXPECT_TRUE(mage->SpawHadBegan());
    EXPECT_TRUE(w.RunUntil([&] { return mage->CurrentMinion() == 2; }, 6)) << "two summons";
    // The timer is still running when the second minion appears. It has to come round once more
    // and find 2 of 2 before it stops, so this is a second wait and not an immediate check.
    EXPECT_TRUE(w.RunUntil([&] { return !mage->SpawHadBegan(); }, 3)) << "the next summon finds it full and stops";
    EXPECT_EQ(mage->CurrentMinion(), 2);
    EXPECT_EQ(mage->MinionCount(), 2u);
    minions[0]->KillMe();
    w.Step();
    w.Step();
    EXPECT_TRUE(mage->SpawHadBegan()) << "a minion's death starts it again";
    EXPECT_EQ(mage->CurrentMinion(), 1);
    EXPECT_TRUE(w.RunUntil([&] { return mage->CurrentMinion() == 2; }, 3));
}

TEST(WizardSummons, ASummonAndACastNeverOverlap) {
    UnitWorld w;
    int summoned = 0, cast = 0;
    auto* mage = w.Spawn<Wizard>("Wizard", FactionType::Ally, 0);
    mage->SetMaxMinion(5);
    mage->SetEnemy(w.Spawn("Sword", FactionType::Enemy, 4));
    // Returning null creates no minion, as only the number of calls matters here. OnSpawn starts
    // the clip, and this callback runs later, at the clip's hit.
    auto summon = [&]() -> Entities::Entity* {
        ++summoned;
        return nullptr;
    };
    mage->OnSpawn(summon);
    EXPECT_TRUE(mage->IsSpawning());
    EXPECT_EQ(Clip(mage), ActionAnimation::Magic2);
    mage->OnShoot([&] { ++cast; });
    EXPECT_FALSE(mage->IsShooting()) << "a cast that comes ready while summoning is skipped";
    for (int i = 0; i < 120 && mage->IsSpawning(); ++i) w.Frame();
    EXPECT_EQ(summoned, 1) << "summoned at the clip's hit";
    // The summon can be over while its clip still plays, so the test also waits for the clip to go
    // before it offers the next cast.
    for (int i = 0; i < 120 && Clip(mage) == ActionAnimation::Magic2; ++i) w.Frame();
    mage->OnShoot([&] { ++cast; });
    EXPECT_TRUE(mage->IsShooting());
    EXPECT_EQ(Clip(mage), ActionAnimation::Magic);
    mage->OnSpawn(summon);
    EXPECT_FALSE(mage->IsSpawning()) << "a summon that comes ready while casting is skipped";
    for (int i = 0; i < 120 && mage->IsShooting(); ++i) w.Frame();
    // Two casts were offered and one ran, so the one skipped during the summon was dropped and not
    // queued. The summon count below shows the same for a skipped summon.
    EXPECT_EQ(cast, 1);
    EXPECT_EQ(summoned, 1);
}

TEST(WizardCasts, DartsForTheJapanesePlayerAndAFixedBeatForTheEnemyMageAgainstThem) {
    struct Case {
        const char* player;
        FactionType side;
        float cooldown;
        ActionAnimation clip;
    };
    const Case cases[] = {
        {"japan", FactionType::Enemy, 1.5f, ActionAnimation::Magic},
        {"japan", FactionType::Ally, 2.4f, ActionAnimation::Thrown_darts},
        {"viking", FactionType::Enemy, 2.4f, ActionAnimation::Magic},
        {"", FactionType::Ally, 2.4f, ActionAnimation::Magic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player) + (c.side == FactionType::Ally ? " ally" : " enemy"));
        InstalledRecord empires;
        // Set before the mage is spawned, because its weapon is already fitted when Spawn returns
        // and the cooldown depends on the player's empire.
        empires.SetPlayerEmpire(c.player);
        UnitWorld w;
        EntityCreator record = Record("Wizard", 100, {1, 2}, 2.4f, 6);
        auto* mage = w.Spawn<Wizard>("Wizard", c.side, 0, 0, "", &record);
        auto* weapon = dynamic_cast<Engine::Strategy::Weapon::MagicWeapon*>(mage->shootable()->Weapon());
        ASSERT_NE(weapon, nullptr);
        // 30 updates of 0.025 make 0.75 s of reloading. That is 0.75 / 1.5 = 0.5 for the enemy
        // mage against a japanese player, and 0.75 / 2.4 = 0.3125 for the others, which keep the
        // cooldown of the record.
        for (int i = 0; i < 30; ++i) weapon->Update(0.025f);
        EXPECT_NEAR(weapon->ShootProgress(), 0.75f / c.cooldown, 1e-4f);
        mage->SetEnemy(w.Spawn("Sword", c.side == FactionType::Ally ? FactionType::Enemy : FactionType::Ally, 3));
        mage->OnShoot({});
        EXPECT_EQ(Clip(mage), c.clip);
    }
}

TEST(HealerHeals, OneHealPerChoiceAndNothingWithoutAWoundedAlly) {
    UnitWorld w;
    RangeRandom random;
    random.Always(1, 101, 100);
    auto* healer = w.Spawn<Healer>("Healer", FactionType::Ally, 0);
    EntityCreator sturdy = Record("Sword", 500, {1, 2}, 1, 1);
    auto* friendUnit = w.Spawn("Sword", FactionType::Ally, 2, 0, "", &sturdy);
    HoldPositions(w, {healer, friendUnit});
    EXPECT_FALSE(healer->FindNearestAlly()) << "nobody is wounded";
    w.Run(3);
    EXPECT_NE(healer->soldiering()->State(), SoldierState::Fight);
    HealthOf(friendUnit)->SetTakenDamage(300);
    EXPECT_TRUE(w.RunUntil([&] { return HealthOf(friendUnit)->TakenDamage() < 300; }, 5)) << "healed";
    // Read as soon as the damage drops, so the difference is a single heal; two heals of at least
    // 10 would exceed the upper bound of 14.
    float healed = 300 - HealthOf(friendUnit)->TakenDamage();
    EXPECT_GE(healed, 10.0f);
    EXPECT_LE(healed, 14.0f) << "one heal: the healer's damage roll";
    EXPECT_TRUE(w.RunUntil([&] { return healer->soldiering()->State() != SoldierState::Fight; }, 2))
        << "it stops after the heal and chooses again";
}

TEST(MinionStrikes, TheNinjaShowsItselfWithItsFirstBlow) {
    for (const char* empire : {"japan", "egypt"}) {
        UnitWorld w;
        auto* minion = w.Spawn<Minion>("Minion", FactionType::Ally, 0, 0, empire);
        bool ninja = std::string(empire) == "japan";
        EXPECT_EQ(minion->IsInvisible, ninja);
        minion->SetEnemy(w.Spawn("Sword", FactionType::Enemy, 1));
        // No frame runs after this call, so the checks below show that the ninja becomes visible
        // as the blow starts, not when it lands.
        minion->OnShoot();
        EXPECT_FALSE(minion->IsInvisible);
        EXPECT_EQ(Clip(minion), ninja ? ActionAnimation::Slash2 : ActionAnimation::Slash) << empire;
    }
}

TEST(CatapultFight, StonesLeaveFromItsShotSpotOnTheSideItFaces) {
    UnitWorld w;
    // Moves the view off the origin so that the two spaces differ: a world position would read
    // 3.45, 2.6 where the checks below expect 0.45, 1.6.
    w.view->transform()->SetLocalPosition({3, 1, 0});
    auto* ours = w.Spawn<Catapult>("Catapult", FactionType::Ally, 0, 0, "roman");
    auto* theirs = w.Spawn<Catapult>("Catapult", FactionType::Enemy, 10, 0, "roman");
    // Facing comes first because the shot spot is mirrored with the body: 0 + 0.45 for ours and 10
    // - 0.45 = 9.55 for theirs.
    ours->Move()->FaceToEnemy();
    theirs->Move()->FaceToEnemy();
    EXPECT_NEAR(ours->ShootPosition().x, 0.45f, 1e-4f) << "in the battle view's space";
    EXPECT_NEAR(ours->ShootPosition().y, 1.6f, 1e-4f);
    EXPECT_NEAR(theirs->ShootPosition().x, 10 - 0.45f, 1e-4f) << "mirrored with its body";
    // It rolls a little toward the enemy and starts the fight at once, which stops the roll.
    ours->SetEnemy(theirs);
    ours->PrepareToFight();
    EXPECT_EQ(ours->soldiering()->State(), SoldierState::Fight);
    EXPECT_TRUE(ours->IsStanding());
}
