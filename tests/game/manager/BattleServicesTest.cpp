// The shell as the battle sees it: configuration texts through the battle services, and the trial
// flag through the record flags.
#include "game/manager/ShellBattleServices.h"

#include <gtest/gtest.h>

#include "engine/entities/EnemyControlDual.h"
#include "game/manager/ConfigDefaults.h"
#include "ShellTest.h"

namespace Ironvale::Testing {
namespace {

class BattleServicesTest : public ShellTest {};

TEST_F(BattleServicesTest, TheEnemyControllersReadTheShippedDefaultsCleanly) {
    Manager::ShellBattleServices services(nullptr, nullptr, nullptr, nullptr, config);
    EXPECT_EQ(services.GetConfigString("enemy_control"), Manager::ConfigDefaults::EnemyControl);
    // The capture opens before both settings reads and is counted after them, so a line logged by
    // either one fails the test.
    Host::LogCapture log;
    Engine::Entities::EnemyControlSettings settings;
    // The fields start at values the checks below would reject, -1 for the thresholds and false
    // for the switches, so the test passes only if the two reads really write them.
    settings.strongerForAttack = settings.weakerForRetreat = settings.weakerForDefense = -1;
    settings.statueWeakerForDefense = -1;
    settings.enemyDieHalf = settings.enemyDelayRetreat = false;
    settings.ReadThresholds(services.GetConfigString("enemy_control"));
    settings.ReadSwitches(services.GetConfigString("function_config"));
    EXPECT_EQ(settings.strongerForAttack, 0.3f);
    EXPECT_EQ(settings.weakerForRetreat, 0.5f);
    EXPECT_EQ(settings.weakerForDefense, 0.5f);
    EXPECT_EQ(settings.statueWeakerForDefense, 0.3f);
    EXPECT_TRUE(settings.enemyDieHalf);
    EXPECT_TRUE(settings.enemyDelayRetreat);
    EXPECT_EQ(log.Entries().size(), 0u);

    // With no configuration given, the read yields an empty text instead of failing.
    Manager::ShellBattleServices offline(nullptr, nullptr, nullptr);
    EXPECT_EQ(offline.GetConfigString("enemy_control"), "");
}

TEST_F(BattleServicesTest, TheRecordFlagsGiveTheTrialFlag) {
    Manager::ShellRecordFlags flags;
    EXPECT_FALSE(flags.IsTrial());
    // The flags object was made before the record changes, so it must look the flag up on each
    // call. A value kept from construction would fail here.
    Record::SetIsTrial(true);
    EXPECT_TRUE(flags.IsTrial());
    Record::SetIsTrial(false);
    EXPECT_FALSE(flags.IsTrial());
}

}  // namespace
}  // namespace Ironvale::Testing
