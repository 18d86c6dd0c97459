/*
 * Draws a fixed set of named interface shapes and icons in code and turns them into sprites. A
 * table maps each name to a draw function, a texture size and a slicing border; it is built on
 * first use and not changed afterwards. MakeBuiltinSprite looks up a name, runs its function in
 * white through RenderToTexture, and attaches the same function to the sprite as its vector form.
 * The draw functions work with y pointing up, and the icon-like ones use a unit square centred in
 * the target box.
 */
#include "host/render/BuiltinSprites.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/render/SdlRenderer.h"

namespace Host::Render {
namespace {

using Draw = std::function<void(Renderer&, Rect, Color)>;

// Tints a fixed icon colour. White leaves it unchanged, which is why textures drawn in white keep
// the icon's own colours.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// Draws `fn` in a unit box mapped onto `d` (0..1 on both axes, y up).
void InUnitBox(Renderer& r, Rect d, const std::function<void()>& fn) {
    // The scale applies first, then the shift: in a 100 by 40 box at (10, 20), the point (0.5,
    // 0.5) lands on (60, 40). Each push needs its pop, or later drawing stays inside this box.
    r.PushTransform(Affine2::Translate(d.x, d.y) * Affine2::Scale(d.width, d.height));
    fn();
    r.PopTransform();
}

/// Draws `fn` in a square unit box centred in `d` (icons keep their shape).
void InSquare(Renderer& r, Rect d, const std::function<void()>& fn) {
    // A 100 by 40 box at the origin gives a side of 40 starting at x = 30, so the scale is equal
    // on both axes.
    float s = std::min(d.width, d.height);
    InUnitBox(r, {d.x + (d.width - s) / 2, d.y + (d.height - s) / 2, s, s}, fn);
}

// With y up, 0 degrees points right, 90 points up, and angles grow counterclockwise.
Vector2 Polar(Vector2 c, float radius, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    return c + Vector2{std::cos(a), std::sin(a)} * radius;
}

// Returns n + 1 points with both ends included, so n must be above zero. From 110 to 160 with n =
// 8 gives nine points 6.25 degrees apart.
std::vector<Vector2> Arc(Vector2 c, float radius, float from, float to, int n) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= n; ++i) pts.push_back(Polar(c, radius, from + (to - from) * i / n));
    return pts;
}

struct Builtin {
    Draw draw;
    // Width and height of the square texture in pixels, and also the size of the box the function
    // draws into.
    int size;
    float border;  // slicing border in pixels of the 64-pixel rendering
};

