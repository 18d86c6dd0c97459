// The units' behaviours driven by their shipped trees: the defender's walk to its slot and push-ups,
// the march and the bounce off the enemy's base, the retreat, the thrown unit's flight, and the tower
// archer manning its tower.
#include <gtest/gtest.h>

#include "engine/UnitTestKit.h"
#include "engine/components/BeatenComponent.h"
#include "engine/components/Behaviours.h"
#include "engine/components/Mining.h"
#include "engine/components/Move.h"
#include "engine/components/Towering.h"
#include "engine/entities/ArcherTower.h"
#include "engine/utils/DistanceXY.h"

using namespace UnitTest;
using namespace Engine::Components;
using Engine::Entities::Soldier;

// The same walk runs for a Roman and a Viking, because only the Roman counts as in formation once
// it stands on its slot. The second move order, given while the unit already stands, shows that
// arriving once does not pin it there.
TEST(SoldieringDefense, ADefenderWalksToItsSlotAndARomanThereIsInFormation) {
    for (const char* empire : {"roman", "viking"}) {
        SCOPED_TRACE(empire);
        UnitWorld w;
        // The order comes before the spawn, so the unit starts its life under defence and does not
        // march off first, as a unit with no command set does in the attack tests below.
        w.control.SetCommand(ControlCommand::Defense);
        auto* sword = w.Spawn("Sword", FactionType::Ally, 0, 0, empire);
        // Raised by hand so that the last check shows the walk to the slot clearing it, not a flag
        // that was false all along.
        sword->IsAttacking = true;
        sword->MoveToDefensePosition({3, 1, 0});
        // The distance is squared, so 0.04 means within 0.2 units: at (2.9, 1.1) it is 0.01 + 0.01
        // = 0.02 and passes.
        EXPECT_TRUE(w.RunUntil([&] { return DistanceXY::DistancePower2(sword->LocalPosition(), {3, 1, 0}) < 0.04f; }, 8));
        // The radius can be entered while the unit still walks its last bit; the extra time lets
        // it stop before its state and pace are read.
        w.Run(0.2f);
        EXPECT_EQ(sword->soldiering()->State(), SoldierState::Defense);
        EXPECT_TRUE(sword->IsStanding());
        EXPECT_EQ(sword->IsInFormation, std::string(empire) == "roman");
        EXPECT_FALSE(sword->IsAttacking);
        // The slot moves: the defender goes idle and walks again.
        sword->MoveToDefensePosition({-2, 0, 0});
        EXPECT_TRUE(w.RunUntil([&] { return DistanceXY::DistancePower2(sword->LocalPosition(), {-2, 0, 0}) < 0.04f; }, 8));
    }
}

// The draws are scripted per range, the upper bound being left out. With 7, 12 and 15 the push-ups
// fall at 7 s and at 7 + 12 = 19 s, and the next would be due at 34 s, well after the 21 s watched
// here.
TEST(SoldieringDefense, PushUpsAfterFiveToNineteenSecondsOfStandingThenEveryTenToNineteen) {
    UnitWorld w;
    RangeRandom random;
    // Scripted before the spawn, because the unit has already drawn its first interval when the
    // spawn returns.
    random.Script(5, 20, {7});
    random.Script(10, 20, {12, 15});
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0);
    auto* s = sword->soldiering();
    EXPECT_FLOAT_EQ(s->PushUpInterval(), 7);
    s->SetState(SoldierState::Defense);
    std::vector<float> pushUps;
    float t = 0;
    // Calls the push-up timer directly, 60 times per second, and runs a frame after each call so
    // that the clips advance. The 0.5 rounds to the nearest whole call: 21 s give 1260.
    auto standFor = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            s->RandomPushUp(1.0f / 60);
            t += 1.0f / 60;
            // The Relax clip stays current for many frames, so a sighting counts as a new push-up
            // only when more than 2 s have passed since the last one recorded. This needs the clip
            // to be over within 2 s.
            if (Clip(sword) == ActionAnimation::Relax && (pushUps.empty() || t - pushUps.back() > 2)) pushUps.push_back(t);
            w.Frame();
        }
    };
    // Six seconds stay short of the interval of 7. Were the count not reset by the walk below, the
    // first push-up would come 1 s into the next stand instead of 7.
    standFor(6);
    // Walking in defence resets the count.
    sword->Move()->MoveForward();
    s->RandomPushUp(1.0f / 60);
    EXPECT_FLOAT_EQ(s->PushUpProgress(), 0);
    sword->Move()->StopMoving();
    // The test's clock restarts together with the unit's count, so the recorded times read as
    // seconds of the new stand.
    t = 0;
    standFor(21);
    ASSERT_EQ(pushUps.size(), 2u);
    EXPECT_NEAR(pushUps[0], 7, 0.05f);
    EXPECT_NEAR(pushUps[1], 19, 0.05f) << "the second after 12 more seconds";
    // The third scripted draw is already in place: the second push-up took it.
    EXPECT_FLOAT_EQ(s->PushUpInterval(), 15) << "a new interval at each push-up";
}

