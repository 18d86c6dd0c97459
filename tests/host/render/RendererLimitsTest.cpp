// Geometry far larger than the output, or broken by a bad transform, draws what falls on the
// output and nothing else.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/render/SdlRenderer.h"
#include "host/render/Sprite.h"

namespace {

using namespace Host;
using namespace Host::Render;

// Alpha is left out of the comparison. The default tolerance of 0.02 is about 5 of 255 levels,
// room for rounding but not for a wrong colour.
bool Near(Color a, Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// With every texel the same colour, any point of the sprite shows that colour however it is turned
// or stretched, so one expected value fits any sampled position.
std::shared_ptr<Sprite> SolidSprite(Color c) {
    auto t = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
    return Sprite::FromTexture("solid", t);
}

TEST(RendererLimits, HugeAndBrokenGeometryDrawsOnlyWhatIsOnTheOutput) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    auto sprite = SolidSprite(red);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Renderer&)> draw;
        Color middle;  // expected at the centre of the screen
    };
    const Case cases[] = {
        {"sprite tens of thousands of pixels wide, turned",
         [&](Renderer& r) {
             r.PushTransform(Affine2::Translate(640, 360) * Affine2::Rotate(17));
             // The box is centred on the local origin, which the translation puts at the middle of
             // the screen, so the turn keeps each corner 50000 units away from there.
             r.DrawSprite(*sprite, {-40000, -30000, 80000, 60000});
             r.PopTransform();
         },
         red},
        {"sprite a million pixels across, slightly off the axes",
         [&](Renderer& r) {
             r.PushTransform(Affine2::Translate(640, 360) * Affine2::Rotate(0.5f));
             r.DrawSprite(*sprite, {-1e6f, -1e6f, 2e6f, 2e6f});
             r.PopTransform();
         },
         red},
        {"shapes a hundred thousand pixels across",
         [&](Renderer& r) {
             r.FillCircle({640, 360}, 1e5f, green);
             Vector2 tri[3] = {{-2e5f, -2e5f}, {2e5f, -1e5f}, {640, 3e5f}};
             r.FillPolygon(tri, green);
         },
         green},
        {"a transform that is not a number",
         [&](Renderer& r) {
             r.PushTransform(Affine2{nan, 0, 0, nan, 0, 0});
             r.DrawSprite(*sprite, {0, 0, 100, 100});
             r.FillRect({0, 0, 100, 100}, red);
             r.PopTransform();
         },
         Color::Black()},
        {"a transform that scales to infinity",
         [&](Renderer& r) {
             r.PushTransform(Affine2::Scale(std::numeric_limits<float>::infinity(), 1));
             // The box starts at x = 1 because 0 times infinity would be NaN, which the case
             // before covers.
             r.DrawSprite(*sprite, {1, 1, 100, 100});
             r.FillCircle({1, 1}, 20, red);
             r.PopTransform();
         },
         Color::Black()},
    };
    OffscreenRenderer r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.BeginFrame(Color::Black());
        c.draw(r);
        r.EndFrame();
        EXPECT_TRUE(Near(r.ScreenPixel({640, 360}), c.middle));
        // A second point near the upper left corner, 20 units from both edges, shows that the
        // shape fills the screen and not just its middle, or that a broken one left no stray
        // pixels there.
        EXPECT_TRUE(Near(r.ScreenPixel({20, 700}), c.middle));
    }
}

}  // namespace
