// The damage dealers: what each concrete class does with a hit, and the reach the fight pairing
// measures.
#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"

using namespace MechanicsTest;
using namespace Engine::Components;

namespace {

// A soldier that records its knock-downs.
class FallingUnit : public Entities::Soldier {
    ENGINE_ENTITY(FallingUnit, Soldier)

public:
    int falls = 0;
    // Counts the call instead of animating, so a test can tell whether a dealer knocked the unit
    // down.
    void AnimationFall() override { ++falls; }
};

// Makes a new registered fighter for each dealer and hands it out through `owner`. A test that
// reuses one variable is left with the fighter of the last dealer made.
template <typename D>
D* Dealer(World& w, Entities::Entity*& owner, FactionType side = FactionType::Ally) {
    owner = MakeFighter(w, side);
    w.hub->AddEntity(owner);
    return owner->gameObject()->AddComponent<D>();
}

TEST(DamageDealer, AListDealsTheSameValueToEachReceiverWithItsOwnRoll) {
    World w;
    ScriptedRandom random;
    Entities::Entity* owner = nullptr;
    auto* dealer = Dealer<MeleeDamageDealer>(w, owner);
    std::vector<DamageReceiver*> targets;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeFighter(w, FactionType::Enemy);
        w.hub->AddEntity(t);
        t->GetComponent<Shootable>()->SetDefensePercent(50);
        targets.push_back(t->GetComponent<DamageReceiver>());
    }
    // An empty list must do nothing. It is tried before the rolls are set up, so it cannot use one
    // of them up.
    dealer->AddReceivers({}, 9);
    // The defence is 50 and a roll at or below it blocks: 10 blocks, while 51 and 90 let the 9
    // damage through.
    random.ints = {10, 90, 51};  // the first blocks, the others take the hit
    dealer->AddReceivers(targets, 9);
    EXPECT_EQ(targets[0]->GetComponent<Health>()->TakenDamage(), 0);
    EXPECT_EQ(targets[1]->GetComponent<Health>()->TakenDamage(), 9);
    EXPECT_EQ(targets[2]->GetComponent<Health>()->TakenDamage(), 9);
    // Three receivers took three rolls. A single roll shared by the list would leave two behind.
    EXPECT_TRUE(random.ints.empty());
}

// All dealers hit the same target, so the taken damage runs on: 5 from magic, 10 after the
// catapult, 15 after the cast, back to 11 after the healer's 4. A changed amount shifts the later
// checks too.
TEST(DamageDealer, EachClassDeliversItsOwnWay) {
    World w;
    FakeServices services;
    auto* target = MakeFighter<FallingUnit>(w, FactionType::Enemy, EntityType::Sword, 100);
    w.hub->AddEntity(target);
    auto* receiver = target->GetComponent<DamageReceiver>();
    auto* health = target->GetComponent<Health>();
    Entities::Entity* owner = nullptr;

    Dealer<MagicDamageDealer>(w, owner)->AddReceiver(receiver, 5);
    EXPECT_EQ(health->TakenDamage(), 5);
    Dealer<CatapultDamageDealer>(w, owner)->AddReceiver(nullptr, 5);  // an empty receiver is ignored
    Dealer<CatapultDamageDealer>(w, owner)->AddReceiver(receiver, 5);
    EXPECT_EQ(health->TakenDamage(), 10);
    Dealer<CastDamageDealer>(w, owner)->AddReceiver(receiver, 5);
    EXPECT_EQ(target->falls, 1) << "a soldier is knocked down first";
    EXPECT_EQ(health->TakenDamage(), 15);
    Dealer<HealerDamageDealer>(w, owner)->AddReceiver(receiver, 4);
    EXPECT_EQ(health->TakenDamage(), 11) << "the healer's amount heals";
    // These two hits of 50 would raise the total from 11 to 111 if they were passed on.
    Dealer<RangeDamageDealer>(w, owner)->AddReceiver(receiver, 50);
    Dealer<DamageDealer>(w, owner)->AddReceiver(receiver, 50);
    EXPECT_EQ(health->TakenDamage(), 11) << "the base and the ranged dealer swallow the hit";
}

