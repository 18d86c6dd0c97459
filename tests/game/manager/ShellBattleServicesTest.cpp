// The battle's view of the shell: the bonus troops a worn-down statue calls are the bonus store's,
// per empire.
#include "game/manager/ShellBattleServices.h"

#include <gtest/gtest.h>

#include "ShellTest.h"
#include "game/Record.h"
#include "game/manager/BonusManager.h"

namespace Ironvale::Testing {
namespace {

class ShellBattleServicesTest : public ShellTest {};

TEST_F(ShellBattleServicesTest, BonusTroopsAreTheSelectedEmpiresAndZeroingThemIsStored) {
    auto bonus = std::make_shared<Manager::BonusManager>(data);
    ASSERT_TRUE(bonus->Initialize().Result());
    Manager::ShellBattleServices services(nullptr, bonus, nullptr);
    Record::SetSelectedEmpire("roman");
    bonus->SetBonusSwordman(3);
    bonus->SetBonusHealer(2);
    bonus->SetBonusGiant(1);
    EXPECT_EQ(services.BonusSwordman(), 3);
    EXPECT_EQ(services.BonusHealer(), 2);
    EXPECT_EQ(services.BonusGiant(), 1);
    services.SetBonusSwordman(0);
    services.SetBonusGiant(0);
    Record::SetSelectedEmpire("base");
    EXPECT_EQ(services.BonusHealer(), 0) << "another empire's";
    auto reloaded = std::make_shared<Manager::BonusManager>(data);
    ASSERT_TRUE(reloaded->Initialize().Result());
    Record::SetSelectedEmpire("roman");
    EXPECT_EQ(reloaded->BonusSwordman(), 0) << "the statue's zero is kept";
    EXPECT_EQ(reloaded->BonusHealer(), 2);
    EXPECT_EQ(reloaded->BonusGiant(), 0);

    Manager::ShellBattleServices none(nullptr, nullptr, nullptr);
    EXPECT_EQ(none.BonusSwordman(), 0);
    none.SetBonusGiant(5);  // no store: nothing to write, no crash
}

}  // namespace
}  // namespace Ironvale::Testing
