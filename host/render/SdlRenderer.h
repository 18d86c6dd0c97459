#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Color;
struct SDL_Surface;
struct SDL_Texture;

namespace Host::Render {

/// The renderer over an SDL renderer: a window's (hardware or software) or one drawing into a
/// surface. Uploads textures on first use and keeps them while their Texture lives.
class SdlRenderer : public Renderer {
public:
    /// Draws through `renderer`; destroys it at the end when `owned`.
    SdlRenderer(SDL_Renderer* renderer, bool owned);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vector2 OutputSize() const override;
    SDL_Renderer* Native() const { return renderer_; }

protected:
    void SubmitTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                         const std::shared_ptr<const Texture>& texture, bool opaque) override;
    void SetDeviceClip(const Rect* deviceRect) override;
    void ClearOutput(Color c) override;
    void FillDeviceRect(Rect deviceRect, Color c) override;
    void Present() override;
    std::shared_ptr<Texture> PaintPicture(int width, int height, Color background,
                                          const std::function<void(Renderer&)>& paint) override;

private:
    struct Upload {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int lastFrame = 0;
    };
    SDL_Texture* TextureFor(const std::shared_ptr<const Texture>& texture);
    /// The picture with its colours multiplied by `tint`, for the software rasteriser.
    SDL_Texture* TintedTextureFor(const std::shared_ptr<const Texture>& texture, SDL_Color tint);
    void PruneUploads();
    void PruneTinted();
    void Draw(std::span<const Vertex> vertices, std::span<const int> indices,
              const std::shared_ptr<const Texture>& texture, bool opaque);
    void SetDrawBlending(bool blend);

    SDL_Renderer* renderer_;
    bool owned_;
    std::unordered_map<uint64_t, Upload> uploads_;
    std::map<std::pair<uint64_t, uint32_t>, Upload> tinted_;  // by texture and tint
    std::vector<uint8_t> tintScratch_;
    int framesSincePrune_ = 0;
    int frames_ = 0;
    std::vector<SDL_Vertex> sdlVertices_;  // reused between draws
    bool drawBlending_ = true;
    bool software_ = false;  // rasterised by the CPU: layers are worth keeping
};

/// Draws into a pixel buffer on the CPU; needs no display. Same triangles as the window, so the
/// same picture up to how edges are rounded: screenshots in tests and the headless mode come from
/// here. Plain-colour triangles are filled by its own rasteriser (TriangleFill.h), which costs the
/// pixels covered; pictures are drawn by SDL's software renderer.
namespace Detail {
/// Owns the off-screen surface; a base so that it outlives the renderer drawing into it.
struct SurfaceHolder {
    SurfaceHolder(int width, int height);
    ~SurfaceHolder();
    SDL_Surface* surface;
};
}  // namespace Detail

class OffscreenRenderer final : private Detail::SurfaceHolder, public SdlRenderer {
public:
    /// An output of `width` x `height` device pixels (the reference 1280 x 720 by default).
    explicit OffscreenRenderer(int width = static_cast<int>(kReferenceWidth),
                               int height = static_cast<int>(kReferenceHeight));
    ~OffscreenRenderer() override;

    /// The colour of a device pixel (origin top-left) as drawn so far.
    Color PixelAt(int x, int y);
    /// The colour under a reference-screen point (y up), for tests.
    Color ScreenPixel(Vector2 screenPoint);
    /// A copy of the picture.
    std::shared_ptr<Texture> Capture();
    /// Writes the picture as PNG; false with a log line on failure.
    bool SavePng(const std::filesystem::path& file);

protected:
    void Present() override;
    /// Plain-colour triangles are filled here, pictures by SDL's software renderer.
    void SubmitTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                         const std::shared_ptr<const Texture>& texture, bool opaque) override;
    void SetDeviceClip(const Rect* deviceRect) override;

private:
    static SDL_Renderer* MakeRenderer(SDL_Surface* surface);
    void Flush();

    bool clipped_ = false;
    int clip_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
};

}  // namespace Host::Render
