// The soldier's own rules: the damage rule every hit passes through, poison, the japanese
// swordsman's grace period, the target search, the enemy half, throws and the clips it plays.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/UnitTestKit.h"
#include "engine/components/BeatenComponent.h"
#include "engine/components/IBlockUI.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/manager/IOnlineLevelView.h"

using namespace UnitTest;
using Engine::Entities::Soldier;

namespace {

// Added to the unit under test in place of a shield display, so a case can tell a blocked hit from
// one that was merely weaker.
class CountingBlock : public Engine::Components::IBlockUI {
public:
    int blocks = 0;
    void OnBlock() override { ++blocks; }
};

// A shooter's arrow as the damage rule sees it: an Arrow entity alive on the shooter's side.
Entities::Entity* MakeArrow(UnitWorld& w, FactionType side) {
    // Nothing launches this arrow and it never flies; it exists to be named as the dealer when a
    // test calls the receiver directly.
    auto* arrow = w.Make<Entities::Arrow>(side, EntityType::Unknown, "Arrow");
    w.hub->AddEntity(arrow);
    return arrow;
}

Components::Health* HealthOf(Entities::Entity* e) { return e->GetComponent<Components::Health>(); }

// Sets a unit's health to `percent` of its maximum.
void SetPercent(Entities::Entity* e, float percent) {
    // Writes the taken damage directly, so no damage rule runs while the case is set up. At 25
    // percent of 100 health it stores 100 * 75 / 100 = 75 taken.
    auto* h = HealthOf(e);
    h->SetTakenDamage(h->MaxHealth() * (100 - percent) / 100);
}

}  // namespace

