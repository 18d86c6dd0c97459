/*
 * Drives the UI the way a user or a script would and checks who receives the input. Raycasts
 * settle which graphic lies under a point, pointer events turn a press and release into a click,
 * and UI::Press reaches a control by name or pointer while still honouring whatever blocks it.
 * Tests that switch a blocker on switch it off again before the next one, so each cause is seen
 * alone.
 */
#include "UiTestSupport.h"

#include "host/ui/Press.h"

namespace {

using namespace UiTest;

// Front covers x from -50 to 150 and Overlay from -200 to -100, both on top of Back, which covers
// -200 to 200. So at 100 Front and Back compete, at -80 there is just Back, and at -150 the two
// canvases compete.
TEST_F(UiFixture, TopmostTargetWinsByCanvasOrderThenHierarchy) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Image* back = Panel(low->transform(), "Back", {0, 0}, {400, 400});
    Image* front = Panel(low->transform(), "Front", {50, 0}, {200, 200});
    Image* overlay = Panel(high->transform(), "Overlay", {-150, 0}, {100, 100});

    EXPECT_EQ(EventSystem::Raycast(Screen({100, 0})), front);    // later sibling on top
    EXPECT_EQ(EventSystem::Raycast(Screen({-80, 0})), back);
    EXPECT_EQ(EventSystem::Raycast(Screen({-150, 0})), overlay);  // higher canvas on top
    EXPECT_EQ(EventSystem::Raycast(Screen({500, 300})), nullptr);
    auto all = EventSystem::RaycastAll(Screen({-150, 0}));
    // Front starts at -50 and is not hit here, which leaves two. The list runs from the topmost
    // down, and the size is asserted first because the next line indexes it.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].graphic, back);

    // Not a raycast target, a group letting rays through, a disabled canvas: passed over.
    overlay->SetRaycastTarget(false);
    EXPECT_EQ(EventSystem::Raycast(Screen({-150, 0})), back);
    // Each blocker is undone before the next is tried. Otherwise Back would be found because of
    // the earlier one and the later check would prove nothing.
    overlay->SetRaycastTarget(true);
    high->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_EQ(EventSystem::Raycast(Screen({-150, 0})), back);
    high->GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
    high->SetEnabled(false);
    EXPECT_EQ(EventSystem::Raycast(Screen({-150, 0})), back);
    // Inactive objects take nothing.
    front->gameObject()->SetActive(false);
    EXPECT_EQ(EventSystem::Raycast(Screen({100, 0})), back);
}

// The image reaches from -200 to 200, but the mask cuts it to the view's -50 to 50. The point at
// 150 is on the image and outside the mask, so nothing is hit.
TEST_F(UiFixture, MaskClipsHits) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* view = Child(canvas->transform(), "View", {0, 0}, {100, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    Image* big = Panel(view, "Big", {0, 0}, {400, 400});
    EXPECT_EQ(EventSystem::Raycast(Screen({40, 40})), big);
    EXPECT_EQ(EventSystem::Raycast(Screen({150, 0})), nullptr);
}

TEST_F(UiFixture, PressAndReleaseOnTheSameButtonClicks) {
    Canvas* canvas = MakeCanvas("Canvas");
    int a = 0, b = 0;
    MakeButton(canvas->transform(), "A", {-100, 0}, {80, 40}, &a);
    MakeButton(canvas->transform(), "B", {100, 0}, {80, 40}, &b);
    // A label child of the button: its hit goes to the button.
    RectTransform* label = Child(canvas->transform()->Find("A"), "Label", {0, 0}, {60, 20});
    // The label lies over the middle of the button, so the tap at (-100, 0) lands on the text
    // first and still has to count as a click on A.
    label->gameObject()->AddComponent<Text>()->SetText("A");

    EventSystem::Tap(Screen({-100, 0}));
    EXPECT_EQ(a, 1);
    EventSystem::PointerDown(Screen({-100, 0}));
    // Pressed on A and released on B: neither counts a click, since both ends of a click must be
    // on the same button.
    EventSystem::PointerUp(Screen({100, 0}));  // released elsewhere
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EventSystem::PointerDown(Screen({-100, 5}));
    EventSystem::PointerMove(Screen({-90, 0}));
    EventSystem::PointerUp(Screen({-95, 0}));  // moved a little, still on it
    EXPECT_EQ(a, 2);
}

// Each way of blocking a button is tried through two routes, the call by pointer and a tap at its
// place, and both must refuse.
TEST_F(UiFixture, PressByNameHonoursInteractableAndGroups) {
    Canvas* canvas = MakeCanvas("Menu");
    RectTransform* panel = Child(canvas->transform(), "Panel", {0, 0}, {600, 400});
    int clicks = 0;
    Button* play = MakeButton(panel, "Play", {0, 0}, {200, 60}, &clicks);

    EXPECT_TRUE(UI::Press("Menu/Panel/Play"));
    EXPECT_EQ(clicks, 1);

    // A pair of actions, so that the loop can set up a blocker and take it away again without
    // knowing what it is.
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
    };
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    std::vector<Case> cases = {
        {"not interactable", [&] { play->SetInteractable(false); }, [&] { play->SetInteractable(true); }},
        {"group not interactable", [&] { group->SetInteractable(false); }, [&] { group->SetInteractable(true); }},
        {"group lets rays through", [&] { group->SetBlocksRaycasts(false); }, [&] { group->SetBlocksRaycasts(true); }},
        {"object inactive", [&] { play->gameObject()->SetActive(false); }, [&] { play->gameObject()->SetActive(true); }},
        {"parent inactive", [&] { panel->gameObject()->SetActive(false); }, [&] { panel->gameObject()->SetActive(true); }},
        {"button disabled", [&] { play->SetEnabled(false); }, [&] { play->SetEnabled(true); }},
    };
    for (auto& c : cases) {
        c.block();
        EXPECT_FALSE(UI::Press(play)) << c.what;
        // The button is at the canvas centre, so this tap would click it if the blocker were
        // ignored on the pointer route.
        EventSystem::Tap(Screen({0, 0}));
        EXPECT_EQ(clicks, 1) << c.what;
        c.unblock();
        EXPECT_TRUE(UI::Press(play)) << c.what;
        EXPECT_EQ(clicks, 2) << c.what;
        // Back to the count that the next case expects on entry.
        clicks = 1;
    }
    // A group that ignores its parents takes the decision for its subtree.
    group->SetInteractable(false);
    // The panel's group is still not interactable at this point. The button's own group cuts it
    // off from that one, so the press goes through.
    auto* own = play->gameObject()->AddComponent<CanvasGroup>();
    own->SetIgnoreParentGroups(true);
    EXPECT_TRUE(UI::Press(play));

    EXPECT_FALSE(UI::Press("Menu/Panel/Missing"));
    EXPECT_EQ(UI::Find<Button>("Menu/Panel/Play"), play);
}

