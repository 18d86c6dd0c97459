// The scripted player's commands on a defence level, from armies placed on the field of a real
// battle: it holds while the wave is at home, meets a wave in its own half that it outnumbers
// (archers stopping short of the line would otherwise shoot the defenders down one by one) and
// holds again once that half is clear.
#include <gtest/gtest.h>

#include "engine/entities/Soldier.h"
#include "engine/manager/IControlManager.h"
#include "engine/manager/IEntityManager.h"
#include "engine/strategy/level/LevelModeConfig.h"
#include "game/battle/BattleRun.h"
#include "host/core/TempDir.h"

namespace {

using namespace BattleRunKit;
using Engine::Components::FactionType;
using Engine::Entities::EntityType;
using Engine::Manager::ControlCommand;
using Engine::Strategy::Level::LevelMode;

TEST(ScriptedPlayerTest, OnADefenceLevelItMeetsAWaveInItsOwnHalfThatItOutnumbersAndHoldsOtherwise) {
    Host::Testing::TempDir dir;
    BattleRun run(dir.Path());
    ASSERT_TRUE(run.StartUp());
    BattleRun::UnlockBasicArmy();
    ASSERT_TRUE(run.Play(7));
    LevelScene* scene = BattleRun::Scene();
    ASSERT_EQ(scene->levelMode, LevelMode::Defense);
    auto* view = scene->levelView();
    auto* hub = view->EntityManager();
    float center = hub->CenterPoint()->localPosition().x;
    // The wave: three more at the enemy's end of the field. Nothing steps below: the armies stay
    // where they are put and the player only looks.
    for (int i = 0; i < 3; ++i)
        view->CreateInstantNewEntity(EntityType::Sword, FactionType::Enemy, "", Host::Vector3{center + 10, 1.4f, 0});
    std::vector<Engine::Entities::Soldier*> wave;
    for (auto* s : hub->FindEntities<Engine::Entities::Soldier>())
        if (s->GetComponent<Engine::Components::FactionComponent>()->Faction() == FactionType::Enemy) wave.push_back(s);
    ASSERT_GE(wave.size(), 3u);
    // One more than the wave, short of twice its number.
    for (size_t i = 0; i <= wave.size(); ++i)
        view->CreateInstantNewEntity(EntityType::Sword, FactionType::Ally, "", Host::Vector3{center - 11, 1.4f, 0});
    auto placeWave = [&](float x) {
        for (auto* s : wave) s->transform()->SetLocalPosition({x, 1.4f, 0});
    };
    struct Step {
        const char* what;
        float waveX;
        ControlCommand expected;
    };
    const Step steps[] = {{"the wave at home", center + 10, ControlCommand::Defense},
                          {"the wave in the player's half", center - 6, ControlCommand::Attack},
                          {"the wave back home", center + 10, ControlCommand::Defense}};
    Ironvale::UI::ScriptedPlayer player;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        placeWave(s.waveX);
        player.Tick(*scene);
        EXPECT_EQ(hub->ControlManager()->Command(), s.expected);
    }
    EXPECT_EQ(player.attacks, 1);
}

}  // namespace
