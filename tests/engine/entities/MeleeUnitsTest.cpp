// The close-combat types: which clip each attack plays, the swordsman's and minotaur's throws, the
// spearman's shield, and the giant's and boss's area blows.
#include <gtest/gtest.h>

#include "engine/UnitTestKit.h"
#include "engine/components/IBlockUI.h"
#include "engine/components/Move.h"

using namespace UnitTest;
using namespace Engine::Entities;

namespace {

// Attached to a unit in place of a real block display, it counts the OnBlock calls so a test can
// tell one flash from none or several.
class CountingBlock : public Engine::Components::IBlockUI {
public:
    int blocks = 0;
    void OnBlock() override { ++blocks; }
};

// Callers use the result without a null check, so the entity passed in must carry a Health
// component.
Components::Health* HealthOf(Entity* e) { return e->GetComponent<Components::Health>(); }

}  // namespace

// Each row runs one OnShoot in a fresh world against an enemy 1.5 away, then checks the clip, the
// number of draws, the hop and the combo count together. A change to the clip choice therefore has
// to keep all four in step.
TEST(SwordClips, TheAttackClipByEmpireFirstAttackAndComboSwitch) {
    struct Case {
        const char* empire;
        int combo;  // "swordman_combo"
        bool first;
        int draw;   // the 0..2 draw (-1: none is asked)
        ActionAnimation clip;
        bool jumps;
    };
    const Case cases[] = {
        {"", 1, true, -1, ActionAnimation::SlashCombo, false},
        {"roman", 1, false, -1, ActionAnimation::SlashCombo, false},
        {"viking", 1, true, -1, ActionAnimation::SlashCombo, false},
        {"japan", 1, true, 2, ActionAnimation::SlashCombo, false},
        {"japan", 1, false, 0, ActionAnimation::Stab, false},
        {"japan", 1, false, 1, ActionAnimation::Slash, false},
        {"mongolia", 1, true, 0, ActionAnimation::Attack, false},
        {"mongolia", 0, false, 0, ActionAnimation::Attack, false},
        {"", 0, true, 1, ActionAnimation::Jump_slash, true},
        {"roman", 0, true, 0, ActionAnimation::Jump_slash, true},
        {"", 0, false, 0, ActionAnimation::Stab, false},
        {"", 0, false, 2, ActionAnimation::Slash, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.empire) + (c.combo ? " combo" : "") + (c.first ? " first" : " later"));
        Switches switches;
        switches.values["swordman_combo"] = c.combo;
        UnitWorld w;
        RangeRandom random;
        // The draw is scripted just for rows that expect one; the Asked check below then demands
        // exactly one request, or none for a row with -1.
        if (c.draw >= 0) random.Script(0, 3, {c.draw});
        auto* sword = w.Spawn<Sword>("Sword", FactionType::Ally, 0, 0, c.empire);
        auto* enemy = w.Spawn("Sword", FactionType::Enemy, 1.5f);
        sword->isFirstAttack = c.first;
        // Starting from 2 rather than 0 lets the last check tell a count that was reset from one
        // that was left alone.
        sword->combo = 2;
        sword->SetEnemy(enemy);
        sword->OnShoot();
        EXPECT_EQ(Clip(sword), c.clip);
        EXPECT_EQ(random.Asked(0, 3), c.draw >= 0 ? 1 : 0);
        // Comparing two booleans checks both directions: the jump slash must move the swordsman
        // forward, and every other clip must leave him at 0.5 or slower in x.
        EXPECT_EQ(sword->Move()->currentVelocity().x > 0.5f, c.jumps) << "the jump slash hops forward";
        std::string empire = c.empire;
        // The clip alone does not decide the reset. The japan row with draw 2 also plays
        // SlashCombo, but it got there by the draw, so its count stays at 2, while a viking with
        // the switch on goes back to 0.
        bool comboMode = c.combo && empire != "japan" && empire != "mongolia";
        EXPECT_EQ(sword->combo, comboMode ? 0 : 2) << "the combo clip starts the count again";
    }
}