// The touch and the leaving are reported by hand, so the world needs no base. IsPassBorder rises
// on the touch and falls 1.5 s after the leaving; the sign of the velocity shows the direction,
// positive being towards the enemy for an ally.
TEST(SoldieringAttack, AfterTouchingTheEnemysBaseItWalksHomeAndMayAttackAgainOneAndAHalfSecondsLater) {
    UnitWorld w;
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0);
    w.Run(0.5f);
    EXPECT_EQ(sword->soldiering()->State(), SoldierState::Attack);
    EXPECT_GT(sword->Move()->currentVelocity().x, 0) << "marching on the enemy";
    sword->soldiering()->ReachEnemyBase();
    EXPECT_TRUE(sword->soldiering()->IsPassBorder());
    w.Run(0.5f);
    EXPECT_LT(sword->Move()->currentVelocity().x, 0) << "walks home";
    EXPECT_TRUE(sword->Move()->IsFaceBackHome());
    sword->soldiering()->LeaveEnemyBase();
    // The wait counts from the leaving, not from the touch: with the 0.5 s already walked, 1.3 s
    // would make 1.8 s and the flag would be down. The 0.4 s that follow bring the wait itself to
    // 1.7 s.
    w.Run(1.3f);
    EXPECT_TRUE(sword->soldiering()->IsPassBorder()) << "not before 1.5 s";
    w.Run(0.4f);
    EXPECT_FALSE(sword->soldiering()->IsPassBorder());
    w.Run(0.5f);
    EXPECT_GT(sword->Move()->currentVelocity().x, 0) << "marching again";
}

TEST(SoldieringAttack, ANonRomanMarchesAlongADrawnRowARomanKeepsHis) {
    for (const char* empire : {"viking", "roman"}) {
        UnitWorld w;
        RangeRandom random;
        // The scripted number is a fraction of the range: 0.75 of 0 to 4 is row 3, where the
        // Viking ends. The Roman stays on row 1, where it was spawned. The script must precede the
        // spawn so that it is there for the draw.
        random.ScriptFloat(0, 4, {0.75f});
        auto* sword = w.Spawn("Sword", FactionType::Ally, 0, 1, empire);
        w.Run(3);
        bool roman = std::string(empire) == "roman";
        EXPECT_NEAR(sword->LocalPosition().y, roman ? 1 : 3, 0.05f) << empire;
    }
}

