/*
 * Paints a landscape from gradients, circles and polygons, with nearly all positions given as
 * fractions of the rectangle and y growing upwards. DrawGraphic decides whether the cached layer
 * is still valid and applies the fade; Paint produces the picture when the layer asks for it.
 * Paint works from back to front, so the order of its calls decides what hides what. Hills, Tower
 * and Banner are the shared shapes, and Mul applies the graphic's tint to their colours.
 */
#include "game/launcher/LauncherBackdrop.h"

#include <cmath>
#include <vector>

#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(LauncherBackdrop, "LauncherBackdrop");

namespace {

using Host::Color;
using Host::Rect;
using Host::Vector2;

// Multiplies channel by channel, alpha included, so a white opaque tint changes nothing and a
// translucent colour keeps its own alpha.
Color Mul(Color a, Color t) { return {a.r * t.r, a.g * t.g, a.b * t.b, a.a * t.a}; }

// Shapes that meet the rectangle's sides run this far past them, so that their soft edges fall
// outside (the painting is cut to the rectangle).
constexpr float kBleed = 2;

// A range of hills: a ridge of summed waves from the left edge to the right, closed at `floor`.
void Hills(Host::Render::Renderer& r, Rect rect, float base, float height, float waves, float phase, float floor,
           Color color) {
    std::vector<Vector2> pts;
    const int steps = 64;
    // The three weights add up to 1, so the ridge stays within base plus or minus height. The
    // farthest range, at 0.40 h with height 0.07 h, therefore lies between 0.33 h and 0.47 h.
    auto ridge = [&](float u) {
        return base + height * (0.55f * std::sin(u * waves + phase) +
                                0.3f * std::sin(u * waves * 2.3f + phase * 1.7f) +
                                0.15f * std::sin(u * waves * 5.1f + phase * 0.3f));
    };
    pts.push_back({rect.x - kBleed, floor - kBleed});
    pts.push_back({rect.x - kBleed, ridge(0)});
    // Both ends are included: 65 ridge points, plus the two outer points on each side that close
    // the shape below the floor.
    for (int i = 0; i <= steps; ++i) {
        float u = static_cast<float>(i) / steps;
        pts.push_back({rect.x + u * rect.width, ridge(u)});
    }
    pts.push_back({rect.x + rect.width + kBleed, ridge(1)});
    pts.push_back({rect.x + rect.width + kBleed, floor - kBleed});
    r.FillPolygon(pts, color);
}

void Tower(Host::Render::Renderer& r, float x, float ground, float w, float h, Color body, Color roof) {
    r.FillRect({x - w / 2, ground, w, h}, body);
    // Battlements.
    float m = w / 5;
    // The top is split into five slots and slots 0, 2 and 4 are filled. For w = 50 the blocks are
    // 10 wide and start at -25, -5 and 15 from the centre, the last ending flush with the wall at
    // 25.
    for (int i = 0; i < 3; ++i) r.FillRect({x - w / 2 + i * 2 * m, ground + h, m, m * 0.9f}, body);
    // The roof is 1.24 w wide, so it overhangs the wall by 0.12 w on each side, and its tip stands
    // 1.28 w above the top of the body.
    std::vector<Vector2> cone = {{x - w * 0.62f, ground + h + m * 0.9f}, {x + w * 0.62f, ground + h + m * 0.9f},
                                 {x, ground + h + m * 0.9f + w * 1.1f}};
    r.FillPolygon(cone, roof);
}

// Despite its name, `top` is the foot of the pole, which rises 1.6 sizes from there; the cloth
// hangs from the upper part.
void Banner(Host::Render::Renderer& r, float x, float top, float size, Color pole, Color cloth) {
    r.DrawLine({x, top}, {x, top + size * 1.6f}, pole, size * 0.08f);
    // The third point is pulled in to 0.8 of the length, which cuts the notch in the free edge.
    std::vector<Vector2> flag = {{x, top + size * 1.6f}, {x + size, top + size * 1.45f}, {x + size * 0.8f, top + size * 1.25f},
                                 {x + size, top + size * 1.05f}, {x, top + size * 1.1f}};
    r.FillPolygon(flag, cloth);
}

}  // namespace

