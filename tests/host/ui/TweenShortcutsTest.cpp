#include "UiTestSupport.h"

#include "host/ui/TweenShortcuts.h"

namespace {

using namespace UiTest;

TEST_F(UiFixture, ShortcutsMoveUiValuesAndDieWithTheirObject) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    Image* img = Panel(canvas->transform(), "Bar", {0, 0}, {100, 20});
    img->SetType(Image::Type::Filled);
    img->SetFillAmount(0);
    RectTransform* rt = img->rectTransform();

    FadeTo(group, 1, 1.0f).SetEase(Ease::Linear);
    FillTo(img, 0.5f, 0.5f).SetEase(Ease::Linear);
    AnchorPosYTo(rt, -90, 0.5f).SetEase(Ease::Linear);
    ScaleTo(rt, 1.1f, 0.5f);
    driver_.RunFrames(9);  // 0.3 s of 1/30 s frames, the first frame only starts them
    EXPECT_NEAR(group->alpha(), 0.267f, 0.04f);
    driver_.RunFrames(30);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
    EXPECT_NEAR(rt->anchoredPosition().y, -90, 1e-3f);
    EXPECT_NEAR(rt->localScale().x, 1.1f, 1e-3f);

    // A tween on a destroyed object stops at once, silently, long before its end.
    img->SetColor(Color::White());
    int completed = 0;
    Tween tint = ColorTo(img, Color{1, 0, 0, 1}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    driver_.RunFrames(3);
    EXPECT_LT(img->color().g, 0.99f) << "it was moving the colour";
    EXPECT_TRUE(tint.IsActive());
    Destroy(img->gameObject());
    driver_.RunFrames(2);  // the object goes at the end of a frame, the tween at the next update
    EXPECT_FALSE(tint.IsActive()) << "killed with its object, not run to its end";
    driver_.RunFrames(40);
    EXPECT_EQ(completed, 0) << "a killed tween does not complete";
    EXPECT_FALSE(tint.IsActive());
}

}  // namespace
