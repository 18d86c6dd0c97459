/*
 * Checks the rects that layout groups, fitters and scroll views give to their children. Groups and
 * fitters do their work in Canvas::UpdateLayout, so each test sets its fields, calls it and then
 * reads sizes and world rects; a later change of a field needs another call. The scroll tests
 * instead send pointer events and read how far the content has moved.
 */
#include "UiTestSupport.h"

#include "host/ui/LayoutGroup.h"
#include "host/ui/ScrollRect.h"

namespace {

using namespace UiTest;

TEST_F(UiFixture, VerticalGroupStacksChildrenTopDown) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* list = Child(canvas->transform(), "List", {0, 0}, {300, 400});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. The 300 wide list therefore leaves 300 - 10 - 10 =
    // 280 for its children, starting at x = -150 + 10 = -140.
    group->padding = {10, 10, 20, 20};
    group->spacing = 5;
    group->childControlWidth = true;
    group->childForceExpandHeight = false;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i) items.push_back(Child(list, "Item" + std::to_string(i), {0, 0}, {50, 40}));
    // Height is not controlled by the group, so this wish does not resize the item. It does count
    // in the group's own preferred size.
    items[1]->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 60;
    items[1]->gameObject()->GetComponent<LayoutElement>()->preferredWidth = 100;
    canvas->UpdateLayout();
    // The list spans y 200 (top) to -200; padding top 20: first item from 180 down to 140.
    Rect a = items[0]->WorldRect(), b = items[1]->WorldRect(), c = items[2]->WorldRect();
    EXPECT_NEAR(a.y + a.height, 180, 0.01f);
    EXPECT_NEAR(a.height, 40, 0.01f);
    EXPECT_NEAR(b.y + b.height, 180 - 40 - 5, 0.01f);
    EXPECT_NEAR(b.height, 40, 0.01f);  // height not controlled: it keeps its own
    EXPECT_NEAR(c.y + c.height, 180 - 40 - 5 - 40 - 5, 0.01f);
    // Width controlled and force-expanded: the inner width.
    EXPECT_NEAR(a.width, 280, 0.01f);
    EXPECT_NEAR(a.x, -140, 0.01f);
    // The sum is 190: padding, two gaps, and 60 for the middle item from its layout element
    // although it is drawn 40 high.
    EXPECT_NEAR(group->PreferredSize().y, 20 + 40 + 5 + 60 + 5 + 40 + 20, 0.01f);
    // Ignored and inactive children take no room.
    items[0]->gameObject()->SetActive(false);
    items[1]->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
    canvas->UpdateLayout();
    // The last item is the only one left in the layout, so its top edge moves up to where the
    // first one was.
    EXPECT_NEAR(items[2]->WorldRect().y + 40, 180, 0.01f);
}

TEST_F(UiFixture, HorizontalGroupSharesRoomAndAligns) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* row = Child(canvas->transform(), "Row", {0, 0}, {400, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    group->spacing = 10;
    auto* a = Child(row, "A", {0, 0}, {50, 50});
    auto* b = Child(row, "B", {0, 0}, {50, 50});
    for (auto* rt : {a, b}) {
        auto* le = rt->gameObject()->AddComponent<LayoutElement>();
        le->preferredWidth = le->preferredHeight = 50;
    }
    // A has no flexible width of its own, but forced expansion, which is on without being set
    // here, counts it as 1. That makes the split 1 to 3.
    b->gameObject()->GetComponent<LayoutElement>()->flexibleWidth = 3;
    canvas->UpdateLayout();
    // 400 - 10 spacing - 100 preferred = 290 extra: A gets 1/4, B 3/4.
    EXPECT_NEAR(a->size().x, 50 + 72.5f, 0.01f);
    EXPECT_NEAR(b->size().x, 50 + 217.5f, 0.01f);
    // 122.5 + 10 + 267.5 = 400, so B ends exactly at the right edge of the row.
    EXPECT_NEAR(b->WorldRect().x + b->size().x, 200, 0.01f);
    // Without expansion the pair is centred by the alignment.
    group->childForceExpandWidth = false;
    b->gameObject()->GetComponent<LayoutElement>()->flexibleWidth = 0;
    group->childAlignment = Render::TextAnchor::MiddleCenter;
    canvas->UpdateLayout();
    // Without extra room the pair is 50 + 10 + 50 = 110 wide, and centring puts its left edge at
    // -55.
    EXPECT_NEAR(a->WorldRect().x, -55, 0.01f);
    EXPECT_NEAR(a->WorldRect().Center().y, 0, 0.01f);
}

TEST_F(UiFixture, GridAndContentSizeFitter) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* grid = Child(canvas->transform(), "Grid", {0, 0}, {330, 10});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    auto* fit = grid->gameObject()->AddComponent<ContentSizeFitter>();
    // The fitter replaces the height of 10 given above with what the grid needs. The width stays
    // 330, and the number of columns follows from it: three take 320, four would take 430.
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Child(grid, "C" + std::to_string(i), {0, 0}, {1, 1}));
    canvas->UpdateLayout();
    // Three columns fit in 330; seven cells make three rows: 3 x 50 + 2 x 10.
    EXPECT_NEAR(grid->size().y, 170, 0.01f);
    Rect top = grid->WorldRect();
    EXPECT_NEAR(cells[0]->WorldRect().x, top.x, 0.01f);
    // Index 4 is the second row's second cell, so it lies one step of 100 + 10 to the right and
    // one of 50 + 10 down.
    EXPECT_NEAR(cells[4]->WorldRect().x, top.x + 110, 0.01f);
    EXPECT_NEAR(cells[4]->WorldRect().y + 50, top.y + top.height - 60, 0.01f);
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    canvas->UpdateLayout();
    // Seven cells in two columns need four rows, the last one half empty: 230 in height.
    EXPECT_NEAR(grid->size().y, 4 * 50 + 3 * 10, 0.01f);
}

