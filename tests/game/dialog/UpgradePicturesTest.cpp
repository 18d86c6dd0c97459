// Pictures of the upgrade screen for two empires and of the mercenary dialog, in English and in
// Japanese; each is written under $IRONVALE_TEST_TMP/upgrade and checked where it matters.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/dialog/DialogMercenary.h"
#include "host/core/TempDir.h"
#include "host/core/Utf8.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "tests/game/ui/UpgradeScreenTest.h"

namespace Ironvale::Testing {
namespace {

using namespace std::chrono_literals;
using Host::Color;

const Color kGreen{0.33f, 0.63f, 0.24f, 1}, kGold{0.96f, 0.72f, 0.22f, 1}, kBlue{0.24f, 0.46f, 0.74f, 1};
const Color kCountdown{0.24f, 0.15f, 0.08f, 1};

class UpgradePicturesTest : public UpgradeScreenTest {
protected:
    /// Draws the frame, writes it and reads it back.
    TestKit::Picture Capture(const std::string& name) {
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        std::filesystem::path file = Host::Testing::OutputDir("upgrade") / name;
        EXPECT_TRUE(renderer.SavePng(file));
        return TestKit::Picture::FromPng(file, renderer.ScreenToDevice());
    }
    /// Every character of every text under `root` has a glyph in the fonts.
    static void ExpectGlyphs(Host::GameObject* root) {
        for (auto* text : root->GetComponentsInChildren<Host::UI::Text>())
            for (char32_t ch : Host::CodePoints(text->text())) {
                if (ch > ' ') {
                    EXPECT_GT(Host::Render::Fonts::GlyphAdvance(ch, 20), 0) << text->text();
                }
            }
    }

    /// A player at level 12 with some skills raised, two soldiers unlocked and the troll hired,
    /// an upgrade of the archer running.
    DialogUpgrade* OpenTypicalScreen(const std::string& empire) {
        SelectEmpire(empire);
        timing->GetCurrentUpgradeSkills().clear();
        Give(12345, 67, 12);
        for (auto [type, index, level] : {std::tuple{EntityType::Sword, 0, 6}, {EntityType::Sword, 1, 6},
                                          {EntityType::Archer, 0, 9}, {EntityType::Archer, 1, 9},
                                          {EntityType::Archer, 2, 5}, {EntityType::Spear, 0, 10},
                                          {EntityType::Spear, 1, 10}, {EntityType::Spear, 2, 5},
                                          {EntityType::Spear, 3, 5}})
            SetLevel(type, index, level);
        Module::Empire().UnlockSoldier("archer");
        Module::Empire().UnlockSoldier("spear");
        HireMercenary("troll");
        DialogUpgrade* screen = Open();
        if (!screen) return nullptr;
        EXPECT_TRUE(Buy(screen, EntityType::Archer, 3));
        return screen;
    }
};

TEST_F(UpgradePicturesTest, TheUpgradeScreenOfTwoEmpires) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    struct Case {
        const char* empire;
        const char* locale;
        Color band;
        bool upgradingSelected;  // the running upgrade with its offer, else a skill on sale
        const char* seventh;     // the unit of the seventh card
    };
    const Case cases[] = {{"base", "en", {0.20f, 0.44f, 0.82f, 1}, true, "Giant"},
                          {"roman", "en", {0.69f, 0.16f, 0.16f, 1}, false, "Catapult"},
                          {"base", "ja", {0.20f, 0.44f, 0.82f, 1}, false, "Giant"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.empire) + " " + c.locale);
        Host::I18n::Catalogue::SetLocale(c.locale);
        DialogUpgrade* screen = OpenTypicalScreen(c.empire);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(PressSkill(screen, c.upgradingSelected ? EntityType::Archer : EntityType::Sword,
                               c.upgradingSelected ? 3 : 1));
        Wait(3s);
        EXPECT_EQ(Row(screen, EntityType::Spear)->SkinName(), std::string(c.empire == std::string("roman") ? "lama" : "Level") + "2");
        EXPECT_EQ(screen->transform()->Find(std::string("Frame/Layout/Layout") + (c.empire == std::string("roman") ? "Roman" : "Base") +
                                            "/Slot6/" + c.seventh) != nullptr,
                  true);
        ExpectGlyphs(screen->gameObject());
        const std::string name = std::string("upgrade-") + c.empire + (c.locale == std::string("en") ? "" : "-ja") + ".png";
        TestKit::Picture pic = Capture(name);
        ASSERT_TRUE(pic.Loaded());
        EXPECT_TRUE(TestKit::NotBlank(pic));

