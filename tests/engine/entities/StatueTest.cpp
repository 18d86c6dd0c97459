// The statue from its shipped template on a stepped field: its income, its bonus troops at their
// health thresholds, its fall through the match state with its ghost; the ghosts' rides and the
// raising of the dead.
#include "engine/entities/Statue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/FieldTestKit.h"
#include "engine/components/Droppers.h"
#include "engine/components/GoldSpawnable.h"
#include "engine/components/Health.h"
#include "engine/components/Mining.h"
#include "engine/components/Shootable.h"
#include "engine/components/SpineAnimation.h"
#include "engine/entities/Ghost.h"
#include "engine/strategy/provider/PoolableProvider.h"
#include "engine/strategy/weapon/Weapons.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"

using namespace FieldTest;
using Components::GoldSpawnable;
using Components::Health;
using Entities::Ghost;
using Entities::Statue;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

Statue* ShippedStatue(Field& f, FactionType side, float speed = 20, int32_t amount = 1, int32_t skill = 0) {
    float x = side == FactionType::Ally ? -20.0f : 20.0f;
    return f.Unit<Statue>(EntityType::Statue, "Prefabs/Entities/Statue", side, {x, 0, 0},
                          [&](Entities::Entity* e) {
                              auto* gold = e->GetComponent<GoldSpawnable>();
                              gold->SetSpeed(speed);
                              gold->SetAmount(amount);
                              gold->SetSkillAmount(skill);
                          });
}

// The steps from registration at which the side was paid, and what.
std::vector<std::pair<int, int32_t>> Payments(Field& f, FactionType side, int steps) {
    std::vector<std::pair<int, int32_t>> paid;
    for (int step = 1; step <= steps; ++step) {
        size_t before = f.incomes.size();
        f.Tick();
        for (size_t i = before; i < f.incomes.size(); ++i)
            if (f.incomes[i].first == side) paid.emplace_back(step, f.incomes[i].second);
    }
    return paid;
}

Ghost* FindGhost(Host::Transform* under) {
    for (Host::Transform* t : under->children())
        if (auto* g = t->gameObject()->GetComponent<Ghost>()) return g;
    return nullptr;
}

}  // namespace

// Whole seconds of the speed times the base and skill amounts, every Speed seconds of fixed steps;
// nothing for less than 1 a tick; not a number pays nothing and the product stops at the 32-bit end.
TEST(StatueIncome, PaysWholeSecondsTimesTheAmountsEverySpeedSeconds) {
    struct Case {
        float speed;
        int32_t amount, skill;
        std::vector<std::pair<int, int32_t>> paid;  // over 320 steps
        int logged;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {2.5f, 2, 1, {{151, 6}, {302, 6}}, 0},             // 2.5 s of single-precision steps: 151
        {0.5f, 2, 1, {}, 0},                               // whole part 0: nothing, and no text
        {2.5f, 0, 0, {}, 0},                               // no income
        {nan, 2, 1, {}, 1},                                // read as a cooldown of 0, pays nothing
        {4.9f, 1000000000, 1000000000, {{294, kMax}}, 1},  // 4 x 2 000 000 000 does not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.amount << " " << c.skill);
        Field f;
        Host::LogCapture log;
        Statue* statue = ShippedStatue(f, FactionType::Ally, c.speed, c.amount, c.skill);
        EXPECT_EQ(Payments(f, FactionType::Ally, 320), c.paid);
        EXPECT_EQ(log.Count("[GoldSpawnable]"), c.logged);
        EXPECT_EQ(statue->LastIncomeText() != nullptr, !c.paid.empty());
    }
}