void LauncherBackdrop::Reflect(Host::Fields<LauncherBackdrop>& f) {
    ReflectGraphic(f);
    f.Field("variant", &LauncherBackdrop::variant);
}

void LauncherBackdrop::DrawGraphic(Host::Render::Renderer& r, Rect rect, Color c) {
    // The sky covers the whole rectangle: painted opaque, faded as a whole.
    Color solid{c.r, c.g, c.b, 1};
    // The tint is compared without its alpha, so a fade reuses the cached picture. paintedVariant_
    // starts at -1, so the first draw of variant 0 or 1 repaints.
    if (variant != paintedVariant_ || !(solid == paintedColor_)) {
        layer_.Invalidate();
        paintedVariant_ = variant;
        paintedColor_ = solid;
    }
    r.PushAlpha(c.a);
    // Captures locals by reference, so it may only be called while this method is running.
    auto paint = [&](Host::Render::Renderer& painter) { Paint(painter, rect, solid); };
    r.DrawLayer(layer_, rect, paint, true);
    r.PopAlpha();
}

void LauncherBackdrop::Paint(Host::Render::Renderer& r, Rect rect, Color c) const {
    // Any variant other than 1 gets the dusk scene.
    const bool noon = variant == 1;
    float x0 = rect.x, y0 = rect.y, w = rect.width, h = rect.height;
    // Trims the kBleed overshoot of the shapes below; it must be paired with the PopClipRect at
    // the end.
    r.PushClipRect(rect);
    // Sky: two gradients meeting above the horizon.
    Color zenith = noon ? Color{0.33f, 0.58f, 0.86f} : Color{0.10f, 0.13f, 0.30f};
    Color middle = noon ? Color{0.62f, 0.80f, 0.95f} : Color{0.55f, 0.30f, 0.42f};
    Color horizon = noon ? Color{0.86f, 0.93f, 0.98f} : Color{0.98f, 0.62f, 0.32f};
    // The bands cover 0.55 h to the top, 0.25 h to 0.55 h, and a flat strip below that. Both
    // gradients use `middle` where they meet, so no seam shows at 0.55 h.
    r.FillRectGradient({x0, y0 + h * 0.55f, w, h * 0.45f}, Mul(middle, c), Mul(zenith, c));
    r.FillRectGradient({x0, y0 + h * 0.25f, w, h * 0.30f}, Mul(horizon, c), Mul(middle, c));
    r.FillRect({x0 - kBleed, y0 - kBleed, w + 2 * kBleed, h * 0.25f + kBleed}, Mul(horizon, c));

    // The sun low over the hills, with its glow.
    Vector2 sun{x0 + w * (noon ? 0.78f : 0.70f), y0 + h * (noon ? 0.80f : 0.40f)};
    // Five faint discs, from 0.20 h in radius down to 0.08 h, overlap towards the centre, so the
    // glow strengthens inwards.
    for (int i = 5; i >= 1; --i)
        r.FillCircle(sun, h * 0.05f * (1 + i * 0.6f), Mul(Color{1.0f, noon ? 0.98f : 0.80f, 0.55f, 0.07f}, c));
    r.FillCircle(sun, h * 0.055f, Mul(Color{1.0f, noon ? 0.98f : 0.88f, 0.62f}, c));

    // Stars on the dusk sky.
    if (!noon)
        for (int i = 0; i < 40; ++i) {
            // The fractional parts of fixed multiples scatter the stars evenly without a random
            // source, so each repaint puts them in the same places. Star 1 gets u = 0.618 and v =
            // 0.055, which puts it at about 0.64 h.
            float u = std::fmod(i * 0.6180339f, 1.0f), v = std::fmod(i * 0.7548776f + 0.3f, 1.0f);
            r.FillCircle({x0 + u * w, y0 + h * (0.62f + 0.38f * v)}, 1.2f + (i % 3) * 0.5f,
                         Mul(Color{1, 1, 1, 0.35f + 0.15f * (i % 4)}, c));
        }

    // Hills, far to near.
    Color far = noon ? Color{0.55f, 0.68f, 0.78f} : Color{0.36f, 0.26f, 0.40f};
    Color midHill = noon ? Color{0.38f, 0.58f, 0.42f} : Color{0.22f, 0.17f, 0.30f};
    Color nearHill = noon ? Color{0.27f, 0.48f, 0.25f} : Color{0.13f, 0.11f, 0.19f};
    // Each range is filled down to the bottom edge, so a nearer one must be drawn later to cover
    // the foot of the one behind.
    Hills(r, rect, y0 + h * 0.40f, h * 0.07f, 7.0f, 0.4f, y0, Mul(far, c));
    Hills(r, rect, y0 + h * 0.30f, h * 0.06f, 5.0f, 2.1f, y0, Mul(midHill, c));

    // The castle on its crag, left of centre.
    float cx = x0 + w * 0.24f, ground = y0 + h * 0.33f;
    Color stone = noon ? Color{0.52f, 0.50f, 0.50f} : Color{0.09f, 0.08f, 0.13f};
    Color roof = noon ? Color{0.55f, 0.20f, 0.16f} : Color{0.12f, 0.09f, 0.16f};
    // The top edge lies slightly above `ground`, so the walls drawn over it leave no gap at their
    // foot.
    std::vector<Vector2> crag = {{cx - w * 0.13f, y0 + h * 0.22f}, {cx - w * 0.08f, ground + h * 0.01f},
                                 {cx + w * 0.09f, ground + h * 0.005f}, {cx + w * 0.15f, y0 + h * 0.22f}};
    r.FillPolygon(crag, Mul(nearHill, c));
    r.FillRect({cx - w * 0.075f, ground, w * 0.15f, h * 0.09f}, Mul(stone, c));
    Tower(r, cx - w * 0.075f, ground, w * 0.03f, h * 0.15f, Mul(stone, c), Mul(roof, c));
    Tower(r, cx + w * 0.075f, ground, w * 0.03f, h * 0.15f, Mul(stone, c), Mul(roof, c));
    // The tall middle tower comes after the wall and side towers so that it stands in front of
    // them.
    Tower(r, cx, ground, w * 0.04f, h * 0.22f, Mul(stone, c), Mul(roof, c));
    Color banner{0.80f, 0.14f, 0.16f};
    // The middle tower is 0.04 w wide, so its roof tip is 0.0512 w above its body; 0.052 w sets
    // the pole just on top of it. Change the two together.
    Banner(r, cx, ground + h * 0.22f + w * 0.052f, h * 0.035f, Mul(stone, c), Mul(banner, c));
    // Lit windows at dusk.
    if (!noon)
        for (int i = -1; i <= 1; ++i)
            r.FillRect({cx + i * w * 0.03f - 3, ground + h * 0.045f, 6, 10}, Mul(Color{1.0f, 0.78f, 0.35f, 0.9f}, c));

    Hills(r, rect, y0 + h * 0.17f, h * 0.035f, 4.0f, 4.2f, y0, Mul(nearHill, c));
    // The battlefield's edge.
    Color field = noon ? Color{0.36f, 0.55f, 0.22f} : Color{0.08f, 0.07f, 0.11f};
    // The field ends at 0.12 h, below the near hills' lowest possible ridge of 0.135 h, so a strip
    // of hill stays visible above it.
    r.FillRect({x0 - kBleed, y0 - kBleed, w + 2 * kBleed, h * 0.12f + kBleed}, Mul(field, c));
    // Banners of the army camped on the right.
    for (int i = 0; i < 4; ++i)
        Banner(r, x0 + w * (0.64f + 0.08f * i), y0 + h * 0.12f, h * 0.03f, Mul(stone, c),
               Mul(Color{0.20f + 0.1f * (i % 2), 0.36f, 0.70f - 0.1f * (i % 2)}, c));
    r.PopClipRect();
}