TEST(SoldierWalks, AWalkOrderedWhileAnUnbreakableClipPlaysStartsOnceTheClipEnds) {
    // A shot at a target that dies at once, or a fall, and then an order: the walk gets no pace
    // while the clip plays and must not leave the unit standing for the rest of the command (the
    // march, the walk home, the walk to its slot). Romans march along their own row, the others
    // along a drawn one.
    struct Case {
        const char* kind;
        const char* empire;
        ActionAnimation clip;
        ControlCommand order;
        FactionType side;
    };
    // Attack, retreat and defence each appear for a Roman and a Viking and for both sides, so a
    // fault tied to the row rule or to the direction of march shows up by name in the trace.
    const Case cases[] = {
        {"Sword", "roman", ActionAnimation::Fall, ControlCommand::Attack, FactionType::Ally},
        {"Archer", "roman", ActionAnimation::Shot, ControlCommand::Attack, FactionType::Enemy},
        {"Archer", "viking", ActionAnimation::Shot, ControlCommand::Attack, FactionType::Ally},
        {"Archer", "roman", ActionAnimation::Shot, ControlCommand::Retreat, FactionType::Ally},
        {"Archer", "viking", ActionAnimation::Shot, ControlCommand::Retreat, FactionType::Enemy},
        {"Sword", "roman", ActionAnimation::Fall, ControlCommand::Defense, FactionType::Ally},
        {"Archer", "viking", ActionAnimation::Shot, ControlCommand::Defense, FactionType::Enemy},
    };
    for (const Case& c : cases) {
        bool ally = c.side == FactionType::Ally;
        const char* order = c.order == ControlCommand::Attack ? " attack" : c.order == ControlCommand::Retreat ? " retreat" : " defence";
        SCOPED_TRACE(std::string(c.kind) + " " + c.empire + (ally ? " ally" : " enemy") + order);
        UnitWorld w;
        auto* unit = w.Spawn(c.kind, c.side, 0, 1, c.empire);
        // Allies march towards positive x and enemies towards negative x; multiplying by this sign
        // lets one comparison serve both.
        float ahead = ally ? 1.0f : -1.0f;
        // Mid-round of the walk clip (the end of a round is tested with the clips themselves).
        w.Run(0.75f);
        ASSERT_GT(unit->Move()->currentVelocity().x * ahead, 0) << "marching on the enemy";
        unit->Move()->StopMoving();
        // The unit is stopped first, so any walk seen later comes from the new order. Both asserts
        // are preconditions: with a clip that could be interrupted the loop below would end at
        // once and prove nothing.
        ASSERT_TRUE(unit->spineAnimation()->SetAnimation(c.clip, false));
        ASSERT_TRUE(unit->spineAnimation()->IsShouldNotSuspend(ActionAnimation::None));
        // Three units behind the unit, so the walk to the slot goes the same way as a retreat and
        // shares its expected direction.
        Host::Vector3 slot = unit->LocalPosition() - Host::Vector3{3 * ahead, 0, 0};
        (ally ? w.control : w.enemyControl).SetCommand(c.order);
        if (c.order == ControlCommand::Defense) unit->MoveToDefensePosition(slot);
        // Latches whether a walk was pending at some moment of the clip. CheckIsMoving can be true
        // while IsStanding is true as well: the order is held but gives no pace yet. Without this
        // the test would also pass if the order came only after the clip.
        bool orderedInClip = false;
        // The cap of 600 steps keeps a clip that never ends from hanging the test.
        for (int i = 0; i < 600 && unit->spineAnimation()->IsShouldNotSuspend(ActionAnimation::None); ++i) {
            EXPECT_TRUE(unit->IsStanding()) << "no pace during the clip";
            orderedInClip = orderedInClip || unit->Move()->CheckIsMoving();
            w.Step();
        }
        ASSERT_TRUE(orderedInClip) << "the walk was ordered while the clip played";
        float way = c.order == ControlCommand::Attack ? ahead : -ahead;
        EXPECT_TRUE(w.RunUntil([&] { return unit->Move()->currentVelocity().x * way > 0; }, 1)) << "walking after the clip";
        if (c.order == ControlCommand::Defense) {
            EXPECT_TRUE(w.RunUntil([&] { return DistanceXY::DistancePower2(unit->LocalPosition(), slot) < 0.04f; }, 8))
                << "at its slot";
        }
    }
}

TEST(SoldieringRetreat, ARetreatStopsTheFightAndWalksHome) {
    UnitWorld w;
    RangeRandom random;
    // Each roll from this range gives 100, so chance cannot change the course of the fight.
    random.Always(1, 101, 100);
    EntityCreator sturdy = Record("Sword", 5000, {1, 2}, 1, 1);
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0, 0, "", &sturdy);
    auto* enemy = w.Spawn("Sword", FactionType::Enemy, 1.2f, 0, "", &sturdy);
    // The fight has to be under way before the order; otherwise the checks below would pass for a
    // unit that merely turned round on its march.
    EXPECT_TRUE(w.RunUntil([&] { return sword->soldiering()->State() == SoldierState::Fight; }, 3));
    w.control.SetCommand(ControlCommand::Retreat);
    // A blow under way ends after the order and leaves the unit idle for a moment; the retreat holds.
    w.Run(1.0f);
    EXPECT_EQ(sword->soldiering()->State(), SoldierState::Retreat);
    EXPECT_EQ(sword->Enemy(), nullptr);
    EXPECT_LT(sword->Move()->currentVelocity().x, 0);
    EXPECT_FALSE(sword->IsAttacking);
    (void)enemy;
}