// Both statues pay their own side; the "+N" floats up above the statue and goes; gold near the top
// of the range stops there.
TEST(StatueIncome, EachSideIsPaidWithItsTextAndTheTotalNeverWraps) {
    Field f;
    ShippedStatue(f, FactionType::Ally, 2.5f, 2, 1);
    Statue* enemy = ShippedStatue(f, FactionType::Enemy, 2.5f, 4, 0);
    f.gold->SetGolds({kMax - 3, 100});
    f.Tick(151);
    EXPECT_EQ(f.Gold(FactionType::Ally), kMax) << "6 on top of the largest but 3: the largest";
    EXPECT_EQ(f.Gold(FactionType::Enemy), 108) << "2 whole seconds of 4";
    Host::GameObject* text = enemy->LastIncomeText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetComponent<Host::UI::Text>()->text(), "+8");
    EXPECT_EQ(text->transform()->parent(), enemy->transform());
    EXPECT_NEAR(text->transform()->localPosition().y, 4, 0.05f) << "at the spawn position, one frame on";
    Host::Ref<Host::GameObject> ref(text);
    f.Tick(100);
    ASSERT_TRUE(ref);
    EXPECT_GT(text->transform()->localPosition().y, 4.5f);
    f.Tick(40);
    EXPECT_FALSE(ref) << "the text goes after its two seconds";
}

// Both sides earn: miners bring their bags home while the statues pay their income beside them.
TEST(StatueIncome, MinersAndStatuesBothAddToEachSidesGold) {
    Field f;
    f.AddMine({-9, 0, 0}, 100, true);
    f.AddMine({9, 0, 0}, 100, false);
    f.OpenMines();
    for (FactionType side : {FactionType::Ally, FactionType::Enemy}) {
        ShippedStatue(f, side, 5, 1, 1);  // 10 every 5 s
        auto* miner = f.Unit<Entities::Miner>(EntityType::Miner, "Prefabs/Entities/Miner", side,
                                              {side == FactionType::Ally ? -19.0f : 19.0f, 0, 0});
        auto* mining = miner->GetComponent<Components::Mining>();
        mining->SetBagGolds(10);
        mining->SetGoldsEachDig(5);
    }
    f.Tick(1800);  // 30 s
    for (FactionType side : {FactionType::Ally, FactionType::Enemy}) {
        int32_t statue = 0, bags = 0;
        for (auto [s, amount] : f.incomes)
            if (s == side) (amount == 10 && statue < 60 ? statue : bags) += amount;
        EXPECT_EQ(statue + bags, f.Gold(side));
        EXPECT_GE(f.Gold(side), 60 + 10) << "six payments of 10 and at least one bag";
    }
}

// The player's statue worn to half brings the bonus swordsmen and healers, to 40 % the bonus
// giants as bosses; each kind once, whichever statue was hit, never in a trial, and the booster
// event only for troops actually called.
TEST(StatueBonus, TheBonusTroopsComeOnceAtTheirHealthThresholds) {
    struct Hit {
        FactionType statue;
        float damage;
    };
    struct Case {
        const char* what;
        int32_t swordsmen, healers, giants;
        bool trial;
        std::vector<Hit> hits;
        int swords, healersMade, bosses;
        std::vector<std::string> events;
    };
    const std::string reinforcement = "scene_playing/reinforcement/booster_used/1";
    const std::string giantCall = "scene_playing/giant_call/booster_used/1";
    const Case cases[] = {
        {"to exactly half", 2, 1, 1, false, {{FactionType::Ally, 500}}, 2, 1, 0, {reinforcement}},
        {"half, then again",
         2,
         1,
         0,
         false,
         {{FactionType::Ally, 500}, {FactionType::Ally, 10}},
         2,
         1,
         0,
         {reinforcement}},
        {"to 40 %", 1, 0, 2, false, {{FactionType::Ally, 600}}, 1, 0, 2, {reinforcement, giantCall}},
        {"above half", 3, 3, 3, false, {{FactionType::Ally, 499}}, 0, 0, 0, {}},
        {"the enemy's statue hit",
         1,
         0,
         0,
         false,
         {{FactionType::Ally, 550}, {FactionType::Enemy, 5}},
         1,
         0,
         0,
         {reinforcement}},
        {"no troops left", 0, 0, 0, false, {{FactionType::Ally, 700}, {FactionType::Ally, 10}}, 0, 0, 0, {}},
        {"a trial", 2, 1, 1, true, {{FactionType::Ally, 700}}, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BonusServices services;
        InstalledRecord record;
        record.trial = c.trial;
        services.swordsmen = c.swordsmen;
        services.healers = c.healers;
        services.giants = c.giants;
        Field f;
        Statue* statues[] = {ShippedStatue(f, FactionType::Ally), ShippedStatue(f, FactionType::Enemy)};
        auto* attacker = MakeFighter(f.w, FactionType::Enemy);
        f.w.hub->AddEntity(attacker);
        for (const Hit& h : c.hits) {
            Statue* s = statues[h.statue == FactionType::Ally ? 0 : 1];
            s->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, h.damage);
        }
        EXPECT_EQ(f.army->Count(EntityType::Sword), c.swords);
        EXPECT_EQ(f.army->Count(EntityType::Healer), c.healersMade);
        EXPECT_EQ(f.army->Count(EntityType::Boss), c.bosses);
        EXPECT_EQ(f.army->population, c.swords + c.healersMade + c.bosses);
        for (const auto& r : f.army->requests) {
            EXPECT_EQ(r.side, FactionType::Ally);
            EXPECT_EQ(r.classResult, "class_fail_reward");
            EXPECT_FALSE(r.position.has_value());
            EXPECT_FALSE(r.isSpecial);
        }
        EXPECT_EQ(services.boosterEvents, c.events);
        if (!c.trial) {
            EXPECT_EQ(services.swordsmen, c.swords > 0 ? 0 : c.swordsmen);
            EXPECT_EQ(services.giants, c.bosses > 0 ? 0 : c.giants);
        }
    }
}

