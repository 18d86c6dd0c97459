// What the software renderer does to draw fast must not show: exact colours, pictures at their own
// size copied texel for texel, large shapes cut into strips without seams, kept layers equal to
// the drawing they stand for.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/render/SdlRenderer.h"
#include "host/render/Sprite.h"

namespace {

using namespace Host;
using namespace Host::Render;

// Adding 0.5 before the cut rounds to the nearest level: 0.5 becomes 127.5 + 0.5 = 128. The value
// must lie in 0 to 1, or the cast would not fit a byte.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

struct Rgb {
    int r, g, b;
};

// Pixels are four bytes each in rows from the top, and the caller keeps x and y inside the texture
// as nothing is checked here. Widening y first makes the offset arithmetic run in size_t.
Rgb At(const Texture& t, int x, int y) {
    const uint8_t* p = t.Pixels() + (static_cast<size_t>(y) * t.width() + x) * 4;
    return {p[0], p[1], p[2]};
}

/// A renderer whose space is device pixels, y up.
struct DevicePixels {
    explicit DevicePixels(int w = 400, int h = 300) : r(w, h), height(static_cast<float>(h)) {
        // The viewport is set to the whole output because a 400 x 300 output would otherwise be
        // letterboxed to 16:9.
        r.SetViewport({0, 0, static_cast<float>(w), height});
    }
    void Begin(Color clear) {
        r.BeginFrame(clear);
        // The transform maps (x, y) to (x, height - y). It is pushed after the frame begins and,
        // being absolute, does not build on the letterbox scaling.
        r.PushAbsoluteTransform(Affine2{1, 0, 0, -1, 0, height});
    }
    std::shared_ptr<Texture> End() {
        r.EndFrame();
        return r.Capture();
    }
    OffscreenRenderer r;
    float height;
};

TEST(SoftwareDrawing, OpaqueShapesKeepTheirExactColour) {
    const Color colours[] = {{0.996f, 0.992f, 0.984f, 1}, {0.2f, 0.6f, 0.3f, 1}, {0.52f, 0.5f, 0.5f, 1}};
    DevicePixels d;
    for (Color c : colours) {
        d.Begin(Color{0.1f, 0.1f, 0.1f, 1});
        d.r.FillRect({20, 20, 100, 80}, c);
        d.r.FillCircle({250, 150}, 60, c);
        Vector2 hill[] = {{10, 200}, {390, 200}, {390, 260}, {200, 290}, {10, 250}};
        d.r.FillPolygon(hill, c);
        auto pic = d.End();
        // The samples are device pixels with y down. (70, 240) is y = 60 in drawing space, the
        // middle of the rectangle; (200, 60) is y = 240, well inside the hill.
        for (auto [x, y] : {std::pair{70, 240}, std::pair{250, 150}, std::pair{200, 60}}) {
            Rgb p = At(*pic, x, y);
            EXPECT_EQ(p.r, Byte(c.r)) << x << "," << y;
            EXPECT_EQ(p.g, Byte(c.g)) << x << "," << y;
            EXPECT_EQ(p.b, Byte(c.b)) << x << "," << y;
        }
    }
}

TEST(SoftwareDrawing, PicturesAtTheirOwnSizeLandTexelForTexel) {
    auto texture = std::make_shared<Texture>(8, 6);
    // Red rises by about 36 levels per column and green by 51 per row, so a picture shifted by one
    // texel or blurred between texels misses the tolerance of 1.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, Color{x / 7.0f, y / 5.0f, 0.5f, 1});
    auto sprite = Sprite::FromTexture("ramp", texture);
    struct Case {
        const char* name;
        Color tint;
    };
    for (Case c : {Case{"plain", Color::White()}, Case{"tinted", Color{1, 0.5f, 0.25f, 1}}}) {
        SCOPED_TRACE(c.name);
        DevicePixels d;
        d.Begin(Color::Black());
        // The rectangle's y is its bottom edge: 300 - 50 - 6 = 244, so its top at 250 lands on
        // device row 50.
        d.r.DrawSprite(*sprite, {100, 300 - 50 - 6, 8, 6}, c.tint);  // top-left corner at (100, 50)
        auto pic = d.End();
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                Rgb p = At(*pic, 100 + x, 50 + y);
                EXPECT_NEAR(p.r, Byte(x / 7.0f * c.tint.r), 1) << x << "," << y;
                EXPECT_NEAR(p.g, Byte(y / 5.0f * c.tint.g), 1) << x << "," << y;
            }
        EXPECT_EQ(At(*pic, 99, 50).r, 0);
        // The last column has full red, so any spill past the picture's right edge would show
        // here.
        EXPECT_EQ(At(*pic, 108, 50).r, 0);
    }
}

