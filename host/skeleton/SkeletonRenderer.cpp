/*
 * Walks the slots in draw order and sends the shapes of each shown attachment to the renderer
 * under its bone's transform, with colours resolved through the skeleton.
 */
#include "host/skeleton/SkeletonRenderer.h"

#include "host/skeleton/Skeleton.h"

namespace Host::Skeleton {

namespace {

void DrawShape(Render::Renderer& r, const Skeleton& skeleton, const Shape& s) {
    Color fill = skeleton.Resolve(s.fill);
    Color outline = skeleton.Resolve(s.outline);
    // An outline needs both a colour and a positive width; ColorRef marks it none by default in a
    // Shape.
    bool stroke = !s.outline.none && s.outlineWidth > 0;
    switch (s.kind) {
        case ShapeKind::Polygon:
            if (!s.fill.none) r.FillPolygon(s.points, fill);
            if (stroke) r.DrawPolyline(s.points, outline, s.outlineWidth, true);
            break;
        case ShapeKind::Circle:
            if (!s.fill.none) r.FillCircle(s.center, s.radius, fill);
            if (stroke) r.DrawCircle(s.center, s.radius, outline, s.outlineWidth);
            break;
        case ShapeKind::Box:
            if (s.radius > 0) {
                if (!s.fill.none) r.FillRoundedRect(s.rect, s.radius, fill);
                if (stroke) r.DrawRoundedRect(s.rect, s.radius, outline, s.outlineWidth);
            } else {
                if (!s.fill.none) r.FillRect(s.rect, fill);
                if (stroke) r.DrawRect(s.rect, outline, s.outlineWidth);
            }
            break;
        case ShapeKind::Line:
            // The outline is a wider line laid under the fill, so it must come first: width 4 with
            // outlineWidth 1 draws 6, leaving 1 showing on each side.
            if (stroke) r.DrawPolyline(s.points, outline, s.width + 2 * s.outlineWidth);
            if (!s.fill.none) r.DrawPolyline(s.points, fill, s.width);
            break;
    }
}

}  // namespace

void DrawSkeleton(Render::Renderer& renderer, const Skeleton& skeleton) {
    const auto& slots = skeleton.data().slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const AttachmentData* a = skeleton.SlotAttachment(static_cast<int>(i));
        // Skipping a slot that shows nothing before the push keeps PushTransform and PopTransform
        // paired.
        if (!a) continue;
        renderer.PushTransform(skeleton.BoneWorld(slots[i].bone));
        for (const Shape& s : a->shapes) DrawShape(renderer, skeleton, s);
        renderer.PopTransform();
    }
}

}  // namespace Host::Skeleton