        using namespace TestKit;
        // The empire's band under the header; the two locked cards' padlocks; the Play button.
        EXPECT_TRUE(ColoursAt(pic, {{"empire band", {640, 643}, c.band},
                                    {"mage's padlock", {872, 520}, kGold},
                                    {"seventh card's padlock", {1027, 520}, kGold},
                                    {"play button", {935, 110}, kGreen}}));
        // Every card shows its figure: ink on the stage of each unlocked card.
        for (int slot : {0, 1, 2, 3, 4, 7}) {
            SCOPED_TRACE(slot);
            const float x = 98.0f + 155.0f * static_cast<float>(slot);
            EXPECT_TRUE(InkCovers(pic, "figure", {x - 60, 495, 120, 96}, Backdrop(Color{0.9f, 0.84f, 0.7f, 1}), 0.03f, 0.9f) ||
                        InkCovers(pic, "figure", {x - 60, 495, 120, 96}, Backdrop(Color{0.84f, 0.8f, 0.92f, 1}), 0.03f, 0.9f));
        }
        if (c.upgradingSelected) {
            // The countdown and the free finish; Buy cannot be pressed.
            EXPECT_TRUE(ColoursAt(pic, {{"countdown", {42, 60}, kCountdown}, {"free finish", {310, 60}, kGreen}}));
            EXPECT_TRUE(FreeOf(pic, Box({616, 160, 20, 30}), kGreen));
        } else {
            EXPECT_TRUE(ColoursAt(pic, {{"buy button", {626, 178}, kGreen}}));
            EXPECT_TRUE(FreeOf(pic, Box({40, 40, 420, 40}), kCountdown));
        }
        Close(screen);
    }
}

TEST_F(UpgradePicturesTest, TheMercenaryDialog) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        Host::I18n::Catalogue::SetLocale(locale);
        Give(6000, 0, 12);
        mercenaries->UnlockMercenary("werewolf");
        HireMercenary("troll");
        DialogMercenary* dialog = DialogMercenary::Create();
        ASSERT_NE(dialog, nullptr);
        dialog->Show(canvas, false);
        driver.RunFrames(10, 0.05f);
        ExpectGlyphs(dialog->gameObject());
        TestKit::Picture pic = Capture(std::string("mercenary") + (locale == std::string("en") ? "" : "-ja") + ".png");
        ASSERT_TRUE(pic.Loaded());
        using namespace TestKit;
        // The minotaur is locked (padlock, both unlock offers); the troll is selected and the
        // werewolf can be: their select buttons, and no unlock offers.
        EXPECT_TRUE(ColoursAt(pic, {{"minotaur's padlock", {372, 328}, kGold},
                                    {"minotaur's coin unlock", {470, 210}, kGold},
                                    {"minotaur's ad unlock", {470, 140}, kBlue},
                                    {"werewolf's select", {820, 180}, kGreen}}));
        EXPECT_TRUE(FreeOf(pic, Box({570, 130, 140, 20}), kBlue));
        EXPECT_TRUE(FreeOf(pic, Box({820, 130, 140, 20}), kBlue));
        // The troll and the werewolf stand on their stages.
        for (auto [card, x] : {std::pair{"troll", 640.0f}, {"werewolf", 890.0f}})
            EXPECT_TRUE(InkCovers(pic, card, {x - 80, 280, 160, 120}, Backdrop(Color{0.84f, 0.8f, 0.92f, 1}), 0.05f, 0.9f));
        dialog->HideImmediately();
        driver.RunFrames(2);
    }
}

}  // namespace
}  // namespace Ironvale::Testing
