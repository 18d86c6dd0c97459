/*
 * Checks how anchors, pivot, size and anchored position turn into a rect on the canvas, and how
 * they change when the parent, the transform or the screen does. The test canvas is 1280 x 720
 * with its origin in the middle, so its edges lie at 640 and 360. Rects made or resized are laid
 * out with UpdateLayout before they are read.
 */
#include "UiTestSupport.h"

namespace {

using namespace UiTest;

// One row of the table: the inputs of a rect and where it must end up.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedWorld;  // in canvas space of a 1280 x 720 canvas centred on the origin
};

class RectLayout : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

// The size is the anchors' span of the parent plus sizeDelta, and the pivot is placed at the
// anchors plus anchoredPosition. For topLeftCorner the anchor is (-640, 360), so the pivot lands
// on (-630, 350); being the upper left corner, it gives a lower edge of 350 - 40 = 310.
TEST_P(RectLayout, WorldRectFollowsAnchorsPivotAndSize) {
    const RectCase& c = GetParam();
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = CreateUIObject("Box", canvas->transform());
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    canvas->UpdateLayout();
    Rect w = rt->WorldRect();
    EXPECT_NEAR(w.x, c.expectedWorld.x, 0.01f);
    EXPECT_NEAR(w.y, c.expectedWorld.y, 0.01f);
    EXPECT_NEAR(w.width, c.expectedWorld.width, 0.01f);
    EXPECT_NEAR(w.height, c.expectedWorld.height, 0.01f);
}

// For stretched cases sizeDelta is added to the parent's size: stretchInset is 1280 - 40 = 1240
// wide. The lambda at the end makes the name part of the test name, so names must be unique and
// hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {-100, -50, 200, 100}},
        RectCase{"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {200, 100}, {-70, -70, 200, 100}},
        RectCase{"pivotLowerLeft", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {0, 0, 200, 100}},
        RectCase{"topLeftCorner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 40}, {-630, 310, 50, 40}},
        RectCase{"bottomRight", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {60, 30}, {575, -355, 60, 30}},
        RectCase{"stretchAll", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-640, -360, 1280, 720}},
        RectCase{"stretchInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {-620, -350, 1240, 700}},
        RectCase{"stretchWidthTopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {-640, 280, 1280, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, NestedRectsStretchInsideTheirParent) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = Child(canvas->transform(), "Panel", {100, 50}, {400, 300});
    RectTransform* inner = CreateUIObject("Inner", panel);
    // The insets are left, bottom, right, top. They show up again in the offsets, where the right
    // and top ones are negative.
    inner->Stretch(10, 20, 30, 40);
    RectTransform* dot = CreateUIObject("Dot", inner);
    // Both anchors in the upper right corner put the dot's centre on that corner of the inner
    // rect: -90 + 360 = 270 and -80 + 240 = 160.
    dot->SetAnchors({1, 1}, {1, 1});
    dot->SetSizeDelta({10, 10});
    canvas->UpdateLayout();
    // Panel spans x -100..300, y -100..200; the inner rect is inset by 10, 20, 30, 40.
    Rect w = inner->WorldRect();
    EXPECT_NEAR(w.x, -90, 0.01f);
    EXPECT_NEAR(w.y, -80, 0.01f);
    EXPECT_NEAR(w.width, 360, 0.01f);
    EXPECT_NEAR(w.height, 240, 0.01f);
    EXPECT_NEAR(dot->WorldRect().Center().x, 270, 0.01f);
    EXPECT_NEAR(dot->WorldRect().Center().y, 160, 0.01f);
    EXPECT_NEAR(inner->offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(inner->offsetMax().y, -40, 1e-4f);
    // Scaling the panel scales its content about the panel's pivot.
    panel->SetLocalScale({0.5f, 0.5f, 1});
    // No layout call is needed for a scale. The dot was 270 - 100 = 170 from the panel's pivot,
    // and half of that is 85.
    EXPECT_NEAR(inner->WorldRect().width, 180, 0.01f);
    EXPECT_NEAR(dot->WorldRect().Center().x, 100 + 85, 0.01f);
}

TEST_F(UiFixture, ParentResizeKeepsAnchoredValues) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = Child(canvas->transform(), "Panel", {0, 0}, {400, 200});
    RectTransform* corner = CreateUIObject("Corner", panel);
    corner->SetAnchors({1, 0}, {1, 0});
    corner->SetSizeDelta({20, 20});
    corner->SetAnchoredPosition({-10, 10});
    canvas->UpdateLayout();
    // The panel's right edge is at 200 and the corner's pivot sits 10 inside it. At a width of 600
    // the edge moves to 300 and the corner follows to 290, while its own values stay as they were.
    EXPECT_NEAR(corner->transform()->position().x, 190, 0.01f);
    panel->SetSizeDelta({600, 200});
    canvas->UpdateLayout();
    EXPECT_NEAR(corner->transform()->position().x, 290, 0.01f);
    EXPECT_EQ(corner->anchoredPosition(), (Vector2{-10, 10}));
}

TEST_F(UiFixture, MovingTheTransformMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* a = Child(canvas->transform(), "A", {-200, 0}, {100, 100});
    RectTransform* b = Child(canvas->transform(), "B", {200, 100}, {300, 300});
    canvas->UpdateLayout();
    // Setting the position writes through to the anchored position at once, before any layout.
    a->SetLocalPosition({-150, 20, 0});  // as a tween would
    EXPECT_NEAR(a->anchoredPosition().x, -150, 1e-4f);
    EXPECT_NEAR(a->anchoredPosition().y, 20, 1e-4f);
    // Re-parenting with the world position kept: same place on screen, new anchored position.
    a->SetParent(b, true);
    canvas->UpdateLayout();
    EXPECT_NEAR(a->WorldRect().Center().x, -150, 0.01f);
    // B is centred on x = 200, so staying at -150 in the world means -150 - 200 = -350 under the
    // new parent.
    EXPECT_NEAR(a->anchoredPosition().x, -350, 0.01f);
    // Without keeping it, the anchored values apply under the new parent.
    RectTransform* c = Child(canvas->transform(), "C", {5, 6}, {10, 10});
    c->SetParent(b, false);
    canvas->UpdateLayout();
    // The values (5, 6) are kept and now count from B's centre at (200, 100).
    EXPECT_NEAR(c->WorldRect().Center().x, 205, 0.01f);
    EXPECT_NEAR(c->WorldRect().Center().y, 106, 0.01f);
}

// A match of 1 compares heights, 720 / 600 = 1.2, and a match of 0 widths, 1280 / 800 = 1.6. The
// canvas size is the screen divided by that factor, so the matched side equals the reference.
TEST_F(UiFixture, CanvasScalerMatchesHeightOrWidth) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    scaler->SetReferenceResolution({800, 600});
    scaler->SetMatchWidthOrHeight(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.2f);
    EXPECT_NEAR(canvas->size().y, 600, 1e-3f);
    scaler->SetMatchWidthOrHeight(0);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.6f);
    EXPECT_NEAR(canvas->size().x, 800, 1e-3f);
}