// A statue worn to nothing falls: its sound, the scene told at once, its ghost dropped under its
// parent, and once the ghost has played its fall the level ends through the match state (won when
// it was the enemy's). The ghost goes; the statue's laser stops with it.
TEST(StatueFall, TheFallenStatuesGhostEndsTheLevelThroughTheMatchState) {
    for (FactionType side : {FactionType::Enemy, FactionType::Ally}) {
        SCOPED_TRACE(static_cast<int>(side));
        BonusServices services;
        Field f;
        f.preload.weapons->emplace(
            Entities::WeaponPrefabType::LaserRay,
            std::make_shared<Engine::Strategy::Provider::PoolableProvider>("Prefabs/Entities/LaserRay"));
        Statue* statue = ShippedStatue(f, side);
        statue->GetComponent<Components::SpineAnimation>()->SetSkin("statue3");
        auto& control = side == FactionType::Ally ? f.allyControl : f.enemyControl;
        control.EnableBooster(EntityType::Statue, Engine::Manager::IDBooster::LaserAttack, 1);
        f.Tick();
        auto* weapon = statue->GetComponent<Components::Shootable>()->Weapon();
        ASSERT_TRUE(weapon);
        EXPECT_TRUE(static_cast<Engine::Strategy::Weapon::RayWeapon*>(weapon)->IsShooting())
            << "the laser is on";
        auto* attacker = MakeFighter(f.w, side == FactionType::Ally ? FactionType::Enemy : FactionType::Ally);
        f.w.hub->AddEntity(attacker);
        Host::Ref<Statue> statueRef(statue);
        statue->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 5000);
        EXPECT_FALSE(statue->IsAlive());
        EXPECT_EQ(services.Count(Audio::StatueFall), 1);
        EXPECT_EQ(services.statueDestroyed, 1) << "the scene hears of the fall at once";
        EXPECT_EQ(services.stopped.size(), 1u) << "the laser's loop stopped";
        f.Tick();
        EXPECT_FALSE(statueRef) << "gone at the end of the step";
        Ghost* ghost = FindGhost(f.w.view->transform());
        ASSERT_TRUE(ghost);
        EXPECT_EQ(ghost->Animation()->Skin(), "statue3");
        EXPECT_TRUE(f.completed.empty()) << "not before the fall has played";
        Host::Ref<Ghost> ghostRef(ghost);
        ASSERT_TRUE(f.TickUntil([&] { return !ghostRef; }, 600));
        EXPECT_EQ(f.completed, (std::vector<bool>{side == FactionType::Enemy}));
        EXPECT_EQ(services.statueDestroyed, 1);
    }
}