std::map<std::string, Builtin> MakeTable() {
    std::map<std::string, Builtin> t;
    // The border of 20 exceeds the corner radius of 16, so the curves lie wholly in the corner
    // slices and 64 - 2 * 20 = 24 pixels remain to stretch.
    t["UI/RoundedRect"] = {[](Renderer& r, Rect d, Color c) { r.FillRoundedRect(d, 16, c); }, 64, 20};
    t["UI/RoundedRectSmall"] = {[](Renderer& r, Rect d, Color c) { r.FillRoundedRect(d, 8, c); }, 32, 10};
    t["UI/RoundedOutline"] = {[](Renderer& r, Rect d, Color c) { r.DrawRoundedRect(d, 16, c, 3); }, 64, 20};
    // Half the shorter side as radius makes the short ends full half circles at any size; a square
    // box gives a circle.
    t["UI/Pill"] = {[](Renderer& r, Rect d, Color c) { r.FillRoundedRect(d, std::min(d.width, d.height) / 2, c); },
                    64, 0};
    t["UI/Square"] = {[](Renderer& r, Rect d, Color c) { r.FillRect(d, c); }, 8, 0};
    t["UI/Circle"] = {[](Renderer& r, Rect d, Color c) {
                          // Scaling a unit circle by half the box fills a non-square box with an
                          // ellipse: 100 by 40 gives half axes of 50 and 20.
                          r.PushTransform(Affine2::Translate(d.x + d.width / 2, d.y + d.height / 2) *
                                          Affine2::Scale(d.width / 2, d.height / 2));
                          r.FillCircle({0, 0}, 1, c);
                          r.PopTransform();
                      },
                      128, 0};
    t["UI/Ring"] = {[](Renderer& r, Rect d, Color c) {
                        float s = std::min(d.width, d.height);
                        // Half the thickness is taken off the radius so that a stroke centred on
                        // it ends at the box edge: for 128, 57.6 + 6.4 = 64.
                        r.DrawCircle(d.Center(), s / 2 - s * 0.05f, c, s * 0.1f);
                    },
                    128, 0};
    t["UI/Shadow"] = {[](Renderer& r, Rect d, Color c) {
                          // Stacked translucent layers fake a blurred edge 24 units wide.
                          for (int i = 0; i < 8; ++i) {
                              // The inset grows by 3 from 0 to 21 while the radius shrinks from 28
                              // to 7, so the corners share one centre. Where all eight layers
                              // overlap, ordinary blending gives about 1 - 0.87^8 = 0.67 of the
                              // colour's alpha.
                              float in = 3.0f * i;
                              Rect q{d.x + in, d.y + in, d.width - 2 * in, d.height - 2 * in};
                              // Small boxes run out of room early: at 30 units wide the sixth
                              // layer would have width 0, so five are drawn.
                              if (q.width <= 0 || q.height <= 0) break;
                              r.FillRoundedRect(q, 28 - in, Color{c.r, c.g, c.b, c.a * 0.13f});
                          }
                      },
                      96, 40};
    // The clear end keeps the same red, green and blue, so the fade changes alpha without shifting
    // towards black.
    t["UI/GradientV"] = {[](Renderer& r, Rect d, Color c) { r.FillRectGradient(d, Color{c.r, c.g, c.b, 0}, c); }, 64,
                         0};
    t["UI/Check"] = {[](Renderer& r, Rect d, Color c) {
                         InSquare(r, d, [&] {
                             Vector2 p[3] = {{0.18f, 0.52f}, {0.41f, 0.28f}, {0.84f, 0.74f}};
                             // Widths are in unit-box terms too and grow with the square: 0.15 is
                             // 9.6 pixels in a 64-pixel texture.
                             r.DrawPolyline(p, c, 0.15f);
                         });
                     },
                     64, 0};
    t["UI/Cross"] = {[](Renderer& r, Rect d, Color c) {
                         InSquare(r, d, [&] {
                             r.DrawLine({0.22f, 0.22f}, {0.78f, 0.78f}, c, 0.14f);
                             r.DrawLine({0.22f, 0.78f}, {0.78f, 0.22f}, c, 0.14f);
                         });
                     },
                     64, 0};
    t["UI/Star"] = {[](Renderer& r, Rect d, Color c) {
                        InSquare(r, d, [&] {
                            std::vector<Vector2> p;
                            // Ten corners 36 degrees apart alternate between radius 0.48 and 0.2,
                            // starting with a tip straight up at (0.5, 0.95).
                            for (int i = 0; i < 10; ++i)
                                p.push_back(Polar({0.5f, 0.47f}, i % 2 ? 0.2f : 0.48f, 90.0f + 36.0f * i));
                            r.FillPolygon(p, c);
                        });
                    },
                    64, 0};
    t["UI/Arrow"] = {[](Renderer& r, Rect d, Color c) {
                         InSquare(r, d, [&] {
                             Vector2 p[3] = {{0.36f, 0.18f}, {0.68f, 0.5f}, {0.36f, 0.82f}};
                             r.DrawPolyline(p, c, 0.14f);
                         });
                     },
                     64, 0};
    t["UI/Triangle"] = {[](Renderer& r, Rect d, Color c) {
                            InSquare(r, d, [&] {
                                Vector2 p[3] = {{0.28f, 0.18f}, {0.84f, 0.5f}, {0.28f, 0.82f}};
                                r.FillPolygon(p, c);
                            });
                        },
                        64, 0};
    t["UI/Spinner"] = {[](Renderer& r, Rect d, Color c) {
                           InSquare(r, d, [&] {
                               // A fading tail: the arc is drawn in steps of rising alpha.
                               for (int i = 0; i < 12; ++i) {
                                   // Each piece spans 24 degrees but starts 22.5 after the last,
                                   // and the overlap of 1.5 hides seams. The tail runs from 90 to
                                   // 361.5 degrees, leaving a gap before the top, with alpha
                                   // rising from 1/12 to full.
                                   float a0 = 90.0f + 22.5f * i, a1 = a0 + 24.0f;
                                   auto pts = Arc({0.5f, 0.5f}, 0.38f, a0, a1, 4);
                                   r.DrawPolyline(pts, Color{c.r, c.g, c.b, c.a * (i + 1) / 12.0f}, 0.12f);
                               }
                           });
                       },
                       64, 0};
    t["Icons/Coin"] = {[](Renderer& r, Rect d, Color c) {
                           InSquare(r, d, [&] {
                               // Layers go from back to front. The dark disc sits 0.06 lower than
                               // the bright one, so it shows as a rim along the bottom.
                               r.FillCircle({0.5f, 0.47f}, 0.45f, Mul({0.72f, 0.45f, 0.08f, 1}, c));
                               r.FillCircle({0.5f, 0.53f}, 0.45f, Mul({0.98f, 0.76f, 0.2f, 1}, c));
                               r.FillCircle({0.5f, 0.53f}, 0.33f, Mul({1.0f, 0.86f, 0.36f, 1}, c));
                               r.DrawCircle({0.5f, 0.53f}, 0.33f, Mul({0.85f, 0.58f, 0.1f, 1}, c), 0.05f);
                               std::vector<Vector2> star;
                               for (int i = 0; i < 10; ++i)
                                   star.push_back(Polar({0.5f, 0.52f}, i % 2 ? 0.08f : 0.19f, 90.0f + 36.0f * i));
                               r.FillPolygon(star, Mul({0.86f, 0.56f, 0.08f, 1}, c));
                               // Radius 0.39 lies midway between the inner disc at 0.33 and the
                               // edge at 0.45, on the upper left.
                               auto shine = Arc({0.5f, 0.53f}, 0.39f, 110, 160, 8);
                               r.DrawPolyline(shine, Mul({1, 1, 0.9f, 0.8f}, c), 0.04f);
                           });
                       },
                       64, 0};
    t["Icons/Gem"] = {[](Renderer& r, Rect d, Color c) {
                          InSquare(r, d, [&] {
                              // The facets share these corner points, so moving one keeps
                              // neighbouring facets joined.
                              Vector2 L{0.1f, 0.62f}, TL{0.3f, 0.86f}, TR{0.7f, 0.86f}, R{0.9f, 0.62f}, B{0.5f, 0.1f};
                              Vector2 ML{0.36f, 0.62f}, MR{0.64f, 0.62f};
                              Vector2 crown[4] = {L, TL, TR, R};
                              r.FillPolygon(crown, Mul({0.55f, 0.93f, 1.0f, 1}, c));
                              Vector2 left[3] = {L, ML, B}, mid[3] = {ML, MR, B}, right[3] = {MR, R, B};
                              r.FillPolygon(left, Mul({0.12f, 0.58f, 0.9f, 1}, c));
                              r.FillPolygon(mid, Mul({0.25f, 0.74f, 0.98f, 1}, c));
                              r.FillPolygon(right, Mul({0.08f, 0.44f, 0.78f, 1}, c));
                              // Drawn after the crown because it covers the crown's middle.
                              Vector2 table[4] = {ML, {0.4f, 0.86f}, {0.6f, 0.86f}, MR};
                              r.FillPolygon(table, Mul({0.8f, 0.98f, 1.0f, 1}, c));
                          });
                      },
                      64, 0};
    t["Icons/Music"] = {[](Renderer& r, Rect d, Color c) {
                            InSquare(r, d, [&] {
                                r.FillCircle({0.3f, 0.26f}, 0.12f, c);
                                r.FillCircle({0.72f, 0.34f}, 0.12f, c);
                                r.DrawLine({0.4f, 0.27f}, {0.4f, 0.82f}, c, 0.07f);
                                r.DrawLine({0.82f, 0.35f}, {0.82f, 0.9f}, c, 0.07f);
                                // The beam's sides match the outer edges of the stems: 0.4 - 0.035
                                // and 0.82 + 0.035. Its slope of 0.08 equals the height difference
                                // of the note heads.
                                Vector2 beam[4] = {{0.365f, 0.7f}, {0.855f, 0.78f}, {0.855f, 0.92f}, {0.365f, 0.84f}};
                                r.FillPolygon(beam, c);
                            });
                        },
                        64, 0};
    t["Icons/Sound"] = {[](Renderer& r, Rect d, Color c) {
                            InSquare(r, d, [&] {
                                Vector2 body[6] = {{0.1f, 0.38f}, {0.28f, 0.38f}, {0.5f, 0.16f},
                                                   {0.5f, 0.84f}, {0.28f, 0.62f}, {0.1f, 0.62f}};
                                r.FillPolygon(body, c);
                                // Both arcs are centred on the angle 0, so they open to the right
                                // of the body.
                                r.DrawPolyline(Arc({0.5f, 0.5f}, 0.17f, -45, 45, 8), c, 0.07f);
                                r.DrawPolyline(Arc({0.5f, 0.5f}, 0.33f, -50, 50, 12), c, 0.07f);
                            });
                        },
                        64, 0};
    t["Icons/Gear"] = {[](Renderer& r, Rect d, Color c) {
                           InSquare(r, d, [&] {
                               r.DrawCircle({0.5f, 0.5f}, 0.26f, c, 0.16f);
                               for (int i = 0; i < 8; ++i) {
                                   // The ring covers radii 0.18 to 0.34, so teeth starting at 0.3
                                   // overlap it and leave no gap.
                                   Vector2 a = Polar({0.5f, 0.5f}, 0.3f, 45.0f * i);
                                   Vector2 b = Polar({0.5f, 0.5f}, 0.45f, 45.0f * i);
                                   r.DrawLine(a, b, c, 0.14f);
                               }
                           });
                       },
                       64, 0};
    t["Icons/Globe"] = {[](Renderer& r, Rect d, Color c) {
                            InSquare(r, d, [&] {
                                r.DrawCircle({0.5f, 0.5f}, 0.4f, c, 0.06f);
                                // Squeezing x by 0.45 turns the circle into an ellipse 0.18 wide
                                // on each side. The pop must come before the straight lines, which
                                // use the square's coordinates again.
                                r.PushTransform(Affine2::Translate(0.5f, 0.5f) * Affine2::Scale(0.45f, 1));
                                r.DrawCircle({0, 0}, 0.4f, c, 0.06f);
                                r.PopTransform();
                                r.DrawLine({0.5f, 0.1f}, {0.5f, 0.9f}, c, 0.05f);
                                r.DrawLine({0.1f, 0.5f}, {0.9f, 0.5f}, c, 0.05f);
                                // At 0.2 from the centre the outline is about 0.35 wide on each
                                // side, so lines reaching 0.32 end just inside it.
                                r.DrawLine({0.18f, 0.7f}, {0.82f, 0.7f}, c, 0.045f);
                                r.DrawLine({0.18f, 0.3f}, {0.82f, 0.3f}, c, 0.045f);
                            });
                        },
                        64, 0};
    return t;
}

