// The unit upgrade screen: prices, the selected skill's panel, the description and next-level
// tables of every empire, unlocking soldiers, and the screen's other buttons.
#include <gtest/gtest.h>

#include <limits>

#include <fmt/format.h>

#include "game/dialog/DialogCoins.h"
#include "game/dialog/MenuDialogs.h"
#include "game/ui/CreatorConfig.h"
#include "game/ui/DialogUpgradeLayout.h"
#include "tests/game/ui/UpgradeScreenTest.h"

namespace Ironvale::Testing {
namespace {

using namespace std::chrono_literals;
using Engine::Strategy::Skill::ElementSkill;
using Engine::Strategy::Skill::EntitySkill;
using Engine::Strategy::Skill::Skill;

// Exercises the upgrade screen as a player meets it. A test fills the wallet, stored levels and
// empire, opens the screen, then presses buttons or calls the screen's methods and reads the shown
// texts back by object path. The fixture adds made-up skills with known effects, for tests that
// check wording and arithmetic apart from the real tables, and a search for dialogs that are still
// alive.
class DialogUpgradeTest : public UpgradeScreenTest {
protected:
    /// A skill table entry of `type` whose four skills have the effects 3, 5 and 7 and the
    /// description `pattern` (a key no catalogue has, so it is shown as written).
    static EntitySkill Probe(const char* type, const std::string& pattern) {
        std::vector<Skill> skills;
        // All four skills are identical, so a test may ask for any index from 0 to 3, and a
        // difference in the result can only come from the type, the index or the empire.
        for (int i = 0; i < 4; ++i) {
            Skill s;
            s.name = "probe";
            s.description = pattern;
            s.price = 100;
            s.max = 10;
            // The amounts differ so that a result shows which effect it came from: at level 2 they
            // give 6, 10 and 14. A wizard text reading "6|14|10" therefore takes the range before
            // the damage.
            s.elements = {ElementSkill{"health", "", 3}, ElementSkill{"damage", "", 5}, ElementSkill{"range", "", 7}};
            skills.push_back(s);
        }
        return EntitySkill(type, skills);
    }
    // Gives the first live T below the canvas, or null. A component counts as gone once it or its
    // object is marked for destruction, even if the hierarchy still lists it, so a test can tell a
    // closed dialog from its replacement.
    template <typename T>
    static T* Find(Host::UI::Canvas* canvas) {
        for (auto* found : canvas->gameObject()->GetComponentsInChildren<T>())
            if (!found->IsDestroying() && !found->gameObject()->IsDestroying()) return found;
        return nullptr;
    }
};

TEST_F(DialogUpgradeTest, APriceIsTheTablesPlusFiveHundredPerLevelFromTheStoreOfTheType) {
    // No coins at all: the cost has to be worked out and shown whether or not it can be paid.
    Give(0, 0, 12);
    HireMercenary("minotaur");
    // The regular store holds a stray minotaur entry: the mercenary store's level counts.
    for (int i = 0; i < 5; ++i) upgrades->UpgradeSkill(EntityType::Minotaur, 0);
    // One level here against five in the regular store: the right price is the table's plus 500,
    // and reading the wrong store would give plus 2500.
    mercenaryUpgrades->UpgradeSkill(EntityType::Minotaur, 0);
    SetLevel(EntityType::Sword, 1, 3);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    Engine::Strategy::Skill::DefaultSkillManager skills(*preload);
    struct Case {
        EntityType type;
        int index, level;
    };
    // Sword skill 1 at level 3 costs the table's price plus 1500. The two cases at level 0 cost
    // the bare table price.
    for (const Case& c : {Case{EntityType::Sword, 1, 3}, Case{EntityType::Sword, 2, 0}, Case{EntityType::Statue, 0, 0},
                          Case{EntityType::Minotaur, 0, 1}}) {
        const int32_t expected = TableSkill(c.type, c.index).price + 500 * c.level;
        // The regular store is passed even for the minotaur, so the static function has to find
        // the mercenary's level by itself.
        EXPECT_EQ(DialogUpgrade::GetUpgradeCost(skills, *upgrades, c.type, c.index), expected);
        ASSERT_TRUE(PressSkill(screen, c.type, c.index));
        // This overload prices the current selection, so the skill must be pressed first.
        EXPECT_EQ(screen->GetUpgradeCost(), expected);
        EXPECT_EQ(TextAt(screen, "Frame/Skill/Buy/Price/Amount"), std::to_string(expected));
        EXPECT_EQ(TextAt(screen, "Frame/Skill/Level"), fmt::format("Level {}", c.level));
    }
    // A skill the tables lack cannot be paid for.
    EXPECT_EQ(DialogUpgrade::GetUpgradeCost(skills, *upgrades, EntityType::Healer, 0), std::numeric_limits<int32_t>::max());
    // Index 4 is one past a soldier's last skill. The largest int32 stands for "no price", which
    // keeps a missing entry from looking free.
    EXPECT_EQ(DialogUpgrade::GetUpgradeCost(skills, *upgrades, EntityType::Sword, 4), std::numeric_limits<int32_t>::max());
    Close(screen);
}

TEST_F(DialogUpgradeTest, TheSelectedSkillShowsItsNameTextsAndWhetherItCanBeBought) {
    Give(100000);
    const Skill& skill = TableSkill(EntityType::Giant, 1);
    SetLevel(EntityType::Giant, 1, 2);
    // The level is stored at the table's own maximum, so the test holds when the tables are
    // rebalanced.
    SetLevel(EntityType::Giant, 3, TableSkill(EntityType::Giant, 3).max);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The statue's first skill is selected when the screen opens.
    EXPECT_EQ(screen->EntityChoice(), EntityType::Statue);
    EXPECT_EQ(screen->SkillChoice(), 0);
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Title"), Host::I18n::Catalogue::Get(TableSkill(EntityType::Statue, 0).name));

    ASSERT_TRUE(PressSkill(screen, EntityType::Giant, 1));
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Title"), Host::I18n::Catalogue::Get(skill.name));
    // The description gives the total gained so far, level times amount, while the bonus below
    // gives one level's amount. With an amount of 10, level 2 reads 20 and the bonus " +10".
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Description"),
              fmt::format(fmt::runtime(Host::I18n::Catalogue::Get(skill.description)), 2 * skill.elements[0].amount));
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Buy/Bonus"), fmt::format(" +{}", skill.elements[0].amount));
    EXPECT_TRUE(Interactable(screen, "Frame/Skill/Buy/Upgrade"));
    EXPECT_TRUE(Active(screen, "Frame/Skill/Buy/Price"));
    EXPECT_FALSE(Active(screen, "Frame/Skill/Buy/Max"));
    EXPECT_TRUE(Row(screen, EntityType::Giant)->Skill(1)->Highlight->gameObject()->activeSelf());