TEST(StatueFall, ABossLevelsStatueLeavesTheEndToItsBoss) {
    BonusServices services;
    Field f;
    Statue* statue =
        f.Unit<Statue>(EntityType::Statue, "Prefabs/Entities/Statue", FactionType::Enemy, {20, 0, 0},
                       [](Entities::Entity* e) {
                           Host::Destroy(e->GetComponent<Components::StatueDropper>());
                           e->gameObject()->AddComponent<Components::StatueBossDropper>()->SetGhostTemplate(
                               "Prefabs/Entities/StatueGhost");
                       });
    EXPECT_TRUE(statue->KillMe());
    EXPECT_FALSE(statue->KillMe()) << "once";
    EXPECT_EQ(services.statueDestroyed, 0);
}

// The mongolian player's riders gallop 15 in the direction they faced before they go; enemies and
// other kinds do not. A ghost whose skeleton has no death clip ends at once.
TEST(Ghosts, MongolianRidersGallopOffBeforeTheyGo) {
    struct Case {
        EntityType type;
        FactionType side;
        bool forward;
        float travel;  // x moved
    };
    const Case cases[] = {
        {EntityType::Archer, FactionType::Ally, true, 15},
        {EntityType::Sword, FactionType::Ally, false, -15},
        {EntityType::Archer, FactionType::Enemy, true, 0},
        {EntityType::Wizard, FactionType::Ally, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << static_cast<int>(c.side));
        InstalledRecord record;
        record.mongolia = true;
        Field f;
        auto* dead = MakeFighter(f.w, c.side, c.type);
        dead->transform()->SetParent(f.w.view->transform(), false);
        dead->transform()->SetLocalPosition({2, 1, 0});
        AddSkeleton(dead, "Skeletons/Archer");
        auto* move = dead->gameObject()->template AddComponent<Components::Move>();
        if (c.forward)
            move->MoveForward();
        else
            move->MoveBackward();
        dead->gameObject()->AddComponent<Components::Dropper>();
        f.w.hub->AddEntity(dead);
        dead->KillMe();
        f.Tick();
        Ghost* ghost = FindGhost(f.w.view->transform());
        ASSERT_TRUE(ghost);
        Host::Ref<Ghost> ref(ghost);
        float start = ghost->transform()->position().x, furthest = start;
        for (int i = 0; i < 900 && ref; ++i) {
            f.Tick();
            if (ref) furthest = ghost->transform()->position().x;
        }
        EXPECT_FALSE(ref) << "the ghost goes";
        EXPECT_NEAR(furthest - start, c.travel, 0.5f);
    }

    Field f;
    Host::LogCapture log;
    auto* ghost = Host::GameObject::Create("Ghost", f.w.view->transform())->AddComponent<Ghost>();
    int calls = 0;
    ghost->SetOnFallToDieCallback(FactionType::Enemy, f.w.hub.get(),
                                  [&](FactionType, Engine::Manager::IEntityManager*) { ++calls; });
    Host::Ref<Ghost> ref(ghost);
    f.Tick(2);
    EXPECT_EQ(calls, 1) << "a ghost with nothing to play still reports its fall";
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.Count("no death clip"), 1);
}

