#pragma once

#include "host/render/Renderer.h"

namespace Host::Skeleton {

class Skeleton;

/// Draws a posed skeleton's vector shapes, slot by slot in draw order, in the renderer's current
/// space (the skeleton's root at the origin). Pose and UpdateWorldTransform the skeleton first.
void DrawSkeleton(Render::Renderer& renderer, const Skeleton& skeleton);

}  // namespace Host::Skeleton