    // At its maximum: the level shown, Buy off, the maximum's badge instead of price and gain.
    ASSERT_TRUE(PressSkill(screen, EntityType::Giant, 3));
    EXPECT_EQ(TextAt(screen, "Frame/Skill/Level"), fmt::format("Level {}", TableSkill(EntityType::Giant, 3).max));
    EXPECT_FALSE(Interactable(screen, "Frame/Skill/Buy/Upgrade"));
    EXPECT_TRUE(Active(screen, "Frame/Skill/Buy/Max"));
    EXPECT_FALSE(Active(screen, "Frame/Skill/Buy/Price"));
    EXPECT_FALSE(Active(screen, "Frame/Skill/Buy/Bonus"));
    // Choosing skill 3 must take the highlight off skill 1 of the same row.
    EXPECT_FALSE(Row(screen, EntityType::Giant)->Skill(1)->Highlight->gameObject()->activeSelf());
    Close(screen);
}

// Checks which effects each empire puts into a skill's description, and in what order. Each value
// is level times amount, except where the skill shortens training and the text gets the resulting
// time.
TEST_F(DialogUpgradeTest, DescriptionsGiveTheValuesOfTheEmpiresTable) {
    struct Case {
        const char* empire;
        const char* type;
        int index;
        const char* pattern;   // what the description text asks for
        const char* expected;  // T: the training time at level 2
    };
    // An empty expectation marks a type for which the empire has no description, such as the
    // catapult in "base" or the giant in "roman". The pattern "x" shows that the summoning and
    // damage texts of the japan and mongolia wizards are built from fixed labels and ignore the
    // skill's own description.
    const Case cases[] = {
        {"base", "Miner", 0, "{0}", "6"},        {"base", "Miner", 3, "{0}", "T"},
        {"base", "Sword", 0, "{0}|{1}", "6|10"}, {"base", "Sword", 2, "{0}", "T"},
        {"base", "Sword", 3, "{0}", "6"},        {"base", "Archer", 1, "{0}", "T"},
        {"base", "Spear", 3, "{0}", "T"},        {"base", "Wizard", 0, "{0}|{1}|{2}", "6|14|10"},
        {"base", "Wizard", 2, "{0}", "T"},       {"base", "Giant", 2, "{0}", "T"},
        {"base", "Minotaur", 2, "{0}", "T"},     {"base", "Troll", 1, "{0}", "6"},
        {"base", "Statue", 3, "{0}", "6"},       {"base", "Catapult", 0, "{0}", ""},
        {"egypt", "Sword", 2, "{0}", "T"},       {"roman", "Catapult", 0, "{0}", "6"},
        {"roman", "Catapult", 3, "{0}", "T"},    {"roman", "Spear", 3, "{0}", "T"},
        {"roman", "Sword", 0, "{0}|{1}", "6|10"}, {"roman", "Sword", 2, "{0}", "6"},
        {"roman", "Sword", 3, "{0}", "T"},       {"roman", "Archer", 1, "{0}", "T"},
        {"roman", "Wizard", 0, "{0}", "6"},      {"roman", "Wizard", 1, "{0}", "T"},
        {"roman", "Giant", 0, "{0}", ""},        {"roman", "Werewolf", 2, "{0}", "T"},
        {"viking", "Archer", 1, "{0}|{1}", "6|10"}, {"viking", "Sword", 2, "{0}", "T"},
        {"japan", "Wizard", 0, "x", "Minion HP: 6\nMinion damage: 10"},
        {"japan", "Wizard", 1, "x", "Damage: 6"}, {"japan", "Wizard", 2, "{0}", "6"},
        {"japan", "Archer", 1, "{0}", "T"},      {"mongolia", "Wizard", 0, "x", "Minion HP: 6\nMinion damage: 10"},
        {"mongolia", "Archer", 0, "{0}", "6"},   {"mongolia", "Archer", 1, "{0}", "6"},
        {"mongolia", "Archer", 2, "{0}", "T"},   {"mongolia", "Archer", 3, "{0}", "T"},
    };
    std::string empire;
    DialogUpgrade* screen = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.empire, c.type, c.index));
        // Cases of one empire stand together, so the screen is reopened only when the empire
        // changes. Before the first case `screen` is still null when it is handed to Close.
        if (empire != c.empire) {
            Close(screen);
            empire = c.empire;
            // The empire must be chosen before the screen opens, since the layout and formats
            // checked here belong to the empire it was opened for.
            SelectEmpire(empire);
            screen = Open();
            ASSERT_NE(screen, nullptr);
        }
        const EntitySkill probe = Probe(c.type, c.pattern);
        // Levels are stored while the screen is already open, so GetDescription has to read them
        // at the time of the call.
        for (int i = 0; i < 4; ++i) SetLevel(probe.Type(), i, 2);
        std::string expected = c.expected;
        if (expected == "T") {
            const auto* creator = preload->CreatorConfig()->GetEntityCreator(probe.Type());
            ASSERT_NE(creator, nullptr);
            // The product stays in float on purpose. fmt prints the shortest digits that identify
            // a float, so a sum rounded differently, such as one done in double, could give
            // another text.
            expected = fmt::format("{}", creator->Time() + static_cast<float>(2) * -0.1f);
        }
        EXPECT_EQ(screen->GetDescription(probe, c.index), expected);
    }
    Close(screen);
}

