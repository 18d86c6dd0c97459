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

    // A tween on a destroyed object stops without touching it.
    ColorTo(img, Color{1, 0, 0, 1}, 1.0f);
    driver_.RunFrames(3);
    Destroy(img->gameObject());
    driver_.RunFrames(40);
    SUCCEED();
}

}  // namespace
