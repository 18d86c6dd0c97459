/*
 * Turns batches of triangles into SDL geometry calls. A batch first has its oversized triangles
 * cut to the output, then gets an SDL texture from one of two caches, plain uploads or tinted
 * copies, and is drawn with the blend mode it needs. Present closes the frame: it advances the
 * counter by which tinted copies age and sweeps both caches. The off-screen variant writes
 * untextured triangles straight into its surface, so SDL's queued work has to be flushed before
 * each such write to keep the drawing order.
 */
#include "host/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>

#include "host/core/Log.h"
#include "host/render/TriangleFill.h"

namespace Host::Render {
namespace {

// Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255 instead of
// wrapping.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// A null renderer is accepted; the drawing entry points then return early. The blend mode set here
// has to match the initial drawBlending_ (true), because SetDrawBlending skips the SDL call when
// the two agree.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owned) : renderer_(renderer), owned_(owned) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Textures go before the renderer, since SDL_DestroyRenderer also frees the textures that belong
// to it and their pointers would then dangle. With a borrowed renderer, this is what releases
// them.
SdlRenderer::~SdlRenderer() {
    for (auto& [id, up] : uploads_)
        if (up.texture) SDL_DestroyTexture(up.texture);
    for (auto& [key, up] : tinted_)
        if (up.texture) SDL_DestroyTexture(up.texture);
    if (owned_ && renderer_) SDL_DestroyRenderer(renderer_);
}

Vector2 SdlRenderer::OutputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Uploads again only when Version() has changed. The new pixels go into the SDL texture already
// made for this Id, so a texture has to keep its size for as long as it keeps its Id.
SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture) {
    auto& up = uploads_[texture->Id()];
    if (up.texture && up.version == texture->Version()) return up.texture;
    if (!up.texture) {
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                                       texture->height());
        if (!up.texture) {
            Log::Errorf("[Renderer] cannot create a texture: {}", SDL_GetError());
            // The lookup above inserted an empty entry; removing it means the next draw simply
            // tries again. `up` dangles from here on.
            uploads_.erase(texture->Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(up.texture, nullptr, texture->Pixels(), texture->width() * 4);
    up.version = texture->Version();
    up.source = texture;
    return up.texture;
}

SDL_Texture* SdlRenderer::TintedTextureFor(const std::shared_ptr<const Texture>& texture, SDL_Color c) {
    // One byte per channel, red lowest: (255, 128, 0, 255) packs to 0xFF0080FF. Alpha is widened
    // first because shifting it by 24 as an int could reach the sign bit.
    uint32_t key = c.r | (c.g << 8) | (c.b << 16) | (static_cast<uint32_t>(c.a) << 24);
    auto& up = tinted_[{texture->Id(), key}];
    // Stamped before the early return, so a copy that is merely reused also counts as used in this
    // frame and survives PruneTinted.
    up.lastFrame = frames_;
    if (up.texture && up.version == texture->Version()) return up.texture;
    if (!up.texture) {
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->width(), texture->height());
        if (!up.texture) {
            Log::Errorf("[Renderer] cannot create a texture: {}", SDL_GetError());
            tinted_.erase({texture->Id(), key});
            return nullptr;
        }
        SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
    }
    const uint8_t* src = texture->Pixels();
    const uint8_t mul[4] = {c.r, c.g, c.b, c.a};
    tintScratch_.resize(static_cast<size_t>(texture->width()) * texture->height() * 4);
    // Multiplies each channel by its own tint byte, with 127 added to round to nearest: 200 tinted
    // by 128 is (25600 + 127) / 255 = 100, and a tint of 255 leaves the value unchanged.
    for (size_t i = 0; i < tintScratch_.size(); ++i)
        tintScratch_[i] = static_cast<uint8_t>((src[i] * mul[i % 4] + 127) / 255);
    SDL_UpdateTexture(up.texture, nullptr, tintScratch_.data(), texture->width() * 4);
    up.version = texture->Version();
    up.source = texture;
    return up.texture;
}

void SdlRenderer::PruneUploads() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        // The cache holds only weak references, so it does not keep a Texture alive; once the last
        // owner lets go, the SDL copy is released here.
        if (it->second.source.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::PruneTinted() {
    // Tints come and go with fades: a copy unused in the last frame goes.
    for (auto it = tinted_.begin(); it != tinted_.end();) {
        // Present calls this before it advances frames_, so a copy drawn in the frame just shown
        // still has lastFrame equal to frames_. Pruning after the increment would throw away every
        // copy each frame.
        if (it->second.source.expired() || it->second.lastFrame < frames_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = tinted_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// SDL's software rasteriser reads outside a texture when a triangle is a few thousand pixels
// across; such triangles are first cut to the output, where nothing is lost.
constexpr float kLargestTriangle = 2048;

// Colour and uv move along with the position, so a cut edge keeps the shading and picture it had
// at that point.
Vertex Mix(const Vertex& a, const Vertex& b, float t) {
    return {Vector2::Lerp(a.position, b.position, t), Color::Lerp(a.color, b.color, t),
            Vector2::Lerp(a.uv, b.uv, t)};
}

/// The part of a triangle inside [x0, x1] x [y0, y1], as a convex polygon (Sutherland-Hodgman).
std::vector<Vertex> ClipToBox(std::vector<Vertex> poly, float x0, float y0, float x1, float y1) {
    // Cuts the polygon by one side of the box: walks its edges, keeps the corners inside and adds
    // a point where an edge crosses. A triangle with one corner outside becomes a quad; one wholly
    // outside becomes empty, and later cuts leave it so.
    auto cut = [&](auto inside, auto crossing) {
        std::vector<Vertex> out;
        for (size_t i = 0, n = poly.size(); i < n; ++i) {
            const Vertex& a = poly[i];
            const Vertex& b = poly[(i + 1) % n];
            bool ina = inside(a), inb = inside(b);
            if (ina) out.push_back(a);
            if (ina != inb) out.push_back(Mix(a, b, crossing(a, b)));
        }
        poly = std::move(out);
    };
    // The fraction of the way at which an edge meets the side: from -100 to 300, the side at 0 is
    // met at 0.25. It is asked only for edges with one end inside and one outside, so the two
    // coordinates differ.
    auto along = [](float from, float to, float at) { return (at - from) / (to - from); };
    auto x = [](const Vertex& v) { return v.position.x; };
    auto y = [](const Vertex& v) { return v.position.y; };
    cut([&](const Vertex& v) { return x(v) >= x0; }, [&](auto& a, auto& b) { return along(x(a), x(b), x0); });
    cut([&](const Vertex& v) { return x(v) <= x1; }, [&](auto& a, auto& b) { return along(x(a), x(b), x1); });
    cut([&](const Vertex& v) { return y(v) >= y0; }, [&](auto& a, auto& b) { return along(y(a), y(b), y0); });
    cut([&](const Vertex& v) { return y(v) <= y1; }, [&](auto& a, auto& b) { return along(y(a), y(b), y1); });
    return poly;
}

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

/// True for a device-aligned rectangle given as triangles 0 1 2 and 0 2 3, with corner 0 at the
/// bottom-left or top-right.
bool SplitBottomLeftToTopRight(std::span<const Vertex> v, std::span<const int> idx) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    // Compares as many entries as idx holds, so the caller has to check for six indices and four
    // vertices first.
    if (!std::equal(idx.begin(), idx.end(), kQuad)) return false;
    Vector2 a = v[0].position, b = v[1].position, c = v[2].position, d = v[3].position;
    bool aligned = (a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y) ||
                   (a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x);
    // Device y grows downwards, so going from bottom-left to top-right the two differences have
    // opposite signs: (0, 100) to (50, 0) gives 50 * -100 < 0. A rectangle without area gives 0
    // and is left alone.
    return aligned && (c.x - a.x) * (c.y - a.y) < 0;
}

}  // namespace

void SdlRenderer::SubmitTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                  const std::shared_ptr<const Texture>& texture, bool opaque) {
    if (!renderer_) return;

    // Triangles too large for the rasteriser are cut to the output, those with no place dropped.
    bool safe = true;
    // One oversized triangle is enough to send the whole batch through the cutting path; otherwise
    // the caller's arrays are passed on without a copy.
    for (size_t i = 0; i + 2 < indices.size() && safe; i += 3) {
        Vector2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                c = vertices[indices[i + 2]].position;
        float w = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
        float h = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
        safe = w <= kLargestTriangle && h <= kLargestTriangle;  // false for NaN too
    }
    if (!safe) {
        Vector2 out = OutputSize();
        std::vector<Vertex> kept;
        std::vector<int> keptIndices;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            std::vector<Vertex> tri{vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]};
            // Clipping interpolates between corners, so an infinite or NaN coordinate would spread
            // into the new points.
            if (!Finite(tri[0].position) || !Finite(tri[1].position) || !Finite(tri[2].position)) continue;
            // The box is one pixel larger than the output on each side, which keeps the cut edges
            // out of view: 1280 x 720 is cut to -1..1281 by -1..721.
            auto poly = ClipToBox(std::move(tri), -1, -1, out.x + 1, out.y + 1);
            // Taken before the polygon's points are appended. The convex polygon is split as a fan
            // around its first point: five points at base 10 give 10 11 12, 10 12 13 and 10 13 14.
            // Fewer than three points give no triangle.
            int base = static_cast<int>(kept.size());
            for (size_t k = 1; k + 1 < poly.size(); ++k)
                keptIndices.insert(keptIndices.end(),
                                   {base, base + static_cast<int>(k), base + static_cast<int>(k) + 1});
            kept.insert(kept.end(), poly.begin(), poly.end());
        }
        if (keptIndices.empty()) return;
        Draw(kept, keptIndices, texture, opaque);
        return;
    }
    Draw(vertices, indices, texture, opaque);
}

// Remembers the last mode to avoid repeated SDL calls. Any other code changing the renderer's draw
// blend mode would leave drawBlending_ stale.
void SdlRenderer::SetDrawBlending(bool blend) {
    if (blend == drawBlending_) return;
    drawBlending_ = blend;
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void SdlRenderer::Draw(std::span<const Vertex> vertices, std::span<const int> indices,
                       const std::shared_ptr<const Texture>& texture, bool opaque) {
    sdlVertices_.resize(vertices.size());
    bool uniform = true;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& s = vertices[i];
        sdlVertices_[i].position = SDL_FPoint{s.position.x, s.position.y};
        sdlVertices_[i].color = ToSdl(s.color);
        sdlVertices_[i].tex_coord = SDL_FPoint{s.uv.x, s.uv.y};
        // Compared after conversion to bytes, so colours that differ by less than a byte step can
        // still count as one tint.
        uniform = uniform && SameColor(sdlVertices_[i].color, sdlVertices_[0].color);
    }
    SDL_Texture* tex = nullptr;
    if (texture) {
        // The software rasteriser tints pixel by pixel on a path ten times slower than a plain
        // copy: a tinted copy of the picture is drawn instead.
        const SDL_Color white{255, 255, 255, 255};
        if (software_ && uniform && !vertices.empty() && !SameColor(sdlVertices_[0].color, white)) {
            tex = TintedTextureFor(texture, sdlVertices_[0].color);
            // The tint is already in the copy's pixels; leaving it on the vertices would apply it
            // twice.
            for (auto& v : sdlVertices_) v.color = white;
        } else {
            tex = TextureFor(texture);
        }
        if (!tex) return;
    }
    // The software rasteriser copies a textured rectangle as a block when its two triangles share
    // the diagonal from the top-left corner; the other diagonal takes the per-pixel path.
    static const int kOtherDiagonal[6] = {1, 2, 3, 1, 3, 0};
    if (tex && software_ && vertices.size() == 4 && indices.size() == 6 &&
        SplitBottomLeftToTopRight(vertices, indices))
        indices = kOtherDiagonal;
    // Opaque pixels are copied: the same result, without the rasteriser's blending work.
    if (tex)
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    else
        SetDrawBlending(!opaque);
    SDL_RenderGeometry(renderer_, tex, sdlVertices_.data(), static_cast<int>(sdlVertices_.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

namespace {
/// The whole pixels a device clip keeps.
SDL_Rect ClipPixels(const Rect& r) {
    // Converting an out-of-range or non-finite float to int is undefined, hence the limits. The
    // position is rounded down and the size to nearest: x 10.7 with width 20.4 keeps 20 pixels
    // from 10.
    auto whole = [](float v) { return std::isfinite(v) ? std::clamp(v, -1e8f, 1e8f) : 0.0f; };
    return SDL_Rect{static_cast<int>(std::floor(whole(r.x))), static_cast<int>(std::floor(whole(r.y))),
                    std::max(0, static_cast<int>(std::lround(whole(r.width)))),
                    std::max(0, static_cast<int>(std::lround(whole(r.height))))};
}
}  // namespace

void SdlRenderer::SetDeviceClip(const Rect* r) {
    if (!renderer_) return;
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect c = ClipPixels(*r);
    // An empty SDL clip would mean "no clip"; an off-screen pixel clips everything instead.
    if (c.w == 0 || c.h == 0) c = SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &c);
}

void SdlRenderer::ClearOutput(Color c) {
    if (!renderer_) return;
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    // SDL clears the whole target whatever the clip rectangle, so the clip need not be lifted
    // first.
    SDL_RenderClear(renderer_);
}

void SdlRenderer::FillDeviceRect(Rect r, Color c) {
    if (!renderer_) return;
    SDL_Color s = ToSdl(c);
    // A translucent colour replaces the pixels, alpha included, instead of mixing with them.
    SetDrawBlending(false);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_FRect f{r.x, r.y, r.width, r.height};
    SDL_RenderFillRectF(renderer_, &f);
}

void SdlRenderer::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
    // Tinted copies are checked every frame because a fade can leave a new one behind per step;
    // plain uploads are swept only on every 60th call.
    PruneTinted();
    ++frames_;
    if (++framesSincePrune_ >= 60) {
        framesSincePrune_ = 0;
        PruneUploads();
    }
}

std::shared_ptr<Texture> SdlRenderer::PaintPicture(int width, int height, Color background,
                                                   const std::function<void(Renderer&)>& paint) {
    // A GPU draws the shapes faster than it would upload their picture again.
    if (!software_) return nullptr;
    OffscreenRenderer picture(width, height);
    if (!picture.Native()) return nullptr;
    // Replaces the viewport fitted by the constructor, so that painting covers the whole picture.
    picture.SetViewport({0, 0, static_cast<float>(width), static_cast<float>(height)});
    picture.BeginFrame(background);
    paint(picture);
    picture.EndFrame();
    return picture.Capture();
}

// ---- off screen ----

SDL_Renderer* OffscreenRenderer::MakeRenderer(SDL_Surface* surface) {
    // A failed surface becomes a null renderer, which the SdlRenderer constructor accepts.
    if (!surface) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) Log::Errorf("[Renderer] cannot create the software renderer: {}", SDL_GetError());
    return r;
}

namespace Detail {
// Sizes below 1 are raised, so a request for 0 x 0 makes a 1 x 1 surface.
SurfaceHolder::SurfaceHolder(int width, int height)
    : surface(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32)) {
    if (!surface) Log::Errorf("[Renderer] cannot create an off-screen surface: {}", SDL_GetError());
}
SurfaceHolder::~SurfaceHolder() {
    if (surface) SDL_FreeSurface(surface);
}
}  // namespace Detail