// With a ratio of 1 in a 1280 x 720 parent, fitting inside takes the shorter side, 720, and
// enveloping takes the longer one, 1280.
TEST_F(UiFixture, AspectRatioFitterFitsTheParent) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* bg = CreateUIObject("Bg", canvas->transform());
    auto* f = bg->gameObject()->AddComponent<AspectRatioFitter>();
    f->aspectRatio = 1;
    f->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    canvas->UpdateLayout();
    EXPECT_NEAR(bg->size().x, 720, 0.01f);
    f->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    canvas->UpdateLayout();
    EXPECT_NEAR(bg->size().y, 1280, 0.01f);
}

// A view 200 high over content 1000 high, which leaves 800 to scroll. An anchored y of 0 on the
// content is the top and 800 the bottom.
class ScrollFixture : public UiFixture {
protected:
    ScrollFixture() {
        Canvas* canvas = MakeCanvas("Canvas");
        Image* view = Panel(canvas->transform(), "View", {0, 0}, {300, 200}, Color{0.2f, 0.2f, 0.2f, 1});
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = CreateUIObject("Content", view->transform());
        // Anchors and pivot at the top edge make the anchored y equal to the distance scrolled.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        scroll->content = content;
        scroll->horizontal = false;
        // Without inertia the content rests where the drag leaves it, so the tests can compare
        // exact distances.
        scroll->inertia = false;
        button = MakeButton(content, "Item", {0, -50}, {200, 60}, &clicks);
        // Anchoring the item to the top of the content puts its centre 50 below the view's upper
        // edge at 100. It covers y from 20 to 80, and the tests press it at 50.
        static_cast<RectTransform*>(button->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
    }
    // The objects belong to the scene; these are just pointers to them for the tests.
    ScrollRect* scroll;
    RectTransform* content;
    Button* button;
    int clicks = 0;
};

TEST_F(ScrollFixture, DragScrollsAndIsNotAClick) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);  // at the top
    EventSystem::Tap(Screen({0, 50}));  // a tap on the item clicks it
    EXPECT_EQ(clicks, 1);
    Vector2 start = Screen({0, 50});
    EventSystem::PointerDown(start);
    // The first move starts the drag without scrolling. Just the second one, from 80 to 150, moves
    // the content.
    EventSystem::PointerMove(Screen({0, 80}));
    EventSystem::PointerMove(Screen({0, 150}));
    EventSystem::PointerUp(Screen({0, 150}));
    EXPECT_EQ(clicks, 1);  // the drag started on the item is no click
    // The drag follows the pointer from where it passed the threshold (80 to 150).
    EXPECT_NEAR(content->anchoredPosition().y, 70, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 70.0f / 800, 1e-3f);
    // Scrolled out of the view, the item can no longer be hit.
    EventSystem::Tap(Screen({0, 50 + 70}));
    // The item's centre is now at 120, above the view's edge at 100, so the mask keeps the tap
    // from reaching it.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollFixture, ClampedStopsAtTheEndsAndElasticSpringsBack) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    EventSystem::PointerDown(Screen({0, 50}));
    EventSystem::PointerMove(Screen({0, 30}));
    // Unhindered, the content would go to 30 down to -100, that is -130. Clamping holds it at 0.
    EventSystem::PointerMove(Screen({0, -100}));  // dragging down past the top
    EventSystem::PointerUp(Screen({0, -100}));
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
    // The normalized position counts from the bottom, so 0 is the full 800 of scrolling and 1 is
    // the top.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01f);

    scroll->movementType = ScrollRect::MovementType::Elastic;
    scroll->SetVerticalNormalizedPosition(1);
    EventSystem::PointerDown(Screen({0, 50}));
    EventSystem::PointerMove(Screen({0, 30}));
    EventSystem::PointerMove(Screen({0, -100}));
    // Read while the pointer is still down, since the release starts the way back to the edge.
    EXPECT_LT(content->anchoredPosition().y, -5);   // went past the top, less than the pointer
    EXPECT_GT(content->anchoredPosition().y, -150);
    EventSystem::PointerUp(Screen({0, -100}));
    // The spring works over frames and without inertia, so the content gets time to come back to
    // the top.
    driver_.RunFrames(60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

}  // namespace
