// Pictures of the booster hub, the empire screen, the carousel and the debug screen, in English
// and in Japanese; each is written under $IRONVALE_TEST_TMP/menu and checked where it matters.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/ui/DialogCheat.h"
#include "host/core/TempDir.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "tests/game/menu/MenuTest.h"

namespace Ironvale::Testing {
namespace {

using Host::Color;

// Red, green, blue and alpha from 0 to 1. kGreen serves both the hub's buttons and the check of
// the debug screen, so a change to it moves two tests.
const Color kGreen{0.33f, 0.63f, 0.24f, 1}, kGold{0.96f, 0.72f, 0.22f, 1}, kBlue{0.24f, 0.46f, 0.74f, 1};
const Color kPurple{0.52f, 0.36f, 0.7f, 1};

// SetUp runs once per test, not once per locale, so each loop body has to clear away its own
// dialogs before the second language starts.
class MenuPicturesTest : public MenuTest {
protected:
    // Draws the canvas as it stands and advances no frames, so callers run theirs first. The
    // picture is read back from the saved PNG, and ScreenToDevice goes with it so that checks can
    // name points in screen coordinates.
    TestKit::Picture Capture(const std::string& name) {
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        std::filesystem::path file = Host::Testing::OutputDir("menu") / name;
        EXPECT_TRUE(renderer.SavePng(file));
        return TestKit::Picture::FromPng(file, renderer.ScreenToDevice());
    }
    // Keeps the two passes from overwriting each other: "en" gives hub.png, "ja" gives hub-ja.png.
    static std::string Suffix(const std::string& locale) { return locale == "en" ? "" : "-" + locale; }
};

TEST_F(MenuPicturesTest, TheBoosterHub) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        Host::I18n::Catalogue::SetLocale(locale);
        Give(12345, 67, 12);
        // The booster store outlives the pass, so the Japanese picture is taken with three more of
        // these than the English one.
        for (int i = 0; i < 3; ++i) boosters->AddBooster(BoosterType::RainArrow);
        MainMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        DialogBooster* hub = Top<DialogBooster>();
        ASSERT_NE(hub, nullptr);
        // The click comes before the frames so that the detail panel has its text by the time it
        // is checked and drawn.
        hub->Button(BoosterType::RainArrow)->OnButtonClicked();
        driver.RunFrames(10, 0.05f);
        EXPECT_FALSE(TextOf(hub, "Frame/Detail/Description").empty());
        TestKit::Picture pic = Capture("hub" + Suffix(locale) + ".png");
        ASSERT_TRUE(pic.Loaded());
        EXPECT_TRUE(TestKit::NotBlank(pic));
        using namespace TestKit;
        EXPECT_TRUE(ColoursAt(pic, {{"play button", {100, 86}, kGreen},
                                    {"upgrade shortcut", {100, 600}, kGold},
                                    {"buy button", {1144, 162}, kGreen}}));
        // The hub stands on the dialog canvas, not under the menu's object, so destroying the menu
        // leaves it open and it is hidden separately.
        Host::Destroy(menu->gameObject());
        for (auto* d : Open<DialogBooster>()) d->HideImmediately();
        driver.RunFrames(2);
    }
}

TEST_F(MenuPicturesTest, TheEmpireScreenAndTheCarousel) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        Host::I18n::Catalogue::SetLocale(locale);
        Give(500, 200, 5);
        // Only another empire is unlocked here, so the roman screen below is drawn in its locked
        // state.
        Module::Empire().UnlockEmpire("viking");
        Host::Ref<DialogEmpire> empire = Await(DialogEmpire::Create(canvas->transform(), "roman"));
        ASSERT_TRUE(empire);
        empire->Show(canvas, false);
        driver.RunFrames(12, 0.05f);
        TestKit::Picture pic = Capture("empire" + Suffix(locale) + ".png");
        ASSERT_TRUE(pic.Loaded());
        using namespace TestKit;
        // Roman is locked: Unlock and Trial; no Select.
        EXPECT_TRUE(ColoursAt(pic, {{"unlock", {1240, 240}, kBlue}, {"trial", {1240, 160}, kPurple}}));
        // Taken down before the carousel opens, or it would still stand on the same canvas in the
        // next picture.
        empire->HideImmediately();
        driver.RunFrames(2);

        auto carousel = Await(caching->CreateDialog<DialogEmpireSelection>(canvas->transform()));
        ASSERT_TRUE(carousel);
        carousel->Show(canvas, false);
        driver.RunFrames(12, 0.05f);
        TestKit::Picture cards = Capture("carousel" + Suffix(locale) + ".png");
        ASSERT_TRUE(cards.Loaded());
        EXPECT_TRUE(TestKit::NotBlank(cards));
        carousel->HideImmediately();
        driver.RunFrames(2);
    }
}

TEST_F(MenuPicturesTest, TheDebugScreen) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        Host::I18n::Catalogue::SetLocale(locale);
        // A static switch, set before the dialog is created and put back below because it would
        // outlive this test.
        GameSetting::UseCheatUnlimitedGold = true;
        auto* cheat = Dialog::DialogCheat::Create();
        ASSERT_NE(cheat, nullptr);
        cheat->Show(canvas, false);
        driver.RunFrames(12, 0.05f);
        TestKit::Picture pic = Capture("debug" + Suffix(locale) + ".png");
        ASSERT_TRUE(pic.Loaded());
        EXPECT_TRUE(TestKit::NotBlank(pic));
        // Only the switch that is on shows its check.
        using namespace TestKit;
        // Two boxes of equal size in one column, 186 apart: the upper call wants no green at all,
        // the lower one wants some.
        EXPECT_TRUE(FreeOf(pic, Box({882, 480, 36, 32}), kGreen));
        EXPECT_FALSE(FreeOf(pic, Box({882, 294, 36, 32}), kGreen));
        cheat->HideImmediately();
        GameSetting::UseCheatUnlimitedGold = false;
        driver.RunFrames(2);
    }
}

}  // namespace
}  // namespace Ironvale::Testing
