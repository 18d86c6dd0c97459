#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Affine2.h"
#include "host/render/Font.h"
#include "host/render/Sprite.h"
#include "host/render/TextLayout.h"
#include "host/render/Texture.h"

namespace Host::Render {

/// A drawing kept as a picture at the output's resolution, so that a layer that seldom changes
/// (a painted backdrop) costs one texture a frame instead of every shape in it. It is painted
/// again after Invalidate(), or when its place on the output changes size or sub-pixel offset.
class LayerCache {
public:
    void Invalidate() { picture_.reset(); }
    bool Painted() const { return picture_ != nullptr; }

private:
    friend class Renderer;
    std::shared_ptr<Texture> picture_;
    Affine2 local_;  // the transform it was painted under, from its own corner
    bool opaque_ = false;
};

/// One corner of a triangle as the backends receive it: device pixels (origin top-left, y down),
/// straight-alpha colour, texture coordinates in [0, 1].
struct Vertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

/// Draws shapes, sprites and text. Every drawing call takes coordinates in the current space, set
/// by the transform stack; the base class turns them into anti-aliased triangles in device pixels,
/// so every backend (window, off-screen, null) receives the same triangles and draws the same
/// picture. Spaces used by the game are y-up: ScreenToDevice() maps the 1280 x 720 reference
/// screen (origin at the lower-left) into the letterboxed viewport; a Camera adds world units.
///
/// A renderer is used from the main thread, between BeginFrame and EndFrame. Textures and sprites
/// passed in are kept alive by the caller; backends cache their uploads weakly.
class Renderer {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    virtual ~Renderer() = default;

    /// Size of the output in device pixels.
    virtual Vector2 OutputSize() const = 0;

    /// Starts a frame: bars outside the viewport black, the viewport `clear`; stacks reset to the
    /// screen space, no clip, alpha 1.
    void BeginFrame(Color clear);
    /// Ends the frame (a window presents it).
    void EndFrame();

    /// The screen's area of the output in device pixels (x, y = top-left corner).
    Rect Viewport() const { return viewport_; }
    void SetViewport(Rect deviceRect) { viewport_ = deviceRect; }
    /// Makes the viewport the largest 16:9 area centred in the output (letterboxing).
    void FitViewportToOutput();

    /// Reference screen pixels (y up) to device pixels.
    Affine2 ScreenToDevice() const;
    /// Current space = current space * `local` (a child space).
    void PushTransform(const Affine2& local);
    /// Current space = `toDevice`, whatever was current.
    void PushAbsoluteTransform(const Affine2& toDevice);
    void PopTransform();
    const Affine2& CurrentTransform() const { return transforms_.back(); }

    /// Limits drawing to `r` (current space; the device-aligned bounds of its image), within any
    /// clip already pushed.
    void PushClipRect(Rect r);
    void PopClipRect();
    /// Multiplies the alpha of everything drawn until the matching pop.
    void PushAlpha(float alpha);
    void PopAlpha();
    float CurrentAlpha() const { return alphas_.back(); }

    // ---- shapes ----
    void FillRect(Rect r, Color c);
    /// A rectangle shaded from `bottom` to `top`.
    void FillRectGradient(Rect r, Color bottom, Color top);
    void DrawRect(Rect r, Color c, float width);
    void FillRoundedRect(Rect r, float radius, Color c);
    void DrawRoundedRect(Rect r, float radius, Color c, float width);
    void FillCircle(Vector2 center, float radius, Color c);
    void DrawCircle(Vector2 center, float radius, Color c, float width);
    /// A pie slice from `startDegrees` (0 = +x, counter-clockwise positive) over `sweepDegrees`.
    void FillPie(Vector2 center, float radius, float startDegrees, float sweepDegrees, Color c);
    /// A simple polygon (convex or not, either winding).
    void FillPolygon(std::span<const Vector2> points, Color c);
    void DrawPolyline(std::span<const Vector2> points, Color c, float width, bool closed = false);
    void DrawLine(Vector2 a, Vector2 b, Color c, float width);

    // ---- pictures ----
    /// The sprite stretched over `dest`, multiplied by `tint`.
    void DrawSprite(const Sprite& sprite, Rect dest, Color tint = Color::White());
    /// Part of the sprite: `part` in the sprite's own [0, 1] space (y up) drawn over `dest`.
    void DrawSpritePart(const Sprite& sprite, Rect dest, Rect part, Color tint = Color::White());
    /// Nine pieces: corners keep their size (borders times `borderScale`), edges and centre stretch.
    void DrawSpriteSliced(const Sprite& sprite, Rect dest, Color tint = Color::White(), float borderScale = 1,
                          bool fillCenter = true);
    /// A convex polygon textured by the sprite; `uvs` in the sprite's [0, 1] space (y up).
    void DrawSpritePolygon(const Sprite& sprite, std::span<const Vector2> points, std::span<const Vector2> uvs,
                           Color tint = Color::White());
    /// A whole texture over `dest`.
    void DrawTexture(const std::shared_ptr<const Texture>& texture, Rect dest, Color tint = Color::White());