// Egyptian dead rise as the player's minions: the player's own egyptian dead while a player mage
// lives, and, with the player's empire egypt, every fallen enemy while a player giant lives; never
// minions or statues.
TEST(Ghosts, TheEgyptianDeadRiseWhileTheirRaiserLives) {
    struct Case {
        const char* what;
        bool playerEgypt;
        FactionType side;
        bool deadIsEgypt;
        EntityType deadType;
        EntityType raiser;  // Unknown: none alive
        bool rises;
    };
    const Case cases[] = {
        {"egyptian ally, mage alive", false, FactionType::Ally, true, EntityType::Sword, EntityType::Wizard,
         true},
        {"egyptian ally, no mage", false, FactionType::Ally, true, EntityType::Sword, EntityType::Unknown,
         false},
        {"plain ally, mage alive", false, FactionType::Ally, false, EntityType::Sword, EntityType::Wizard,
         false},
        {"ally minion", false, FactionType::Ally, true, EntityType::Minion, EntityType::Wizard, false},
        {"enemy, egypt, giant alive", true, FactionType::Enemy, false, EntityType::Spear, EntityType::Giant,
         true},
        {"enemy, egypt, no giant", true, FactionType::Enemy, false, EntityType::Spear, EntityType::Wizard,
         false},
        {"enemy, not egypt", false, FactionType::Enemy, false, EntityType::Spear, EntityType::Giant, false},
        {"enemy minion, egypt", true, FactionType::Enemy, false, EntityType::Minion, EntityType::Giant,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledRecord record;
        record.egypt = c.playerEgypt;
        Field f;
        if (c.raiser != EntityType::Unknown)
            f.w.hub->AddEntity(MakeFighter(f.w, FactionType::Ally, c.raiser));
        auto* dead = MakeFighter(f.w, c.side, c.deadType);
        dead->IsEgypt = c.deadIsEgypt;
        dead->transform()->SetParent(f.w.view->transform(), false);
        dead->transform()->SetLocalPosition({3, 0.5f, 0});
        AddSkeleton(dead, "Skeletons/Sword");
        dead->gameObject()->AddComponent<Components::Dropper>();
        f.w.hub->AddEntity(dead);
        dead->KillMe();
        f.Tick();
        Host::Ref<Ghost> ghost(FindGhost(f.w.view->transform()));
        ASSERT_TRUE(ghost);
        ASSERT_TRUE(f.TickUntil([&] { return !ghost; }, 600));
        ASSERT_EQ(f.army->Count(EntityType::Minion), c.rises ? 1 : 0);
        if (c.rises) {
            const auto& r = f.army->requests.front();
            EXPECT_EQ(r.side, FactionType::Ally);
            EXPECT_EQ(r.classResult, "class_summoned");
            EXPECT_EQ(r.position->x, 3) << "where it fell";
            EXPECT_EQ(r.delay, 0.0f);
        }
    }
}

// The broken catapult's ghost plays its clip (at once when someone waits for its fall, after 2 s
// otherwise), reports once, raises no dead and goes.
TEST(Ghosts, TheBrokenCatapultPlaysItsClipAndGoes) {
    for (bool reported : {false, true}) {
        SCOPED_TRACE(reported ? "with a fall callback" : "without");
        InstalledRecord record;
        record.egypt = true;
        Field f;
        f.w.hub->AddEntity(MakeFighter(f.w, FactionType::Ally, EntityType::Giant));
        auto* go =
            Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/Entities/Rome/CatapultGhost"),
                              f.w.view->transform());
        auto* ghost = go->GetComponent<Entities::CatapultGhost>();
        ASSERT_TRUE(ghost);
        EXPECT_EQ(ghost->m_Action, Components::ActionAnimation::CatapultBroken);
        ghost->SetType(EntityType::Catapult);
        int calls = 0;
        if (reported)
            ghost->SetOnFallToDieCallback(FactionType::Enemy, f.w.hub.get(),
                                          [&](FactionType, Engine::Manager::IEntityManager*) { ++calls; });
        Host::Ref<Ghost> ref(ghost);
        f.Tick(2);
        EXPECT_EQ(ghost->Animation()->CurrentAnimation() == Components::ActionAnimation::CatapultBroken,
                  reported)
            << "at once only when reported";
        ASSERT_TRUE(f.TickUntil([&] { return !ref; }, 600));
        EXPECT_EQ(calls, reported ? 1 : 0);
        EXPECT_EQ(f.army->Count(EntityType::Minion), 0) << "no dead rise from a catapult";
    }
}