// The gain is what one more level adds, so it uses the plain amounts 3, 5 and 7 and no stored
// level. The empire's format for the type and index decides the sign, the unit and which effects
// appear, one per line.
TEST_F(DialogUpgradeTest, TheNextLevelsGainIsWrittenByTheEmpiresFormats) {
    struct Case {
        const char* empire;
        const char* type;
        int index;
        const char* expected;
    };
    // The order of effects can differ from the table's: the base wizard lists 3, 7, 5. An empty
    // text means there is no gain format, which also holds for the base minotaur, although its
    // skill 2 does have a description.
    const Case cases[] = {
        {"base", "Miner", 0, " +3"},         {"base", "Miner", 1, " +3%"},      {"base", "Miner", 3, " 3ms"},
        {"base", "Sword", 0, " +3\n +5%"},   {"base", "Sword", 2, " 3ms"},      {"base", "Archer", 1, " 3ms"},
        {"base", "Spear", 1, " +3%"},        {"base", "Spear", 3, " 3ms"},      {"base", "Wizard", 0, " +3\n +7\n +5"},
        {"base", "Giant", 2, " 3ms"},        {"base", "Statue", 2, " +3"},      {"base", "Minotaur", 0, ""},
        {"base", "Catapult", 0, ""},         {"viking", "Archer", 1, " 3ms"},   {"egypt", "Wizard", 0, " +3\n +7\n +5"},
        {"roman", "Sword", 2, " +3"},        {"roman", "Sword", 3, " 3ms"},     {"roman", "Archer", 0, " +3ms"},
        {"roman", "Archer", 1, " 5"},        {"roman", "Wizard", 1, " 3ms"},    {"roman", "Wizard", 0, " +3"},
        {"roman", "Catapult", 3, " 3ms"},    {"roman", "Catapult", 0, " +3"},   {"roman", "Miner", 3, " 3ms"},
        {"japan", "Wizard", 0, " +3\n +5"},  {"japan", "Archer", 2, " +3"},     {"mongolia", "Wizard", 0, " +3\n +5"},
        {"mongolia", "Archer", 0, " +3"},    {"mongolia", "Archer", 1, " +3"},  {"mongolia", "Archer", 2, " 3ms"},
        {"mongolia", "Archer", 3, " 3ms"},
    };
    std::string empire;
    DialogUpgrade* screen = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.empire, c.type, c.index));
        if (empire != c.empire) {
            Close(screen);
            empire = c.empire;
            SelectEmpire(empire);
            screen = Open();
            ASSERT_NE(screen, nullptr);
        }
        // The description "{0}" is only filler; the expected texts depend on the effects alone.
        EXPECT_EQ(screen->GetBonus(Probe(c.type, "{0}"), c.index), c.expected);
    }
    Close(screen);
}

