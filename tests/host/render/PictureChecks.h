#pragma once

// Checks on drawn pictures: ink in a region, colours at named points, filled shapes, mirror
// images and blank frames. Each check returns an AssertionResult whose message says where and
// what was seen, so a failure reads without opening the PNG.
//
//   auto pic = TestKit::Picture::OfScreen(renderer);           // reference screen space, y up
//   EXPECT_TRUE(TestKit::NotBlank(pic));
//   EXPECT_TRUE(TestKit::Filled(pic, TestKit::Disc({600, 540}, 70), red));
//   EXPECT_TRUE(TestKit::ColoursAt(pic, {{"play button", {540, 300}, green}}));

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/Math.h"
#include "host/render/Affine2.h"
#include "host/render/SdlRenderer.h"
#include "host/render/Texture.h"

namespace TestKit {

using Host::Color;
using Host::Rect;
using Host::Vector2;

/// Channel difference (r, g, b; alpha ignored: captures are opaque) under which two colours match.
inline constexpr float kTolerance = 0.06f;

inline float Distance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}
inline bool Near(Color a, Color b, float tol = kTolerance) { return Distance(a, b) <= tol; }

inline std::string Describe(Color c) {
    std::ostringstream s;
    s.precision(2);
    s << std::fixed << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return s.str();
}
inline std::string Describe(Vector2 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}
inline std::string Describe(Rect r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " size " << r.width << " x " << r.height << "]";
    return s.str();
}

/// A captured image and the map from the space a test speaks in to its pixels (top-left origin).
class Picture {
public:
    Picture(std::shared_ptr<const Host::Render::Texture> image, Host::Render::Affine2 toPixels, std::string name)
        : image_(std::move(image)), toPixels_(toPixels), fromPixels_(toPixels.Inverse()), name_(std::move(name)) {}

    /// What the renderer holds, addressed in reference screen points (y up, letterbox applied).
    static Picture OfScreen(Host::Render::OffscreenRenderer& r, std::string name = "frame") {
        return {r.Capture(), r.ScreenToDevice(), std::move(name)};
    }
    /// What the renderer holds, addressed in device pixels.
    static Picture OfDevice(Host::Render::OffscreenRenderer& r, std::string name = "frame") {
        return {r.Capture(), Host::Render::Affine2::Identity(), std::move(name)};
    }
    /// A written PNG read back; `toPixels` maps the test's space to its pixels. An unreadable
    /// file gives an empty picture that fails every check.
    static Picture FromPng(const std::filesystem::path& file,
                           Host::Render::Affine2 toPixels = Host::Render::Affine2::Identity()) {
        return {Host::Render::Texture::Load(file), toPixels, file.filename().string()};
    }

    bool Loaded() const { return image_ != nullptr; }
    const std::string& Name() const { return name_; }
    int Width() const { return image_ ? image_->width() : 0; }
    int Height() const { return image_ ? image_->height() : 0; }

    /// The colour under a point of the test's space (transparent outside the image).
    Color At(Vector2 p) const {
        Vector2 d = toPixels_.Apply(p);
        return Pixel(static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)));
    }
    Color Pixel(int x, int y) const {
        if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return Color::Clear();
        return image_->GetPixel(x, y);
    }
    /// The point of the test's space at a pixel's centre.
    Vector2 PointOfPixel(int x, int y) const { return fromPixels_.Apply({x + 0.5f, y + 0.5f}); }

    /// Pixel bounds [x0, x1) x [y0, y1) of a region of the test's space, clipped to the image.
    struct Span {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int Count() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
    };
    Span PixelsOf(Rect r) const {
        Vector2 a = toPixels_.Apply({r.x, r.y}), b = toPixels_.Apply({r.x + r.width, r.y + r.height});
        Span s{static_cast<int>(std::lround(std::min(a.x, b.x))), static_cast<int>(std::lround(std::min(a.y, b.y))),
               static_cast<int>(std::lround(std::max(a.x, b.x))), static_cast<int>(std::lround(std::max(a.y, b.y)))};
        s.x0 = std::clamp(s.x0, 0, Width());
        s.x1 = std::clamp(s.x1, 0, Width());
        s.y0 = std::clamp(s.y0, 0, Height());
        s.y1 = std::clamp(s.y1, 0, Height());
        return s;
    }

private:
    std::shared_ptr<const Host::Render::Texture> image_;
    Host::Render::Affine2 toPixels_;
    Host::Render::Affine2 fromPixels_;
    std::string name_;
};

/// What a region shows where nothing is drawn: one colour, or a vertical gradient over `span`.
struct Backdrop {
    Color bottom;
    Color top;
    Rect span;
    bool gradient = false;

