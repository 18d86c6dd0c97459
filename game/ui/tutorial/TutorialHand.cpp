/*
 * Draws the hand afresh from the clock on each call and keeps no animation state. Shapes are given
 * in a unit square with the finger up, and the helpers P and R scale, bob and mirror them into the
 * target rectangle. Later shapes cover earlier ones, so the drawing order matters.
 */
#include "game/ui/tutorial/TutorialHand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(TutorialHand, "TutorialHand");

namespace {

using Host::Color;
using Host::Rect;
using Host::Vector2;

// Multiplies alpha as well, so fading the graphic's colour fades all its parts together.
Color Mul(Color a, Color t) { return {a.r * t.r, a.g * t.g, a.b * t.b, a.a * t.a}; }

constexpr Color kGlove{1.0f, 0.98f, 0.94f, 1};
constexpr Color kShade{0.86f, 0.82f, 0.76f, 1};
constexpr Color kInk{0.24f, 0.14f, 0.07f, 1};
constexpr Color kCuff{0.33f, 0.63f, 0.24f, 1};
constexpr Color kRipple{1.0f, 0.88f, 0.36f, 1};

}  // namespace

void TutorialHand::Reflect(Host::Fields<TutorialHand>& f) {
    ReflectGraphic(f);
    f.Field("period", &TutorialHand::period).Field("pointDown", &TutorialHand::pointDown);
}

void TutorialHand::DrawGraphic(Host::Render::Renderer& r, Rect rect, Color c) {
    const float s = std::min(rect.width, rect.height);
    if (s <= 0) return;
    // Centres the largest square that fits: a 200 by 100 rectangle gives s = 100 and a left margin
    // of 50.
    const float x0 = rect.x + (rect.width - s) / 2, y0 = rect.y + (rect.height - s) / 2;
    // With period 1.1 and time 2.75 the remainder is 0.55 and the phase 0.5, the deepest dip. A
    // period of zero or less holds the hand still.
    const double t = period > 0 ? std::fmod(Host::Time::UnscaledTime(), static_cast<double>(period)) / period : 0;
    const float phase = static_cast<float>(t);
    // The hand dips towards the button and back; the ripple grows from the tip and fades.
    const float dip = 0.06f * (0.5f - 0.5f * std::cos(phase * 2 * 3.14159265f));
    // Drawn finger up; pointing down mirrors it top to bottom.
    auto P = [&](float u, float v) {
        const float w = v + dip;
        return Vector2{x0 + u * s, y0 + (pointDown ? 1 - w : w) * s};
    };
    auto R = [&](float u0, float v0, float u1, float v1) {
        // Mirroring swaps the corners, so they are sorted again: at s = 100 with no dip, the
        // cuff's 0 and 0.16 become 100 and 84, giving y 84 and height 16.
        Vector2 a = P(u0, v0), b = P(u1, v1);
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    };
    // Leaves out the dip, so the ripple stays centred on the button while the hand bobs.
    const Vector2 tip{x0 + 0.40f * s, y0 + (pointDown ? 0.03f : 0.97f) * s};
    // The radius grows from 0.06 to 0.28 of the square as the alpha falls from 0.9 to 0.
    const float ripple = 0.06f + 0.22f * phase;
    r.DrawCircle(tip, ripple * s, Mul({kRipple.r, kRipple.g, kRipple.b, 0.9f * (1 - phase)}, c), 0.035f * s);

    const float line = std::max(1.5f, 0.035f * s);
    // Cuff, then the thumb behind the palm, the palm, the curled fingers and the raised finger.
    const Rect cuff = R(0.34f, 0.0f, 0.86f, 0.16f);
    r.FillRoundedRect(cuff, 0.04f * s, Mul(kCuff, c));
    r.DrawRoundedRect(cuff, 0.04f * s, Mul(kInk, c), line);
    std::vector<Vector2> thumb = {P(0.36f, 0.30f), P(0.16f, 0.50f), P(0.14f, 0.58f), P(0.20f, 0.62f),
                                  P(0.30f, 0.56f), P(0.42f, 0.46f)};
    r.FillPolygon(thumb, Mul(kGlove, c));
    r.DrawPolyline(thumb, Mul(kInk, c), line, true);
    const Rect palm = R(0.30f, 0.14f, 0.88f, 0.60f);
    r.FillRoundedRect(palm, 0.14f * s, Mul(kGlove, c));
    r.DrawRoundedRect(palm, 0.14f * s, Mul(kInk, c), line);
    for (int i = 0; i < 3; ++i) {
        const float u = 0.50f + 0.13f * i;
        // Each knuckle starts where the last one ends and is 0.02 shorter.
        const Rect knuckle = R(u, 0.44f, u + 0.13f, 0.66f - 0.02f * i);
        r.FillRoundedRect(knuckle, 0.06f * s, Mul(kGlove, c));
        r.DrawRoundedRect(knuckle, 0.06f * s, Mul(kInk, c), line);
    }
    // Centred on 0.40, in line with the tip; the corner radius is half the width, which rounds the
    // end fully.
    const Rect finger = R(0.31f, 0.40f, 0.49f, 0.97f);
    r.FillRoundedRect(finger, 0.09f * s, Mul(kGlove, c));
    r.DrawRoundedRect(finger, 0.09f * s, Mul(kInk, c), line);
    // Shading along the palm's lower edge and the finger's nail line.
    r.DrawLine(P(0.40f, 0.22f), P(0.80f, 0.22f), Mul(kShade, c), line * 1.4f);
    r.DrawLine(P(0.35f, 0.84f), P(0.45f, 0.84f), Mul(kShade, c), line);
}