// In the table a count of 2 becomes 3 and throws without a draw. A count of 3 becomes 4, which is
// past the third blow, so the draw decides again. Of the draws 0 to 3, just 1 throws.
TEST(SwordThrows, TheThirdBlowOfAComboClipThrowsAndAnyBlowWithOneChanceInFour) {
    // The hit routine alone: the count before the blow and the 0..3 draw decide.
    struct Case {
        int comboBefore;
        int draw;  // -1: not asked
        bool thrown;
    };
    for (Case c : {Case{0, 0, false}, Case{1, 2, false}, Case{0, 1, true}, Case{2, -1, true}, Case{3, 3, false}}) {
        SCOPED_TRACE(c.comboBefore);
        UnitWorld w;
        RangeRandom random;
        // The upper bound is exclusive, so 100 is the highest roll. The spearman's test uses 1 to
        // make every defence roll block; the opposite end is used here so the blow gets through.
        random.Always(1, 101, 100);
        if (c.draw >= 0) random.Script(0, 4, {c.draw});
        auto* sword = w.Spawn<Sword>("Sword", FactionType::Ally, 0);
        auto* enemy = w.Spawn("Sword", FactionType::Enemy, 1, 0, "viking");
        sword->SetEnemy(enemy);
        sword->combo = c.comboBefore;
        sword->TakeDamageMelee();
        EXPECT_EQ(sword->combo, c.comboBefore + 1);
        EXPECT_FALSE(sword->isFirstAttack);
        EXPECT_EQ(enemy->IsBeaten(), c.thrown);
        EXPECT_EQ(random.Asked(0, 4), c.draw >= 0 ? 1 : 0);
    }
    // Played out: a roman swordsman's combo clip lands three blows and the third throws.
    UnitWorld w;
    RangeRandom random;
    random.Always(1, 101, 100);
    // Draw 0 does not throw, as the first table row shows, so a throw in this part can come from
    // the combo count alone.
    random.Always(0, 4, 0);
    // The enemy needs a record strong enough to outlast three blows, since the loop below watches
    // the same unit throughout.
    EntityCreator strong = Record("Sword", 5000, {1, 2}, 1, 1);
    auto* sword = w.Spawn<Sword>("Sword", FactionType::Ally, 0, 0, "roman");
    auto* enemy = w.Spawn("Sword", FactionType::Enemy, 1, 0, "viking", &strong);
    sword->SetEnemy(enemy);
    sword->OnShoot();
    // Stop here if another clip was chosen, because the loop below waits for the three blows of
    // this one.
    ASSERT_EQ(Clip(sword), ActionAnimation::SlashCombo);
    std::vector<bool> beatenAtHits;
    float taken = 0;
    // The frame limit keeps a clip with too few hits from looping forever; the shorter list then
    // fails the comparison.
    for (int i = 0; i < 100 && beatenAtHits.size() < 3; ++i) {
        w.Frame();
        // A rise in the damage taken marks a landed blow, and the beaten state is read in that
        // same frame, before the enemy has time to land from the throw.
        if (HealthOf(enemy)->TakenDamage() != taken) {
            taken = HealthOf(enemy)->TakenDamage();
            beatenAtHits.push_back(enemy->IsBeaten());
        }
    }
    EXPECT_EQ(beatenAtHits, (std::vector<bool>{false, false, true}));
}

TEST(SpearShield, ABlockedHitFlashesAndPlaysDefendOnThePlayersSpearman) {
    UnitWorld w;
    FakeServices services;
    RangeRandom random;
    random.Always(1, 101, 1);  // every defence roll blocks
    auto* spear = w.Spawn<Spear>("Spear", FactionType::Ally, 0);
    // The counter sits on the spearman's own game object and has to be there before the hit
    // arrives.
    auto* block = spear->gameObject()->AddComponent<CountingBlock>();
    auto* enemy = w.Spawn("Sword", FactionType::Enemy, 1);
    spear->receiver()->TakeDamage(enemy, 10);
    // A block cancels the whole hit of 10 instead of reducing it.
    EXPECT_FLOAT_EQ(HealthOf(spear)->TakenDamage(), 0) << "blocked";
    EXPECT_EQ(block->blocks, 1);
    EXPECT_EQ(Clip(spear), ActionAnimation::Defend);
    EXPECT_EQ(services.Count(Audio::Defense), 1);
}