TEST_F(UiFixture, TogglesFlipAndGroupsKeepOneOn) {
    Canvas* canvas = MakeCanvas("Dialog");
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<std::string> seen;
    std::vector<Toggle*> toggles;
    // The three toggles lie on the same spot, with the last on top. Pressing by name still reaches
    // the covered ones, which a tap could not do.
    for (const char* code : {"en", "de", "fr"}) {
        Image* bg = Panel(canvas->transform(), code, {0, 0}, {50, 50});
        Image* check = Panel(bg->transform(), "Check", {0, 0}, {30, 30});
        auto* t = bg->gameObject()->AddComponent<Toggle>();
        t->SetGraphic(check);
        t->SetGroup(group);
        // The lambda keeps a copy of the pointer to a string literal, which stays valid after the
        // loop, and a reference to the list shared by the three toggles.
        t->onValueChanged.Subscribe([&seen, code](bool on) { seen.push_back(std::string(code) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    // Sets the starting state without an entry in the list, so what is recorded later comes from
    // the press alone. The check graphic follows the state all the same.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(toggles[0]->graphic()->enabled());
    EXPECT_FALSE(toggles[1]->graphic()->enabled());

    EXPECT_TRUE(UI::Press("Dialog/de"));
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->graphic()->enabled());
    EXPECT_FALSE(toggles[0]->graphic()->enabled());
    EXPECT_EQ(seen, (std::vector<std::string>{"en-", "de+"}));  // the group first turns the others off
    // An on toggle of a group without switching off stays on.
    EXPECT_FALSE(UI::Press(toggles[1]));
    EXPECT_TRUE(toggles[1]->isOn());
    // With switching off allowed, the press that was refused just before succeeds and leaves the
    // whole group off.
    group->SetAllowSwitchOff(true);
    EXPECT_TRUE(UI::Press(toggles[1]));
    EXPECT_FALSE(toggles[1]->isOn());
}

TEST_F(UiFixture, PressedButtonShrinksAndTintsOverFrames) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas->transform(), "B", {0, 0}, {100, 50}, nullptr);
    EventSystem::PointerDown(Screen({0, 0}));
    // The pointer stays down meanwhile. Shrinking and tinting take place over frames, so a few
    // have to run before the values can be read.
    driver_.RunFrames(10);
    EXPECT_LT(b->VisualScale(), 0.97f);
    EXPECT_LT(b->targetGraphic()->tint().r, 0.85f);
    EventSystem::PointerUp(Screen({0, 0}));
    driver_.RunFrames(10);
    EXPECT_NEAR(b->VisualScale(), 1, 0.01f);
    b->SetInteractable(false);
    driver_.RunFrames(10);
    // A button that is not interactable shows it by fading: here the alpha drops, not just the red
    // of the pressed state.
    EXPECT_LT(b->targetGraphic()->tint().a, 0.7f);
}

}  // namespace