TEST(SoldierDamageRule, ArrowsShieldsPoisonJapaneseBladesAndMongolianGiants) {
    struct Case {
        const char* what;
        const char* kind;  // the unit hit
        const char* empire;
        FactionType side;
        bool guard;
        float percent;       // its health before the hit
        const char* dealer;  // "arrow", "none" or a kind
        const char* dealerEmpire;
        // The dealer is brought to zero health before it strikes. The case that uses this hits a
        // unit at full health, so the tripled damage can come only from the dealer's state and not
        // from the victim's low health.
        bool dealerInGrace;
        const char* playerEmpire;
        // A 0 blocks and a 1 misses. A unit in formation blocks even on a 1, which is why the
        // guard case scripts that answer.
        std::vector<int> blockDraws;  // answers of the 1-in-2 shield draw
        // Here a 1 kills and a 0 leaves the plain damage. The giant above 25 % scripts nothing, as
        // its victim is too healthy for the kill rule.
        std::vector<int> killDraws;   // answers of the 1-in-20 giant draw
        // Growth of the taken damage for a hit of 10: 5 when a shield halves it, 30 when a
        // japanese blade triples it, and 100, the full maximum health, for a giant's kill.
        float taken;
        int blocks;
        bool poisoned;
    };
    // The rows come in pairs around each limit, such as 25 and 26 percent for the blade. The
    // poisoned roman is in formation and scripts a 0, both of which would block a plain arrow, yet
    // it takes the full 10: poison arrows pass the shield.
    const Case cases[] = {
        {"a roman swordsman's shield holds", "Sword", "roman", FactionType::Ally, false, 100, "arrow", "", false, "", {0}, {}, 5, 1, false},
        {"a roman swordsman's shield misses", "Sword", "roman", FactionType::Ally, false, 100, "arrow", "", false, "", {1}, {}, 10, 0, false},
        {"a roman guard always blocks", "Spear", "roman", FactionType::Ally, true, 100, "arrow", "", false, "", {1}, {}, 5, 1, false},
        {"a viking swordsman has no shield rule", "Sword", "viking", FactionType::Ally, false, 100, "arrow", "", false, "", {0}, {}, 10, 0, false},
        {"mongol arrows poison an enemy roman", "Sword", "roman", FactionType::Enemy, true, 100, "arrow", "", false, "mongolia", {0}, {}, 10, 0, true},
        {"mongol arrows poison an enemy archer", "Archer", "", FactionType::Enemy, false, 100, "arrow", "", false, "mongolia", {}, {}, 10, 0, true},
        {"the player's own units are not poisoned", "Archer", "", FactionType::Ally, false, 100, "arrow", "", false, "mongolia", {}, {}, 10, 0, false},
        {"a japanese blade at 25 %", "Archer", "", FactionType::Enemy, false, 25, "Sword", "japan", false, "", {}, {}, 30, 0, false},
        {"a japanese blade at 26 %", "Archer", "", FactionType::Enemy, false, 26, "Sword", "japan", false, "", {}, {}, 10, 0, false},
        {"a japanese blade in its grace period", "Archer", "", FactionType::Enemy, false, 100, "Sword", "japan", true, "", {}, {}, 30, 0, false},
        {"a roman blade at 10 %", "Archer", "", FactionType::Enemy, false, 10, "Sword", "roman", false, "", {}, {}, 10, 0, false},
        {"a mongolian giant's kill", "Archer", "", FactionType::Enemy, false, 25, "Giant", "mongolia", false, "", {}, {1}, 100, 0, false},
        {"a mongolian giant's draw misses", "Archer", "", FactionType::Enemy, false, 25, "Giant", "mongolia", false, "", {}, {0}, 10, 0, false},
        {"a mongolian giant above 25 %", "Archer", "", FactionType::Enemy, false, 30, "Giant", "mongolia", false, "", {}, {}, 10, 0, false},
        {"an egyptian giant", "Archer", "", FactionType::Enemy, false, 20, "Giant", "egypt", false, "", {}, {}, 10, 0, false},
        {"no recorded dealer", "Sword", "roman", FactionType::Enemy, false, 20, "none", "", false, "mongolia", {}, {}, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitWorld w;
        InstalledRecord empires;
        empires.SetPlayerEmpire(c.playerEmpire);
        RangeRandom random;
        random.Always(1, 101, 100);  // the defence roll never blocks
        // The scripted answers cover only the shield and giant ranges; the defence draw above uses
        // a different range and keeps its fixed answer.
        for (int d : c.blockDraws) random.Script(0, 2, {d});
        for (int d : c.killDraws) random.Script(0, 20, {d});
        EntityCreator record = Record(c.kind, 100, {1, 2}, 1, 1);
        auto* unit = w.Spawn(c.kind, c.side, 0, 0, c.empire, &record);
        ASSERT_NE(unit, nullptr);
        auto* block = unit->gameObject()->AddComponent<CountingBlock>();
        unit->IsInFormation = c.guard;
        unit->IsAtFront = false;
        SetPercent(unit, c.percent);
        float before = HealthOf(unit)->TakenDamage();
        FactionType other = c.side == FactionType::Ally ? FactionType::Enemy : FactionType::Ally;
        std::string dealer = c.dealer;
        if (dealer == "none") {
            // This hit goes to the unit itself, with no dealer recorded. The rules that look at
            // the dealer must cope with that and leave the 10 unchanged, even for a wounded unit
            // facing a mongolian player.
            unit->TakeDamage(10);
        } else {
            Entities::Entity* from = nullptr;
            if (dealer == "arrow") {
                from = MakeArrow(w, other);
            } else {
                from = w.Spawn(c.dealer, other, 20, 0, c.dealerEmpire);
                if (c.dealerInGrace) HealthOf(from)->SetTakenDamage(HealthOf(from)->MaxHealth());
            }
            unit->receiver()->TakeDamage(from, 10);
        }
        // Compared with the value before the hit because wounded units start above zero. Taken
        // damage is not capped at the maximum: the giant's kill goes from 75 to 175, so the growth
        // is 100 and not the 25 that was left.
        EXPECT_FLOAT_EQ(HealthOf(unit)->TakenDamage() - before, c.taken);
        EXPECT_EQ(block->blocks, c.blocks);
        EXPECT_EQ(unit->IsPoison, c.poisoned);
    }
}

TEST(SoldierDamageRule, AUnitHitWhileAttackingAStatueTurnsToItsAttacker) {
    UnitWorld w;
    auto* statue = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/Entities/Test/Statue"));
    auto* target = statue->GetComponent<Entities::Entity>();
    statue->GetComponent<Components::FactionComponent>()->SetFaction(FactionType::Enemy);
    w.hub->AddEntity(target);
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0);
    sword->SetEnemy(target);
    auto* attacker = w.Spawn("Sword", FactionType::Enemy, 1);
    // No battle step runs between this hit and the check, so the statue has to be dropped within
    // the damage call itself.
    sword->receiver()->TakeDamage(attacker, 1);
    EXPECT_EQ(sword->Enemy(), nullptr) << "it stopped at once and dropped the statue";
}