// The same two draws lead to a different pair of clips for the mongol spearman, so each row fixes
// both the empire and the draw.
TEST(SpearClips, StabsForMostAndChargesForTheMongols) {
    struct Case {
        const char* empire;
        int draw;
        ActionAnimation clip;
    };
    const Case cases[] = {{"", 0, ActionAnimation::Stab}, {"", 1, ActionAnimation::Stab2},
                          {"mongolia", 0, ActionAnimation::Attack}, {"mongolia", 1, ActionAnimation::Charge_Attack}};
    for (const Case& c : cases) {
        UnitWorld w;
        RangeRandom random;
        random.Script(0, 2, {c.draw});
        auto* spear = w.Spawn<Spear>("Spear", FactionType::Ally, 0, 0, c.empire);
        spear->SetEnemy(w.Spawn("Sword", FactionType::Enemy, 1));
        spear->OnShoot();
        EXPECT_EQ(Clip(spear), c.clip) << c.empire << " " << c.draw;
    }
}

// The first two rows reach 1 around the target: aimed at 0.8, the enemy at 1.6 is 0.8 away and is
// hit, while 3.0 is 2.2 away and is not. The heavy blow reaches 2.5 around x 1.4, so 3.0 is hit at
// distance 1.6 and 4.2 is missed at 2.8.
TEST(GiantBlows, CloseBlowsThrowInRadiusOneHeavyBlowsKnockDownInTwoAndAHalf) {
    struct Enemy {
        float x, y;
    };
    struct Case {
        const char* what;
        float targetX;           // the enemy it aimed at
        ActionAnimation chosen;  // by the distance in x
        std::vector<bool> hit;   // per enemy below
        std::vector<bool> thrown;
        std::vector<bool> fell;
    };
    // Enemies at x 0.8, 1.6, 3.0 and 4.2 (the heavy blow lands at 1.4 + the giant's x).
    const std::vector<Enemy> enemies = {{0.8f, 0}, {1.6f, 0}, {3.0f, 0}, {4.2f, 0}};
    const Case cases[] = {
        {"close: thrown around the target", 0.8f, ActionAnimation::Attack1_1, {true, true, false, false},
         {true, true, false, false}, {false, false, false, false}},
        {"near: radius 1, knocked down", 1.6f, ActionAnimation::Attack1_2, {true, true, false, false},
         {false, false, false, false}, {true, true, false, false}},
        {"far: the heavy blow at its effect", 3.0f, ActionAnimation::Attack1, {true, true, true, false},
         {false, false, false, false}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitWorld w;
        FakeServices services;
        RangeRandom random;
        random.Always(1, 101, 100);
        // Draw 0 offers Attack1 as the default; in the close and near rows the distance to the
        // target replaces it.
        random.Script(0, 2, {0});  // the default clip: Attack1
        auto* giant = w.Spawn<Giant>("Giant", FactionType::Ally, 0);
        std::vector<Soldier*> units;
        // The enemies must survive the blow, because their beaten state and Fall clip are read
        // afterwards.
        EntityCreator sturdy = Record("Archer", 1000, {1, 2}, 1, 1);
        for (const Enemy& e : enemies) units.push_back(w.Spawn("Archer", FactionType::Enemy, e.x, e.y, "", &sturdy));
        // The exact float comparison works because each row's targetX repeats the literal of an
        // enemy's x. A value missing from that list would leave aimed null.
        Soldier* aimed = nullptr;
        for (Soldier* u : units)
            if (u->LocalPosition().x == c.targetX) aimed = u;
        giant->SetEnemy(aimed);
        giant->OnShoot();
        ASSERT_EQ(Clip(giant), c.chosen);
        // Run the clip to its hit.
        for (int i = 0; i < 120 && HealthOf(units[0])->TakenDamage() == 0 && HealthOf(units[2])->TakenDamage() == 0; ++i)
            w.Frame();
        // -1 means no enemy has been hit yet. The first damaged enemy sets the value, and later
        // ones must have taken the same amount.
        float damage = -1;
        for (size_t i = 0; i < units.size(); ++i) {
            float taken = HealthOf(units[i])->TakenDamage();
            EXPECT_EQ(taken > 0, c.hit[i]) << "enemy " << i;
            if (taken > 0) {
                if (damage < 0) damage = taken;
                EXPECT_FLOAT_EQ(taken, damage) << "one damage roll for the whole blow";
            }
            EXPECT_EQ(units[i]->IsBeaten(), c.thrown[i]) << "enemy " << i;
            EXPECT_EQ(Clip(units[i]) == ActionAnimation::Fall, c.fell[i]) << "enemy " << i;
        }
        // The range left on the giant after the blow belongs to the clip that played, so it also
        // shows which radius was used.
        EXPECT_FLOAT_EQ(giant->currentRange(), c.chosen == ActionAnimation::Attack1 ? 2.5f : 1.0f);
    }
}

TEST(GiantBlows, ASwingRefusedWhileABlowPlaysLeavesThatBlowAsItWasAimed) {
    // A close blow at the enemy at 0.8 plays; swings at the ones at 3.0 and 4.2 are parked
    // meanwhile. The blow that lands is the close one, round the place it aimed at.
    for (const char* kind : {"Giant", "Boss"}) {
        SCOPED_TRACE(kind);
        UnitWorld w;
        FakeServices services;
        RangeRandom random;
        random.Always(1, 101, 100);
        // The draw is fixed for every request, not scripted once, because the unit swings three
        // times here.
        random.Always(0, 2, 0);
        Soldier* unit = std::string(kind) == "Giant" ? static_cast<Soldier*>(w.Spawn<Giant>(kind, FactionType::Ally, 0))
                                                     : w.Spawn<Boss>(kind, FactionType::Ally, 0);
        // OnShoot is called through the concrete type, and whatever is not a Giant is cast to Boss
        // unchecked. A third kind in the list above would need its own branch.
        auto swing = [&](Soldier* at) {
            unit->SetEnemy(at);
            if (auto* g = dynamic_cast<Giant*>(unit))
                g->OnShoot();
            else
                static_cast<Boss*>(unit)->OnShoot();
        };
        std::vector<Soldier*> units;
        EntityCreator sturdy = Record("Archer", 1000, {1, 2}, 1, 1);
        for (float x : {0.8f, 1.6f, 3.0f, 4.2f}) units.push_back(w.Spawn("Archer", FactionType::Enemy, x, 0, "", &sturdy));
        swing(units[0]);
        ASSERT_EQ(Clip(unit), ActionAnimation::Attack1_1);
        // These calls do change the unit's enemy even though the swings must wait, so the blow in
        // progress cannot take its centre from the current enemy when it lands.
        swing(units[2]);
        swing(units[3]);
        ASSERT_EQ(Clip(unit), ActionAnimation::Attack1_1) << "the far swings wait for the close blow";
        for (int i = 0; i < 120 && HealthOf(units[0])->TakenDamage() == 0 && HealthOf(units[2])->TakenDamage() == 0; ++i)
            w.Frame();
        std::vector<bool> hit;
        for (Soldier* u : units) hit.push_back(HealthOf(u)->TakenDamage() > 0);
        // The result depends on both the old centre and the old radius. Around 0.8 a radius of 1
        // stops short of 3.0, but the heavy blow's 2.5 would include it, since the distance is
        // 2.2.
        EXPECT_EQ(hit, (std::vector<bool>{true, true, false, false}));
    }
}

TEST(GiantBlows, AKillThatQueriesTheSideAgainLeavesTheBlowsOwnListWhole) {
    // The far blow kills the enemies round its effect; each death asks the side again for every
    // unit, far more than the blow hit (as a unit's own code may). The blow still deals and knocks
    // down only its own list: the far enemies take nothing and keep standing.
    for (const char* kind : {"Giant", "Boss"}) {
        SCOPED_TRACE(kind);
        UnitWorld w;
        FakeServices services;
        RangeRandom random;
        random.Always(1, 101, 100);
        random.Always(0, 2, 0);
        Soldier* unit = std::string(kind) == "Giant" ? static_cast<Soldier*>(w.Spawn<Giant>(kind, FactionType::Ally, 0))
                                                     : w.Spawn<Boss>(kind, FactionType::Ally, 0);
        EntityCreator fragile = Record("Archer", 1, {1, 2}, 1, 1);
        EntityCreator sturdy = Record("Archer", 100000, {1, 2}, 1, 1);
        // The near enemies stand inside the heavy blow's reach, which for the giant ends at about
        // 3.9. The 40 far ones start at x 9, so damage or a fall on any of them means the blow
        // worked from the wrong list.
        std::vector<Soldier*> near, far;
        for (float x : {0.8f, 1.6f, 3.0f}) near.push_back(w.Spawn("Archer", FactionType::Enemy, x, 0, "", &fragile));
        for (int i = 0; i < 40; ++i)
            far.push_back(w.Spawn("Archer", FactionType::Enemy, 9 + 0.1f * static_cast<float>(i), 0, "", &sturdy));
        int deaths = 0;
        std::vector<size_t> askedAgain;
        for (Soldier* u : near)
            u->onDie += [&](EntityType) {
                ++deaths;
                // Each death fills a list of its own while the blow is still being dealt. The
                // query spans 100 around x 9, so it takes in the whole far group.
                Engine::Manager::ReceiverList list;
                unit->OtherSide()->GetEnemiesInRange({9, 0, 0}, 100, list.items());
                askedAgain.push_back(list.items().size());
            };
        unit->SetEnemy(near[2]);
        if (auto* g = dynamic_cast<Giant*>(unit))
            g->OnShoot();
        else
            static_cast<Boss*>(unit)->OnShoot();
        // Running stops in the frame of the first death, so the checks see the field as that blow
        // left it.
        for (int i = 0; i < 120 && deaths == 0; ++i) w.Frame();
        // Without a death no second query would have run, and the checks below would pass without
        // testing anything.
        ASSERT_GT(deaths, 0) << "the blow killed";
        // The lower bound is the far group alone, which leaves open whether the near enemies, dead
        // or dying, are still returned.
        for (size_t n : askedAgain) EXPECT_GE(n, far.size());
        for (Soldier* u : far) {
            EXPECT_EQ(HealthOf(u)->TakenDamage(), 0) << u->LocalPosition().x;
            EXPECT_NE(Clip(u), ActionAnimation::Fall) << u->LocalPosition().x;
        }
    }
}

// The choice is called directly with a position and a default clip, so no swing or draw is
// involved. At a distance of 2.0 the default Attack2 comes back unchanged, and -0.9 shows that the
// distance counts the same on either side.
TEST(GiantBlows, TheClipByDistanceInXAndTheEgyptianThrowsCloser) {
    struct Case {
        const char* empire;
        float dx;
        ActionAnimation clip;
    };
    const Case cases[] = {{"", 0.5f, ActionAnimation::Attack1_1}, {"", 1.5f, ActionAnimation::Attack1_2},
                          {"egypt", 1.5f, ActionAnimation::Attack1_1}, {"", 2.0f, ActionAnimation::Attack2},
                          {"", -0.9f, ActionAnimation::Attack1_1}};
    UnitWorld w;
    for (const Case& c : cases) {
        auto* giant = w.Spawn<Giant>("Giant", FactionType::Ally, 10, 0, c.empire);
        EXPECT_EQ(giant->ChooseActionAnimation(10 + c.dx, 0, ActionAnimation::Attack2), c.clip) << c.empire << c.dx;
        auto* boss = w.Spawn<Boss>("Boss", FactionType::Ally, 10, 0, c.empire);
        // Derives the boss's clip from the giant's. The egypt row has Attack1_1 at 1.5, which is
        // at least 1, so the boss is expected to play Attack1_2; at -0.9 the clip stays Attack1_1.
        ActionAnimation bossClip = c.clip == ActionAnimation::Attack1_1 && std::fabs(c.dx) >= 1 ? ActionAnimation::Attack1_2
                                                                                                  : c.clip;
        EXPECT_EQ(boss->ChooseActionAnimation(10 + c.dx, 0, ActionAnimation::Attack2), bossClip) << "no egyptian rule";
    }
}

// With the target at 3.0 the sixth blow turns from Attack2 into the stomp Attack3. At 1.5 the
// close clip wins even on the sixth, and the range stays 1.
TEST(BossBlows, EverySixthBlowIsAStompOfRadiusFourUnlessTheTargetIsCloseInX) {
    struct Case {
        float targetX;
        std::vector<ActionAnimation> clips;  // six blows, all draws 1
        float sixthRange;
    };
    const Case cases[] = {
        {3.0f, {ActionAnimation::Attack2, ActionAnimation::Attack2, ActionAnimation::Attack2, ActionAnimation::Attack2,
                ActionAnimation::Attack2, ActionAnimation::Attack3}, 4},
        {1.5f, {ActionAnimation::Attack1_2, ActionAnimation::Attack1_2, ActionAnimation::Attack1_2,
                ActionAnimation::Attack1_2, ActionAnimation::Attack1_2, ActionAnimation::Attack1_2}, 1},
    };
    for (const Case& c : cases) {
        UnitWorld w;
        RangeRandom random;
        // Draw 1 selects Attack2 as the default, which keeps the ordinary blows distinct from both
        // the close clips and the stomp.
        random.Always(0, 2, 1);
        auto* boss = w.Spawn<Boss>("Boss", FactionType::Ally, 0);
        EntityCreator sturdy = Record("Archer", 100000, {1, 2}, 1, 1);
        auto* target = w.Spawn("Archer", FactionType::Enemy, c.targetX, 0, "", &sturdy);
        std::vector<ActionAnimation> played;
        for (int blow = 0; blow < 6; ++blow) {
            boss->SetEnemy(target);  // each blow's end lets the target go ("change_target")
            boss->OnShoot();
            played.push_back(Clip(boss));
            // Each clip must finish before the next OnShoot; a swing made while one plays is
            // parked, and Clip would then report the old blow again.
            for (int i = 0; i < 200 && Clip(boss) != ActionAnimation::None; ++i) w.Frame();
        }
        EXPECT_EQ(played, c.clips) << c.targetX;
        // Read after the loop, so this is the range of the sixth blow.
        EXPECT_FLOAT_EQ(boss->currentRange(), c.sixthRange);
        // The count is back at 0 in both rows, so a sixth blow ends the cycle even when the close
        // clip took the stomp's place.
        EXPECT_EQ(boss->numAttack, 0);
    }
}

TEST(MinotaurClips, ALeapFirstThenTwoSwingsAndItsComboThrowsOnlyOnce) {
    UnitWorld w;
    RangeRandom random;
    // Draw 0 comes twice on purpose: it gives Attack4 on the first choice and Attack1 on the
    // second, so the leap comes from being first and not from the draw. Draws 1 and 2 both give
    // Attack2.
    random.Script(0, 3, {0, 0, 1, 2});
    random.Always(0, 4, 0);
    random.Always(1, 101, 100);
    auto* bull = w.Spawn<Minotaur>("Minotaur", FactionType::Ally, 0);
    EntityCreator sturdy = Record("Sword", 100000, {1, 2}, 1, 1);
    auto* enemy = w.Spawn("Sword", FactionType::Enemy, 1, 0, "viking", &sturdy);
    enemy->Move()->SetSpeed(0);  // a throw without pace lands at the next step of its movement
    bull->SetEnemy(enemy);
    std::vector<ActionAnimation> clips;
    for (int i = 0; i < 4; ++i) {
        clips.push_back(bull->ChooseAttack());
    }
    EXPECT_EQ(clips, (std::vector<ActionAnimation>{ActionAnimation::Attack4, ActionAnimation::Attack1,
                                                    ActionAnimation::Attack2, ActionAnimation::Attack2}));
    std::vector<bool> thrown;
    // The hit routine is called without playing a clip, and draw 0 rules out a chance throw, so
    // the blow count alone decides.
    for (int blow = 0; blow < 5; ++blow) {
        bull->TakeDamageMelee();
        thrown.push_back(enemy->IsBeaten());
        // The state is recorded before this step because the step ends the throw. Without it the
        // enemy would still be beaten at the fourth blow, and that blow would be recorded as a
        // throw too.
        enemy->Move()->Step(UnitWorld::kStep);
        EXPECT_FALSE(enemy->IsBeaten()) << "landed";
    }
    EXPECT_EQ(thrown, (std::vector<bool>{false, false, true, false, false})) << "the count is never reset";
}
