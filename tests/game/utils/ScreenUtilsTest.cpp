/*
 * Checks the conversions between pixels, layout units and density-independent points, and the
 * measuring of a word in a text's font. The conversions depend only on the simulated screen, which
 * each case sets first. Word widths are compared with a sum of glyph advances worked out here and
 * need installed fonts.
 */
#include "game/utils/ScreenUtils.h"

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/render/Font.h"
#include "host/render/Screen.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace {

using Host::Render::Screen;

class ScreenUtilsTest : public ::testing::Test {
protected:
    // Screen and font state are global, so both are put back after each test.
    ~ScreenUtilsTest() override {
        Screen::Reset();
        Host::Render::Fonts::Shutdown();
    }
};

TEST_F(ScreenUtilsTest, TheScreenIsSixHundredUnitsHighAtAnyPixelHeight) {
    struct Case {
        float width, height;
        float pixels, units;  // `pixels` are `units` on this screen
    };
    // Units are pixels * 600 / height: 300 * 600 / 1080 = 166.67, and 40 * 600 / 480 = 50. The
    // width plays no part.
    const Case cases[] = {
        {1920, 1080, 300, 166.66667f},
        {1920, 1080, 180, 100},
        {1280, 720, 720, 600},
        {2400, 1080, 1080, 600},
        {800, 480, 480, 600},
        {800, 480, 40, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.pixels);
        Screen::SetSize(c.width, c.height);
        // The same pair is checked in both directions, so the two conversions have to stay
        // inverses of each other.
        EXPECT_NEAR(ScreenUtils::ConvertPixelsToUnit(c.pixels), c.units, 1e-3);
        EXPECT_NEAR(ScreenUtils::ConvertUnitToPixels(c.units), c.pixels, 1e-3);
        EXPECT_EQ(ScreenUtils::PhysicScreenWidth(), c.width);
        EXPECT_EQ(ScreenUtils::PhysicSreenHeight(), c.height);
    }
}

TEST_F(ScreenUtilsTest, DensityIndependentPointsAreCountedAtOneHundredSixtyDpi) {
    struct Case {
        float dpi, pixels, dp;
    };
    // A device that reports no density keeps the pixels.
    const Case cases[] = {{0, 300, 300}, {160, 300, 300}, {320, 300, 150}, {480, 300, 100}, {96, 60, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        Screen::SetDpi(c.dpi);
        EXPECT_NEAR(ScreenUtils::ConvertPixelsToDp(c.pixels), c.dp, 1e-3);
    }
}

TEST_F(ScreenUtilsTest, AWordIsAsWideAsTheAdvancesOfItsCharactersInTheTextsFont) {
    // Without fonts there are no advances to compare, so the test is skipped rather than failed.
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    Host::HeadlessDriver driver;
    Host::UI::Text* text = Host::UI::CreateUIObject("Label")->gameObject()->AddComponent<Host::UI::Text>();
    using Host::Render::FontStyle;
    struct Case {
        // `word` is the UTF-8 text given to the code and `chars` the same text as code points, so
        // a measure that counted bytes would come out too wide.
        const char* word;
        std::u32string chars;
        int size;
        FontStyle style;
    };
    const Case cases[] = {
        {"", U"", 30, FontStyle::Normal},
        {"Gold", U"Gold", 30, FontStyle::Normal},
        {"Gold", U"Gold", 60, FontStyle::Bold},
        {"d\xC3\xA9j\xC3\xA0", U"d\u00E9j\u00E0", 24, FontStyle::Normal},   // two-byte characters count once
        {"\xE9\x87\x91\xE5\xB8\x81", U"\u91D1\u5E01", 24, FontStyle::Normal},  // three-byte ones too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        text->SetFontSize(c.size);
        text->SetFontStyle(c.style);
        float want = 0;
        // A plain sum, with no kerning or spacing between characters; the empty word therefore
        // measures 0.
        for (char32_t ch : c.chars) want += Host::Render::Fonts::GlyphAdvance(ch, static_cast<float>(c.size), c.style);
        EXPECT_FLOAT_EQ(ScreenUtils::GetSizeOfWord(*text, c.word), want);
    }
    text->SetFontSize(30);
    text->SetFontStyle(FontStyle::Normal);
    // The loop above would still pass if the glyph advances ignored the size. This compares two
    // sizes directly, and a factor of 1.5 for a doubled size leaves room for rounding.
    float small = ScreenUtils::GetSizeOfWord(*text, "Gold");
    text->SetFontSize(60);
    EXPECT_GT(ScreenUtils::GetSizeOfWord(*text, "Gold"), small * 1.5f);
}

}  // namespace