    Backdrop(Color c) : bottom(c), top(c) {}  // NOLINT: a plain colour is a backdrop
    static Backdrop Gradient(Rect span, Color bottom, Color top) {
        Backdrop b(bottom);
        b.top = top;
        b.span = span;
        b.gradient = true;
        return b;
    }
    Color At(Vector2 p) const {
        if (!gradient || span.height == 0) return bottom;
        return Color::Lerp(bottom, top, Host::Mathf::Clamp01((p.y - span.y) / span.height));
    }
};

/// The share of a region's pixels that differ from the backdrop by more than `tol`.
inline float InkCoverage(const Picture& pic, Rect region, const Backdrop& backdrop, float tol = kTolerance) {
    auto s = pic.PixelsOf(region);
    if (s.Count() == 0) return 0;
    int ink = 0;
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x)
            if (!Near(pic.Pixel(x, y), backdrop.At(pic.PointOfPixel(x, y)), tol)) ++ink;
    return static_cast<float>(ink) / static_cast<float>(s.Count());
}

/// The region's ink covers between `atLeast` and `atMost` of it.
inline ::testing::AssertionResult InkCovers(const Picture& pic, const std::string& what, Rect region,
                                            const Backdrop& backdrop, float atLeast, float atMost = 1,
                                            float tol = kTolerance) {
    if (!pic.Loaded()) return ::testing::AssertionFailure() << pic.Name() << " holds no image";
    if (pic.PixelsOf(region).Count() == 0)
        return ::testing::AssertionFailure() << what << " " << Describe(region) << " lies outside " << pic.Name();
    float share = InkCoverage(pic, region, backdrop, tol);
    if (share >= atLeast && share <= atMost) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ink covers " << share * 100 << "% of " << what << " "
                                         << Describe(region) << " in " << pic.Name() << ", expected "
                                         << atLeast * 100 << "% to " << atMost * 100 << "%";
}

/// The region shows `colour` (within `tol`) over between `atLeast` and `atMost` of it.
inline ::testing::AssertionResult ColourCovers(const Picture& pic, const std::string& what, Rect region, Color colour,
                                               float atLeast, float atMost = 1, float tol = kTolerance) {
    if (!pic.Loaded()) return ::testing::AssertionFailure() << pic.Name() << " holds no image";
    auto s = pic.PixelsOf(region);
    if (s.Count() == 0)
        return ::testing::AssertionFailure() << what << " " << Describe(region) << " lies outside " << pic.Name();
    float share = 1 - InkCoverage(pic, region, colour, tol);
    if (share >= atLeast && share <= atMost) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Describe(colour) << " covers " << share * 100 << "% of " << what << " "
                                         << Describe(region) << " in " << pic.Name() << ", expected " << atLeast * 100
                                         << "% to " << atMost * 100 << "%";
}

/// A colour expected at a named point.
struct Expect {
    std::string name;
    Vector2 at;
    Color want;
    float tol = kTolerance;
};

/// Every named point shows its colour; the message lists each one that does not.
inline ::testing::AssertionResult ColoursAt(const Picture& pic, const std::vector<Expect>& points) {
    if (!pic.Loaded()) return ::testing::AssertionFailure() << pic.Name() << " holds no image";
    std::ostringstream bad;
    int wrong = 0;
    for (const Expect& e : points) {
        Color got = pic.At(e.at);
        if (Near(got, e.want, e.tol)) continue;
        ++wrong;
        bad << "\n  " << e.name << " at " << Describe(e.at) << ": got " << Describe(got) << ", want "
            << Describe(e.want) << " (within " << e.tol << ")";
    }
    if (!wrong) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " of " << points.size() << " points of " << pic.Name()
                                         << " have the wrong colour:" << bad.str();
}

/// A shape's interior: a bounding box and which of its points belong.
struct Area {
    std::string name;
    Rect box;
    std::function<bool(Vector2)> inside;  // empty: the whole box
};