// SurfaceHolder is the first base, so `surface` is set before MakeRenderer reads it; the order of
// the bases matters here.
OffscreenRenderer::OffscreenRenderer(int width, int height)
    : SurfaceHolder(width, height), SdlRenderer(MakeRenderer(surface), true) {
    FitViewportToOutput();
}

OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::Present() {
    Flush();
    SdlRenderer::Present();
}

// SDL batches its draw calls; this runs them so that their pixels are in the surface.
void OffscreenRenderer::Flush() {
    if (Native()) SDL_RenderFlush(Native());
}

// Keeps a second copy of the clip as corner bounds for the direct fill, which SDL's clip does not
// affect: x 10 with width 20 is stored as 10 and 30.
void OffscreenRenderer::SetDeviceClip(const Rect* r) {
    clipped_ = r != nullptr;
    if (r) {
        SDL_Rect c = ClipPixels(*r);
        clip_[0] = c.x;
        clip_[1] = c.y;
        clip_[2] = c.x + c.w;
        clip_[3] = c.y + c.h;
    }
    SdlRenderer::SetDeviceClip(r);
}

void OffscreenRenderer::SubmitTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                        const std::shared_ptr<const Texture>& texture, bool opaque) {
    // Textured batches go through SDL, and so does everything when setup failed, where the base
    // method returns early. Plain triangles skip its cutting step, which exists only for SDL's
    // rasteriser.
    if (texture || !surface || !Native()) {
        SdlRenderer::SubmitTriangles(vertices, indices, texture, opaque);
        return;
    }
    Flush();  // what SDL has queued lies under these
    PixelBuffer target;
    target.pixels = static_cast<uint8_t*>(surface->pixels);
    target.width = surface->w;
    target.height = surface->h;
    // Rows are stepped by the surface's pitch in bytes, which need not equal width * 4.
    target.pitch = surface->pitch;
    target.clipX1 = surface->w;
    target.clipY1 = surface->h;
    if (clipped_) {
        target.clipX0 = clip_[0];
        target.clipY0 = clip_[1];
        target.clipX1 = clip_[2];
        target.clipY1 = clip_[3];
    }
    FillTriangles(target, vertices, indices, opaque);
}

