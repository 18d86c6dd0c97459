#pragma once

#include <cstdint>
#include <span>

#include "host/render/Renderer.h"

namespace Host::Render {

/// RGBA pixels in memory (8 bits a channel, rows top to bottom) and the rectangle that drawing
/// into them is limited to.
struct PixelBuffer {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;                                       // bytes from one row to the next
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // drawing stays in [x0, x1) x [y0, y1)
};

/// Fills untextured triangles (device pixels, straight-alpha vertex colours shaded across each)
/// into `target`, blended over what is there, or written when `opaque`. A pixel is covered when
/// its centre is, edges counting on their left and top sides only, so triangles that share an
/// edge cover each pixel along it exactly once. The cost is the pixels covered, not the box.
void FillTriangles(const PixelBuffer& target, std::span<const Vertex> vertices, std::span<const int> indices,
                   bool opaque);

}  // namespace Host::Render
