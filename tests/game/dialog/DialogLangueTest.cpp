/*
 * Opens the language dialog on a bare canvas and checks it twice: through its toggles, which must
 * match the launcher's languages and switch the catalogue when pressed, and through a rendered
 * frame, whose pixels must show readable names and the right button marked. The picture test first
 * samples the renderer directly, then reads back the PNG it saved, so the saving has to come
 * before the second half. Points and boxes are screen pixels with y growing upwards.
 */
#include "game/dialog/DialogLangue.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "game/launcher/Launcher.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Utf8.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/render/DrawList.h"
#include "host/render/Font.h"
#include "host/render/PictureChecks.h"
#include "host/render/Screen.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Press.h"

namespace {

using Ironvale::Dialog::DialogLangue;

// A code serves both as the argument for the launcher's language name and as the name of the
// button under Panel/Grid, so the two have to stay spelled alike.
constexpr const char* kCodes[] = {"de", "en", "fr", "id", "it", "ja", "ko", "pt", "ru", "tr", "vi", "zh"};

class DialogLangueTest : public ::testing::Test {
protected:
    // The canvas can be made here because members, the driver among them, are constructed before
    // this body runs. The screen is reset because the picture test relies on fixed pixel
    // positions.
    DialogLangueTest() {
        Host::Time::SetTimeScale(1);
        Host::Render::Screen::Reset();
        auto* rt = Host::UI::CreateUIObject("DialogCanvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        canvas = rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }
    ~DialogLangueTest() override {
        Host::I18n::Catalogue::SetLocale("en");
        Host::Render::Fonts::Shutdown();  // closes the fonts the pictures opened
    }

    // Eight frames of 0.05 s make 0.4 s, long enough for the fade to end, so pictures are taken at
    // full opacity. ASSERT cannot be used in a function that returns a value, so a failed creation
    // yields null for the caller to check.
    DialogLangue* Open(const std::string& language) {
        DialogLangue* dialog = DialogLangue::Create();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->OnCreate(language);
        dialog->Show(canvas, false);
        driver.RunFrames(8, 0.05f);
        return dialog;
    }
    Host::UI::Toggle* Toggle(DialogLangue* dialog, const std::string& code) {
        Host::Transform* t = dialog->transform()->Find("Panel/Grid/" + code);
        return t ? t->gameObject()->GetComponent<Host::UI::Toggle>() : nullptr;
    }

    Host::HeadlessDriver driver{0.05f};
    Host::UI::Canvas* canvas = nullptr;
};

TEST_F(DialogLangueTest, OffersEveryLanguageTheLauncherCanName) {
    DialogLangue* dialog = Open("ja");
    ASSERT_NE(dialog, nullptr);
    // The equal count together with a successful lookup of each code shows that the dialog has
    // these languages and no extra one.
    EXPECT_EQ(dialog->m_Toggles.size(), std::size(kCodes));
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        EXPECT_NE(Launcher::LanguageName(code), code);
        ASSERT_NE(Toggle(dialog, code), nullptr);
        EXPECT_EQ(Toggle(dialog, code)->isOn(), std::string(code) == "ja");
    }
    struct Case {
        const char* code;
        const char* play;
    };
    // Japanese comes last because the dialog opened on it: pressed first, its toggle would already
    // be on and the press would prove no change.
    for (Case c : {Case{"ko", "플레이"}, Case{"zh", "开始游戏"}, Case{"ja", "プレイ"}}) {
        ASSERT_TRUE(Host::UI::Press(Toggle(dialog, c.code)));
        EXPECT_EQ(Host::I18n::Catalogue::Locale(), c.code);
        EXPECT_EQ(Host::I18n::Catalogue::Get("play"), c.play);
    }
}

TEST_F(DialogLangueTest, DrawsTheJapaneseKoreanAndChineseNamesWithAFontThatHasThem) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    DialogLangue* dialog = Open("en");
    ASSERT_NE(dialog, nullptr);
    Host::Render::OffscreenRenderer renderer;
    Host::Render::DrawList::RenderFrame(renderer);
    std::filesystem::path file = Host::Testing::OutputDir() / "language-dialog.png";
    EXPECT_TRUE(renderer.SavePng(file));

