/*
 * Checks what the UI looks like by drawing frames into an off-screen renderer and reading pixels
 * back, or by writing a PNG and measuring it. Positions are given in canvas units with the origin
 * at the centre and y upwards, and Screen turns them into screen points first. The fill tests
 * change one image between samples, with a fresh frame behind each sample. The two file tests go
 * through the window code, so there the PNG has to be written before anything can be measured in
 * it.
 */
#include "UiTestSupport.h"

#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/window/App.h"

namespace {

using namespace UiTest;

// Alpha is not compared. Each channel may be off by just under 0.05, which leaves room for
// rounding in the frame: 0.96 passes for a wanted 1, 0.94 does not.
bool IsColour(Color c, Color want) {
    return std::fabs(c.r - want.r) < 0.05f && std::fabs(c.g - want.g) < 0.05f && std::fabs(c.b - want.b) < 0.05f;
}

class FillAmount : public UiFixture {
protected:
    /// A 200 x 200 red filled image at the canvas centre over a black camera background.
    Image* MakeFilled(Image::FillMethod method, int origin, float amount) {
        // The image covers -100 to 100 on both axes, so one unit of fill share is 200 canvas units
        // and the sample points in the tests can be worked out from that.
        Canvas* canvas = MakeCanvas("Canvas");
        Image* img = Panel(canvas->transform(), "Fill", {0, 0}, {200, 200}, Color{1, 0, 0, 1});
        img->SetType(Image::Type::Filled);
        img->SetFillMethod(method);
        img->SetFillOrigin(origin);
        img->SetFillAmount(amount);
        return img;
    }
    // Draws a whole new frame for each sample, so a setter called between two expectations shows
    // in the next one without any further step. The price is one rendered frame per expectation.
    Color At(Vector2 canvasPoint) {
        Render::OffscreenRenderer r;
        Render::DrawList::RenderFrame(r);
        return r.ScreenPixel(Screen(canvasPoint));
    }
    const Color red{1, 0, 0, 1};
};

// Samples sit 5 units on either side of the expected edge. With origin 0 and 0.3 the filled width
// is 0.3 x 200 = 60, so the edge is at -40: -45 is red and -35 is not.
TEST_F(FillAmount, HorizontalFromLeftAndRight) {
    Image* img = MakeFilled(Image::FillMethod::Horizontal, 0, 0.3f);
    // Left 30%: x from -100 to -40.
    EXPECT_TRUE(IsColour(At({-90, 0}), red));
    EXPECT_TRUE(IsColour(At({-45, 50}), red));
    EXPECT_FALSE(IsColour(At({-35, 0}), red));
    EXPECT_FALSE(IsColour(At({90, 0}), red));
    // Origin 1 fills from the right: the same 60 units now run from 40 to 100, so 45 is red and 35
    // is not.
    img->SetFillOrigin(1);
    EXPECT_TRUE(IsColour(At({90, 0}), red));
    EXPECT_TRUE(IsColour(At({45, -50}), red));
    EXPECT_FALSE(IsColour(At({35, 0}), red));
    // An amount of zero has to leave even the end where filling starts empty, hence the sample at
    // 90, which was red just before.
    img->SetFillAmount(0);
    EXPECT_FALSE(IsColour(At({90, 0}), red));
    // A vector sprite fills the same share (its drawing is cut, not squeezed).
    img->SetSprite("UI/Square");
    // The origin is still 1 from the steps above, so it goes back to the left before the first
    // pair of samples is repeated with the sprite.
    img->SetFillOrigin(0);
    img->SetFillAmount(0.3f);
    EXPECT_TRUE(IsColour(At({-45, 0}), red));
    EXPECT_FALSE(IsColour(At({-35, 0}), red));
}

// Half of 200 from the bottom puts the edge at y = 0, so -10 is filled and 10 is not. The sample
// at x = 60 shows that the fill runs across the width.
TEST_F(FillAmount, VerticalFromBottom) {
    MakeFilled(Image::FillMethod::Vertical, 0, 0.5f);
    EXPECT_TRUE(IsColour(At({0, -90}), red));
    EXPECT_TRUE(IsColour(At({60, -10}), red));
    EXPECT_FALSE(IsColour(At({0, 10}), red));
}

// Origin 2 starts the sweep at the top. Nothing sets the direction at first, so the opening checks
// also pin down that clockwise is the default.
TEST_F(FillAmount, RadialClockwiseFromTop) {
    // A quarter from the top, clockwise: the upper-right quadrant.
    Image* img = MakeFilled(Image::FillMethod::Radial360, 2, 0.25f);
    EXPECT_TRUE(IsColour(At({50, 50}), red));
    // A point near the corner is about 127 units from the centre, beyond the half width of 100. It
    // is red because the wedge is cut out of the full square and not out of a circle.
    EXPECT_TRUE(IsColour(At({90, 90}), red));
    EXPECT_FALSE(IsColour(At({-50, 50}), red));
    EXPECT_FALSE(IsColour(At({50, -50}), red));
    EXPECT_FALSE(IsColour(At({-50, -50}), red));
    // Three quarters: everything but the upper-left quadrant.
    img->SetFillAmount(0.75f);
    EXPECT_TRUE(IsColour(At({50, -50}), red));
    EXPECT_TRUE(IsColour(At({-50, -50}), red));
    EXPECT_FALSE(IsColour(At({-50, 50}), red));
    // Counter-clockwise a quarter from the top is the upper-left quadrant.
    img->SetFillClockwise(false);
    img->SetFillAmount(0.25f);
    EXPECT_TRUE(IsColour(At({-50, 50}), red));
    EXPECT_FALSE(IsColour(At({50, 50}), red));
    // With the built-in circle sprite, outside the circle stays empty.
    img->SetSprite("UI/Circle");
    // A full amount rules the sweep out as a cause of empty pixels. (95, 95) is about 134 units
    // from the centre, outside a circle of radius 100, so just the sprite's shape can leave it
    // empty.
    img->SetFillAmount(1);
    EXPECT_TRUE(IsColour(At({0, 0}), red));
    EXPECT_FALSE(IsColour(At({95, 95}), red));
}

// One group sits on the canvas and one on the image, so the image is under both. The expected
// value is measured against the real background: with a background red of 0.2 it would be 0.2 +
// 0.8 x 0.25 = 0.4.
TEST_F(UiFixture, GroupAlphaAndHiddenCanvasesInThePicture) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = Panel(canvas->transform(), "White", {0, 0}, {200, 200});
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    auto* inner = img->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    Render::OffscreenRenderer r;
    Render::DrawList::RenderFrame(r);
    // Pixel (10, 10) is far outside the 200 x 200 image in the middle, so it gives the plain
    // background to compare with.
    Color bg = r.ScreenPixel({10, 10});
    Color c = r.ScreenPixel(Screen({0, 0}));
    // Nested alphas multiply: a quarter of white over the background.
    EXPECT_NEAR(c.r, bg.r + (1 - bg.r) * 0.25f, 0.03f);
    // The same renderer draws again after the canvas is disabled. The centre must return to the
    // background, which also shows that nothing of the earlier frame stays behind.
    canvas->SetEnabled(false);
    Render::DrawList::RenderFrame(r);
    EXPECT_NEAR(r.ScreenPixel(Screen({0, 0})).r, bg.r, 0.02f);
}