TEST_F(UiFixture, SafeAreaGoesThroughTheSameAnchors) {
    // The desktop has no insets: the safe area is the whole screen.
    auto full = SafeAreaAnchors(Render::Screen::safeArea(), {Render::Screen::width(), Render::Screen::height()});
    EXPECT_EQ(full.first, (Vector2{0, 0}));
    EXPECT_EQ(full.second, (Vector2{1, 1}));

    Render::Screen::SetSize(2400, 1080);
    Render::Screen::SetSafeAreaInsets(80, 0, 0, 40);
    Rect safe = Render::Screen::safeArea();
    // The insets of 80 at the left and 40 at the bottom move the corner and shrink the area: 2400
    // - 80 = 2320 and 1080 - 40 = 1040.
    EXPECT_EQ(safe, (Rect{80, 40, 2320, 1040}));
    // Dividing the area's corners by the screen size gives the anchors, so the sides without
    // insets come out as exactly 1.
    auto [lo, hi] = SafeAreaAnchors(safe, {2400, 1080});
    EXPECT_NEAR(lo.x, 80.0f / 2400, 1e-6f);
    EXPECT_NEAR(lo.y, 40.0f / 1080, 1e-6f);
    EXPECT_EQ(hi, (Vector2{1, 1}));

    // Applied to a stretched panel it keeps the panel clear of the insets.
    Canvas* canvas = MakeCanvas("Canvas");
    // With the scaler off, one canvas unit is one pixel. The canvas then runs from -1200 and -540,
    // and the insets can be checked in pixels.
    canvas->GetComponent<CanvasScaler>()->SetEnabled(false);
    RectTransform* panel = CreateUIObject("Safe", canvas->transform());
    panel->SetAnchors(lo, hi);
    // A size delta of zero makes the rect match its anchors exactly; otherwise the panel would
    // reach past or fall short of the safe area.
    panel->SetSizeDelta({0, 0});
    canvas->UpdateLayout();
    Rect w = panel->WorldRect();
    EXPECT_NEAR(w.x, -1200 + 80, 0.01f);
    EXPECT_NEAR(w.y, -540 + 40, 0.01f);
    EXPECT_NEAR(w.x + w.width, 1200, 0.01f);
}

}  // namespace
