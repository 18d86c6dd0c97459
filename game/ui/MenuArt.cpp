/*
 * Draws the booster icons and empire emblems from simple shapes in a unit square and registers
 * each as a sprite under a path. RegisterMenuArt builds the whole set once from the Boosters list
 * and the kEmpires table; Make turns each drawing into a sprite that carries both a small texture
 * and the drawing function. Every colour goes through Mul with the tint, so a white tint shows the
 * colours as written. Later shapes cover earlier ones, so the order of the draw calls is part of
 * each picture.
 */
#include "game/ui/MenuArt.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/render/BuiltinSprites.h"
#include "host/render/Renderer.h"
#include "host/render/Sprite.h"

namespace Ironvale::UI {
namespace {

using Host::Color;
using Host::Rect;
using Host::Vector2;
using Host::Render::Renderer;
using Draw = std::function<void(Renderer&)>;

// Alpha is multiplied too: a glow of alpha 0.45 under a tint of alpha 0.5 ends at 0.225.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vector2 Polar(Vector2 c, float radius, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {c.x + std::cos(a) * radius, c.y + std::sin(a) * radius};
}

// A drawing in a unit box (0..1, y up), kept square inside the destination and tinted.
std::shared_ptr<const Host::Render::Sprite> Make(const std::string& name, std::function<void(Renderer&, Color)> draw) {
    // Copies `draw`, because the sprite keeps this function long after Make has returned.
    auto vector = [draw](Renderer& r, Rect d, Color tint) {
        // The shorter side sets the scale and the rest is split evenly. A 200 by 100 destination
        // gives s = 100 and a shift of 50, so the picture fills x from 50 to 150 and is not
        // stretched.
        const float s = std::min(d.width, d.height);
        r.PushTransform(Host::Render::Affine2::Translate(d.x + (d.width - s) / 2, d.y + (d.height - s) / 2) *
                        Host::Render::Affine2::Scale(s, s));
        draw(r, tint);
        r.PopTransform();
    };
    // Rendered with a white tint so that no tint is baked into the texture.
    auto texture = Host::Render::RenderToTexture(64, 64, [&](Renderer& r, Rect d) { vector(r, d, Color::White()); });
    auto sprite = Host::Render::Sprite::FromTexture(name, texture);
    // The same drawing stays with the sprite, so it can also be drawn as shapes at other sizes
    // than the 64 by 64 texture.
    sprite->vector = vector;
    return sprite;
}

const Color kInk{0.24f, 0.15f, 0.08f, 1}, kWood{0.55f, 0.34f, 0.16f, 1}, kSteel{0.74f, 0.78f, 0.84f, 1},
    kGold{0.98f, 0.76f, 0.2f, 1}, kRed{0.86f, 0.24f, 0.2f, 1}, kGreen{0.33f, 0.66f, 0.26f, 1},
    kBlue{0.26f, 0.5f, 0.82f, 1}, kWhite{1, 1, 1, 1};

// The head is a triangle at `to`: its base is 0.16 wide and its tip lies 0.18 beyond, so callers
// must leave room for it. From {0.16, 0.16} to {0.7, 0.7} the tip lands near {0.83, 0.83}.
void Spear(Renderer& r, Color t, Vector2 from, Vector2 to, Color shaft, Color head) {
    r.DrawLine(from, to, Mul(shaft, t), 0.07f);
    const Vector2 d{to.x - from.x, to.y - from.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // `u` points along the shaft and `n` across it. The two ends must differ, since a length of 0
    // would divide by zero.
    const Vector2 u{d.x / len, d.y / len}, n{-u.y, u.x};
    Vector2 tip[3] = {{to.x + u.x * 0.18f, to.y + u.y * 0.18f},
                      {to.x + n.x * 0.08f, to.y + n.y * 0.08f},
                      {to.x - n.x * 0.08f, to.y - n.y * 0.08f}};
    r.FillPolygon(tip, Mul(head, t));
}

// Each name becomes the last part of the sprite's path in RegisterMenuArt, so renaming an entry
// moves its icon to another path.
std::vector<std::pair<std::string, std::function<void(Renderer&, Color)>>> Boosters() {
    return {
        {"MinerHarder",
         [](Renderer& r, Color t) {
             r.DrawLine({0.22f, 0.18f}, {0.7f, 0.74f}, Mul(kWood, t), 0.09f);
             Vector2 head[5] = {{0.38f, 0.86f}, {0.62f, 0.9f}, {0.9f, 0.7f}, {0.78f, 0.66f}, {0.6f, 0.78f}};
             r.FillPolygon(head, Mul(kSteel, t));
             r.FillCircle({0.3f, 0.72f}, 0.1f, Mul(kGold, t));
             r.FillCircle({0.16f, 0.58f}, 0.06f, Mul(kGold, t));
         }},
        {"SwordRage",
         [](Renderer& r, Color t) {
             // A translucent disc drawn first, so it shows as a glow behind the sword.
             r.FillCircle({0.5f, 0.5f}, 0.42f, Mul({0.95f, 0.45f, 0.2f, 0.45f}, t));
             Vector2 blade[4] = {{0.44f, 0.32f}, {0.56f, 0.32f}, {0.56f, 0.8f}, {0.5f, 0.94f}};
             r.FillPolygon(blade, Mul(kSteel, t));
             r.FillRoundedRect({0.28f, 0.26f, 0.44f, 0.08f}, 0.03f, Mul(kGold, t));
             r.FillRect({0.46f, 0.08f, 0.08f, 0.18f}, Mul(kWood, t));
         }},
        {"Healer",
         [](Renderer& r, Color t) {
             r.FillCircle({0.5f, 0.5f}, 0.42f, Mul(kWhite, t));
             r.FillRect({0.4f, 0.2f, 0.2f, 0.6f}, Mul(kGreen, t));
             r.FillRect({0.2f, 0.4f, 0.6f, 0.2f}, Mul(kGreen, t));
         }},
        {"RainArrow",
         [](Renderer& r, Color t) {
             // Spear puts the head at its second point, so these point down: for x = 0.26 the
             // shaft runs from {0.36, 0.92} to {0.22, 0.3}.
             for (float x : {0.26f, 0.5f, 0.74f}) Spear(r, t, {x + 0.1f, 0.92f}, {x - 0.04f, 0.3f}, kWood, kSteel);
             r.FillRect({0.08f, 0.08f, 0.84f, 0.08f}, Mul(kGreen, t));
         }},
        {"SpearMadness",
         [](Renderer& r, Color t) {
             r.FillCircle({0.5f, 0.5f}, 0.42f, Mul({0.86f, 0.24f, 0.2f, 0.35f}, t));
             Spear(r, t, {0.16f, 0.16f}, {0.7f, 0.7f}, kWood, kSteel);
             Spear(r, t, {0.84f, 0.16f}, {0.3f, 0.7f}, kWood, kSteel);
         }},
        {"GoldenSpear",
         [](Renderer& r, Color t) {
             r.FillCircle({0.5f, 0.5f}, 0.42f, Mul({1, 0.9f, 0.5f, 0.45f}, t));
             Spear(r, t, {0.2f, 0.12f}, {0.68f, 0.72f}, kGold, kGold);
         }},
        {"StatueTurret",
         [](Renderer& r, Color t) {
             r.FillRect({0.28f, 0.1f, 0.44f, 0.6f}, Mul({0.62f, 0.62f, 0.66f, 1}, t));
             // Three blocks on the top edge: the last one ends at 0.64 + 0.08 = 0.72, flush with
             // the body's right side at 0.28 + 0.44.
             for (float x : {0.28f, 0.46f, 0.64f}) r.FillRect({x, 0.7f, 0.08f, 0.12f}, Mul({0.62f, 0.62f, 0.66f, 1}, t));
             r.FillRoundedRect({0.44f, 0.36f, 0.12f, 0.18f}, 0.05f, Mul(kInk, t));
             Spear(r, t, {0.62f, 0.48f}, {0.86f, 0.62f}, kWood, kSteel);
         }},
        {"Griffon",
         [](Renderer& r, Color t) {
             Vector2 wing[6] = {{0.12f, 0.3f}, {0.5f, 0.4f}, {0.9f, 0.88f}, {0.7f, 0.86f}, {0.5f, 0.7f}, {0.2f, 0.56f}};
             r.FillPolygon(wing, Mul({0.86f, 0.7f, 0.4f, 1}, t));
             // Each line moves right and up and grows longer with the wing; the last runs from
             // {0.6, 0.54} to {0.76, 0.82}.
             for (int i = 0; i < 3; ++i)
                 r.DrawLine({0.3f + 0.15f * i, 0.46f + 0.04f * i}, {0.44f + 0.16f * i, 0.66f + 0.08f * i}, Mul(kWood, t), 0.035f);
             r.FillCircle({0.24f, 0.26f}, 0.1f, Mul(kGold, t));
         }},
        {"Ambush",
         [](Renderer& r, Color t) {
             for (auto [x, y, rad] : {std::tuple{0.3f, 0.38f, 0.22f}, {0.7f, 0.38f, 0.22f}, {0.5f, 0.58f, 0.26f}})
                 r.FillCircle({x, y}, rad, Mul({0.22f, 0.5f, 0.2f, 1}, t));
             r.FillCircle({0.42f, 0.52f}, 0.05f, Mul(kWhite, t));
             r.FillCircle({0.58f, 0.52f}, 0.05f, Mul(kWhite, t));
             r.FillCircle({0.43f, 0.51f}, 0.025f, Mul(kInk, t));
             r.FillCircle({0.59f, 0.51f}, 0.025f, Mul(kInk, t));
         }},
        {"Training",
         [](Renderer& r, Color t) {
             r.FillCircle({0.5f, 0.5f}, 0.42f, Mul(kWhite, t));
             // Each smaller disc covers the middle of the one before, which leaves rings about 0.1
             // wide.
             r.FillCircle({0.5f, 0.5f}, 0.32f, Mul(kRed, t));
             r.FillCircle({0.5f, 0.5f}, 0.22f, Mul(kWhite, t));
             r.FillCircle({0.5f, 0.5f}, 0.11f, Mul(kRed, t));
             // The tip comes to about {0.43, 0.44}, inside the innermost disc.
             Spear(r, t, {0.92f, 0.9f}, {0.56f, 0.56f}, kWood, kSteel);
         }},
    };
}

// `field` fills the shield, while `rim` colours both its border and the symbol. `id` is the last
// part of the emblem's path.
struct EmpireLook {
    const char* id;
    Color field, rim;
    int symbol;  // 0 star, 1 eagle wings, 2 horns, 3 sun, 4 eye, 5 bow
};

void Emblem(Renderer& r, Color t, const EmpireLook& look) {
    Vector2 shield[7] = {{0.14f, 0.9f}, {0.86f, 0.9f}, {0.86f, 0.5f}, {0.74f, 0.24f}, {0.5f, 0.06f}, {0.26f, 0.24f}, {0.14f, 0.5f}};
    r.FillPolygon(shield, Mul(look.rim, t));
    // The smaller shield covers the first one and leaves a border 0.06 wide along the top and
    // sides.
    Vector2 inner[7] = {{0.2f, 0.84f}, {0.8f, 0.84f}, {0.8f, 0.52f}, {0.69f, 0.28f}, {0.5f, 0.13f}, {0.31f, 0.28f}, {0.2f, 0.52f}};
    r.FillPolygon(inner, Mul(look.field, t));
    const Color mark = Mul(look.rim, t);
    const Vector2 c{0.5f, 0.52f};
    switch (look.symbol) {
        case 0: {
            std::vector<Vector2> star;
            // Ten points in steps of 36 degrees, starting straight up; even ones lie at 0.22 and
            // odd ones at 0.09, which makes five spikes.
            for (int i = 0; i < 10; ++i) star.push_back(Polar(c, i % 2 ? 0.09f : 0.22f, 90.0f + 36.0f * i));
            r.FillPolygon(star, mark);
            break;
        }
        case 1: {
            Vector2 left[4] = {{0.48f, 0.5f}, {0.26f, 0.72f}, {0.3f, 0.56f}, {0.44f, 0.42f}};
            // Mirrors the left wing about x = 0.5, so 0.26 becomes 0.74; a change to one side
            // needs the same on the other.
            Vector2 right[4] = {{0.52f, 0.5f}, {0.74f, 0.72f}, {0.7f, 0.56f}, {0.56f, 0.42f}};
            r.FillPolygon(left, mark);
            r.FillPolygon(right, mark);
            r.FillCircle({0.5f, 0.56f}, 0.07f, mark);
            r.FillRect({0.47f, 0.26f, 0.06f, 0.24f}, mark);
            break;
        }
        case 2: {
            r.FillRoundedRect({0.36f, 0.32f, 0.28f, 0.26f}, 0.08f, mark);
            Vector2 hl[3] = {{0.38f, 0.54f}, {0.22f, 0.76f}, {0.44f, 0.58f}};
            Vector2 hr[3] = {{0.62f, 0.54f}, {0.78f, 0.76f}, {0.56f, 0.58f}};
            r.FillPolygon(hl, mark);
            r.FillPolygon(hr, mark);
            break;
        }
        case 3: {
            r.FillCircle(c, 0.13f, mark);
            // Eight rays, 45 degrees apart, start at 0.17 and so leave a gap of 0.04 around the
            // disc of radius 0.13.
            for (int i = 0; i < 8; ++i) r.DrawLine(Polar(c, 0.17f, 45.0f * i), Polar(c, 0.25f, 45.0f * i), mark, 0.04f);
            break;
        }
        case 4: {
            Vector2 eye[6] = {{0.26f, 0.54f}, {0.4f, 0.64f}, {0.6f, 0.64f}, {0.74f, 0.54f}, {0.6f, 0.44f}, {0.4f, 0.44f}};
            r.FillPolygon(eye, mark);
            // Drawn in the field colour, so the pupil looks like a hole in the eye.
            r.FillCircle({0.5f, 0.54f}, 0.06f, Mul(look.field, t));
            r.DrawLine({0.46f, 0.44f}, {0.4f, 0.28f}, mark, 0.04f);
            break;
        }
        // Any number outside 0 to 4 ends up here, so a new symbol needs a case of its own.
        default: {
            std::vector<Vector2> bow;
            // Thirteen points from 120 to 240 degrees bend the bow to the left. The last step, i =
            // 12, is needed to reach 240, so that the string between the two ends stands upright
            // at x = 0.49.
            for (int i = 0; i <= 12; ++i) bow.push_back(Polar({0.62f, 0.52f}, 0.26f, 120.0f + 10.0f * i));
            r.DrawPolyline(bow, mark, 0.05f);
            r.DrawLine(bow.front(), bow.back(), mark, 0.02f);
            r.DrawLine({0.34f, 0.52f}, {0.74f, 0.52f}, mark, 0.03f);
            break;
        }
    }
}

// The "base" row must stay, because EmpireEmblem falls back to that id for an empty name.
const EmpireLook kEmpires[] = {
    {"base", {0.2f, 0.44f, 0.82f, 1}, {0.96f, 0.86f, 0.5f, 1}, 0},
    {"roman", {0.69f, 0.16f, 0.16f, 1}, {0.98f, 0.8f, 0.28f, 1}, 1},
    {"viking", {0.22f, 0.4f, 0.5f, 1}, {0.9f, 0.9f, 0.86f, 1}, 2},
    {"japan", {0.96f, 0.94f, 0.9f, 1}, {0.78f, 0.12f, 0.16f, 1}, 3},
    {"egypt", {0.86f, 0.68f, 0.3f, 1}, {0.16f, 0.3f, 0.62f, 1}, 4},
    {"mongolia", {0.3f, 0.55f, 0.3f, 1}, {0.95f, 0.9f, 0.7f, 1}, 5},
};

}  // namespace

void RegisterMenuArt() {
    // Built on the first call and then kept, so a later call registers the same sprites again
    // without drawing them anew.
    static const std::vector<std::pair<std::string, std::shared_ptr<const Host::Render::Sprite>>> sprites = [] {
        std::vector<std::pair<std::string, std::shared_ptr<const Host::Render::Sprite>>> all;
        for (auto& [name, draw] : Boosters()) {
            const std::string path = "Icons/Booster/" + name;
            all.emplace_back(path, Make(path, draw));
        }
        for (const EmpireLook& look : kEmpires) {
            // The path comes from the same function that callers use for the lookup, so the two
            // cannot drift apart.
            const std::string path = EmpireEmblem(look.id);
            all.emplace_back(path, Make(path, [look](Renderer& r, Color t) { Emblem(r, t, look); }));
        }
        return all;
    }();
    for (auto& [path, sprite] : sprites) Host::Render::Sprites::Register(path, sprite);
}

// An empty name gives "Icons/Empire/base" and "viking" gives "Icons/Empire/viking". The name is
// not checked against kEmpires.
std::string EmpireEmblem(const std::string& empire) { return "Icons/Empire/" + (empire.empty() ? std::string("base") : empire); }

}  // namespace Ironvale::UI
