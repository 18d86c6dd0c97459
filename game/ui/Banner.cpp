/*
 * Paints three small promotional pictures in code and shows a random one on a banner whose press
 * opens the matching store page. On waking, the banner registers the pictures under their sprite
 * paths and hooks up its button; Start then runs Init, which picks one index for both the picture
 * and the app id. The pictures, their paths and the app ids are separate lists matched by position
 * only, so a change to one must keep the order of the others.
 */
#include "game/ui/Banner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/manager/PendingServices.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/render/BuiltinSprites.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Selectable.h"

HOST_REGISTER_COMPONENT(Banner, "Banner");

using Host::Color;
using Host::Rect;
using Host::Vector2;
using Host::Render::Renderer;

namespace {

// The pictures are drawn in a 6 x 5 box (the rectangle banner's proportions), y up.
constexpr float kW = 6, kH = 5;

// Multiplies channel by channel, alpha included, so white leaves a colour as it is.
Color Tint(Color a, Color t) { return {a.r * t.r, a.g * t.g, a.b * t.b, a.a * t.a}; }

// Maps the 6 x 5 drawing box onto d, whatever its size; other proportions stretch the picture.
// With d at (10, 20) and 120 x 100 in size, a unit is 20 both ways and the box's centre (3, 2.5)
// lands on (70, 70). The callback runs before this returns, so the lambdas below may capture by
// reference.
void InBox(Renderer& r, Rect d, const std::function<void()>& draw) {
    r.PushTransform(Host::Render::Affine2::Translate(d.x, d.y) * Host::Render::Affine2::Scale(d.width / kW, d.height / kH));
    draw();
    r.PopTransform();
}

// Degrees run anticlockwise from the right, as y points up.
Vector2 Polar(Vector2 c, float radius, float degrees) {
    const float a = degrees * 3.14159265f / 180;
    return {c.x + std::cos(a) * radius, c.y + std::sin(a) * radius};
}

// A quarry under a pale sky: stepped rock faces, a pickaxe and tin nuggets.
void DrawQuarry(Renderer& r, Rect d, Color t) {
    InBox(r, d, [&] {
        // The first colour is the bottom one. Later calls paint over earlier ones, so each picture
        // goes from back to front.
        r.FillRectGradient({0, 0, kW, kH}, Tint({0.93f, 0.78f, 0.55f, 1}, t), Tint({0.55f, 0.76f, 0.9f, 1}, t));
        const Vector2 back[] = {{0, 0}, {0, 3.2f}, {1.4f, 3.6f}, {2.6f, 3.1f}, {4.2f, 3.7f}, {6, 3.0f}, {6, 0}};
        r.FillPolygon(back, Tint({0.62f, 0.52f, 0.44f, 1}, t));
        // Each step is 0.55 high and 0.4 narrower on both sides than the one below: the last
        // starts at x = 1.2, is 3.6 wide and ends at y = 2.2. The dark strip fills the top 0.08 of
        // its step (0.47 + 0.08 = 0.55).
        for (int i = 0; i < 4; ++i) {
            const float y = 0.55f * i;
            r.FillRect({0.4f * i, y, kW - 0.8f * i, 0.55f}, Tint({0.72f - 0.04f * i, 0.62f - 0.04f * i, 0.52f, 1}, t));
            r.FillRect({0.4f * i, y + 0.47f, kW - 0.8f * i, 0.08f}, Tint({0.45f, 0.37f, 0.31f, 1}, t));
        }
        // Pickaxe: a handle and a curved head.
        r.DrawLine({2.2f, 1.0f}, {3.9f, 3.2f}, Tint({0.55f, 0.33f, 0.16f, 1}, t), 0.22f);
        const Vector2 head[] = {{2.75f, 3.55f}, {3.55f, 3.5f}, {4.3f, 3.15f}, {4.85f, 2.55f},
                                {4.4f, 2.85f}, {3.75f, 3.05f}, {3.1f, 3.2f}};
        r.FillPolygon(head, Tint({0.5f, 0.53f, 0.58f, 1}, t));
        for (Vector2 c : {Vector2{1.3f, 0.6f}, Vector2{4.6f, 0.75f}, Vector2{5.1f, 1.35f}}) {
            r.FillCircle(c, 0.28f, Tint({0.78f, 0.8f, 0.84f, 1}, t));
            // A small bright spot up and to the left makes the nugget shine.
            r.FillCircle({c.x - 0.08f, c.y + 0.08f}, 0.11f, Tint({0.96f, 0.97f, 1, 1}, t));
        }
    });
}

// A lighthouse on a night harbour: its beam across the sky, waves and a pier.
void DrawHarbor(Renderer& r, Rect d, Color t) {
    InBox(r, d, [&] {
        r.FillRectGradient({0, 0, kW, kH}, Tint({0.1f, 0.2f, 0.42f, 1}, t), Tint({0.03f, 0.06f, 0.18f, 1}, t));
        // The beam starts inside the lamp room, which is painted later and hides its tip.
        const Vector2 beam[] = {{2.1f, 3.55f}, {6, 4.6f}, {6, 2.9f}};
        r.FillPolygon(beam, Tint({1, 0.95f, 0.65f, 0.45f}, t));
        for (Vector2 s : {Vector2{0.5f, 4.5f}, Vector2{1.3f, 4.1f}, Vector2{3.2f, 4.7f}, Vector2{0.9f, 3.3f}})
            r.FillCircle(s, 0.05f, Tint({1, 1, 0.9f, 1}, t));
        r.FillRect({0, 0, kW, 1.1f}, Tint({0.07f, 0.28f, 0.5f, 1}, t));
        // Half discs with the flat side down. The upper row is shifted by 0.45, half the spacing
        // of 0.9, so its crests stand between those of the lower row.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 7; ++i)
                r.FillPie({0.45f + i * 0.9f + row * 0.45f, 0.35f + row * 0.4f}, 0.3f, 0, 180,
                          Tint({0.2f, 0.5f, 0.75f, 1}, t));
        const Vector2 rock[] = {{0.9f, 1.0f}, {1.2f, 1.45f}, {2.8f, 1.5f}, {3.1f, 1.0f}};
        r.FillPolygon(rock, Tint({0.22f, 0.2f, 0.24f, 1}, t));
        const Vector2 tower[] = {{1.5f, 1.45f}, {1.75f, 3.3f}, {2.25f, 3.3f}, {2.5f, 1.45f}};
        r.FillPolygon(tower, Tint({0.95f, 0.95f, 0.92f, 1}, t));
        // The bands follow the tower's slant: its sides move in by 0.25 over a height of 1.85,
        // about 0.135 per unit. At y = 1.8 the left edge is 1.5 + 0.35 * 0.135, about 1.547. If
        // the tower's corners change, these numbers must follow.
        for (float y : {1.8f, 2.55f}) {
            const Vector2 band[] = {{1.5f + (y - 1.45f) * 0.135f, y}, {1.55f + (y - 1.45f) * 0.135f, y + 0.35f},
                                    {2.45f - (y - 1.45f) * 0.135f, y + 0.35f}, {2.5f - (y - 1.45f) * 0.135f, y}};
            r.FillPolygon(band, Tint({0.82f, 0.16f, 0.14f, 1}, t));
        }
        r.FillRect({1.7f, 3.3f, 0.6f, 0.45f}, Tint({1, 0.9f, 0.45f, 1}, t));
        const Vector2 roof[] = {{1.6f, 3.75f}, {2.0f, 4.15f}, {2.4f, 3.75f}};
        r.FillPolygon(roof, Tint({0.82f, 0.16f, 0.14f, 1}, t));
        r.FillRect({3.6f, 1.05f, 2.4f, 0.16f}, Tint({0.45f, 0.3f, 0.18f, 1}, t));
        // The posts reach y = 1.1, a little into the deck that begins at 1.05, so no gap shows
        // between them.
        for (float x : {3.8f, 4.6f, 5.4f}) r.FillRect({x, 0.4f, 0.12f, 0.7f}, Tint({0.38f, 0.25f, 0.15f, 1}, t));
    });
}

// An egg cracking open in flames on a field at dusk.
void DrawEmberfield(Renderer& r, Rect d, Color t) {
    InBox(r, d, [&] {
        r.FillRectGradient({0, 0, kW, kH}, Tint({0.98f, 0.55f, 0.2f, 1}, t), Tint({0.45f, 0.14f, 0.3f, 1}, t));
        r.FillCircle({4.7f, 3.9f}, 0.55f, Tint({1, 0.85f, 0.45f, 1}, t));
        const Vector2 hills[] = {{0, 0}, {0, 1.5f}, {1.5f, 1.9f}, {3.2f, 1.5f}, {4.6f, 1.85f}, {6, 1.4f}, {6, 0}};
        r.FillPolygon(hills, Tint({0.35f, 0.2f, 0.12f, 1}, t));
        // Blade tips repeat in three heights: 0.95, 1.2 and 1.45.
        for (int i = 0; i < 9; ++i) {
            const float x = 0.3f + i * 0.7f;
            const Vector2 blade[] = {{x - 0.08f, 0}, {x + 0.1f, 0.95f + 0.25f * (i % 3)}, {x + 0.12f, 0}};
            r.FillPolygon(blade, Tint({0.55f, 0.32f, 0.12f, 1}, t));
        }
        // Flames behind the egg.
        const Color flame[] = {Tint({0.95f, 0.25f, 0.08f, 1}, t), Tint({1, 0.62f, 0.12f, 1}, t)};
        // The red layer goes first and the orange one, at 0.7 of its size, on top; the other way
        // round the orange would be covered.
        for (int layer = 0; layer < 2; ++layer) {
            const float s = layer == 0 ? 1.0f : 0.7f;
            std::vector<Vector2> f;
            // Eleven points, 18 degrees apart, over a half circle. Odd ones reach out to 1.7 and
            // even ones to 1.2, which makes five tongues; closing the polygon gives the flat base
            // at y = 1.6.
            for (int i = 0; i <= 10; ++i) {
                const float a = 180.0f * i / 10;
                f.push_back(Polar({3, 1.6f}, (i % 2 ? 1.7f : 1.2f) * s, a));
            }
            r.FillPolygon(f, flame[layer]);
        }
        // The egg: an ellipse with a zig-zag crack.
        std::vector<Vector2> egg;
        for (int i = 0; i < 32; ++i) {
            const float a = 360.0f * i / 32 * 3.14159265f / 180;
            // A taller upper half turns the ellipse into an egg from y = 0.9 to 3.05. The halves
            // meet without a step because the sine is 0 where the radius changes.
            const float ry = std::sin(a) > 0 ? 1.2f : 0.95f;
            egg.push_back({3 + std::cos(a) * 0.8f, 1.85f + std::sin(a) * ry});
        }
        r.FillPolygon(egg, Tint({0.98f, 0.93f, 0.8f, 1}, t));
        const Vector2 crack[] = {{2.3f, 2.2f}, {2.6f, 2.45f}, {2.85f, 2.1f}, {3.1f, 2.5f}, {3.4f, 2.15f}, {3.7f, 2.35f}};
        r.DrawPolyline(crack, Tint({0.4f, 0.22f, 0.1f, 1}, t), 0.08f);
        r.FillCircle({2.7f, 1.6f}, 0.16f, Tint({0.9f, 0.45f, 0.15f, 0.8f}, t));
        r.FillCircle({3.35f, 1.35f}, 0.12f, Tint({0.9f, 0.45f, 0.15f, 0.8f}, t));
    });
}

// Renders the picture once into a 120 x 100 texture, the same 6 : 5 shape as the drawing box, and
// also keeps the drawing function on the sprite. The texture is made with white, so no tint is
// baked into it.
std::shared_ptr<const Host::Render::Sprite> MakePicture(const char* name,
                                                        void (*draw)(Renderer&, Rect, Color)) {
    auto texture = Host::Render::RenderToTexture(
        120, 100, [draw](Renderer& r, Rect d) { draw(r, d, Color::White()); });
    auto sprite = Host::Render::Sprite::FromTexture(name, texture);
    sprite->vector = draw;
    return sprite;
}

}  // namespace

