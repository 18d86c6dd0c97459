#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/render/BuiltinSprites.h"
#include "host/render/Font.h"
#include "host/render/SdlRenderer.h"
#include "host/render/TextLayout.h"

namespace {

using namespace Host;
using namespace Host::Render;

const std::string kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Stands a pixel taller above the baseline than the Latin font at many sizes.
const std::string kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

long Ink(const Texture& t) {
    long sum = 0;
    const uint8_t* p = t.Pixels();
    for (size_t i = 0, n = static_cast<size_t>(t.width()) * t.height(); i < n; ++i) sum += p[i * 4 + 3];
    return sum;
}

long Ink(const std::string& text, int px, FontStyle style = FontStyle::Normal) {
    auto t = Fonts::Rasterize(text, px, style);
    return t ? Ink(*t) : 0;
}

/// Lines drawn with the Latin font first and the CJK font as its only fallback; the installed
/// font files come back afterwards.
class TextRaster : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto* f : {&kLatin, &kLatinBold, &kCjk})
            if (!std::filesystem::exists(*f)) GTEST_SKIP() << "font not installed: " << *f;
        regular_ = Fonts::FontFiles(FontStyle::Normal);
        bold_ = Fonts::FontFiles(FontStyle::Bold);
        UseMixed();
    }
    void TearDown() override {
        if (!regular_.empty()) Fonts::SetFontFiles(regular_, bold_);
    }
    static void UseMixed() { Fonts::SetFontFiles({kLatin, kCjk}, {kLatinBold, kCjk}); }
    static void UseCjkOnly() { Fonts::SetFontFiles({kCjk}, {kCjk}); }

    std::vector<std::string> regular_, bold_;
};

struct MixedLine {
    std::string line;
    std::vector<std::string> latin;  // the parts the Latin font draws
    std::vector<std::string> cjk;    // the parts only the fallback has
};

const std::vector<MixedLine> kLines = {
    {"日本語", {}, {"日本語"}},
    {"한국어", {}, {"한국어"}},
    {"开始游戏", {}, {"开始游戏"}},
    {"Play 日本語", {"Play "}, {"日本語"}},
    {"Ag한국어Ag", {"Ag", "Ag"}, {"한국어"}},
    {"プレイ!", {"!"}, {"プレイ"}},
};

// Every glyph is copied whole, whichever font stands taller: the ink of a mixed line is the ink
// of its Latin parts plus that of its CJK parts drawn by the CJK font alone.
TEST_F(TextRaster, MixedLinesKeepEveryGlyphWholeAtEverySize) {
    for (int px = 8; px <= 120; ++px) {
        std::vector<long> expected(kLines.size(), 0);
        for (size_t i = 0; i < kLines.size(); ++i)
            for (auto& part : kLines[i].latin) expected[i] += Ink(part, px);
        UseCjkOnly();
        for (size_t i = 0; i < kLines.size(); ++i)
            for (auto& part : kLines[i].cjk) expected[i] += Ink(part, px);
        UseMixed();
        for (size_t i = 0; i < kLines.size(); ++i) {
            auto t = Fonts::Rasterize(kLines[i].line, px, FontStyle::Normal);
            ASSERT_NE(t, nullptr) << kLines[i].line << " at " << px;
            EXPECT_GE(t->height(), Fonts::Metrics(static_cast<float>(px)).lineHeight - 1) << px;
            EXPECT_EQ(Ink(*t), expected[i]) << kLines[i].line << " at " << px << " px";
        }
    }
}

// Bold emboldens the fallback, which makes it taller still; its glyphs carry more ink than the
// plain ones, never less.
TEST_F(TextRaster, BoldMixedLinesRasterizeAtEverySize) {
    for (int px = 8; px <= 120; ++px) {
        std::vector<long> plainCjk(kLines.size(), 0);
        UseCjkOnly();
        for (size_t i = 0; i < kLines.size(); ++i)
            for (auto& part : kLines[i].cjk) plainCjk[i] += Ink(part, px);
        UseMixed();
        for (size_t i = 0; i < kLines.size(); ++i) {
            auto t = Fonts::Rasterize(kLines[i].line, px, FontStyle::Bold);
            ASSERT_NE(t, nullptr) << kLines[i].line << " at " << px;
            EXPECT_GE(Ink(*t), plainCjk[i]) << kLines[i].line << " at " << px;
        }
    }
}