std::shared_ptr<Texture> OffscreenRenderer::Capture() {
    Settle();
    Vector2 size = OutputSize();
    auto tex = std::make_shared<Texture>(static_cast<int>(size.x), static_cast<int>(size.y));
    // Without a renderer OutputSize is 0 x 0. The result is still a texture and not null, which
    // SavePng depends on when it calls through it.
    if (!Native()) return tex;
    Flush();
    SDL_RenderReadPixels(Native(), nullptr, SDL_PIXELFORMAT_RGBA32, tex->MutablePixels(), tex->width() * 4);
    return tex;
}

Color OffscreenRenderer::PixelAt(int x, int y) {
    Settle();
    if (!Native()) return Color::Clear();
    Flush();
    // Stays zero if the read writes nothing, so a point outside the output comes back as
    // transparent black.
    uint8_t p[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(Native(), &r, SDL_PIXELFORMAT_RGBA32, p, 4);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color OffscreenRenderer::ScreenPixel(Vector2 screenPoint) {
    Vector2 d = ScreenToDevice().Apply(screenPoint);
    // Rounded down, not cut towards zero: -0.5 becomes -1, outside the output, where a plain cast
    // would name pixel 0.
    return PixelAt(static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)));
}

bool OffscreenRenderer::SavePng(const std::filesystem::path& file) { return Capture()->SavePng(file); }

}  // namespace Host::Render