TEST_F(DialogUpgradeTest, ADescriptionWithoutItsEffectsOrWithABadTextStillShows) {
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    Skill bare;
    bare.description = "Now {0}, then {3}";  // asks for a value nobody gives
    bare.max = 5;
    // These skills carry no effects at all, so both the description and the gain have to cope with
    // an empty list.
    const EntitySkill sword("Sword", {bare, bare, bare, bare});
    // The capture has to exist before the description is built, or the message would be missed.
    Host::LogCapture log;
    // The text cannot be filled in, so it is shown raw, placeholders included, and the mismatch is
    // logged once instead of an exception reaching the caller.
    EXPECT_EQ(screen->GetDescription(sword, 0), "Now {0}, then {3}");
    EXPECT_EQ(log.Count("does not fit its arguments"), 1);
    // A missing effect counts as 0 in the gain, while the sword's two-line format stays the same.
    EXPECT_EQ(screen->GetBonus(sword, 0), " +0\n +0%");
    // An index past the last skill gives an empty text.
    EXPECT_EQ(screen->GetDescription(sword, 4), "");
    Close(screen);
}

TEST_F(DialogUpgradeTest, TrainingTimesFallATenthOfASecondPerLevel) {
    SetLevel(EntityType::Archer, 1, 4);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    const float time = preload->CreatorConfig()->GetEntityCreator(EntityType::Archer)->Time();
    // Four levels take off 4 x 0.1 s. The comparison allows for float rounding, because repeated
    // or multiplied tenths need not equal 0.4f exactly.
    EXPECT_FLOAT_EQ(screen->GetTrainingTime(EntityType::Archer, 1), time - 0.4f);
    // Without stored levels the creator's time stands.
    EXPECT_FLOAT_EQ(screen->GetTrainingTime(EntityType::Giant, 2),
                    preload->CreatorConfig()->GetEntityCreator(EntityType::Giant)->Time());
    Close(screen);
}