// Large shapes are cut into many pieces: half-transparent, any seam or overlap between pieces
// would show as a line lighter or darker than the rest.
TEST(SoftwareDrawing, LargeTranslucentShapesHaveNoSeams) {
    // Over black, one layer gives red 0.5, about 128. A second layer on the same pixel would give
    // 0.75, about 191, and a gap would give less than 128.
    const Color c{1, 0.5f, 0.25f, 0.5f};
    struct Case {
        const char* name;
        std::function<void(Renderer&)> draw;
        // Rows count down from the top. For the hills, row 255 is y = 45, just above the base at
        // 40, and column 200 starts at row 140 because the ridge there is near row 125.
        int row, fromX, toX;     // device pixels well inside: along a row,
        int column, fromY, toY;  // and down a column
    };
    std::vector<Vector2> ridge{{0, 40}};
    for (int i = 0; i <= 64; ++i)
        ridge.push_back({i * 400.0f / 64, 190 + 40 * std::sin(i * 0.3f) + 13 * std::sin(i * 1.1f)});
    ridge.push_back({400, 40});
    std::vector<Vector2> rounded;
    for (int i = 0; i < 80; ++i) {
        float a = 2 * Mathf::PI * i / 80;
        rounded.push_back({200 + 170 * std::cos(a) + 7.3f * std::cos(5 * a), 150 + 120 * std::sin(a)});
    }
    const Case cases[] = {
        {"a range of hills", [&](Renderer& r) { r.FillPolygon(ridge, c); }, 255, 3, 396, 200, 140, 255},
        {"a large circle",
         [&](Renderer& r) {
             r.FillCircle({200, 150}, 140, c);
         },
         150, 75, 325, 200, 30, 270},
        {"a large wobbly shape", [&](Renderer& r) { r.FillPolygon(rounded, c); }, 150, 45, 355, 200, 40, 260},
        {"a wide rounded box",
         [&](Renderer& r) {
             // Fractional edges put the outline between pixels. The row is sampled from 16 to 382,
             // inside the box's 13.3 to 384.4, so soft edge pixels are not taken for seams.
             r.FillRoundedRect({13.3f, 60.6f, 371.1f, 180.2f}, 40, c);
         },
         150, 16, 382, 200, 63, 236},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DevicePixels d;
        d.Begin(Color::Black());
        k.draw(d.r);
        auto pic = d.End();
        Rgb first = At(*pic, k.fromX, k.row);
        // The level may be off by rounding, but from here on every sample must equal the first one
        // exactly, so even a one-level line counts as a seam.
        EXPECT_NEAR(first.r, 128, 2);
        int seams = 0;
        auto same = [&](int x, int y) {
            Rgb p = At(*pic, x, y);
            return p.r == first.r && p.g == first.g && p.b == first.b;
        };
        for (int x = k.fromX; x <= k.toX; ++x) seams += !same(x, k.row);
        for (int y = k.fromY; y <= k.toY; ++y) seams += !same(k.column, y);
        EXPECT_EQ(seams, 0);
    }
}