// The map is never modified after it is built, so references to its entries remain valid for
// callers.
const std::map<std::string, Builtin>& Table() {
    static const std::map<std::string, Builtin> t = MakeTable();
    return t;
}

}  // namespace

// Gives `draw` a box from (0, 0) to the full size with y up, on a transparent background, and
// returns the pixels with straight alpha.
std::shared_ptr<Texture> RenderToTexture(int width, int height, const std::function<void(Renderer&, Rect)>& draw) {
    OffscreenRenderer r(width, height);
    r.SetViewport({0, 0, static_cast<float>(width), static_cast<float>(height)});
    r.BeginFrame(Color::Clear());
    // Maps y to height - y, because the pixel rows run downwards: at height 64, y = 0 goes to 64
    // and y = 64 to 0.
    r.PushAbsoluteTransform(Affine2{1, 0, 0, -1, 0, static_cast<float>(height)});
    draw(r, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
    r.PopTransform();
    r.EndFrame();
    auto tex = r.Capture();
    // Drawing over transparent black leaves colours premultiplied; sprites are straight alpha.
    uint8_t* p = tex->MutablePixels();
    // The cast comes before the multiplication so the pixel count is computed in size_t, and the
    // pointer advances in the loop header so that skipped pixels are stepped over too.
    for (size_t i = 0, n = static_cast<size_t>(tex->width()) * tex->height(); i < n; ++i, p += 4) {
        // Alpha 0 would divide by zero, and at 255 both forms are equal.
        if (p[3] == 0 || p[3] == 255) continue;
        // A channel of 64 at alpha 128 becomes 127. Rounding can leave a channel just above its
        // alpha: 129 at 128 gives 256, which without the limit would wrap to 0.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255, p[k] * 255 / p[3]));
    }
    return tex;
}

// Returns null for an unknown name; the match is exact. Each call renders a new texture, so
// callers that need a sprite often should keep it.
std::shared_ptr<const Sprite> MakeBuiltinSprite(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    const Builtin& b = it->second;
    auto texture = RenderToTexture(b.size, b.size, [&](Renderer& r, Rect d) { b.draw(r, d, Color::White()); });
    auto sprite = Sprite::FromTexture(name, texture);
    sprite->borderLeft = sprite->borderRight = sprite->borderBottom = sprite->borderTop = b.border;
    // Holds the same function as the texture was made with, so both forms show one shape.
    sprite->vector = b.draw;
    return sprite;
}

// Names come out in sorted order, because the table is a std::map.
std::vector<std::string> BuiltinSpriteNames() {
    std::vector<std::string> names;
    for (auto& [name, b] : Table()) names.push_back(name);
    return names;
}

}  // namespace Host::Render