// Each case opens a fresh screen, presses a row's lock and calls one of the two unlock handlers.
// The button flags say what the panel should offer, the remaining fields what should have changed
// afterwards.
TEST_F(DialogUpgradeTest, ASoldierUnlocksForExactlyFiveThousandCoinsOrAnAdOnceItsRequirementIsMet) {
    struct Case {
        const char* name;
        int32_t coins;
        EntityType row;
        const char* pressed;
        FakeAds::Outcome ad;
        bool coinButton, adButton, unlocked;
        int32_t coinsLeft;
        const char* notice;
    };
    using O = FakeAds::Outcome;
    // 5000 and 4999 coins sit on both sides of the price. The spear cases have coins to spare, yet
    // both ways stay shut because the archer, which must come first, is still locked.
    const Case cases[] = {
        {"coins, exactly enough", 5000, EntityType::Archer, "ByCoins", O::Granted, true, true, true, 0, nullptr},
        {"coins, one short", 4999, EntityType::Archer, "ByCoins", O::Granted, false, true, false, 4999, nullptr},
        {"ad watched", 0, EntityType::Archer, "ByAd", O::Granted, false, true, true, 0, nullptr},
        {"ad closed early", 0, EntityType::Archer, "ByAd", O::ClosedEarly, false, true, false, 0, "cancel_video"},
        {"no ad", 0, EntityType::Archer, "ByAd", O::NoVideo, false, true, false, 0, "no_video"},
        {"archer still locked", 9000, EntityType::Spear, "ByCoins", O::Granted, false, false, false, 9000, nullptr},
        {"archer still locked, ad", 9000, EntityType::Spear, "ByAd", O::Granted, false, false, false, 9000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlocks are kept in the preferences, so without this reset the archer bought in the
        // first case would already be open in the next.
        Host::Preferences::SetString(Module::Empire().UnlockedSoldierKey(), "");
        Give(c.coins);
        ads->outcome = c.ad;
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        Engine::UI::EntityUpgrade* row = Row(screen, c.row);
        ASSERT_TRUE(row->IsLock());
        // Pressing the lock selects the row, raises it by 50 and opens the unlock panel.
        ASSERT_TRUE(Host::UI::Press(row->m_LayoutLock->GetComponent<Host::UI::Button>()));
        EXPECT_TRUE(Active(screen, "Frame/Unlock"));
        EXPECT_EQ(screen->SelectedEntity(), row);
        EXPECT_EQ(row->transform()->localPosition().y, 50);
        EXPECT_EQ(Interactable(screen, "Frame/Unlock/ByCoins"), c.coinButton);
        EXPECT_EQ(Interactable(screen, "Frame/Unlock/ByAd"), c.adButton);

        // The handlers themselves sell nothing that the buttons would not.
        if (std::string(c.pressed) == "ByCoins") screen->OnButtonUnlockSoldierClicked();
        else screen->OnButtonUnlockSoldierByAdClicked();
        EXPECT_EQ(Module::Empire().IsSoldierUnlocked(row->EntityTypeS()), c.unlocked);
        EXPECT_EQ(row->IsLock(), !c.unlocked);
        // An ad costs no coins, and a refused purchase leaves the wallet as it was.
        EXPECT_EQ(wallet->Coins(), c.coinsLeft);
        if (c.unlocked) {
            EXPECT_FALSE(Active(screen, "Frame/Unlock"));
            EXPECT_EQ(row->transform()->localPosition().y, 0);
            // Unlocked once: a second press finds nothing to sell.
            screen->OnButtonUnlockSoldierClicked();
            // The list was emptied at the start, so a size of 1 shows that the second press added
            // no duplicate.
            EXPECT_EQ(Module::Empire().UnlockedSoldier().size(), 1u);
        }
        const std::vector<std::string> notices = Notices();
        ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(notices[0], Host::I18n::Catalogue::Get(c.notice));
        }
        // One coin short, the handler reports the shortage through the callback even though its
        // button is disabled.
        if (c.coins == 4999) {
            EXPECT_EQ(notEnough, 1);
        }
        // The counter and the notices on the canvas outlive a case. Left in place, the notice of
        // "ad closed early" would be counted again in "no ad", which expects exactly one.
        notEnough = 0;
        for (auto* notice : canvas->gameObject()->GetComponentsInChildren<Dialog::DialogNotEnough>()) notice->HideImmediately();
        Close(screen);
    }
}