TEST(InstantDamageDealer, SoundsHitsUnlessFakeAndAlwaysDestroysItsProjectile) {
    struct Case {
        bool fake;
        bool blocked;
        float taken;
    };
    for (Case c : {Case{false, false, 6}, Case{false, true, 0}, Case{true, false, 0}}) {
        World w;
        FakeServices services;
        ScriptedRandom random;
        auto* target = MakeFighter<Entities::Statue>(w, FactionType::Enemy, EntityType::Statue, 100);
        w.hub->AddEntity(target);
        // With the roll fixed at 50, a defence of 100 blocks and a defence of 0 lets the hit
        // through.
        target->GetComponent<Shootable>()->SetDefensePercent(c.blocked ? 100 : 0);
        random.ints = {50};
        Entities::Entity* arrow = nullptr;
        auto* dealer = Dealer<InstantDamageDealer>(w, arrow);
        dealer->SetIsFake(c.fake);
        dealer->AddReceiver(target->GetComponent<DamageReceiver>(), 6);
        EXPECT_EQ(target->GetComponent<Health>()->TakenDamage(), c.taken) << c.fake << c.blocked;
        // The sound is expected once in each of the three cases, the fake and the blocked one
        // included; being fake only takes the damage away.
        ASSERT_EQ(services.Count(Audio::HitByArrow), 1);
        EXPECT_EQ(services.sounds[0].type, EntityType::Statue) << "the sound of the receiver's kind";
        EXPECT_FALSE(arrow->IsAlive());
        // The one entity marked for removal is the projectile; the target stays.
        EXPECT_EQ(w.hub->MarkedCount(), 1u);
    }
}

TEST(DamageDealer, ReachByFightStateAndTheCatapultsRangeSkill) {
    World w;
    Entities::Entity* owner = nullptr;
    auto* melee = Dealer<MeleeDamageDealer>(w, owner);
    // A range of 3 is given out squared, as 9, for Prepair and Attack. In Fight the melee dealer
    // returns the distance set by SetDistanceFromDealer unchanged, 4.5 and not its square, and 0
    // until one is set.
    melee->SetRange(3);
    EXPECT_EQ(melee->GetRangeByState(SoldierState::Fight), 0) << "before any fight began";
    EXPECT_EQ(melee->GetRangeByState(SoldierState::Prepair), 9);
    melee->SetDistanceFromDealer(4.5f);
    EXPECT_EQ(melee->GetRangeByState(SoldierState::Fight), 4.5f);
    EXPECT_EQ(melee->GetRangeByState(SoldierState::Attack), 9);
    auto* catapult = Dealer<CatapultDamageDealer>(w, owner);
    catapult->SetRange(5);
    // Entries in RangeStats are added to the base range, 5 + 1.5 = 6.5. The catapult answers with
    // the square, 42.25, in Fight too, where the melee dealer uses its set distance.
    catapult->RangeStats()["skill"] = 1.5f;
    EXPECT_EQ(catapult->Range(), 6.5f);
    EXPECT_EQ(catapult->GetRangeByState(SoldierState::Fight), 6.5f * 6.5f);

    auto* enemy = MakeFighter(w, FactionType::Enemy);
    w.hub->AddEntity(enemy);
    enemy->transform()->SetLocalPosition({3, 0, 0});
    // `owner` now belongs to the catapult, the last dealer made. The enemy is 3 away from it, a
    // squared distance of 9.
    owner->transform()->SetLocalPosition({0, 0, 0});
    Entities::Entity* started = nullptr;
    melee->SetOnStartFight([&](Entities::Entity* e) { started = e; });
    melee->OnCollisionEntered(enemy->GetComponent<DamageReceiver>());
    EXPECT_EQ(started, enemy);
    // The limit is a squared distance and counts as in range itself: 9 passes, 8.9 does not.
    EXPECT_TRUE(catapult->IsStillInRange(enemy->GetComponent<DamageReceiver>(), 9));
    EXPECT_FALSE(catapult->IsStillInRange(enemy->GetComponent<DamageReceiver>(), 8.9f));
    // A dead receiver is out of range even with a limit far above its distance.
    enemy->SetIsAlive(false);
    EXPECT_FALSE(catapult->IsStillInRange(enemy->GetComponent<DamageReceiver>(), 100));
}

}  // namespace