TEST(SoldierPoison, OnePoisonPerUnitTicksOfPoisonDamagePlusOneUntilDeath) {
    UnitWorld w;
    InstalledRecord empires;
    empires.mongolia = true;
    RangeRandom random;
    random.Always(1, 101, 100);
    EntityCreator record = Record("Sword", 1000, {1, 2}, 1, 1);
    auto* unit = w.Spawn("Sword", FactionType::Enemy, 0, 0, "japan", &record);
    // Each tick then costs 4 + 1 = 5, which is easy to tell from the 10 of an arrow in the sums
    // below.
    unit->poison_damage = 4;
    auto* health = HealthOf(unit);
    unit->receiver()->TakeDamage(MakeArrow(w, FactionType::Ally), 10);
    EXPECT_TRUE(unit->IsPoison);
    w.Run(0.05f);
    EXPECT_FLOAT_EQ(health->TakenDamage(), 10) << "no tick before 0.1 s";
    w.Run(0.1f);
    EXPECT_FLOAT_EQ(health->TakenDamage(), 15) << "the first tick after 0.1 s: poison_damage + 1";
    // From 15 the arrow adds 10 and the next second brings one tick of 5, which makes 30. A second
    // poison would add ticks of its own and push the sum higher.
    unit->receiver()->TakeDamage(MakeArrow(w, FactionType::Ally), 10);
    w.Run(1.0f);
    EXPECT_FLOAT_EQ(health->TakenDamage(), 30) << "a second arrow does not start a second poison";
    w.Run(1.0f);
    // One more second and one more tick of 5, so after the first tick the poison beats once a
    // second.
    EXPECT_FLOAT_EQ(health->TakenDamage(), 35);
    // Brought down (the japanese swordsman lives on for his grace period): the poison stops.
    health->TakeDamage(1000);
    EXPECT_FALSE(unit->IsPoison);
    float atDeath = health->TakenDamage();
    // Long enough for two more ticks had the poison gone on, yet shorter than the 4 s grace
    // period, so the unit is still there to be read.
    w.Run(2.5f);
    EXPECT_FLOAT_EQ(health->TakenDamage(), atDeath);
}

TEST(SoldierGrace, AJapaneseSwordsmanFightsOnFourSecondsAndHealedInTimeCanFallAgain) {
    UnitWorld w;
    InstalledRecord empires;
    empires.japan = true;
    EntityCreator record = Record("Sword", 100, {1, 2}, 1, 1);
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0, 0, "japan", &record);
    auto* health = HealthOf(sword);
    // More than the 100 health he has, so the blow is fatal; the grace period starts inside this
    // call, before any step runs.
    health->TakeDamage(150);
    EXPECT_TRUE(sword->IsAlive());
    EXPECT_TRUE(sword->isUndying);
    w.Run(0.1f);
    EXPECT_FLOAT_EQ(sword->shootable()->BoostSpeed(), 2) << "attacks twice as fast in his grace";
    health->TakeDamage(50);
    // 0.1 + 3.8 = 3.9 s since the fatal blow, just short of the 4 s. The extra hit of 50 must
    // neither shorten the period nor restart it.
    w.Run(3.8f);
    EXPECT_TRUE(sword->IsAlive()) << "hits in the grace period do not end it early";
    // Once dead the unit may be freed within the same run: read it through a handle.
    Host::Ref<Engine::Entities::Entity> swordRef(sword);
    // Brings the time to 4.2 s, past the end. Had the later hit restarted the period, he would
    // still be alive here.
    w.Run(0.3f);
    EXPECT_TRUE(!swordRef.Get() || !swordRef.Get()->IsAlive()) << "dies when the 4 s are up";

    // Healed above zero in time: he lives on, and a later fatal blow gives a new grace period and
    // then the death (he does not stand on at no health for good).
    auto* second = w.Spawn("Sword", FactionType::Ally, 0, 0, "japan", &record);
    auto* h2 = HealthOf(second);
    h2->TakeDamage(100);
    w.Run(1);
    // Takes him from 0 back to 60 health one second into the period. The run below then reaches
    // 4.2 s after the blow, when he would have died without the heal.
    h2->GiveHealth(60);
    w.Run(3.2f);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_FALSE(second->isUndying);
    // 100 against the 60 he has left is fatal again. It shows that surviving one period neither
    // uses up the grace nor leaves him undying.
    h2->TakeDamage(100);
    EXPECT_TRUE(second->isUndying) << "a new grace period";
    Host::Ref<Engine::Entities::Entity> secondRef(second);
    w.Run(4.1f);
    EXPECT_TRUE(!secondRef.Get() || !secondRef.Get()->IsAlive());

    // Any other unit dies at once.
    auto* roman = w.Spawn("Sword", FactionType::Ally, 0, 0, "roman", &record);
    HealthOf(roman)->TakeDamage(100);
    // Read straight after the blow with no run between, so the unit is still there and its death
    // is seen to be immediate.
    EXPECT_FALSE(roman->IsAlive());
}