TEST(SoftwareDrawing, KeptLayersArePaintedOnlyWhenTheyChange) {
    int paints = 0;
    // The counter tells whether DrawLayer called back to repaint or reused the kept picture. The
    // shapes stay within the 200 x 120 box given to the layer.
    auto paint = [&](Renderer& r) {
        ++paints;
        r.FillRectGradient({0, 0, 200, 120}, Color{0.2f, 0.4f, 0.1f, 1}, Color{0.4f, 0.6f, 0.9f, 1});
        r.FillCircle({140, 80}, 25, Color{1, 0.9f, 0.5f, 0.6f});
        Vector2 hill[] = {{0, 0}, {200, 0}, {200, 40}, {100, 55}, {0, 35}};
        r.FillPolygon(hill, Color{0.2f, 0.3f, 0.2f, 1});
    };
    OffscreenRenderer r;
    // The cache must outlive the frames, since it holds what the next frame may reuse.
    LayerCache layer;
    auto frame = [&](Vector2 at, float scale) {
        r.BeginFrame(Color::Black());
        r.PushTransform(Affine2::Translate(at.x, at.y) * Affine2::Scale(scale, scale));
        r.DrawLayer(layer, {0, 0, 200, 120}, paint, true);
        r.PopTransform();
        r.EndFrame();
    };
    struct Step {
        const char* what;
        Vector2 at;
        float scale;
        bool invalidate;
        int paintsAfter;
    };
    // The counts are cumulative, so the order of steps matters. A move by whole pixels keeps the
    // picture's texels on output pixels and needs no repaint; a half-pixel move or a new scale
    // does not, and costs one repaint each.
    const Step steps[] = {
        {"first frame", {100, 100}, 1, false, 1},
        {"same place", {100, 100}, 1, false, 1},
        {"moved by whole pixels", {130, 90}, 1, false, 1},
        {"moved by half a pixel", {130.5f, 90}, 1, false, 2},
        {"resized", {130.5f, 90}, 1.5f, false, 3},
        {"invalidated", {130.5f, 90}, 1.5f, true, 4},
        {"unchanged again", {130.5f, 90}, 1.5f, false, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Invalidating comes before the frame, so that same frame must repaint although place and
        // size are unchanged.
        if (s.invalidate) layer.Invalidate();
        frame(s.at, s.scale);
        EXPECT_EQ(paints, s.paintsAfter);
    }

    // In its box, the kept picture shows what drawing the shapes directly shows.
    frame({130, 90}, 1);
    auto kept = r.Capture();
    r.BeginFrame(Color::Black());
    r.PushTransform(Affine2::Translate(130, 90));
    paint(r);
    r.PopTransform();
    r.EndFrame();
    auto direct = r.Capture();
    int differ = 0;
    // The box spans y = 90 to 210 upwards, which is rows 510 to 629 from the top.
    for (int y = 720 - 90 - 120; y < 720 - 90; ++y)  // the layer's box
        for (int x = 130; x < 330; ++x) {
            Rgb a = At(*kept, x, y), b = At(*direct, x, y);
            if (std::abs(a.r - b.r) > 3 || std::abs(a.g - b.g) > 3 || std::abs(a.b - b.b) > 3) ++differ;
        }
    // A few pixels out of 200 x 120 = 24000 may differ by more than 3 levels, which allows for
    // rounding in the extra copy.
    EXPECT_LT(differ, 10);

    // An output that draws shapes directly never keeps a picture.
    NullRenderer null;
    LayerCache none;
    // The direct drawing above raised the counter as well, so the check below measures from here:
    // three frames, three more paints.
    int before = paints;
    for (int i = 0; i < 3; ++i) {
        null.BeginFrame(Color::Black());
        null.DrawLayer(none, {0, 0, 200, 120}, paint, true);
        null.EndFrame();
    }
    EXPECT_EQ(paints, before + 3);
    EXPECT_FALSE(none.Painted());
}

}  // namespace