inline Area Box(Rect r, std::string name = "box") { return {std::move(name), r, {}}; }
inline Area Disc(Vector2 c, float radius, std::string name = "disc") {
    return {std::move(name), {c.x - radius, c.y - radius, 2 * radius, 2 * radius},
            [c, radius](Vector2 p) { return Host::Vector2::Distance(p, c) <= radius; }};
}
/// A pie slice: `startDegrees` from +x, counter-clockwise positive, over `sweepDegrees` (either
/// sign); points nearer the centre than `innerRadius` left out (the slice's tip is all edge).
inline Area Wedge(Vector2 c, float radius, float startDegrees, float sweepDegrees, float innerRadius = 0,
                  std::string name = "wedge") {
    return {std::move(name), {c.x - radius, c.y - radius, 2 * radius, 2 * radius},
            [=](Vector2 p) {
                float d = Host::Vector2::Distance(p, c);
                if (d > radius || d < innerRadius) return false;
                float a = std::atan2(p.y - c.y, p.x - c.x) * Host::Mathf::Rad2Deg;
                float from = sweepDegrees >= 0 ? startDegrees : startDegrees + sweepDegrees;
                float turn = std::fmod(a - from, 360.0f);
                if (turn < 0) turn += 360;
                return turn <= std::fabs(sweepDegrees);
            }};
}

/// A simple polygon (either winding), points nearer its edges than `inset` left out.
inline Area Polygon(std::vector<Vector2> pts, float inset = 0, std::string name = "polygon") {
    Rect box;
    if (!pts.empty()) {
        float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
        for (Vector2 p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        box = {x0, y0, x1 - x0, y1 - y0};
    }
    return {std::move(name), box, [pts = std::move(pts), inset](Vector2 p) {
                bool in = false;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    Vector2 a = pts[i], b = pts[j];
                    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
                    Vector2 ab = b - a;
                    float len2 = ab.x * ab.x + ab.y * ab.y;
                    float t = len2 > 0 ? Host::Mathf::Clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2) : 0;
                    if (Host::Vector2::Distance(p, a + ab * t) < inset) return false;
                }
                return in;
            }};
}

namespace Detail {
/// Grid points (cell centres, `steps` a side) of an area that lie inside it.
inline std::vector<Vector2> GridOf(const Area& area, int steps) {
    std::vector<Vector2> pts;
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i) {
            Vector2 p{area.box.x + area.box.width * (i + 0.5f) / steps,
                      area.box.y + area.box.height * (j + 0.5f) / steps};
            if (!area.inside || area.inside(p)) pts.push_back(p);
        }
    return pts;
}

inline ::testing::AssertionResult SampleGrid(const Picture& pic, const Area& area, Color ink, float tol, int steps,
                                             bool wantInk) {
    if (!pic.Loaded()) return ::testing::AssertionFailure() << pic.Name() << " holds no image";
    auto pts = GridOf(area, steps);
    if (pts.empty()) return ::testing::AssertionFailure() << area.name << " has no grid point inside it";
    std::ostringstream bad;
    int wrong = 0;
    for (Vector2 p : pts) {
        Color got = pic.At(p);
        if (Near(got, ink, tol) == wantInk) continue;
        if (++wrong <= 6) bad << "\n  " << Describe(p) << ": " << Describe(got);
    }
    if (!wrong) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " of " << pts.size() << " grid points of " << area.name << " "
                                         << Describe(area.box) << " in " << pic.Name()
                                         << (wantInk ? " are not " : " are ") << Describe(ink) << bad.str()
                                         << (wrong > 6 ? "\n  ..." : "");
}
}  // namespace Detail

/// The area's interior is all `ink`: a `steps` x `steps` grid over its box, points inside it sampled.
inline ::testing::AssertionResult Filled(const Picture& pic, const Area& area, Color ink, float tol = kTolerance,
                                         int steps = 12) {
    return Detail::SampleGrid(pic, area, ink, tol, steps, true);
}
/// No grid point of the area shows `ink` (what a shape must leave alone).
inline ::testing::AssertionResult FreeOf(const Picture& pic, const Area& area, Color ink, float tol = kTolerance,
                                         int steps = 12) {
    return Detail::SampleGrid(pic, area, ink, tol, steps, false);
}

/// Every grid point of the area shows ink: none of them is the backdrop (a shape of any colour
/// that must be filled).
inline ::testing::AssertionResult Inked(const Picture& pic, const Area& area, const Backdrop& backdrop,
                                        float tol = kTolerance, int steps = 12) {
    if (!pic.Loaded()) return ::testing::AssertionFailure() << pic.Name() << " holds no image";
    auto pts = Detail::GridOf(area, steps);
    if (pts.empty()) return ::testing::AssertionFailure() << area.name << " has no grid point inside it";
    std::ostringstream bad;
    int bare = 0;
    for (Vector2 p : pts) {
        Color got = pic.At(p);
        if (!Near(got, backdrop.At(p), tol)) continue;
        if (++bare <= 6) bad << "\n  " << Describe(p) << ": " << Describe(got);
    }
    if (!bare) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bare << " of " << pts.size() << " grid points of " << area.name << " "
                                         << Describe(area.box) << " in " << pic.Name() << " show the backdrop"
                                         << bad.str() << (bare > 6 ? "\n  ..." : "");
}