TEST(SoldierTargets, FindsNoneBehindItsBaseOrInsideItAndTheEnemyNinjaSearchesFive) {
    struct Case {
        const char* what;
        const char* kind;
        const char* empire;
        FactionType side;
        float x;          // the searcher's x (the left base point is at -10, the right at 10)
        bool invulnerable;
        float enemyDistance;
        bool found;
    };
    // The refused base rows use the same 0.8 distance that succeeds in the first row, so only the
    // base rule can make them fail. The 4.5 of the ninja rows lies within the enemy's search of 5
    // but beyond the player's own reach.
    const Case cases[] = {
        {"a swordsman in reach", "Sword", "", FactionType::Ally, 0, false, 0.8f, true},
        {"a swordsman out of reach", "Sword", "", FactionType::Ally, 0, false, 1.5f, false},
        {"behind its own base", "Sword", "", FactionType::Ally, -10.5f, false, 0.8f, false},
        {"inside its own base", "Sword", "", FactionType::Ally, 0, true, 0.8f, false},
        {"an enemy behind its base", "Sword", "", FactionType::Enemy, 10.5f, false, 0.8f, false},
        {"an enemy ninja searches 5", "Minion", "japan", FactionType::Enemy, 0, false, 4.5f, true},
        {"the player's ninja keeps its reach", "Minion", "japan", FactionType::Ally, 0, false, 4.5f, false},
        {"an archer's reach", "Archer", "", FactionType::Ally, 0, false, 7.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitWorld w;
        // The base points are moved before the unit is spawned, so every search sees them in
        // place. Behind its base means below -10 for an ally and above 10 for an enemy.
        w.left->SetLocalPosition({-10, 0, 0});
        w.right->SetLocalPosition({10, 0, 0});
        auto* unit = w.Spawn(c.kind, c.side, c.x, 0, c.empire);
        unit->IsInvunerable = c.invulnerable;
        FactionType other = c.side == FactionType::Ally ? FactionType::Enemy : FactionType::Ally;
        // Puts the target in front of the searcher, toward +x for an ally and -x for an enemy. The
        // enemy at 10.5 gets its target at 10.5 - 0.8 = 9.7.
        float toward = c.side == FactionType::Ally ? 1 : -1;
        auto* enemy = w.Spawn("Sword", other, c.x + toward * c.enemyDistance, 0);
        // The search returns whether it found someone and also stores the find as the unit's
        // enemy, which is checked next.
        EXPECT_EQ(unit->FindNearestEnemy(), c.found);
        if (c.found) {
            EXPECT_EQ(unit->Enemy(), enemy);
        }
    }
}

TEST(SoldierArea, TheEnemyHalfHoldsItsValueWithinFourOfTheCentre) {
    UnitWorld w;
    // With the centre at 2 the limits are 2 + 4 = 6 and 2 - 4 = -2, and both limits themselves
    // already count as passed.
    w.center->SetLocalPosition({2, 0, 0});
    auto* ally = w.Spawn("Sword", FactionType::Ally, 0);
    auto* enemy = w.Spawn("Sword", FactionType::Enemy, 0);
    struct Step {
        float x;
        bool allyIn, enemyIn;
    };
    // Start in the middle: nothing changes until a unit passes 4 from the centre.
    const Step steps[] = {{2, false, false}, {6, true, false}, {3, true, false}, {-1.9f, true, false},
                          {-2, false, true}, {5.9f, false, true}, {6, true, false}};
    // The order of the steps matters, because each answer between the limits is the one kept from
    // the step before. At 3 and -1.9 the ally still counts as inside; at -2 it leaves and the
    // enemy enters, and 5.9 changes nothing until 6 swaps them back.
    for (const Step& s : steps) {
        ally->transform()->SetLocalPosition({s.x, 0, 0});
        enemy->transform()->SetLocalPosition({s.x, 0, 0});
        EXPECT_EQ(ally->IsInEnemyArea(), s.allyIn) << s.x;
        EXPECT_EQ(enemy->IsInEnemyArea(), s.enemyIn) << s.x;
    }
}

// Aimed 4 away from where it stood, a thrown unit comes down about three quarters of the way: the
// flight triples its gravity and speeds its launch by half, and it lands at its row's height.
TEST(SoldierThrows, AThrownUnitFliesAwayFromItsAttackerAndSomeAreNeverThrown) {
    struct Case {
        const char* what;
        const char* kind;
        float fromX;
        bool thrown;
        float landX;
    };
    const Case cases[] = {
        {"thrown from the right", "Sword", 3, true, -3},
        {"thrown from the left", "Archer", -3, true, 3},
        {"a mercenary stays", "Minotaur", 3, false, 0},
        {"a giant has no throw in it", "Giant", 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitWorld w;
        auto* unit = w.Spawn(c.kind, FactionType::Ally, 0, 1);
        // The argument is where the attacker stands, and the unit flies the opposite way: a blow
        // from x 3 sends it toward -3.
        unit->ThrowMe({c.fromX, 1, 0});
        EXPECT_EQ(unit->IsBeaten(), c.thrown);
        if (!c.thrown) continue;
        EXPECT_TRUE(w.RunUntil([&] { return !unit->IsBeaten(); }, 5)) << "lands";
        // A launch 1.5 times as fast under triple gravity stays up 1.5 / 3 = half the time, so it
        // covers 1.5 * 0.5 = 0.75 of the 4 aimed at, which is 3. The tolerance leaves room for the
        // stepped flight.
        EXPECT_NEAR(unit->LocalPosition().x, c.landX, 0.3f);
        EXPECT_FLOAT_EQ(unit->LocalPosition().y, 1) << "on its row";
        EXPECT_EQ(unit->soldiering()->State(), SoldierState::Idle);
    }
}

TEST(SoldierThrows, ABlowThrowsOnlyWhenThrowsAreOnAndNeverARomanOrJapaneseSoldier) {
    struct Case {
        const char* what;
        int beatenThrown;
        const char* enemyEmpire;
        bool thrown;
    };
    const Case cases[] = {
        {"switch on, a viking", 1, "viking", true},
        {"switch off", 0, "viking", false},
        {"a roman stands", 1, "roman", false},
        {"a japanese stands", 1, "japan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Switches switches;
        // The switch is set before the world and its units are made, so it is in force for
        // everything they do.
        switches.values["beaten_thrown"] = c.beatenThrown;
        UnitWorld w;
        auto* sword = w.Spawn("Sword", FactionType::Ally, 0);
        auto* enemy = w.Spawn("Sword", FactionType::Enemy, 1, 0, c.enemyEmpire);
        sword->SetEnemy(enemy);
        // Throws whichever enemy is set at that moment, so SetEnemy has to come first. The empire
        // that decides is that of the unit hit, not of the one striking.
        sword->ThrowEnemy();
        EXPECT_EQ(enemy->IsBeaten(), c.thrown);
    }
}

TEST(SoldierClips, KnockDownsPlayWhenTheSkeletonHasThemAndPeerClipsAreChecked) {
    UnitWorld w;
    auto* sword = w.Spawn("Sword", FactionType::Ally, 0);
    sword->AnimationFall();
    EXPECT_EQ(Clip(sword), ActionAnimation::Fall);
    for (int i = 0; i < 90; ++i) w.Frame();  // clips only: no battle step, so no tree sends it marching
    EXPECT_EQ(Clip(sword), ActionAnimation::Idle) << "back to idle after the fall";
    sword->AnimationRelax();
    EXPECT_EQ(Clip(sword), ActionAnimation::Relax);
    // A catapult has no knock-down: nothing changes.
    auto* catapult = w.Spawn("Catapult", FactionType::Ally, 5, 0, "roman");
    ActionAnimation before = Clip(catapult);
    catapult->AnimationFall();
    catapult->AnimationThrow();
    EXPECT_EQ(Clip(catapult), before);
    // The peer's clips reach the enemy copies only, and an unknown value is dropped.
    auto* copy = w.Spawn("Sword", FactionType::Enemy, 8);
    sword->UpdateAnimation(ActionAnimation::Run);
    EXPECT_NE(Clip(sword), ActionAnimation::Run) << "the player's own unit ignores it";
    // A value outside the known clips must neither fail nor stick, and the valid clip sent right
    // after it has to play as usual.
    copy->UpdateAnimation(static_cast<ActionAnimation>(999));
    copy->UpdateAnimation(ActionAnimation::Run);
    auto* player = copy->spineAnimation()->SkeletonPlayer();
    // Reads the clip from the skeleton player itself, so the check covers what is really playing
    // and not just a value the unit remembers.
    EXPECT_EQ(player->state()->GetCurrent()->clip->name, "Run");
}

// In an online battle a unit tells the peer what it does through its online component.
namespace {

// Having this component in the scene is what makes the battle count as online for the units; the
// test asserts that with IsPvP before it goes on.
class FakeOnlineView : public Engine::Manager::IOnlineLevelView {
public:
    Engine::Manager::PlayerID Seat() const override { return Engine::Manager::PlayerID::PLAYER1; }
};

// Keeps every message as text in the order it was sent, so one comparison checks the content, the
// order and that nothing extra went out. Damage is cut to a whole number, which loses nothing for
// the 10 used here.
class RecordingPvp : public Engine::Manager::IEntityPvp {
public:
    std::vector<std::string> sent;
    int32_t EntityId() const override { return 7; }
    void SendAnimation(ActionAnimation a) override { sent.push_back("animation " + std::string(ClipName(a))); }
    void SendFightInformation(int32_t id, ActionAnimation a) override {
        sent.push_back("fight " + std::to_string(id) + " " + std::string(ClipName(a)));
    }
    void SendTakeDame(float amount) override { sent.push_back("damage " + std::to_string(static_cast<int>(amount))); }
    void SendDie() override { sent.push_back("die"); }
    void SendStopFighting() override { sent.push_back("stop"); }
    void SendSpawnInformation() override { sent.push_back("spawn"); }
};

}  // namespace

TEST(SoldierOnline, ThePlayersUnitSendsWhatItDoesAndTheCopyTakesOnlyRelayedDamage) {
    UnitWorld w;
    RangeRandom random;
    random.Always(1, 101, 100);
    // Created before the units are spawned, so they find themselves in an online battle from the
    // start.
    Host::GameObject::Create("OnlineView")->AddComponent<FakeOnlineView>();
    EntityCreator record = Record("Sword", 100, {1, 2}, 1, 1);
    auto* mine = w.Spawn("Sword", FactionType::Ally, 0, 0, "", &record);
    auto* copy = w.Spawn("Sword", FactionType::Enemy, 1, 0, "", &record);
    ASSERT_TRUE(mine->IsPvP());
    auto* pvp = mine->gameObject()->AddComponent<RecordingPvp>();
    auto* copyPvp = copy->gameObject()->AddComponent<RecordingPvp>();
    // The same hit of 10 arrives twice, first from the local fight and then from the peer, and
    // only the second one counts against the health.
    mine->receiver()->TakeDamage(copy, 10);
    EXPECT_FLOAT_EQ(HealthOf(mine)->TakenDamage(), 0) << "the player's units take damage from the peer only";
    mine->receiver()->TakeDameFromServer(10);
    EXPECT_FLOAT_EQ(HealthOf(mine)->TakenDamage(), 10);
    copy->receiver()->TakeDamage(mine, 10);
    EXPECT_FLOAT_EQ(HealthOf(copy)->TakenDamage(), 10) << "the copy takes the hit it is dealt";
    mine->StopFightingImmediately();
    copy->StopFightingImmediately();
    // Given to the health directly and not through the receiver. With 10 already taken it is
    // fatal, and it adds a death message but no further damage message.
    HealthOf(mine)->TakeDamage(100);
    // The unit met two hits but reports one, followed by the stop and the death. The copy was also
    // told to stop, yet its list below holds no stop message.
    EXPECT_EQ(pvp->sent, (std::vector<std::string>{"damage 10", "stop", "die"}));
    EXPECT_EQ(copyPvp->sent, (std::vector<std::string>{"damage 10"})) << "copies only report hits";
}
