/*
 * Draws known shapes, text and sprites through the renderers and checks pixels, triangle counts
 * and text measurements against values worked out from the geometry. Drawing happens between
 * BeginFrame and EndFrame, and pixels are read back only after the frame has ended. Screen
 * positions have y up while device pixels have y down, so a position is flipped when it passes
 * from one to the other. The showcase picture is saved and then checked from the file, and the
 * last test feeds such checks wrong expectations to prove that they can fail.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "host/core/TempDir.h"
#include "host/render/PictureChecks.h"
#include "host/render/BuiltinSprites.h"
#include "host/render/Font.h"
#include "host/render/SdlRenderer.h"
#include "host/render/TextLayout.h"

namespace {

using namespace Host;
using namespace Host::Render;

std::filesystem::path TestDir() { return Host::Testing::OutputDir("render"); }

// Alpha counts here too, so a pixel expected to be opaque must also read back as opaque.
bool Near(Color a, Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}

TEST(Renderer, ScreenSpaceIsYUpReferencePixelsInTheLetterbox) {
    // A wide output letterboxes the 16:9 screen in the middle.
    OffscreenRenderer r(1600, 720);
    // At the full height of 720 a 16:9 screen is 1280 wide. The remaining 1600 - 1280 = 320 pixels
    // are split into two bars of 160.
    EXPECT_EQ(r.Viewport().x, 160);
    EXPECT_EQ(r.Viewport().width, 1280);
    r.BeginFrame(Color{0.2f, 0.3f, 0.4f, 1});
    r.FillRect({0, 0, 100, 50}, Color{1, 0, 0, 1});
    r.EndFrame();
    // Bars are black, the lower-left of the screen is red, above it the clear colour.
    EXPECT_TRUE(Near(r.PixelAt(10, 360), Color::Black()));
    // PixelAt counts rows from the top, so the rectangle's middle at screen (50, 25) is device
    // (160 + 50, 720 - 25). The next check, 80 above the bottom edge, is past the rectangle's
    // height of 50.
    EXPECT_TRUE(Near(r.PixelAt(160 + 50, 720 - 25), Color{1, 0, 0, 1}));
    EXPECT_TRUE(Near(r.PixelAt(160 + 50, 720 - 80), Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_TRUE(Near(r.ScreenPixel({50, 25}), Color{1, 0, 0, 1}));
}

TEST(Renderer, ShapesCoverTheirAreaWithSoftEdges) {
    OffscreenRenderer r(200, 200);
    r.SetViewport({0, 0, 200, 200});
    r.BeginFrame(Color::Black());
    r.PushAbsoluteTransform(Affine2{1, 0, 0, -1, 0, 200});  // device pixels, y up
    r.FillCircle({100, 100}, 50, Color::White());
    r.EndFrame();
    EXPECT_TRUE(Near(r.PixelAt(100, 100), Color::White()));
    EXPECT_TRUE(Near(r.PixelAt(100, 100 - 45), Color::White()));
    EXPECT_TRUE(Near(r.PixelAt(100, 100 - 55), Color::Black()));
    // This point is about 56.6 from the centre: outside the radius of 50 but inside the bounding
    // square, so a filled square would fail here.
    EXPECT_TRUE(Near(r.PixelAt(100 + 40, 100 + 40), Color::Black()));  // outside the circle's corner
    // The edge pixel is part covered.
    Color edge = r.PixelAt(149, 100);
    // The circle's edge lies at x = 150 and this pixel spans 149 to 150, so it must be neither
    // empty nor full. The message prints its two neighbours to show where the ramp went.
    EXPECT_GT(edge.r, 0.1f) << r.PixelAt(148, 100).r << " " << r.PixelAt(150, 100).r;
    EXPECT_LT(edge.r, 0.9f);
}

TEST(Renderer, ClipAndAlphaStacks) {
    OffscreenRenderer r;
    r.BeginFrame(Color::Black());
    r.PushClipRect({0, 0, 100, 100});
    // The rectangle reaches 200 while the clip ends at 100, so the point (150, 150) is black only
    // if the clip works. The clip must be popped before the next rectangle, which starts at x =
    // 300 and would vanish under it.
    r.FillRect({0, 0, 200, 200}, Color{0, 1, 0, 1});
    r.PopClipRect();
    r.PushAlpha(0.5f);
    r.FillRect({300, 0, 100, 100}, Color::White());
    r.PopAlpha();
    r.EndFrame();
    EXPECT_TRUE(Near(r.ScreenPixel({50, 50}), Color{0, 1, 0, 1}));
    EXPECT_TRUE(Near(r.ScreenPixel({150, 150}), Color::Black()));
    // White at half alpha over black gives 0.5 in each colour channel, while the output itself
    // stays opaque.
    EXPECT_TRUE(Near(r.ScreenPixel({350, 50}), Color{0.5f, 0.5f, 0.5f, 1}, 0.03f));
}

TEST(Renderer, NullRendererCountsTheSameTriangles) {
    NullRenderer n;
    OffscreenRenderer o;
    // The casts give the braced list a single element type, since the two pointer types differ.
    for (Renderer* r : {static_cast<Renderer*>(&n), static_cast<Renderer*>(&o)}) {
        r->BeginFrame(Color::Black());
        r->FillRoundedRect({10, 10, 200, 80}, 16, Color::White());
        r->DrawLine({0, 0}, {300, 300}, Color::White(), 4);
        r->EndFrame();
    }
    // Without this lower bound the equality below would also hold if both renderers counted
    // nothing.
    EXPECT_GT(n.TriangleCount(), 10);
    EXPECT_EQ(n.TriangleCount(), o.TriangleCount());
}

TEST(Text, MeasureGrowsWithTextAndSize) {
    ASSERT_TRUE(Fonts::Available());
    float a = Fonts::Measure("Play", 24);
    EXPECT_GT(a, 30);
    EXPECT_LT(a, 80);
    EXPECT_GT(Fonts::Measure("Play now", 24), a);
    EXPECT_NEAR(Fonts::Measure("Play", 48), 2 * a, 3);
    EXPECT_GT(Fonts::Measure("Play", 24, FontStyle::Bold), a);
    EXPECT_EQ(Fonts::Measure("", 24), 0);
    EXPECT_GT(Fonts::GlyphAdvance(U'W', 24), Fonts::GlyphAdvance(U'i', 24));
}

TEST(Text, LayoutWrapsAndAligns) {
    TextSettings s;
    s.fontSize = 20;
    s.alignment = TextAnchor::UpperCenter;
    // The box widths derive from the measured word, so the test does not depend on which font is
    // installed. Three words and two spaces fit in 3.5 words; in 2.5 words only two fit and the
    // third wraps.
    float word = Fonts::Measure("battle", 20);
    auto one = LayoutText("battle battle battle", s, {word * 3.5f, 200});
    EXPECT_EQ(one.lineCount, 1);
    auto two = LayoutText("battle battle battle", s, {word * 2.5f, 200});
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_FALSE(two.overflows);
    // Centred: the second (shorter) line starts further right than the first.
    ASSERT_GE(two.runs.size(), 2u);
    EXPECT_GT(two.runs.back().x, two.runs.front().x);
    auto breaks = LayoutText("a\nb\nc", s, {500, 10});
    EXPECT_EQ(breaks.lineCount, 3);
    EXPECT_TRUE(breaks.overflows);
    s.alignment = TextAnchor::LowerRight;
    auto lr = LayoutText("x", s, {300, 100});
    // Runs are placed from the box's top left with y down, so right and bottom alignment put the
    // run's far edges at the box size, 300 and 100.
    EXPECT_NEAR(lr.runs[0].x + lr.runs[0].width, 300, 0.5f);
    EXPECT_NEAR(lr.runs[0].y + lr.height, 100, 0.5f);
}

TEST(Renderer, TextDrawsInItsColour) {
    OffscreenRenderer r;
    r.BeginFrame(Color::Black());
    r.DrawText("MMMM", {640, 360}, 60, Color{1, 0.8f, 0, 1}, TextAnchor::MiddleCenter, FontStyle::Bold);
    r.EndFrame();
    auto tex = r.Capture();
    // Only pixels with strong red and hardly any blue count, which rules out white text and the
    // dim edges blended into black.
    int lit = 0;
    for (int y = 300; y < 420; ++y)
        for (int x = 500; x < 780; ++x)
            if (tex->GetPixel(x, y).r > 0.9f && tex->GetPixel(x, y).b < 0.1f) ++lit;
    EXPECT_GT(lit, 1000);
    EXPECT_TRUE(Near(r.ScreenPixel({100, 100}), Color::Black()));
}

TEST(Renderer, ShowcasePng) {
    OffscreenRenderer r;
    r.BeginFrame(Color{0.11f, 0.13f, 0.18f, 1});
    r.FillRectGradient({0, 0, 1280, 720}, Color{0.09f, 0.1f, 0.16f, 1}, Color{0.2f, 0.26f, 0.38f, 1});
    r.FillRoundedRect({60, 420, 360, 240}, 24, Color{0.95f, 0.93f, 0.88f, 1});
    r.DrawRoundedRect({60, 420, 360, 240}, 24, Color{0.7f, 0.5f, 0.2f, 1}, 4);
    r.DrawText("Ironvale", {240, 600}, 44, Color{0.25f, 0.2f, 0.15f, 1}, TextAnchor::MiddleCenter, FontStyle::Bold);
    r.DrawText("Deutsch · Français · Русский", {240, 520}, 22, Color{0.3f, 0.3f, 0.35f, 1});
    r.FillCircle({600, 540}, 80, Color{0.9f, 0.3f, 0.25f, 1});
    r.DrawCircle({600, 540}, 96, Color{1, 1, 1, 0.8f}, 3);
    // The slice starts at 90 degrees, straight up, and a negative sweep runs clockwise to 90 - 250
    // = -160, leaving 90 to 200 degrees open.
    r.FillPie({820, 540}, 80, 90, -250, Color{0.3f, 0.8f, 0.4f, 1});
    Vector2 star[10];
    // Ten corners 36 degrees apart alternate between radius 85 for the tips and 35 for the
    // notches, starting with a tip straight up.
    for (int i = 0; i < 10; ++i) {
        float a = (90 + 36 * i) * Mathf::Deg2Rad;
        float rad = i % 2 ? 35 : 85;
        star[i] = {1060 + std::cos(a) * rad, 540 + std::sin(a) * rad};
    }
    r.FillPolygon(star, Color{1, 0.85f, 0.2f, 1});
    Vector2 wave[40];
    for (int i = 0; i < 40; ++i) wave[i] = {60 + i * 30.0f, 300 + std::sin(i * 0.5f) * 40};
    r.DrawPolyline(wave, Color{0.4f, 0.8f, 1, 1}, 6);
    float x = 60;
    for (auto& name : BuiltinSpriteNames()) {
        auto s = MakeBuiltinSprite(name);
        r.DrawSprite(*s, {x, 120, 64, 64}, Color{1, 1, 1, 1});
        r.DrawSprite(*s, {x + 16, 60, 32, 32}, Color{1, 1, 1, 1});
        x += 68;
    }
    r.EndFrame();
    ASSERT_TRUE(r.SavePng(TestDir() / "showcase.png"));

    // The file as written, read back: every shape where it was drawn, filled, in its colour.
    using namespace TestKit;
    // Passing the screen-to-device transform lets the checks below use the same y-up coordinates
    // as the drawing calls.
    Picture pic = Picture::FromPng(TestDir() / "showcase.png", r.ScreenToDevice());
    ASSERT_TRUE(pic.Loaded());
    EXPECT_TRUE(NotBlank(pic));
    const Color bottom{0.09f, 0.1f, 0.16f, 1}, top{0.2f, 0.26f, 0.38f, 1}, card{0.95f, 0.93f, 0.88f, 1};
    const Color red{0.9f, 0.3f, 0.25f, 1}, green{0.3f, 0.8f, 0.4f, 1}, gold{1, 0.85f, 0.2f, 1};
    const Backdrop backdrop = Backdrop::Gradient({0, 0, 1280, 720}, bottom, top);
    // The point 88 right of the disc's centre lies between the disc's radius of 80 and the ring at
    // 96. Its backdrop colour is taken at x = 0 because the gradient changes only with height.
    EXPECT_TRUE(ColoursAt(pic, {{"backdrop at the bottom", {640, 2}, bottom},
                                {"backdrop at the top", {640, 718}, top},
                                {"card's lower left", {90, 440}, card},
                                {"card's upper right", {390, 640}, card},
                                {"card's rim", {60.5f, 540}, {0.7f, 0.5f, 0.2f, 1}, 0.15f},
                                {"between the disc and its ring", {600 + 88, 540}, backdrop.At({0, 540}), 0.1f}}));
    EXPECT_TRUE(Filled(pic, Disc({600, 540}, 76, "red disc"), red));
    // The slice runs clockwise from the top over 250 degrees: the upper-left stays open.
    EXPECT_TRUE(Filled(pic, Wedge({820, 540}, 74, 86, -242, 12, "green slice"), green));
    // The open part spans 90 to 200 degrees. Testing 94 to 196 keeps 4 degrees clear of the soft
    // edges at each end, as the filled check above does with 86 to -156.
    EXPECT_TRUE(FreeOf(pic, Wedge({820, 540}, 78, 94, 102, 0, "slice's gap"), green));
    // The star: its core, each of its five points, nothing in its notches, and symmetric.
    EXPECT_TRUE(Filled(pic, Disc({1060, 540}, 26, "star's core"), gold));
    std::vector<Expect> points;
    for (int i = 0; i < 5; ++i) {
        // The tips are 72 degrees apart, and radius 62 lies on each tip's axis, past the notch
        // corners at 35 and short of the end at 85.
        float a = (90 + 72 * i) * Mathf::Deg2Rad;
        points.push_back({"star point " + std::to_string(i), {1060 + std::cos(a) * 62, 540 + std::sin(a) * 62}, gold});
    }
    EXPECT_TRUE(ColoursAt(pic, points));
    for (int i = 0; i < 5; ++i) {
        // Notches lie halfway between tips, so they start at 90 + 36 = 126 degrees. A disc of
        // radius 8 at 62 stays outside the notch corner at 35.
        float a = (126 + 72 * i) * Mathf::Deg2Rad;
        Vector2 notch{1060 + std::cos(a) * 62, 540 + std::sin(a) * 62};
        EXPECT_TRUE(FreeOf(pic, Disc(notch, 8, "star notch " + std::to_string(i)), gold));
    }
    // The region must be centred on the star's x of 1060, as the comparison is left to right.
    EXPECT_TRUE(Mirrored(pic, {1060 - 90, 450, 180, 180}));
    // Text on the card, the wave across the middle, and every built-in sprite in both sizes.
    EXPECT_TRUE(InkCovers(pic, "title", {150, 580, 180, 40}, card, 0.15f, 0.7f));
    EXPECT_TRUE(InkCovers(pic, "language line", {80, 508, 320, 24}, card, 0.08f, 0.6f));
    EXPECT_TRUE(InkCovers(pic, "wave", {60, 250, 1170, 100}, backdrop, 0.03f, 0.2f));
    float sx = 60;
    for (auto& name : BuiltinSpriteNames()) {
        // The loop must step by 68 just as the drawing did. The box at 1216 ends exactly at 1280
        // and is still checked; the next one stops the loop.
        if (sx + 64 > 1280) break;  // the rest run off the screen
        EXPECT_TRUE(InkCovers(pic, name, {sx, 120, 64, 64}, backdrop, 0.1f)) << name;
        EXPECT_TRUE(InkCovers(pic, name + " small", {sx + 16, 60, 32, 32}, backdrop, 0.1f)) << name;
        sx += 68;
    }
}

// The checks above must fail on the faults they guard against, with messages that say where.
TEST(Renderer, PictureChecksFailOnWrongPictures) {
    using namespace TestKit;
    OffscreenRenderer r(200, 100);
    r.SetViewport({0, 0, 200, 100});
    r.BeginFrame(Color::Black());
    r.PushAbsoluteTransform(Affine2{1, 0, 0, -1, 0, 100});  // device pixels, y up
    r.FillRect({20, 20, 60, 60}, Color{1, 0, 0, 1});        // left only
    r.FillPie({150, 50}, 40, 0, 90, Color{0, 1, 0, 1});       // upper-right quarter
    r.EndFrame();
    Picture pic(r.Capture(), Affine2{1, 0, 0, -1, 0, 100}, "frame");
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};

    EXPECT_TRUE(Filled(pic, Box({25, 25, 50, 50}), red));
    // The box runs to x = 125 while the square ends at 80, so part of it is black.
    EXPECT_FALSE(Filled(pic, Box({25, 25, 100, 50}), red));
    EXPECT_TRUE(Filled(pic, Wedge({150, 50}, 36, 5, 80, 6), green));
    EXPECT_FALSE(Filled(pic, Wedge({150, 50}, 36, 5, -80, 6), green));  // the other way round
    // Starting at 95 and sweeping 260 ends at 355 degrees, which covers the empty three quarters
    // with 5 degrees to spare at each side.
    EXPECT_TRUE(FreeOf(pic, Wedge({150, 50}, 36, 95, 260, 6), green));
    EXPECT_FALSE(FreeOf(pic, Disc({150, 50}, 36), green));
    // The square covers 60 x 60 of 100 x 100 pixels, hence 0.36.
    EXPECT_NEAR(InkCoverage(pic, {0, 0, 100, 100}, Color::Black()), 0.36f, 0.02f);  // soft edges add a little
    // The quarter disc has an area of about 1257 in 10000 pixels, roughly 0.13, far below the
    // required half.
    EXPECT_FALSE(InkCovers(pic, "right half", {100, 0, 100, 100}, Color::Black(), 0.5f));
    EXPECT_FALSE(Mirrored(pic, {0, 0, 200, 100}));
    EXPECT_TRUE(Mirrored(pic, {20, 0, 60, 100}));
    EXPECT_FALSE(Mirrored(pic, {0, 85, 200, 15})) << "a flat strip proves nothing";
    EXPECT_TRUE(NotBlank(pic));

    auto wrong = ColoursAt(pic, {{"square", {50, 50}, red}, {"quarter", {160, 60}, red}});
    EXPECT_FALSE(wrong);
    // The pixel at (160, 60) is green where red is asked for. The message must name that point
    // alone and leave out the square, which matches.
    EXPECT_NE(std::string(wrong.message()).find("quarter at (160, 60)"), std::string::npos) << wrong.message();
    EXPECT_EQ(std::string(wrong.message()).find("square"), std::string::npos) << wrong.message();

    r.BeginFrame(Color{0.2f, 0.3f, 0.4f, 1});
    r.EndFrame();
    EXPECT_FALSE(NotBlank(Picture::OfDevice(r)));
    // This name is never written here, so loading it must lead to a failed check.
    EXPECT_FALSE(NotBlank(Picture::FromPng(TestDir() / "missing.png")));
}

}  // namespace