// No step of the world runs here. The slot is given to the mage, then its behaviour is asked
// directly to walk there, and it must decline because a summoning is in progress.
TEST(SoldieringSummon, ASummoningMageOnlyRecordsTheWalkToItsSlot) {
    UnitWorld w;
    auto* mage = w.Spawn<Engine::Entities::Wizard>("Wizard", FactionType::Ally, 0);
    mage->SetMaxMinion(3);
    mage->SetEnemy(w.Spawn("Sword", FactionType::Enemy, 5));
    // The callback yields no minion, which is enough to put the mage into its summoning state
    // without adding a unit to the world.
    mage->OnSpawn([]() -> Entities::Entity* { return nullptr; });
    ASSERT_TRUE(mage->IsSpawning());
    mage->MoveToDefensePosition({4, 0, 0});
    mage->soldiering()->MoveToDefensePosition();
    EXPECT_NE(mage->soldiering()->State(), SoldierState::Defense);
    EXPECT_TRUE(mage->IsStanding()) << "keeps summoning";
}

TEST(BeatenComponent, AThrownMinerDropsItsWorkAndNothingResetsItMidFlight) {
    UnitWorld w;
    auto* miner = w.Make<Entities::Miner>(FactionType::Ally, EntityType::Miner, "Miner");
    auto* mining = miner->gameObject()->AddComponent<Mining>();
    miner->gameObject()->AddComponent<Move>()->SetSpeed(1);
    AddBody(miner, Host::Physics::RigidbodyType2D::Kinematic);
    auto* beaten = miner->gameObject()->AddComponent<BeatenComponent>();
    w.hub->AddEntity(miner);
    // Work and fight are both put into a busy state, so the change to Beaten on the throw and to
    // Idle on the landing can be seen in each of them separately.
    mining->SetState(MiningState::Digging);
    mining->SetFightState(FightingState::Fight);
    int landed = 0;
    beaten->Thrown({3, 0, 0}, [&] { ++landed; });
    EXPECT_EQ(mining->State(), MiningState::Beaten);
    EXPECT_EQ(mining->FightState(), FightingState::Beaten);
    // The refusal is reported by the return value and must leave the state alone; the same call
    // succeeds after the landing, at the end of the test.
    EXPECT_FALSE(beaten->ResetToNonBeaten()) << "nothing changes in flight";
    EXPECT_EQ(mining->State(), MiningState::Beaten);
    EXPECT_TRUE(w.RunUntil([&] { return landed == 1; }, 4));
    EXPECT_EQ(mining->State(), MiningState::Idle);
    EXPECT_EQ(mining->FightState(), FightingState::Idle);
    EXPECT_TRUE(beaten->ResetToNonBeaten());
}

// The log holds the order of landings. The first throw is replaced after one step, so its callback
// must not appear, and the throw made inside the second callback must survive the end of the
// landing that called it.
TEST(BeatenComponent, AThrowInFlightReplacesTheFirstAndALandingMayThrowAgain) {
    UnitWorld w;
    auto* miner = w.Make<Entities::Miner>(FactionType::Ally, EntityType::Miner, "Miner");
    miner->gameObject()->AddComponent<Mining>();
    miner->gameObject()->AddComponent<Move>()->SetSpeed(1);
    AddBody(miner, Host::Physics::RigidbodyType2D::Kinematic);
    auto* beaten = miner->gameObject()->AddComponent<BeatenComponent>();
    w.hub->AddEntity(miner);
    std::vector<std::string> landed;
    beaten->Thrown({3, 0, 0}, [&] { landed.push_back("first"); });
    w.Step();
    // Thrown again mid-flight: only the second throw's callback runs, and it throws once more.
    beaten->Thrown({1, 0, 0}, [&] {
        landed.push_back("second");
        beaten->Thrown({2, 0, 0}, [&] { landed.push_back("third"); });
    });
    EXPECT_TRUE(w.RunUntil([&] { return landed.size() >= 2; }, 4));
    // Time for a stray callback of the replaced throw to show up before the log is compared.
    w.Run(0.5f);
    EXPECT_EQ(landed, (std::vector<std::string>{"second", "third"}));
    EXPECT_FALSE(beaten->IsThrown());
}