TEST_F(DialogUpgradeTest, SelectingASkillLowersTheRaisedRowAndClosesTheUnlockPanel) {
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    Engine::UI::EntityUpgrade* archer = Row(screen, EntityType::Archer);
    ASSERT_TRUE(Host::UI::Press(archer->m_LayoutLock->GetComponent<Host::UI::Button>()));
    // The row must really be raised first, or finding it at 0 later would prove nothing.
    ASSERT_EQ(archer->transform()->localPosition().y, 50);
    ASSERT_TRUE(PressSkill(screen, EntityType::Miner, 2));
    EXPECT_EQ(archer->transform()->localPosition().y, 0);
    EXPECT_FALSE(Active(screen, "Frame/Unlock"));
    Close(screen);
}

TEST_F(DialogUpgradeTest, TooFewCoinsPayNothingAndLeadToTheCoinShop) {
    // The sword has no stored levels, so this relies on the bare table price of its first skill
    // being above 100.
    Give(100);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Buy(screen, EntityType::Sword, 0));
    EXPECT_EQ(notEnough, 1);
    EXPECT_EQ(wallet->Coins(), 100);
    EXPECT_EQ(Running(), 0u);
    ASSERT_TRUE(lastFollowUp);
    // The shortage callback receives a follow-up action instead of the screen opening the shop
    // itself; running it brings up the coin shop.
    lastFollowUp();
    driver.RunFrames(2);
    EXPECT_NE(Find<Dialog::DialogCoins>(canvas), nullptr);
    Close(screen);
}

TEST_F(DialogUpgradeTest, PlayNeedsTheLevelsCost) {
    // The two amounts are meant to lie on both sides of the level's cost. If that cost rose above
    // 1000, both passes would check only the refusal.
    for (const int32_t coins : {0, 1000}) {
        SCOPED_TRACE(coins);
        Give(coins);
        // Both counters belong to the fixture and would carry over from the first pass.
        notEnough = goToPlay = 0;
        DialogUpgrade* screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(TextAt(screen, "Frame/Next/Cost/Amount"), std::to_string(levels->GetLevelCost()));
        EXPECT_EQ(TextAt(screen, "Frame/Next/Level"), "Level 1");
        ASSERT_TRUE(PressOn(screen, "Frame/Next/Play"));
        const bool enough = coins >= levels->GetLevelCost();
        EXPECT_EQ(goToPlay, enough ? 1 : 0);
        EXPECT_EQ(notEnough, enough ? 0 : 1);
        Close(screen);
    }
}