void Banner::Reflect(Host::Fields<Banner>& f) {
    f.Field("banner", &Banner::banner).Field("mockSprites", &Banner::mockSprites);
}

void Banner::RegisterPictures() {
    // Being static, the pictures are rendered on the first call only; later calls register the
    // same sprites again.
    static const std::shared_ptr<const Host::Render::Sprite> pictures[] = {
        MakePicture(kPictures[0], DrawQuarry), MakePicture(kPictures[1], DrawHarbor),
        MakePicture(kPictures[2], DrawEmberfield)};
    // Registered each time: a test may have cleared the sprite cache since.
    for (size_t i = 0; i < kPictures.size(); ++i) Host::Render::Sprites::Register(kPictures[i], pictures[i]);
}

void Banner::Awake() {
    RegisterPictures();
    // The handler holds a Ref and tests it, so a press after the banner is gone does nothing.
    Host::Ref<Banner> self(this);
    if (auto* button = gameObject()->GetComponent<Host::UI::Button>())
        button->onClick.Subscribe(self, [self] { if (self) self->OnBannerClicked(); });
}

void Banner::Init() {
    // A template with more pictures than apps shows only those with an app.
    const int count = static_cast<int>(std::min(mockSprites.size(), Links.size()));
    // Leaves the address empty, which also makes a press do nothing.
    if (count == 0) return;
    // The result is used directly as an index, so this relies on Range leaving out its upper end:
    // 0 to 2 for three pictures.
    const int index = Host::Random::Default().Range(0, count);
    // The app id is still kept when no image is set, so a press works without a picture.
    if (auto* image = banner.Get()) image->SetSprite(mockSprites[static_cast<size_t>(index)]);
    _url = Links[static_cast<size_t>(index)];
}

void Banner::OnBannerClicked() {
    if (_url.empty()) return;
    Ironvale::Manager::PendingServices::OpenURL(kStoreLinkPrefix + _url);
}