    /// Draws `paint` (drawing in the current space, inside `bounds`) through `cache`: the picture
    /// it made last time when it still fits, else painted anew. Outputs that draw fast anyway, a
    /// turned space, or a very large area draw `paint` directly. An `opaque` painting covers all
    /// of its bounds: its picture then simply replaces what is under it.
    void DrawLayer(LayerCache& cache, Rect bounds, const std::function<void(Renderer&)>& paint,
                   bool opaque = false);

    // ---- text ----
    /// Draws a laid-out block in `box` (the box the layout was made for).
    void DrawTextLayout(const TextLayout& layout, Rect box, Color color);
    /// One line of text anchored at `position` (MiddleCenter centres it on the point).
    void DrawText(std::string_view text, Vector2 position, float size, Color color,
                  TextAnchor anchor = TextAnchor::MiddleCenter, FontStyle style = FontStyle::Normal);

    /// Triangles submitted since BeginFrame (tests and statistics).
    int TriangleCount() const { return triangles_; }
    /// Draws what is held back for the next call (a fill waiting to see whether an outline
    /// follows); for reading pixels before EndFrame.
    void Settle() { DrawPendingFill(false); }

protected:
    /// Draws triangles (device pixels) with `texture` (null: plain colour), clipped as set. When
    /// `opaque`, what they cover is replaced by their colour (no blending needed).
    virtual void SubmitTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                 const std::shared_ptr<const Texture>& texture, bool opaque) = 0;
    /// Limits drawing to a device rectangle, or lifts the limit (null).
    virtual void SetDeviceClip(const Rect* deviceRect) = 0;
    /// Fills the whole output with `c` (no blending).
    virtual void ClearOutput(Color c) = 0;
    virtual void FillDeviceRect(Rect deviceRect, Color c) = 0;
    virtual void Present() {}
    /// A `width` x `height` picture of what `paint` draws on an output of that size cleared to
    /// `background`, or null when this output draws layers directly.
    virtual std::shared_ptr<Texture> PaintPicture(int width, int height, Color background,
                                                  const std::function<void(Renderer&)>& paint) {
        return nullptr;
    }

private:
    void Submit(std::span<const Vertex> v, std::span<const int> idx,
                const std::shared_ptr<const Texture>& tex, bool opaqueTexture = false);
    void FillDevicePolygon(const std::vector<Vector2>& pts, Color c, bool convex);
    void FillInStrips(const std::vector<Vector2>& inner, const std::vector<Vector2>& outer, Color c,
                      bool softEdge = true);
    void DrawPendingFill(bool underOutline);
    void StrokeDevice(const std::vector<Vector2>& pts, Color c, float width, bool closed);
    std::vector<Vector2> ToDevice(std::span<const Vector2> pts) const;
    int CircleSegments(float deviceRadius) const;
    void ApplyClip();

    Rect viewport_{0, 0, kReferenceWidth, kReferenceHeight};
    std::vector<Affine2> transforms_{Affine2::Identity()};
    std::vector<Rect> clips_;  // device rectangles, innermost last
    std::vector<float> alphas_{1.0f};
    int triangles_ = 0;
    std::vector<Vertex> faded_;  // vertices under an alpha below 1

    /// A filled shape not drawn yet: its path, inside and soft edge in device pixels.
    struct PendingFill {
        std::vector<Vector2> path, inner, outer;
        std::vector<int> idx;  // the inside's triangles
        Color color;
        bool strips = false;
    };
    PendingFill pending_, spare_;  // the spare keeps its buffers for the next fill
    bool hasPending_ = false;
    // Buffers reused from shape to shape.
    std::vector<Vector2> strokePath_, strokeMiter_;
    std::vector<Vertex> strokeVertices_, fillVertices_;
    std::vector<int> strokeIndices_, fillIndices_;
};

/// Draws nothing; counts triangles. For tests and runs that need no picture.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vector2 size = {kReferenceWidth, kReferenceHeight}) : size_(size) {}
    Vector2 OutputSize() const override { return size_; }

protected:
    void SubmitTriangles(std::span<const Vertex>, std::span<const int>, const std::shared_ptr<const Texture>&,
                         bool) override {}
    void SetDeviceClip(const Rect*) override {}
    void ClearOutput(Color) override {}
    void FillDeviceRect(Rect, Color) override {}

private:
    Vector2 size_;
};

}  // namespace Host::Render
