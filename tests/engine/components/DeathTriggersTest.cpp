// Death triggers: ghosts copied from the dying body, the level's end when a statue or the boss has
// fallen, and the population count.
#include <gtest/gtest.h>

#include "engine/MechanicsTestKit.h"
#include "engine/components/CountDown.h"
#include "engine/components/Droppers.h"
#include "engine/entities/Ghost.h"
#include "host/core/Log.h"
#include "host/skeleton/SkeletonAnimation.h"

using namespace MechanicsTest;
using namespace Engine::Components;
using Entities::Ghost;

namespace {

// Lets a ghost's fall play out: its death clip, its report, and its object going.
void PlayFall(World& w, Ghost* ghost) {
    // The Ref goes false once the ghost's object is destroyed, which a raw pointer could not show.
    // The loop therefore stops at the frame where the ghost goes, and 600 frames is only the upper
    // limit: a ghost that stays fails the check below instead of hanging the test.
    Host::Ref<Ghost> ref(ghost);
    for (int i = 0; i < 600 && ref; ++i) w.Frame();
    EXPECT_FALSE(ref) << "the ghost goes when its fall is over";
}

// Looks at direct children only and returns the first match in child order, or null when there is
// none, so callers assert the result before they use it.
Ghost* FindGhost(Host::Transform* under) {
    for (Host::Transform* t : under->children())
        if (auto* g = t->gameObject()->GetComponent<Ghost>()) return g;
    return nullptr;
}

TEST(Dropper, ADyingUnitLeavesAGhostOfItsBodyAndCountsDownInTheSamePass) {
    World w;
    auto* unit = MakeFighter(w, FactionType::Enemy, EntityType::Sword);
    unit->transform()->SetParent(w.view->transform(), false);
    unit->transform()->SetLocalPosition({3, 0.5f, 0.5f});
    unit->IsEgypt = true;
    auto* animation = AddSkeleton(unit, "Skeletons/Sword");
    auto* move = unit->gameObject()->AddComponent<Move>();
    auto* countDown = unit->gameObject()->AddComponent<CountDown>();
    unit->gameObject()->AddComponent<Dropper>();
    std::vector<int> counts;
    // Set before the unit is registered. The exact match with {-1} below therefore also requires
    // that registering reports nothing, and that one death is counted once.
    countDown->SoldierCountCallback = [&](int n) { counts.push_back(n); };
    w.hub->AddEntity(unit);
    // Skin and size are set on the living unit, so the same values found on the ghost later show
    // that its look was carried over at death.
    animation->SetSkin("Enemy2");
    animation->SetSize({1.2f, 1.2f, 1});
    move->SetSpeed(1);
    move->MoveToEnemy();  // enemies walk towards -x
    move->FaceToForward();
    unit->KillMe();
    // This is the only step run, 1/60 s long, so the ghost and the count must both come out of it.
    w.hub->Step(0.016666668f);
    EXPECT_EQ(counts, (std::vector<int>{-1}));
    Ghost* ghost = FindGhost(w.view->transform());
    ASSERT_TRUE(ghost) << "under the unit's parent";
    EXPECT_EQ(ghost->gameObject()->name(), "Ghost");
    EXPECT_EQ(ghost->transform()->localPosition(), (Host::Vector3{3, 0.5f, 0.5f}));
    EXPECT_EQ(ghost->Type(), EntityType::Sword);
    EXPECT_TRUE(ghost->IsEgypt);
    EXPECT_FALSE(ghost->isDirection) << "the dead unit last walked towards -x";
    EXPECT_EQ(ghost->Faction(), FactionType::Enemy);
    auto* ghostAnimation = ghost->Animation();
    ASSERT_TRUE(ghostAnimation);
    auto* player = ghostAnimation->SkeletonPlayer();
    ASSERT_TRUE(player) << "the copy of the body carries the skeleton player";
    // Being under the ghost's transform shows that this is the ghost's own skeleton player, not
    // the one of the dead unit.
    EXPECT_TRUE(player->transform()->IsChildOf(ghost->transform()));
    EXPECT_EQ(player->skin(), "Enemy2");
    EXPECT_EQ(ghostAnimation->Size(), (Host::Vector3{1.2f, 1.2f, 1}));
    EXPECT_TRUE(ghostAnimation->SetAnimation(ActionAnimation::Die1, false, 1)) << "the ghost plays its death";
    EXPECT_EQ(ghost->EntityManager(), nullptr) << "not part of the battle";
}

TEST(BossDropper, OnlyTheEnemyBossFallingWinsTheLevel) {
    // Both sides go through the same death and the same fall; only the report at the end may
    // differ.
    for (FactionType side : {FactionType::Enemy, FactionType::Ally}) {
        World w;
        LevelRecorder level;
        w.hub->SetLevelManager(&level);
        auto* boss = MakeFighter(w, side, EntityType::Boss);
        boss->transform()->SetParent(w.view->transform(), false);
        AddSkeleton(boss, "Skeletons/Boss");
        boss->gameObject()->AddComponent<BossDropper>();
        w.hub->AddEntity(boss);
        boss->KillMe();
        w.hub->Step(0.016666668f);
        Ghost* ghost = FindGhost(w.view->transform());
        ASSERT_TRUE(ghost);
        EXPECT_TRUE(level.completed.empty()) << "not before the fall has ended";
        // The second call comes before the fall has played out. The enemy case expects exactly
        // {true}, so asking twice must still give one report.
        ghost->FallToDie();
        ghost->FallToDie();
        PlayFall(w, ghost);
        if (side == FactionType::Enemy)
            EXPECT_EQ(level.completed, (std::vector<bool>{true})) << "once";
        else
            EXPECT_TRUE(level.completed.empty()) << "a fallen player boss reports nothing";
        // The recorder is declared after the world and so is destroyed first. Clearing the pointer
        // keeps the hub from holding a dead address while the world is torn down.
        w.hub->SetLevelManager(nullptr);
    }
}

// Builds a registered statue under the view, the player's at x = -20 and the enemy's at x = 20.
// bossLevel picks the dropper: StatueDropper ends the level with the fall, StatueBossDropper
// brings a boss first. Callers may still change the ghost template afterwards, since it matters
// only at death.
Entities::Statue* MakeStatue(World& w, FactionType side, bool bossLevel) {
    auto* statue = MakeFighter<Entities::Statue>(w, side, EntityType::Statue, 1000);
    statue->transform()->SetParent(w.view->transform(), false);
    statue->transform()->SetLocalPosition({side == FactionType::Ally ? -20.0f : 20.0f, 0, 0});
    AddSkeleton(statue, "Skeletons/Statue")->SetSkin("statue4");
    if (bossLevel)
        statue->gameObject()->AddComponent<StatueBossDropper>()->SetGhostTemplate("Prefabs/Entities/Test/StatueGhost");
    else
        statue->gameObject()->AddComponent<StatueDropper>()->SetGhostTemplate("Prefabs/Entities/Test/StatueGhost");
    w.hub->AddEntity(statue);
    return statue;
}

TEST(StatueDropper, TheFallOfTheEnemysStatueWinsAndOfThePlayersLoses) {
    for (FactionType side : {FactionType::Enemy, FactionType::Ally}) {
        World w;
        LevelRecorder level;
        w.hub->SetLevelManager(&level);
        auto* statue = MakeStatue(w, side, false);
        statue->KillMe();
        w.hub->Step(0.016666668f);
        Ghost* ghost = FindGhost(w.view->transform());
        ASSERT_TRUE(ghost) << "the ghost template under the statue's parent";
        // The ghost comes from a template here, not from a copy of the body, so its place and its
        // skin have to be handed over from the statue.
        EXPECT_EQ(ghost->transform()->localPosition().x, side == FactionType::Ally ? -20.0f : 20.0f);
        EXPECT_EQ(ghost->Animation()->Skin(), "statue4");
        EXPECT_TRUE(ghost->Animation()->HadAnimation(ActionAnimation::Die));
        EXPECT_TRUE(level.completed.empty());
        ghost->FallToDie();
        PlayFall(w, ghost);
        // One report is expected for either side: {true} when the enemy's statue falls and {false}
        // when the player's does. A loss is a reported false, not an empty list.
        EXPECT_EQ(level.completed, (std::vector<bool>{side == FactionType::Enemy}));
        w.hub->SetLevelManager(nullptr);
    }
}

// A statue whose ghost template is missing, or gives no ghost, falls at once rather than holding the
// battle open for a fall that never comes.
TEST(StatueDropper, WithoutAGhostTheLevelEndsAtOnceWithALogLine) {
    for (const char* path : {"", "Prefabs/Entities/Test/None", "Prefabs/Entities/Test/Base"}) {
        World w;
        Host::LogCapture log;
        LevelRecorder level;
        w.hub->SetLevelManager(&level);
        auto* statue = MakeStatue(w, FactionType::Enemy, false);
        // Replaces the template MakeStatue gave, after the statue is registered, so the path in
        // force at the moment of death is the one tried.
        statue->GetComponent<StatueDropper>()->SetGhostTemplate(path);
        // The statue itself is among the children counted here. Its own removal may lower the
        // number, which is why the check below is an upper bound and not an equality.
        size_t children = w.view->transform()->children().size();
        statue->KillMe();
        w.hub->Step(0.016666668f);
        w.Frame();
        EXPECT_EQ(level.completed, (std::vector<bool>{true})) << path;
        EXPECT_EQ(log.Count("gives no ghost"), 1) << path;
        EXPECT_LE(w.view->transform()->children().size(), children) << path << ": nothing left behind";
        w.hub->SetLevelManager(nullptr);
    }
}

TEST(StatueBossDropper, TheStatuesFallBringsTheBossWhoseDeathEndsTheBattleThroughTheScene) {
    World w;
    FakeServices services;
    LevelRecorder level;
    w.hub->SetLevelManager(&level);
    Entities::Entity* boss = nullptr;
    std::vector<FactionType> asked;
    // Plays the scene's part: it notes the side asked for, registers a boss with the hub and keeps
    // the pointer so the test can kill it. Because each request is noted, the match with {Enemy}
    // below also shows that only one boss was asked for.
    level.makeBoss = [&](FactionType side) -> Entities::Entity* {
        asked.push_back(side);
        boss = MakeFighter(w, side, EntityType::Boss);
        w.hub->AddEntity(boss);
        return boss;
    };
    auto* statue = MakeStatue(w, FactionType::Enemy, true);
    statue->KillMe();
    w.hub->Step(0.016666668f);
    Ghost* ghost = FindGhost(w.view->transform());
    ASSERT_TRUE(ghost);
    ghost->FallToDie();
    PlayFall(w, ghost);
    EXPECT_EQ(level.attacks, 1) << "the enemy army attacks";
    EXPECT_EQ(asked, (std::vector<FactionType>{FactionType::Enemy}));
    EXPECT_TRUE(level.completed.empty()) << "the level goes on";
    ASSERT_TRUE(boss);
    // No step follows, so the death has to reach the services within the KillMe call itself.
    boss->KillMe();
    EXPECT_EQ(services.statueDestroyed, 1);

    // No boss to give (none configured, or an online spawn request): nothing to wait for.
    level.makeBoss = nullptr;
    statue = MakeStatue(w, FactionType::Enemy, true);
    // Called directly, without a death or a ghost, to reach the boss request alone. The attack
    // count still goes from 1 to 2, while statueDestroyed stays at the 1 left by the first boss.
    statue->GetComponent<StatueBossDropper>()->CreateSampleBoss();
    EXPECT_EQ(level.attacks, 2);
    EXPECT_EQ(services.statueDestroyed, 1);
    w.hub->SetLevelManager(nullptr);
}

}  // namespace
