#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/core/Math.h"

namespace Host::Render {

/// An RGBA image in memory (8 bits per channel, rows top to bottom, straight alpha). The CPU copy
/// is the truth; each renderer uploads it on first use and again after Version() changes. Shared
/// between sprites through std::shared_ptr; not tied to any renderer or window.
class Texture {
public:
    /// A transparent image of the given size (at least 1 x 1).
    Texture(int width, int height);

    /// Reads a PNG (or any format the image library reads); null with one log line on failure.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Process-unique identity, for renderer caches.
    uint64_t Id() const { return id_; }
    /// Bumped by every change, so renderers know to upload again.
    uint64_t Version() const { return version_; }

    /// Bytes r, g, b, a per pixel, row after row.
    const uint8_t* Pixels() const { return pixels_.data(); }
    uint8_t* MutablePixels() {
        ++version_;
        return pixels_.data();
    }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    /// Writes the image as PNG; false with a log line on failure.
    bool SavePng(const std::filesystem::path& file) const;

private:
    int width_;
    int height_;
    uint64_t id_;
    uint64_t version_ = 1;
    std::vector<uint8_t> pixels_;
};

}  // namespace Host::Render