TEST_F(DialogUpgradeTest, TheEmpireButtonBringsBackAFreshScreenForTheChosenEmpire) {
    // Enough coins for the Play press at the end, which has to reach the opener's callback.
    Give(1000);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(PressOn(screen, "Frame/Empire"));
    // Half a second of frames lets the old screen go away. `screen` must not be used after this;
    // only the fresh one is closed at the end.
    driver.RunFrames(10, 0.05f);
    EXPECT_EQ(Find<DialogUpgrade>(canvas), nullptr);
    auto* carousel = Find<Dialog::DialogEmpireSelection>(canvas);
    ASSERT_NE(carousel, nullptr);

    // The empire changes while the carousel is up. Closing the carousel then builds a new upgrade
    // screen, which picks up the roman layout and its catapult row.
    SelectEmpire("roman");
    carousel->OnButtonCloseClicked();
    driver.RunFrames(10, 0.05f);
    DialogUpgrade* fresh = Find<DialogUpgrade>(canvas);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->Layout(), nullptr);
    EXPECT_EQ(fresh->Layout()->gameObject()->name(), "LayoutRoman");
    EXPECT_NE(Row(fresh, EntityType::Catapult), nullptr);
    // The opener's callbacks came along.
    ASSERT_TRUE(PressOn(fresh, "Frame/Next/Play"));
    EXPECT_EQ(goToPlay, 1);
    Close(fresh);
}

TEST_F(DialogUpgradeTest, BackHidesTheScreenAndTheGemButtonOpensTheGemShop) {
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(PressOn(screen, "Frame/GemBar/Gems"));
    driver.RunFrames(4, 0.05f);
    EXPECT_NE(Find<Dialog::DialogGems>(canvas), nullptr);
    // Back is pressed with the gem shop still open. It dismisses the screen itself, so this test
    // does not end with Close.
    ASSERT_TRUE(PressOn(screen, "Frame/Back"));
    driver.RunFrames(10, 0.05f);
    EXPECT_EQ(Find<DialogUpgrade>(canvas), nullptr);
}

TEST_F(DialogUpgradeTest, RowsAreNamedInTheCurrentLanguageAndTheBarShowsTheWallet) {
    // The language is set before the screen opens, so the row names are first written in it.
    Host::I18n::Catalogue::SetLocale("ja");
    Give(12345, 67);
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextAt(screen, "Frame/Layout/LayoutBase/Slot2/Sword/Name"), "剣士");
    EXPECT_EQ(TextAt(screen, "Frame/GemBar/Coins/Amount"), "12,345");
    EXPECT_EQ(TextAt(screen, "Frame/GemBar/Gems/Amount"), "67");
    // The bar counts to a new amount.
    wallet->SetCoins(1000);
    // Two seconds of frames give the count time to finish; read earlier, the text could show a
    // number in between.
    driver.RunFrames(40, 0.05f);
    EXPECT_EQ(TextAt(screen, "Frame/GemBar/Coins/Amount"), "1,000");
    Close(screen);
}

TEST_F(DialogUpgradeTest, AnotherMercenaryClearsTheSkillPanel) {
    Give(100000, 0, 12);
    HireMercenary("troll");
    // Unlocked but not selected, so the screen opens with the troll as its mercenary.
    mercenaries->UnlockMercenary("werewolf");
    DialogUpgrade* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(PressSkill(screen, EntityType::Troll, 1));
    // Makes sure the panel was filled, so that the empty texts below come from the change of
    // mercenary.
    EXPECT_FALSE(TextAt(screen, "Frame/Skill/Title").empty());
    // No frame runs between this and the checks, so the screen must react to the selection within
    // the call. The chosen troll skill goes with its row, and no other skill is selected in its
    // place.
    mercenaries->SetSelectedMercenary("werewolf");
    EXPECT_EQ(screen->Mercenary()->EntityType(), EntityType::Werewolf);
    for (const char* text : {"Frame/Skill/Title", "Frame/Skill/Description", "Frame/Skill/Buy/Bonus",
                             "Frame/Skill/Buy/Price/Amount"})
        EXPECT_EQ(TextAt(screen, text), "") << text;
    EXPECT_FALSE(Interactable(screen, "Frame/Skill/Buy/Upgrade"));
    Close(screen);
}

}  // namespace
}  // namespace Ironvale::Testing
