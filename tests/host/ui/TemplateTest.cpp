/*
 * Builds a button on a canvas from template text, then follows it from parsed data to live
 * behaviour. Parse makes the template, Instantiate turns it into objects, and lookups by path
 * reach the components for checks of values, layout and a tap.
 */
#include "UiTestSupport.h"

#include "host/scene/Template.h"
#include "host/ui/Press.h"

namespace {

using namespace UiTest;

TEST_F(UiFixture, ScreenFromATemplate) {
    auto t = Template::Parse("Prefabs/Test/Screen", R"({
      "name": "Screen",
      "transform": { "type": "RectTransform" },
      "components": [ { "type": "Canvas", "sortingOrder": 3 }, { "type": "CanvasScaler" } ],
      "children": [
        { "name": "Play",
          "transform": { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                         "sizeDelta": [200, 60], "anchoredPosition": [-20, 20] },
          "components": [ { "type": "Image", "sprite": "UI/RoundedRect", "imageType": "Sliced", "color": [1, 0, 0, 1] },
                          { "type": "Button", "pressedScale": 0.9 } ],
          "children": [ { "name": "Label",
                          "transform": { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                          "components": [ { "type": "Text", "text": "Play", "alignment": "MiddleCenter",
                                            "fontStyle": "Bold", "raycastTarget": false } ] } ] } ] })");
    GameObject* root = Instantiate(*t);
    auto* canvas = root->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->sortingOrder(), 3);
    auto* image = UI::Find<Image>("Screen/Play");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->type(), Image::Type::Sliced);
    canvas->UpdateLayout();
    Rect w = image->rectTransform()->WorldRect();
    // The canvas origin is its centre, so the right edge of a 1280 wide screen is x = 640 and the
    // bottom of a 720 high one is y = -360. Anchors and pivot both sit at the bottom right corner,
    // so the offset (-20, 20) places that corner at (620, -340).
    EXPECT_NEAR(w.x + w.width, 640 - 20, 0.01f);
    EXPECT_NEAR(w.y, -360 + 20, 0.01f);
    EXPECT_EQ(UI::Find<Text>("Screen/Play/Label")->text(), "Play");
    int clicks = 0;
    UI::Find<Button>("Screen/Play")->onClick.Subscribe([&] { ++clicks; });
    // Taps use screen points counted from the bottom left. The button covers x 1060 to 1260 and y
    // 20 to 80, so (1160, 50) is its centre.
    EventSystem::Tap({1280 - 120, 50});  // through the label, which takes no rays
    EXPECT_EQ(clicks, 1);
}

}  // namespace
