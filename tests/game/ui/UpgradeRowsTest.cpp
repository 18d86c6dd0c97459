// Upgrade rows and skill buttons: skins by the total of levels, red dots, the countdown state,
// the layouts' rows, page tabs and the affordable-upgrade button.
#include <gtest/gtest.h>

#include "game/ui/DialogUpgradeLayout.h"
#include "game/ui/SkeletonGraphic.h"
#include "game/ui/TabSystem.h"
#include "game/ui/UpgradeButton.h"
#include "host/scene/Template.h"
#include "tests/game/ui/UpgradeScreenTest.h"

namespace Ironvale::Testing {
namespace {

using namespace std::chrono_literals;

// Adds nothing to the shared fixture. Most tests read rows of an opened screen; some call a row or
// button method directly, to reach states that would take many purchases.
class UpgradeRowsTest : public UpgradeScreenTest {};

TEST_F(UpgradeRowsTest, ARowWearsOneSkinPerTenLevelsAndChangingItPlaysOneSound) {
    struct Case {
        int total;
        const char* skin;
    };
    // Both ends of each band. The skin number is (total - 1) / 10 in whole numbers, with a total
    // of 0 counted in the first band: 10 still gives Level0 and 11 gives Level1.
    const Case cases[] = {{0, "Level0"},  {10, "Level0"}, {11, "Level1"}, {20, "Level1"},
                          {21, "Level2"}, {30, "Level2"}, {31, "Level3"}, {40, "Level3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Levels can only be raised through UpgradeSkill, so each case starts over with cleared
        // preferences and a new store. The clearing has to come before the store's Initialize.
        Host::Preferences::DeleteAll();
        auto fresh = std::make_shared<Manager::DefaultUpgradeManager>(data);
        ASSERT_TRUE(fresh->Initialize().Result());
        upgrades = fresh;
        // The screen finds the store through the locator, so assigning the fixture's member alone
        // would leave it with the store of the case before.
        Manager::ServiceLocator::Register(std::static_pointer_cast<Manager::UpgradeManager>(upgrades));
        // Spreads the levels over the four skills: a total of 11 becomes 3, 3, 3 and 2. The row
        // must therefore add them up, as no single skill reaches 11.
        for (int i = 0; i < c.total; ++i) upgrades->UpgradeSkill(EntityType::Sword, i % 4);
        // Cleared before opening, so that the count below covers the opening itself.
        audio->played.clear();
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        Engine::UI::EntityUpgrade* row = Row(screen, EntityType::Sword);
        EXPECT_EQ(row->SkinName(), c.skin);
        EXPECT_EQ(row->m_Graphic->skin(), c.skin);
        EXPECT_EQ(row->m_Graphic->skeletonPath(), "Skeletons/Sword");
        EXPECT_EQ(audio->Count(Manager::Audio::ChangeSkin), 0);  // the first skin plays nothing
        Close(screen);
    }

    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    Engine::UI::EntityUpgrade* row = Row(screen, EntityType::Miner);
    audio->played.clear();
    struct Step {
        int total;
        int sounds;
    };
    // The counts add up over the steps. 5 and 10 keep Level0, 11 changes to Level1, and 15 stays
    // there. 40 goes straight to Level3 with one sound, not one for each skin passed, and going
    // back to 0 sounds as well.
    for (const Step& s : {Step{5, 0}, Step{10, 0}, Step{11, 1}, Step{15, 1}, Step{40, 2}, Step{0, 3}}) {
        row->SetSkin(s.total);
        EXPECT_EQ(audio->Count(Manager::Audio::ChangeSkin), s.sounds) << s.total;
    }
    Close(screen);
}

TEST_F(UpgradeRowsTest, TheStatueAndTheMercenariesHaveTheirFourSkins) {
    for (const char* kind : {"Statue", "Minotaur", "Troll", "Werewolf", "Sword", "Catapult"}) {
        auto data = Host::Skeleton::SkeletonData::TryLoad(std::string("Skeletons/") + kind);
        ASSERT_NE(data, nullptr) << kind;
        // These are the names a row asks its graphic for, so a skeleton without one of them could
        // not show that band of levels.
        for (int i = 0; i < 4; ++i) EXPECT_NE(data->FindSkin("Level" + std::to_string(i)), nullptr) << kind << i;
    }
}

TEST_F(UpgradeRowsTest, ARedDotShowsOnAnAffordableSkillBelowItsMaximumThatIsNotUpgrading) {
    const auto& statue0 = TableSkill(EntityType::Statue, 0);
    // Raised before the screen opens, so the row reads the maximum when it first fills its
    // buttons.
    SetLevel(EntityType::Statue, 1, TableSkill(EntityType::Statue, 1).max);
    Give(statue0.price);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    Engine::UI::EntityUpgrade* statue = Row(screen, EntityType::Statue);
    auto dot = [&](int i) { return statue->Skill(i)->redDot->activeSelf(); };
    EXPECT_TRUE(dot(0));   // exactly affordable
    EXPECT_FALSE(dot(1));  // at its maximum
    // Whether this price also lets skill 2 be bought depends on the table, so the expected value
    // is computed from it.
    EXPECT_EQ(dot(2), TableSkill(EntityType::Statue, 2).price <= statue0.price);

    // Paying for skill 0 leaves too few coins for it; the dot follows the coins.
    ASSERT_TRUE(Buy(screen, EntityType::Statue, 0));
    EXPECT_FALSE(dot(0));
    // Plenty of coins rule out the price as the reason for the missing dot, which leaves the
    // running upgrade.
    wallet->SetCoins(100000);
    EXPECT_FALSE(dot(0));  // upgrading: no dot even when affordable
    EXPECT_TRUE(dot(3));
    Wait(121s);
    EXPECT_TRUE(dot(0));
    Close(screen);
}

TEST_F(UpgradeRowsTest, ASkillButtonCountsDownOnlyWhileUpgrading) {
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    Engine::UI::ButtonSkill* button = Row(screen, EntityType::Miner)->Skill(2);
    button->ShowRedDot(true);
    ASSERT_TRUE(button->redDot->activeSelf());
    // Marks the button as upgrading and hides the dot at once. The panel waits for StartCountDown,
    // so it does not appear without a time.
    button->ShowUpgradingIcon(true);
    EXPECT_FALSE(button->redDot->activeSelf());
    EXPECT_FALSE(button->upgradingPanel->activeSelf());  // until the countdown shows it
    button->StartCountDown(65s);
    EXPECT_TRUE(button->upgradingPanel->activeSelf());
    EXPECT_EQ(button->timingText->text(), "1:5s");
    // A request for the dot is refused while the skill upgrades, so callers may refresh the dots
    // without checking the state first.
    button->ShowRedDot(true);
    EXPECT_FALSE(button->redDot->activeSelf());

    // The countdown shows the time it was given; at 0 the upgrading state ends.
    driver.RunFrames(30, 0.1f);
    // Three seconds of frames change nothing: the button does not count by itself, and its owner
    // has to call StartCountDown again with each new time.
    EXPECT_EQ(button->timingText->text(), "1:5s");
    button->StartCountDown(0s);
    EXPECT_FALSE(button->IsUpgrading());
    EXPECT_FALSE(button->upgradingPanel->activeSelf());
    EXPECT_EQ(button->timingText->text(), "");
    button->ShowRedDot(true);
    EXPECT_TRUE(button->redDot->activeSelf());
    Close(screen);
}

TEST_F(UpgradeRowsTest, EachEmpiresLayoutListsItsRowsInOrder) {
    struct Case {
        const char* empire;
        std::vector<EntityType> rows;
    };
    using E = Engine::Entities::EntityType;
    const std::vector<E> basic = {E::Statue, E::Miner, E::Sword, E::Archer, E::Spear, E::Wizard, E::Giant};
    // The Roman layout has the catapult where the basic one has the giant; the Viking layout has
    // the giant but no wizard, so it has six rows.
    const Case cases[] = {
        {"base", basic},
        {"roman", {E::Statue, E::Miner, E::Sword, E::Archer, E::Spear, E::Wizard, E::Catapult}},
        {"viking", {E::Statue, E::Miner, E::Sword, E::Archer, E::Spear, E::Giant}},
        {"japan", basic},
        {"egypt", basic},
        {"mongolia", basic},
        {"atlantis", basic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empire);
        // Sets the empire alone, without rebuilding the tables as SelectEmpire does; the rows come
        // from the layout that the empire's name picks.
        Module::Empire().SetValue(c.empire);
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        std::vector<E> shown;
        for (auto* row : screen->Layout()->GetEntitiesUpgrade()) shown.push_back(row->EntityType());
        // Comparing whole vectors checks the order and the number of rows along with the types.
        EXPECT_EQ(shown, c.rows);
        EXPECT_NE(screen->Mercenary(), nullptr);
        Close(screen);
    }
}

TEST_F(UpgradeRowsTest, RowTypesHaveNameKeysAndOthersAnEmptyOneWithALogLine) {
    using E = Engine::Entities::EntityType;
    EXPECT_EQ(Engine::UI::EntityUpgrade::Convert(E::Werewolf), "werewolf");
    EXPECT_EQ(Engine::UI::EntityUpgrade::Convert(E::Catapult), "catapult");
    EXPECT_EQ(DialogUpgrade::Convert(E::Minotaur), "minotaur");
    // Opened after the calls that succeed. The two lookups below are in different classes and log
    // one line each, which makes 2.
    Host::LogCapture log;
    EXPECT_EQ(Engine::UI::EntityUpgrade::Convert(E::Healer), "");
    EXPECT_EQ(DialogUpgrade::Convert(E::Troll), "");
    EXPECT_EQ(log.Count("no name for the unit type"), 2);
}

TEST_F(UpgradeRowsTest, TabsWrapAroundBothWays) {
    auto* root = Host::GameObject::Create("Tabs");
    // The root stays inactive until the tabs are in the list. Activating it then shows the first
    // tab and hides the others.
    root->SetActive(false);
    auto* tabs = root->AddComponent<Engine::UI::TabSystem>();
    for (int i = 0; i < 3; ++i) {
        auto* tab = Host::GameObject::Create("Tab" + std::to_string(i));
        tab->transform()->SetParent(root->transform());
        tabs->m_Tabs.emplace_back(tab->transform());
    }
    root->SetActive(true);
    auto shown = [&] {
        std::vector<bool> v;
        for (auto& t : tabs->m_Tabs) v.push_back(t->gameObject()->activeSelf());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // From tab 0 the step back lands on the last, 2; the step forward after it goes from 2 to 0
    // again.
    tabs->PrevTab();
    EXPECT_EQ(tabs->Selected(), 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    tabs->NextTab();
    EXPECT_EQ(tabs->Selected(), 0);
    tabs->NextTab();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    Host::Destroy(root);
}

TEST_F(UpgradeRowsTest, TheUpgradeButtonTellsWhetherAnActiveRowHasAnAffordableSkill) {
    Give(0);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* object = Host::GameObject::Create("UpgradeButton");
    auto* icon = Host::GameObject::Create("Reminder");
    icon->AddComponent<Host::UI::Image>();
    auto* widget = object->AddComponent<UpgradeButton>();
    widget->reminderIcon = icon->GetComponent<Host::UI::Image>();
    widget->entities.emplace_back(Row(screen, EntityType::Giant));
    driver.RunFrames(2);
    EXPECT_FALSE(widget->CanUpgrade());  // no tables given yet
    // The widget needs the tables to know the prices; until it has them it reports that nothing
    // can be bought.
    widget->SetSkills(std::make_shared<Engine::Strategy::Skill::DefaultSkillManager>(*preload));
    EXPECT_FALSE(widget->CanUpgrade());
    EXPECT_FALSE(icon->activeSelf());

    // One affordable skill is enough, so the lowest of the four prices is the threshold: at that
    // amount the answer is yes, one coin below it is no.
    int32_t cheapest = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 4; ++i) cheapest = std::min(cheapest, TableSkill(EntityType::Giant, i).price);
    wallet->SetCoins(cheapest);
    EXPECT_TRUE(widget->CanUpgrade());
    EXPECT_TRUE(icon->activeSelf());  // follows the coins
    wallet->SetCoins(cheapest - 1);
    // No frame runs and CanUpgrade is not called after the change, so the icon has to react to the
    // wallet itself.
    EXPECT_FALSE(icon->activeSelf());

    // Skills at their maximum, or a row that is not shown, offer nothing.
    wallet->SetCoins(1000000);
    for (int i = 0; i < 4; ++i) SetLevel(EntityType::Giant, i, TableSkill(EntityType::Giant, i).max);
    EXPECT_FALSE(widget->CanUpgrade());
    widget->entities.emplace_back(Row(screen, EntityType::Miner));
    EXPECT_TRUE(widget->CanUpgrade());
    // Hiding the miner's row takes away the one affordable offer, as the giant's skills are at
    // their maximum.
    Row(screen, EntityType::Miner)->gameObject()->SetActive(false);
    EXPECT_FALSE(widget->CanUpgrade());
    // Destroyed before the screen closes, since the widget's list refers to rows of that screen.
    Host::Destroy(object);
    Host::Destroy(icon);
    Close(screen);
}

}  // namespace
}  // namespace Ironvale::Testing