// A taller fallback does not move the Latin text. In the line's image, "Play " next to CJK is
// pixel for pixel "Play " alone, `top` rows lower; drawn, its ink sits at the same height.
TEST_F(TextRaster, LatinTextKeepsItsPlaceNextToTallerCjk) {
    const int w = 1024, h = 320;
    OffscreenRenderer r(w, h);
    r.SetViewport({0, 0, static_cast<float>(w), static_cast<float>(h)});
    // Mean row of the ink left of `right`.
    auto inkRow = [&](const std::string& text, float size, FontStyle style, int right) {
        r.BeginFrame(Color::Black());
        r.PushAbsoluteTransform(Affine2{1, 0, 0, -1, 0, static_cast<float>(h)});  // device pixels, y up
        r.DrawText(text, {10, h / 2.0f}, size, Color::White(), TextAnchor::MiddleLeft, style);
        r.EndFrame();
        auto picture = r.Capture();
        double sum = 0, weight = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < right; ++x) {
                float v = picture->GetPixel(x, y).r;
                sum += v * y;
                weight += v;
            }
        return weight > 0 ? sum / weight : -1;
    };
    for (FontStyle style : {FontStyle::Normal, FontStyle::Bold})
        for (int px = 8; px <= 120; ++px) {
            SCOPED_TRACE(testing::Message() << px << " px, bold " << (style == FontStyle::Bold));
            int aloneTop = -1, mixedTop = -1;
            auto alone = Fonts::Rasterize("Play ", px, style, &aloneTop);
            auto mixed = Fonts::Rasterize("Play 日本語", px, style, &mixedTop);
            ASSERT_TRUE(alone && mixed);
            EXPECT_EQ(aloneTop, 0);
            int shift = mixedTop - aloneTop, differing = 0;
            for (int y = 0; y < alone->height(); ++y)
                for (int x = 0; x < alone->width(); ++x)
                    if (alone->GetPixel(x, y).a != mixed->GetPixel(x, y + shift).a) ++differing;
            EXPECT_EQ(differing, 0);

            float size = static_cast<float>(px);
            int right = 10 + static_cast<int>(Fonts::Measure("Play ", size, style));
            EXPECT_NEAR(inkRow("Play 日本語", size, style, right), inkRow("Play ", size, style, right), 0.25);
        }
}

// Inline icons drawn as shapes sit between the words; the words after them keep their place.
TEST(TextIcons, WordsAfterAnInlineIconDrawWhereTheLayoutPutsThem) {
    if (!Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    auto icon = MakeBuiltinSprite(BuiltinSpriteNames().front());
    TextSettings s;
    s.fontSize = 40;
    s.wrap = false;
    std::vector<TextSpan> spans{{"Gold ", nullptr}, {{}, icon}, {" MMMM", nullptr}};
    TextLayout layout = LayoutText(spans, s, {1000, 60});
    ASSERT_EQ(layout.runs.size(), 3u);
    const TextRun& after = layout.runs[2];
    OffscreenRenderer r;  // new: the first pushes reallocate the transform stack
    r.BeginFrame(Color::Black());
    r.DrawTextLayout(layout, {100, 300, 1000, 60}, Color::White());
    r.EndFrame();
    auto picture = r.Capture();
    // The words after the icon, in screen space: x from the box's left, y down from its top.
    int lit = 0;
    for (float y = 300 + 60 - after.y - after.height; y < 360 - after.y; ++y)
        for (float x = 100 + after.x; x < 100 + after.x + after.width; ++x) {
            Vector2 d = r.ScreenToDevice().Apply({x, y});
            if (picture->GetPixel(static_cast<int>(d.x), static_cast<int>(d.y)).r > 0.8f) ++lit;
        }
    EXPECT_GT(lit, static_cast<int>(after.width * after.height / 6));
}

// Sizes and lengths from outside data stay within what a texture and the font library take.
TEST(TextLimits, HugeSizesAndEndlessLinesStayWithinTextureLimits) {
    if (!Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    std::string endless;
    for (int i = 0; i < 20000; ++i) endless += i % 2 ? "W" : "語";
    auto line = Fonts::Rasterize(endless, 24, FontStyle::Normal);
    ASSERT_NE(line, nullptr);
    EXPECT_LE(line->width(), 4096);
    EXPECT_GT(line->width(), 4000);  // cut near the limit, not dropped

    // Past the largest raster size, measures keep growing in proportion.
    float big = Fonts::Measure("Play", 1000), bigger = Fonts::Measure("Play", 4000);
    EXPECT_GT(big, 0);
    EXPECT_NEAR(bigger, 4 * big, big * 0.02f);

    OffscreenRenderer r;
    struct Case {
        float size;
        bool draws;
    };
    for (Case c : {Case{2000, true}, Case{100000, true}, Case{0, false}, Case{-30, false},
                   Case{std::numeric_limits<float>::quiet_NaN(), false},
                   Case{std::numeric_limits<float>::infinity(), false}}) {
        SCOPED_TRACE(c.size);
        r.BeginFrame(Color::Black());
        r.DrawText("█", {640, 360}, c.size, Color::White());
        r.EndFrame();
        // A full block that size covers the middle of the screen.
        EXPECT_EQ(r.ScreenPixel({640, 360}).r > 0.5f, c.draws);
    }
}

}  // namespace
