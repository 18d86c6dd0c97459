/*
 * Draws a sprite or a plain colour into a rectangle in one of three ways. DrawGraphic picks the
 * way from the image type; the simple and filled ways first pass the rectangle through
 * AspectFitted, while the sliced one uses it whole. DrawFilled cuts the picture down to the fill
 * amount: a straight strip, a pie for the built-in circle, or a fan of points that ClipToRect
 * trims to the rectangle. These drawing steps change no member.
 */
#include "host/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/scene/ComponentRegistry.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {
namespace {

/// Clips a polygon to an axis-aligned rectangle (Sutherland-Hodgman).
std::vector<Vector2> ClipToRect(std::vector<Vector2> poly, Rect r) {
    // One pass against one side: keeps each start point that is inside and adds the crossing point
    // where an edge changes sides; the modulo closes the last edge back to the first point. The
    // result replaces poly, so the next pass works on what is left.
    auto clip = [&](auto inside, auto cross) {
        std::vector<Vector2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    // Called only for an edge with its ends on different sides, so a.x and b.x differ and the
    // divisor is not zero. From (0, 0) to (10, 20) at x = 4 this gives y = 8.
    auto lerpX = [](Vector2 a, Vector2 b, float x) { return Vector2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto lerpY = [](Vector2 a, Vector2 b, float y) { return Vector2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    clip([&](Vector2 p) { return p.x >= x0; }, [&](Vector2 a, Vector2 b) { return lerpX(a, b, x0); });
    if (poly.empty()) return poly;
    clip([&](Vector2 p) { return p.x <= x1; }, [&](Vector2 a, Vector2 b) { return lerpX(a, b, x1); });
    if (poly.empty()) return poly;
    clip([&](Vector2 p) { return p.y >= y0; }, [&](Vector2 a, Vector2 b) { return lerpY(a, b, y0); });
    if (poly.empty()) return poly;
    clip([&](Vector2 p) { return p.y <= y1; }, [&](Vector2 a, Vector2 b) { return lerpY(a, b, y1); });
    return poly;
}

}  // namespace

HOST_REGISTER_COMPONENT(Image, "Image");

// fillAmount goes through its setter, so loaded values are clamped to 0..1 too. fillOrigin is
// written as it comes, which is why DrawFilled clamps it before using it as an index.
void Image::Reflect(Fields<Image>& f) {
    ReflectGraphic(f);
    f.Field("sprite", &Image::sprite_)
        .Field("imageType", &Image::type_)
        .Field("fillMethod", &Image::fillMethod_)
        .Property<float>("fillAmount", [](const Image& i) { return i.fillAmount_; },
                         [](Image& i, float v) { i.SetFillAmount(v); })
        .Field("fillOrigin", &Image::fillOrigin_)
        .Field("fillClockwise", &Image::fillClockwise_)
        .Field("preserveAspect", &Image::preserveAspect_)
        .Field("fillCenter", &Image::fillCenter_)
        .Field("pixelsPerUnitMultiplier", &Image::ppuMultiplier_);
}

Vector2 Image::PreferredSize() const {
    const Render::Sprite* s = sprite_.Get();
    return s ? s->Size() : Vector2{};
}

// Goes through the size setter that respects the anchors, so a stretched rectangle ends up at the
// sprite's size as well. Without a rectangle or a sprite nothing changes.
void Image::SetNativeSize() {
    auto* rt = rectTransform();
    const Render::Sprite* s = sprite_.Get();
    if (!rt || !s) return;
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, static_cast<float>(s->width));
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, static_cast<float>(s->height));
}

// Shrinks one side and centres the result. A square sprite in a 200 x 100 rectangle has aspect 1
// against 2, so the width becomes 100 and x moves by 50.
Rect Image::AspectFitted(Rect rect, const Render::Sprite* s) const {
    if (!preserveAspect_ || !s || s->width <= 0 || s->height <= 0 || rect.height == 0) return rect;
    float spriteAspect = static_cast<float>(s->width) / s->height;
    float rectAspect = rect.width / rect.height;
    if (rectAspect > spriteAspect) {
        float w = rect.height * spriteAspect;
        return {rect.x + (rect.width - w) / 2, rect.y, w, rect.height};
    }
    float h = rect.width / spriteAspect;
    return {rect.x, rect.y + (rect.height - h) / 2, rect.width, h};
}

void Image::DrawGraphic(Render::Renderer& r, Rect rect, Color c) {
    const Render::Sprite* s = sprite_.Get();
    switch (type_) {
        case Type::Simple:
            if (s)
                r.DrawSprite(*s, AspectFitted(rect, s), c);
            else
                r.FillRect(rect, c);
            break;
        case Type::Sliced:
            // The scale passed on is the reciprocal: a multiplier of 2 gives 0.5. Zero or a
            // negative value falls back to 1.
            if (s)
                r.DrawSpriteSliced(*s, rect, c, ppuMultiplier_ > 0 ? 1 / ppuMultiplier_ : 1, fillCenter_);
            else
                r.FillRect(rect, c);
            break;
        case Type::Filled:
            DrawFilled(r, AspectFitted(rect, s), c, s);
            break;
    }
}

void Image::DrawFilled(Render::Renderer& r, Rect rect, Color c, const Render::Sprite* s) {
    float amount = fillAmount_;
    if (amount <= 0) return;
    if (fillMethod_ != FillMethod::Radial360) {
        bool horizontal = fillMethod_ == FillMethod::Horizontal;
        bool fromEnd = fillOrigin_ == 1;
        // In fractions of the rectangle. The same part selects the piece of the sprite and its
        // place, so the picture is uncovered, not squeezed. An amount of 0.25 from the end gives x
        // 0.75 and width 0.25.
        Rect part = horizontal ? Rect{fromEnd ? 1 - amount : 0, 0, amount, 1} : Rect{0, fromEnd ? 1 - amount : 0, 1, amount};
        Rect dest{rect.x + part.x * rect.width, rect.y + part.y * rect.height, part.width * rect.width,
                  part.height * rect.height};
        if (s)
            r.DrawSpritePart(*s, dest, part, c);
        else
            r.FillRect(dest, c);
        return;
    }
    // Radial: a fan from the centre, cut to the rectangle; drawn in halves so each piece is convex.
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    float start = kStart[std::clamp(fillOrigin_, 0, 3)];
    // Angles run counterclockwise, so a clockwise fill sweeps negatively: 0.75 from the bottom
    // goes from -90 by -270 degrees.
    float sweep = 360 * amount * (fillClockwise_ ? -1.0f : 1.0f);
    Vector2 center = rect.Center();
    // The full diagonal is twice the distance from the centre to a corner, so the straight chords
    // between the fan's rim points stay outside the rectangle and do not cut its corners.
    float reach = std::sqrt(rect.width * rect.width + rect.height * rect.height);
    bool circle = s && s->vector && (s->name == "UI/Circle");
    if (circle) {
        // The built-in circle fills as a pie, sharp at any size.
        r.PushTransform(Render::Affine2::Translate(center.x, center.y) *
                        Render::Affine2::Scale(rect.width / 2, rect.height / 2));
        r.FillPie({0, 0}, 1, start, sweep, c);
        r.PopTransform();
        return;
    }
    // A plain colour fills the whole fan at once (soft edges inside the fan would show a seam).
    int halves = s && std::fabs(sweep) > 180 ? 2 : 1;
    for (int h = 0; h < halves; ++h) {
        float a0 = start + sweep * h / halves, a1 = start + sweep * (h + 1) / halves;
        std::vector<Vector2> fan{center};
        int steps = std::max(2, static_cast<int>(std::fabs(a1 - a0) / 5));
        for (int i = 0; i <= steps; ++i) {
            float a = (a0 + (a1 - a0) * i / steps) * Mathf::Deg2Rad;
            fan.push_back(center + Vector2{std::cos(a), std::sin(a)} * reach);
        }
        auto poly = ClipToRect(fan, rect);
        if (poly.size() < 3) continue;
        if (s) {
            std::vector<Vector2> uvs;
            // Texture positions are taken across the whole rectangle, so the visible part does not
            // move as the fill grows.
            for (auto& p : poly) uvs.push_back({(p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height});
            // A copy, because its vector is cleared for this draw while the shared sprite keeps
            // its own.
            Render::Sprite raster = *s;
            raster.vector = nullptr;
            r.DrawSpritePolygon(raster, poly, uvs, c);
        } else {
            r.FillPolygon(poly, c);
        }
    }
}

}  // namespace Host::UI