/// A small screen of every widget, written as a PNG to look at.
TEST_F(UiFixture, SmallCanvasPicture) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* backdrop = Panel(canvas->transform(), "Backdrop", {0, 0}, {0, 0}, Color{0.08f, 0.1f, 0.16f, 1});
    // The size of zero passed above has no lasting effect: stretching ties the backdrop to the
    // edges of the canvas.
    backdrop->rectTransform()->Stretch();
    backdrop->SetSprite("UI/GradientV");
    backdrop->SetColor(Color{0.22f, 0.3f, 0.46f, 1});

    // Made before the panel, so as an earlier sibling it is drawn beneath it. It is 20 units
    // larger on each side and 12 lower, which lets a soft rim show, widest at the bottom.
    Image* shadow = Panel(canvas->transform(), "Shadow", {0, -12}, {560, 440}, Color{0, 0, 0, 0.6f});
    shadow->SetSprite("UI/Shadow");
    shadow->SetType(Image::Type::Sliced);
    Image* panel = Panel(canvas->transform(), "Panel", {0, 0}, {520, 400}, Color{0.97f, 0.94f, 0.87f, 1});
    panel->SetSprite("UI/RoundedRect");
    panel->SetType(Image::Type::Sliced);

    auto* title = Child(panel->transform(), "Title", {0, 150}, {460, 60})->gameObject()->AddComponent<Text>();
    title->SetText("Settings");
    title->SetFontSize(40);
    title->SetFontStyle(Render::FontStyle::Bold);
    title->SetAlignment(Render::TextAnchor::MiddleCenter);
    title->SetColor(Color{0.3f, 0.2f, 0.12f, 1});

    auto* coins = Child(panel->transform(), "Coins", {0, 90}, {460, 40})->gameObject()->AddComponent<Text>();
    // The sprite name is written once with quotes and once without, so both spellings of the tag
    // are used.
    coins->SetText("You have <sprite name=\"coin\"> 5000 and <sprite name=gem> 25");
    coins->SetFontSize(26);
    coins->SetAlignment(Render::TextAnchor::MiddleCenter);
    coins->SetColor(Color{0.25f, 0.25f, 0.3f, 1});

    const char* labels[2] = {"Music", "Sound"};
    for (int i = 0; i < 2; ++i) {
        // The rows are 60 apart: Music at y = 30 and Sound at y = -30. The pixel checks at the end
        // rely on these two heights.
        float y = 30 - 60.0f * i;
        auto* label = Child(panel->transform(), labels[i], {-90, y}, {200, 40})->gameObject()->AddComponent<Text>();
        label->SetText(labels[i]);
        label->SetFontSize(28);
        label->SetAlignment(Render::TextAnchor::MiddleLeft);
        label->SetColor(Color{0.3f, 0.25f, 0.2f, 1});
        Image* box = Panel(panel->transform(), std::string(labels[i]) + "Toggle", {150, y}, {44, 44},
                           Color{0.35f, 0.6f, 0.3f, 1});
        box->SetSprite("UI/RoundedRectSmall");
        box->SetType(Image::Type::Sliced);
        // The mark is 34 wide in a box of 44, which leaves a rim of 5 units where the box colour
        // stays visible even when the toggle is on.
        Image* check = Panel(box->transform(), "Check", {0, 0}, {34, 34});
        check->SetSprite("UI/Check");
        auto* t = box->gameObject()->AddComponent<Toggle>();
        t->SetGraphic(check);
        // Just the first toggle, Music, starts on, so the picture holds one of each state for the
        // checks below.
        t->SetIsOn(i == 0);
    }

    auto* bar = Panel(panel->transform(), "Bar", {0, -90}, {440, 28}, Color{0.2f, 0.18f, 0.16f, 0.25f});
    bar->SetSprite("UI/Pill");
    auto* fill = Panel(bar->transform(), "Fill", {0, 0}, {440, 28}, Color{0.95f, 0.65f, 0.15f, 1});
    fill->SetSprite("UI/Pill");
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    // 0.62 of 440 is 272.8, so the fill runs from x = -220 to about 53. That is why -150 is
    // sampled as filled and 150 as empty track.
    fill->SetFillAmount(0.62f);

    Image* button = Panel(panel->transform(), "Close", {0, -150}, {220, 64}, Color{0.86f, 0.3f, 0.22f, 1});
    button->SetSprite("UI/RoundedRect");
    button->SetType(Image::Type::Sliced);
    button->gameObject()->AddComponent<Button>();
    auto* caption = Child(button->transform(), "Caption", {0, 0}, {220, 64})->gameObject()->AddComponent<Text>();
    caption->SetText("Close");
    caption->SetFontSize(30);
    caption->SetFontStyle(Render::FontStyle::Bold);
    caption->SetAlignment(Render::TextAnchor::MiddleCenter);
    caption->gameObject()->AddComponent<Shadow>();

    Image* timer = Panel(canvas->transform(), "Timer", {420, 220}, {90, 90}, Color{0.3f, 0.75f, 1, 1});
    timer->SetSprite("UI/Circle");
    timer->SetType(Image::Type::Filled);
    timer->SetFillOrigin(2);
    // The fill method is not set here, so the timer relies on the image's default being the radial
    // one. 0.7 of a turn is 252 degrees, clockwise from the top.
    timer->SetFillAmount(0.7f);

    auto file = OutputDir() / "small_canvas.png";
    // An assertion and not an expectation, because the steps below open this file and mean nothing
    // without it.
    ASSERT_TRUE(Host::Window::Screenshot(file));
    EXPECT_TRUE(std::filesystem::file_size(file) > 1000);
    // The panel's centre is the panel colour; the backdrop's corner is not.
    Render::OffscreenRenderer r;
    Render::DrawList::RenderFrame(r);
    // The sample lies in the panel but 10 units left of the Sound label, whose rect begins at
    // -190, so no text can cover it.
    EXPECT_TRUE(IsColour(r.ScreenPixel(Screen({-200, -30})), Color{0.97f, 0.94f, 0.87f, 1}));
    EXPECT_FALSE(IsColour(r.ScreenPixel({5, 5}), Color{0.97f, 0.94f, 0.87f, 1}));

    // The screenshot as written shows every widget in place (points below in canvas units).
    using namespace TestKit;
    // The renderer supplies the mapping from screen points to pixels of the PNG, so the checks can
    // go on using Screen for their positions.
    Picture pic = Picture::FromPng(file, r.ScreenToDevice());
    ASSERT_TRUE(pic.Loaded());
    EXPECT_TRUE(NotBlank(pic));
    const Color paper{0.97f, 0.94f, 0.87f, 1}, box{0.35f, 0.6f, 0.3f, 1}, red{0.86f, 0.3f, 0.22f, 1};
    // The bar's colour has an alpha of 0.25, so what shows is a blend with the panel below it. For
    // red that is 0.97 + (0.2 - 0.97) x 0.25, about 0.78.
    const Color track = Color::Lerp(paper, Color{0.2f, 0.18f, 0.16f, 1}, 0.25f);
    EXPECT_TRUE(ColoursAt(pic, {{"panel", Screen({-200, -30}), paper},
                                {"panel's upper right", Screen({240, 180}), paper},
                                {"bar's filled part", Screen({-150, -90}), {0.95f, 0.65f, 0.15f, 1}},
                                {"bar's empty track", Screen({150, -90}), track},
                                {"close button", Screen({-90, -150}), red},
                                {"sound toggle (off)", Screen({150, -30}), box},
                                {"music toggle's rim", Screen({150 - 19, 30}), box}}));
    // The toggle that is on shows its check mark, the one that is off none.
    EXPECT_TRUE(InkCovers(pic, "music toggle", {Screen({150 - 17, 30 - 17}).x, Screen({0, 30 - 17}).y, 34, 34}, box,
                          0.15f, 0.8f));
    // The same 34 x 34 area as for the music toggle, one row lower. Up to one percent of other
    // colour is let through, which a drawn mark would exceed.
    EXPECT_TRUE(InkCovers(pic, "sound toggle", {Screen({150 - 17, -30 - 17}).x, Screen({0, -30 - 17}).y, 34, 34}, box,
                          0, 0.01f));
    // Text: the title and the button's caption.
    EXPECT_TRUE(InkCovers(pic, "title", {Screen({-95, 132}).x, Screen({0, 132}).y, 190, 34}, paper, 0.2f, 0.7f));
    // The ground colour is the button's red here, not the panel's. Upper and lower bounds together
    // catch both absent text and a solid block in its place.
    EXPECT_TRUE(InkCovers(pic, "caption", {Screen({-45, -165}).x, Screen({0, -165}).y, 90, 30}, red, 0.2f, 0.8f));
    // The timer fills seven tenths clockwise from the top; its upper left stays open.
    const Color blue{0.3f, 0.75f, 1, 1};
    // The sweep ends at 90 - 252 = -162 degrees. Starting at 86 and turning by -244 ends at -158,
    // which keeps the measured wedge 4 degrees inside both edges, away from blended pixels. The
    // gap below is measured with the same margin, from 94 to 194.
    EXPECT_TRUE(Filled(pic, Wedge(Screen({420, 220}), 40, 86, -244, 8, "timer"), blue));
    EXPECT_TRUE(FreeOf(pic, Wedge(Screen({420, 220}), 44, 94, 100, 0, "timer's gap"), blue));
    // The panel's lower edge and its shadow are symmetric about the canvas centre.
    EXPECT_TRUE(Mirrored(pic, {Screen({-280, 0}).x, Screen({0, -225}).y, 560, 40}));
}