namespace Detail {
/// The share of the most common colour (5 bits a channel) among a span's pixels, and that colour.
inline std::pair<float, Color> Dominant(const Picture& pic, Picture::Span s) {
    std::unordered_map<uint32_t, int> counts;
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) {
            Color c = pic.Pixel(x, y);
            auto q = [](float v) { return static_cast<uint32_t>(std::lround(Host::Mathf::Clamp01(v) * 31)); };
            ++counts[q(c.r) | q(c.g) << 5 | q(c.b) << 10 | q(c.a) << 15];
        }
    uint32_t key = 0;
    int most = 0;
    for (auto [k, n] : counts)
        if (n > most) most = n, key = k;
    auto f = [key](int shift) { return static_cast<float>((key >> shift) & 31) / 31.0f; };
    return {s.Count() ? static_cast<float>(most) / static_cast<float>(s.Count()) : 1.0f, Color{f(0), f(5), f(10), f(15)}};
}
}  // namespace Detail

/// Not a blank frame: no single colour holds more than `maxShare` of the picture.
inline ::testing::AssertionResult NotBlank(const Picture& pic, float maxShare = 0.95f) {
    if (!pic.Loaded()) return ::testing::AssertionFailure() << pic.Name() << " holds no image";
    auto [share, colour] = Detail::Dominant(pic, {0, 0, pic.Width(), pic.Height()});
    if (share <= maxShare) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pic.Name() << " is blank: " << share * 100 << "% of its " << pic.Width()
                                         << " x " << pic.Height() << " pixels are " << Describe(colour);
}

namespace Detail {
/// Pixels [a.x0, a.x0 + w) against [b.x0, b.x0 + w) read backwards, `h` rows from each span's top.
inline ::testing::AssertionResult MirrorSpans(const Picture& pic, Picture::Span a, Picture::Span b, int w, int h,
                                              const std::string& what, float maxMismatch, float tol) {
    if (!pic.Loaded()) return ::testing::AssertionFailure() << pic.Name() << " holds no image";
    if (w <= 0 || h <= 0) return ::testing::AssertionFailure() << what << " holds no pixels of " << pic.Name();
    for (auto s : {a, b}) {
        auto [share, colour] = Dominant(pic, {s.x0, s.y0, s.x0 + w, s.y0 + h});
        if (share > 0.995f)
            return ::testing::AssertionFailure() << what << " is flat " << Describe(colour) << " in " << pic.Name()
                                                 << ": nothing drawn to compare";
    }
    // A pixel matches its mirror or a neighbour of it: mirrored edges may land a pixel apart.
    int mismatched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = pic.Pixel(a.x0 + x, a.y0 + y);
            int m = b.x0 + w - 1 - x;
            bool same = false;
            for (int d : {0, -1, 1}) same = same || (m + d >= b.x0 && m + d < b.x0 + w && Near(c, pic.Pixel(m + d, b.y0 + y), tol));
            if (!same) ++mismatched;
        }
    float share = static_cast<float>(mismatched) / static_cast<float>(w * h);
    if (share <= maxMismatch) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << share * 100 << "% of the pixels of " << what << " do not mirror in "
                                         << pic.Name() << " (at most " << maxMismatch * 100 << "% may)";
}
}  // namespace Detail

/// Region `right` is the left-right mirror image of region `left` (same size): at most
/// `maxMismatch` of the pixel pairs differ by more than `tol`. Flat regions fail: a blank pair
/// mirrors trivially.
inline ::testing::AssertionResult MirrorImages(const Picture& pic, Rect left, Rect right, float maxMismatch = 0.03f,
                                               float tol = 0.12f) {
    auto a = pic.PixelsOf(left), b = pic.PixelsOf(right);
    int w = std::min(a.x1 - a.x0, b.x1 - b.x0), h = std::min(a.y1 - a.y0, b.y1 - b.y0);
    return Detail::MirrorSpans(pic, a, b, w, h, Describe(left) + " against " + Describe(right), maxMismatch, tol);
}

/// The region is symmetric about its vertical centre line.
inline ::testing::AssertionResult Mirrored(const Picture& pic, Rect region, float maxMismatch = 0.03f,
                                           float tol = 0.12f) {
    auto s = pic.PixelsOf(region);
    int w = (s.x1 - s.x0) / 2;
    Picture::Span right{s.x1 - w, s.y0, s.x1, s.y1};
    return Detail::MirrorSpans(pic, s, right, w, s.y1 - s.y0, "the halves of " + Describe(region), maxMismatch,
                               tol);
}

}  // namespace TestKit