    for (const char* code : {"ja", "ko", "zh", "en"}) {
        SCOPED_TRACE(code);
        auto* label = dialog->transform()->Find(std::string("Panel/Grid/") + code + "/Label");
        ASSERT_NE(label, nullptr);
        const std::string& text = label->gameObject()->GetComponent<Host::UI::Text>()->text();
        EXPECT_EQ(text, Launcher::LanguageName(code));
        // Every character has a glyph in one of the fonts (none would draw as an empty box).
        for (char32_t ch : Host::CodePoints(text)) EXPECT_GT(Host::Render::Fonts::GlyphAdvance(ch, 26), 0) << int(ch);
        // The label's dark ink covers a fair part of its box on the light button.
        auto corners = static_cast<Host::UI::RectTransform*>(label)->GetWorldCorners();
        // Corners 0 and 2 are diagonal opposites; taking the smaller and larger of each coordinate
        // makes the loops work whichever way the axes run.
        Host::Vector2 a = canvas->CanvasToScreenPoint(corners[0]), b = canvas->CanvasToScreenPoint(corners[2]);
        int ink = 0;
        for (float y = std::min(a.y, b.y); y < std::max(a.y, b.y); y += 1)
            for (float x = std::min(a.x, b.x); x < std::max(a.x, b.x); x += 1) {
                Host::Color p = renderer.ScreenPixel({x, y});
                // Both limits matter: a dark brown such as the rim's (red 0.36, blue 0.12) counts
                // as ink, while the panel's cream (0.96, 0.8) and the ring's gold (red 0.96) do
                // not.
                if (p.r < 0.6f && p.b < 0.4f) ++ink;
            }
        EXPECT_GT(ink, 150);
    }

    // The picture as written: the panel, its header and close button, the gold ring on the
    // chosen language's button only, and a panel symmetric below the grid.
    using namespace TestKit;
    Picture pic = Picture::FromPng(file, renderer.ScreenToDevice());
    ASSERT_TRUE(pic.Loaded());
    EXPECT_TRUE(NotBlank(pic));
    const Host::Color inner{0.96f, 0.91f, 0.8f, 1}, rim{0.36f, 0.22f, 0.12f, 1}, gold{0.96f, 0.72f, 0.22f, 1};
    // The close button's own colour is sampled at x 992, 18 pixels left of its centre, because the
    // centre at 1010 is covered by the white cross.
    EXPECT_TRUE(ColoursAt(pic, {{"panel below the grid", {640, 130}, inner},
                                {"panel's left rim", {262.5f, 360}, rim},
                                {"header left of its title", {390, 572}, rim},
                                {"close button", {1010 - 18, 602}, {0.8f, 0.24f, 0.2f, 1}},
                                {"close button's cross", {1010, 602}, Host::Color::White()}}));
    // A share between 0.25 and 0.9 rules out both an empty strip and a solid one.
    EXPECT_TRUE(InkCovers(pic, "title", {430, 556, 420, 36}, rim, 0.25f, 0.9f));
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        auto* button = static_cast<Host::UI::RectTransform*>(dialog->transform()->Find(std::string("Panel/Grid/") + code));
        ASSERT_NE(button, nullptr);
        auto corners = button->GetWorldCorners();
        Host::Vector2 a = canvas->CanvasToScreenPoint(corners[0]), b = canvas->CanvasToScreenPoint(corners[2]);
        Host::Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        bool chosen = std::string(code) == "en";
        // The chosen button needs gold on 4 to 40 percent of its box, enough for a ring but too
        // little for a filled button. The others may have at most 0.2 percent, which in a box of
        // 5,000 pixels is 10.
        EXPECT_TRUE(ColourCovers(pic, std::string(code) + " button", box, gold, chosen ? 0.04f : 0, chosen ? 0.4f : 0.002f));
    }
    // The strip runs from x 250 to 1030, so its middle is 640, and from y 96 to 124, just under
    // the point sampled below the grid.
    EXPECT_TRUE(Mirrored(pic, {250, 96, 780, 28}));
}

}  // namespace