// The box is green until the hook runs for the third time. A capture taken a frame early would
// therefore still be green, and the colour alone tells which frame was written.
TEST_F(UiFixture, CaptureAfterFramesWritesTheLastFrame) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = Panel(canvas->transform(), "Box", {0, 0}, {100, 100}, Color{0, 1, 0, 1});
    int frames = 0;
    driver_.runtime().AddHook(Runtime::Phase::Tasks, [&] {
        if (++frames == 3) img->SetColor(Color{0, 0, 1, 1});  // frame 3 turns it blue
    });
    auto file = OutputDir() / "capture.png";
    ASSERT_TRUE(Host::Window::CaptureAfterFrames(driver_, 3, file));
    auto tex = Render::Texture::Load(file);
    ASSERT_TRUE(tex);
    // The middle of a 1280 x 720 picture, which is also the middle of the box.
    Color c = tex->GetPixel(640, 360);
    EXPECT_GT(c.b, 0.9f);
    EXPECT_LT(c.g, 0.1f);
    // The whole box is blue and nothing else is drawn.
    TestKit::Picture pic(tex, {1, 0, 0, -1, 0, 720}, "capture.png");
    // The box covers 590 to 690 across and 310 to 410 up. The measured area is 2 pixels smaller on
    // each side, so its edges do not matter.
    EXPECT_TRUE(TestKit::Filled(pic, TestKit::Box({592, 312, 96, 96}, "box"), Color{0, 0, 1, 1}));
    // 100 x 100 of 1280 x 720 pixels is a share of about 0.01085. The narrow range around it fails
    // if the box has another size or something else is drawn.
    EXPECT_TRUE(TestKit::InkCovers(pic, "frame", {0, 0, 1280, 720}, pic.At({5, 5}), 0.0104f, 0.0114f));
}

}  // namespace