namespace {

// The tower archer from Rome's shipped template, on `side`.
Entities::ArcherTower* MakeTowerArcher(UnitWorld& w, FactionType side, float x, Host::Vector3 stand) {
    auto t = Host::Resources::LoadTemplateOrThrow("Prefabs/Entities/Rome/ArcherTower");
    Host::GameObject* go = Host::Instantiate(*t, w.view->transform());
    // Side, place and stand are set before the tower is added to the hub, so the archer is
    // complete when it joins the battle.
    go->GetComponent<FactionComponent>()->SetFaction(side);
    go->transform()->SetLocalPosition({x, 0, 0});
    auto* tower = go->GetComponent<Entities::ArcherTower>();
    tower->MoveToDefensePosition(stand);
    w.hub->AddEntity(tower);
    return tower;
}

}  // namespace

// Only the x offset follows the side: from x = 2 an ally shoots at 2 + 0.9 = 2.9 and an enemy at 2
// - 0.9 = 1.1. Height and depth are the same for both, and no step is needed first.
TEST(TowerArcher, ShootsFromNineTenthsAheadOnItsSideAndABitUpAndBehind) {
    UnitWorld w;
    auto* ours = MakeTowerArcher(w, FactionType::Ally, 2, {});
    auto* theirs = MakeTowerArcher(w, FactionType::Enemy, 2, {});
    EXPECT_EQ(ours->GetComponent<Towering>()->GetShootPosition(), (Host::Vector3{2.9f, 0.95f, 0.2f}));
    EXPECT_EQ(theirs->GetComponent<Towering>()->GetShootPosition(), (Host::Vector3{1.1f, 0.95f, 0.2f}));
}

// The archer works against the army's command: it mans the tower under Retreat, once it no longer
// waits, and leaves under Attack. The test follows it from waiting to manning, shooting and
// leaving.
TEST(TowerArcher, MansTheTowerWhileTheArmyRetreatsShootsFromItAndLeavesWhenItAttacks) {
    UnitWorld w;
    RangeRandom random;
    random.Always(1, 101, 100);
    int deactivated = 0;
    // Counts the calls made when a tower is left; the second callback stays empty.
    w.hub->SetLevelCallback({[&](FactionType) { ++deactivated; }, {}});
    auto* tower = MakeTowerArcher(w, FactionType::Ally, -4, {-2, 2, 0});
    auto* towering = tower->GetComponent<Towering>();
    w.control.SetCommand(ControlCommand::Retreat);
    w.Run(1);
    EXPECT_EQ(towering->State(), TowerState::Retreat) << "waiting: not manned";
    EXPECT_FLOAT_EQ(tower->transform()->localPosition().x, -4);
    tower->IsWait = false;
    EXPECT_TRUE(w.RunUntil([&] { return DistanceXY::DistancePower2(tower->transform()->localPosition(), {-2, 2, 0}) < 0.04f; }, 5));
    EXPECT_EQ(towering->State(), TowerState::Defense);
    EntityCreator sturdy = Record("Sword", 5000, {1, 2}, 1, 1);
    auto* enemy = w.Spawn("Sword", FactionType::Enemy, 5, 2, "", &sturdy);
    // The target's army is put on defence so that it holds its place on the archer's row, 7 units
    // from the stand, instead of marching away from it.
    w.enemyControl.SetCommand(ControlCommand::Defense);
    enemy->MoveToDefensePosition({5, 2, 0});
    // Damage on the target is awaited rather than a shot, so an arrow has to fly the distance and
    // hit.
    EXPECT_TRUE(w.RunUntil([&] { return enemy->GetComponent<Health>()->TakenDamage() > 0; }, 6)) << "its arrows hit";
    EXPECT_EQ(towering->State(), TowerState::Fight);
    w.control.SetCommand(ControlCommand::Attack);
    w.Run(0.3f);
    EXPECT_EQ(towering->State(), TowerState::Retreat);
    EXPECT_EQ(deactivated, 1) << "the tower is left";
    EXPECT_LT(tower->GetComponent<Move>()->currentVelocity().x, 0) << "walks home";
}
