/*
 * Plays and draws the curtain's emblem, a shield over two crossed swords, without image assets.
 * SetSkin picks a colour set, SetAnimation restarts the single clip, and Update advances time_ and
 * raises Complete at its end. DrawGraphic derives the whole pose from time_ and playing_, so
 * drawing changes no state. The clip begins and ends in the resting pose, which lets it stop or
 * loop without a jump.
 */
#include "game/launcher/LoadingSkeleton.h"

#include <cmath>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"

HOST_REGISTER_COMPONENT(LoadingSkeleton, "LoadingSkeleton");

namespace {

using Host::Color;
using Host::Vector2;

// `field` fills the shield's face, `rim` its border and the sword hilts, `emblem` the crown and
// bar, and `blade` the swords.
struct Palette {
    Color field, rim, emblem, blade;
};

// Returns false for an unknown name and leaves `out` as it was. The comparison is exact, including
// case.
bool PaletteOf(const std::string& skin, Palette& out) {
    static const std::pair<const char*, Palette> skins[] = {
        {"Level0", {{0.20f, 0.36f, 0.62f}, {0.78f, 0.80f, 0.84f}, {0.93f, 0.93f, 0.95f}, {0.86f, 0.88f, 0.92f}}},
        {"lama0", {{0.62f, 0.12f, 0.12f}, {0.92f, 0.74f, 0.28f}, {0.96f, 0.84f, 0.40f}, {0.90f, 0.90f, 0.86f}}},
        {"viking0", {{0.45f, 0.30f, 0.18f}, {0.55f, 0.58f, 0.62f}, {0.28f, 0.48f, 0.72f}, {0.80f, 0.82f, 0.86f}}},
        {"japan0", {{0.95f, 0.93f, 0.88f}, {0.15f, 0.13f, 0.14f}, {0.80f, 0.10f, 0.14f}, {0.88f, 0.90f, 0.94f}}},
        {"egypt0", {{0.16f, 0.52f, 0.56f}, {0.88f, 0.70f, 0.26f}, {0.96f, 0.80f, 0.34f}, {0.92f, 0.86f, 0.70f}}},
        {"mongolia0", {{0.16f, 0.30f, 0.58f}, {0.92f, 0.92f, 0.94f}, {0.86f, 0.22f, 0.20f}, {0.84f, 0.86f, 0.90f}}},
    };
    for (auto& [name, palette] : skins)
        if (skin == name) {
            out = palette;
            return true;
        }
    return false;
}

Color Times(Color a, Color tint) { return {a.r * tint.r, a.g * tint.g, a.b * tint.b, a.a * tint.a}; }

// Positive angles turn counter-clockwise with y pointing up: (0, 1) turned by 90 degrees about the
// origin becomes (-1, 0). An upright sword therefore leans left for a positive angle.
Vector2 Rotate(Vector2 p, Vector2 about, float degrees) {
    float a = degrees * 3.14159265f / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    Vector2 d = p - about;
    return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
}

// The sword is laid out upright around `pivot`, where blade and guard meet, and each point is then
// rotated about it. The blade keeps its width up to 0.78 of its length and tapers to the tip from
// there; the grip and pommel extend below the pivot.
void DrawSword(Host::Render::Renderer& r, Vector2 pivot, float length, float angle, Color blade, Color hilt) {
    float w = length * 0.06f;
    std::vector<Vector2> bladeShape = {{pivot.x - w, pivot.y}, {pivot.x + w, pivot.y},
                                       {pivot.x + w, pivot.y + length * 0.78f}, {pivot.x, pivot.y + length},
                                       {pivot.x - w, pivot.y + length * 0.78f}};
    for (auto& p : bladeShape) p = Rotate(p, pivot, angle);
    r.FillPolygon(bladeShape, blade);
    std::vector<Vector2> guard = {{pivot.x - length * 0.18f, pivot.y - w}, {pivot.x + length * 0.18f, pivot.y - w},
                                  {pivot.x + length * 0.18f, pivot.y + w * 0.6f},
                                  {pivot.x - length * 0.18f, pivot.y + w * 0.6f}};
    for (auto& p : guard) p = Rotate(p, pivot, angle);
    r.FillPolygon(guard, hilt);
    Vector2 grip0 = Rotate({pivot.x, pivot.y - w}, pivot, angle);
    Vector2 grip1 = Rotate({pivot.x, pivot.y - length * 0.2f}, pivot, angle);
    r.DrawLine(grip0, grip1, hilt, w * 1.6f);
    r.FillCircle(Rotate({pivot.x, pivot.y - length * 0.23f}, pivot, angle), w * 1.4f, hilt);
}

}  // namespace

void LoadingSkeleton::Reflect(Host::Fields<LoadingSkeleton>& f) {
    ReflectGraphic(f);
    f.Field("skin", &LoadingSkeleton::skin_);
}

void LoadingSkeleton::SetSkin(const std::string& skin) {
    // The palette is looked up only to check the name; DrawGraphic looks it up again. An unknown
    // name is logged and the previous skin stays.
    Palette p;
    if (!PaletteOf(skin, p)) {
        Host::Log::Error("[LoadingSkeleton] no skin named " + skin);
        return;
    }
    skin_ = skin;
}

