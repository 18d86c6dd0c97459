/*
 * Holds image pixels in memory and moves them to and from image files through SDL. Loading
 * converts the decoded surface to r, g, b, a bytes and copies them into a new texture; saving
 * wraps the texture's own bytes in a temporary surface. SetPixel and MutablePixels raise the
 * version, but writes through a pointer kept from an earlier MutablePixels call do not.
 */
#include "host/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "host/core/Log.h"

namespace Host::Render {
namespace {

std::atomic<uint64_t> g_nextId{1};

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// The buffer is sized from the members, which are declared before pixels_ and so already hold the
// clamped size: Texture(0, 5) gets 1 * 5 * 4 = 20 bytes.
Texture::Texture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), id_(g_nextId++),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        Log::Warningf("[Texture] cannot read '{}': {}", file.string(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Released before the check below, so the failure path frees it too.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Warningf("[Texture] cannot convert '{}': {}", file.string(), SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h);
    uint8_t* dst = texture->MutablePixels();
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch can be larger than its width times four.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * rgba->w * 4, static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return texture;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    ++version_;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

bool Texture::SavePng(const std::filesystem::path& file) const {
    // The surface borrows pixels_ without copying, so freeing it leaves the texture's memory
    // alone. SDL takes a non-const pointer, hence the cast.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Errorf("[Texture] cannot wrap pixels: {}", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) Log::Errorf("[Texture] cannot write '{}': {}", file.string(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Host::Render