// A wrong track or clip is logged and leaves the current playback running. A valid call restarts
// from zero even in the middle of a play.
void LoadingSkeleton::SetAnimation(int track, const std::string& clip, bool loop) {
    if (track != 0 || clip != kLoadingClip) {
        Host::Log::Error("[LoadingSkeleton] no clip " + clip + " on track " + std::to_string(track));
        return;
    }
    playing_ = true;
    loop_ = loop;
    time_ = 0;
}

void LoadingSkeleton::Update() {
    if (!playing_) return;
    // Unscaled time keeps the emblem moving while the game is paused.
    time_ += Host::Time::UnscaledDeltaTime();
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise delay
    // the end by one frame.
    if (time_ + 1e-6f < kClipSeconds) return;
    if (loop_) {
        // Keeps the overshoot, so a loop that ends 0.01 s late starts its next round at 0.01 s. A
        // frame long enough to span several rounds still raises Complete once.
        time_ = std::fmod(time_, kClipSeconds);
    } else {
        time_ = kClipSeconds;
        // Cleared before Complete is raised, so a handler that calls SetAnimation is not undone
        // afterwards.
        playing_ = false;
    }
    Complete.Invoke(kLoadingClip);
}

void LoadingSkeleton::DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) {
    Palette p;
    PaletteOf(skin_, p);
    // Runs from 0 to 1 over the clip and is 0 when idle. The sine below is zero at both ends, so
    // the stopped pose matches the last frame.
    float t = playing_ ? time_ / kClipSeconds : 0.0f;
    // The swords swing out and cross again; the shield breathes with them.
    float swing = std::sin(t * 3.14159265f);
    float scale = 1.0f + 0.06f * swing;
    Vector2 center = rect.Center();
    // Half the shorter side, so the emblem keeps its proportions: a 200 by 300 rectangle gives 100
    // at rest and 106 at mid-clip.
    float size = std::min(rect.width, rect.height) * 0.5f * scale;

    Vector2 hiltL{center.x - size * 0.55f, center.y - size * 0.55f};
    Vector2 hiltR{center.x + size * 0.55f, center.y - size * 0.55f};
    // 35 degrees from upright at rest, opening to 75 at mid-clip.
    float spread = 35.0f + 40.0f * swing;
    Color hilt = Times(p.rim, c);
    // The left sword takes the negative angle and leans right, the right one mirrors it, and so
    // they cross. Both are drawn before the shield, which covers the crossing.
    DrawSword(r, hiltL, size * 1.9f, -spread, Times(p.blade, c), hilt);
    DrawSword(r, hiltR, size * 1.9f, spread, Times(p.blade, c), hilt);

    // A heater shield: straight top, curved sides meeting in a point.
    std::vector<Vector2> shield;
    const int steps = 14;
    float w = size * 0.78f, h = size * 0.95f;
    shield.push_back({center.x - w, center.y + h * 0.55f});
    shield.push_back({center.x + w, center.y + h * 0.55f});
    for (int i = 0; i <= steps; ++i) {
        float a = static_cast<float>(i) / steps;
        // Traces the right side from the top corner to the point at 0.85 h below the centre. The
        // extra factor `a` keeps the side steep near the top: halfway, at a = 0.5, x is still 0.71
        // w and y is about 0.055 h above the centre.
        shield.push_back({center.x + w * std::cos(a * 1.5707963f), center.y + h * 0.55f - h * 1.4f * std::sin(a * 1.5707963f) * a});
    }
    // Goes backwards so that the outline continues from the point up the left side; running
    // forwards would make it cross itself.
    for (int i = steps; i >= 0; --i) {
        float a = static_cast<float>(i) / steps;
        shield.push_back({center.x - w * std::cos(a * 1.5707963f), center.y + h * 0.55f - h * 1.4f * std::sin(a * 1.5707963f) * a});
    }
    r.FillPolygon(shield, Times(p.rim, c));
    std::vector<Vector2> inner;
    // The outline shrunk to 86 percent and raised slightly; what stays uncovered of the first fill
    // is the rim.
    for (auto& q : shield) inner.push_back(center + (q - center) * 0.86f + Vector2{0, h * 0.02f});
    r.FillPolygon(inner, Times(p.field, c));
    // The emblem: a crown of three points over a bar.
    float e = size * 0.36f;
    std::vector<Vector2> crown = {{center.x - e, center.y - e * 0.35f}, {center.x + e, center.y - e * 0.35f},
                                  {center.x + e, center.y + e * 0.45f}, {center.x + e * 0.5f, center.y + e * 0.05f},
                                  {center.x, center.y + e * 0.7f},      {center.x - e * 0.5f, center.y + e * 0.05f},
                                  {center.x - e, center.y + e * 0.45f}};
    r.FillPolygon(crown, Times(p.emblem, c));
    // The bar spans 0.62 e to 0.44 e below the centre, which leaves a gap of 0.09 e under the
    // crown's base at 0.35 e.
    r.FillRect({center.x - e, center.y - e * 0.62f, 2 * e, e * 0.18f}, Times(p.emblem, c));
}
