/*
 * Moves a content rectangle under a view in response to drags, the wheel and leftover velocity.
 * Drag and wheel handlers place the content at once, while LateUpdate runs the glide and
 * spring-back, samples drag velocity and raises onValueChanged. Both rectangles are compared in
 * the view's local space through Bounds, and OutOfBounds turns that comparison into the correction
 * the movers add. Handlers and LateUpdate share dragging_ and velocity_: a drag must begin before
 * OnDrag has an effect, and while it lasts LateUpdate leaves the position alone.
 */
#include "host/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {
namespace {

/// How far an elastic drag goes for an overshoot of `over` in a view of `viewSize`.
float Rubber(float over, float viewSize) {
    // The result grows ever more slowly and stays below viewSize, keeping the sign of `over`. For
    // over = 100 and viewSize = 200 the fraction is 1 - 1 / 1.275, about 0.216, so the content
    // goes about 43 units past the edge.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

HOST_REGISTER_COMPONENT(ScrollRect, "ScrollRect");

void ScrollRect::Reflect(Fields<ScrollRect>& f) {
    f.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::Bounds(Rect& view, Rect& contentRect) const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    view = v ? v->rect() : Rect{};
    // Reporting the content as equal to the view makes OutOfBounds return zero, so callers need no
    // null check of their own.
    if (!v || !c) {
        contentRect = view;
        return;
    }
    auto toView = v->LocalToCanvas().Inverse() * c->LocalToCanvas();
    Rect r = c->rect();
    Vector2 a = toView.Apply({r.x, r.y}), b = toView.Apply({r.x + r.width, r.y + r.height});
    // Mirroring can swap the two corners, so the minimum and absolute difference keep the origin
    // lower-left and the size positive.
    contentRect = Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vector2 ScrollRect::OutOfBounds(Vector2 delta) const {
    Rect view, c;
    Bounds(view, c);
    c.x += delta.x;
    c.y += delta.y;
    Vector2 offset;
    RectTransform* cr = content.Get();
    Vector2 pivot = cr ? cr->pivot() : Vector2{0.5f, 0.5f};
    auto axis = [&](float vMin, float vSize, float cMin, float cSize, float pv) {
        // Content smaller than the view counts as the view's size, placed by its pivot.
        if (cSize < vSize) {
            // With a view of 0..100 and content 40 high at 60 with pivot 1, excess is 60 and the
            // range becomes 0..100, so top-pivoted content rests at the top.
            float excess = vSize - cSize;
            cMin -= excess * pv;
            cSize = vSize;
        }
        // A gap at the lower edge gives a negative correction, one at the upper edge a positive
        // one. Content at least as large as the view cannot have both.
        if (cMin > vMin) return vMin - cMin;
        if (cMin + cSize < vMin + vSize) return vMin + vSize - (cMin + cSize);
        return 0.0f;
    };
    if (horizontal) offset.x = axis(view.x, view.width, c.x, c.width, pivot.x);
    if (vertical) offset.y = axis(view.y, view.height, c.y, c.height, pivot.y);
    return offset;
}

Vector2 ScrollRect::ScreenToView(Vector2 screen) const {
    RectTransform* v = View();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!v || !canvas) return screen;
    Vector2 canvasPoint = canvas->rootCanvas()->ScreenToCanvasPoint(screen);
    return v->LocalToCanvas().Inverse().Apply(canvasPoint);
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current value, so callers may compute both components freely.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->SetAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    velocity_ = {};
    // The pointer is kept in the view's space, which does not shift as the content moves.
    dragStartPointer_ = ScreenToView(e.position);
    dragStartContent_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 pointer = ScreenToView(e.position);
    // Measured from the drag's start rather than the last event, so rounding and edge corrections
    // do not build up.
    Vector2 pos = dragStartContent_ + (pointer - dragStartPointer_);
    Vector2 cur = content->anchoredPosition();
    Vector2 over = OutOfBounds(pos - cur);
    pos += over;
    if (movementType == MovementType::Elastic) {
        Rect view, c;
        Bounds(view, c);
        // `over` points back toward the bounds and has already put pos on the edge. Subtracting
        // its damped value moves pos out again: over = -100 in a 200-unit view ends about 43 units
        // past.
        pos.x -= Rubber(over.x, view.width);
        pos.y -= Rubber(over.y, view.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData& e) {
    if (!content) return;
    Vector2 d{0, -e.scrollDelta * scrollSensitivity};
    if (!vertical) d = {e.scrollDelta * scrollSensitivity, 0};
    Vector2 pos = content->anchoredPosition() + d;
    // Elastic content may pass the edge here; LateUpdate then pulls it back.
    if (movementType == MovementType::Clamped) pos += OutOfBounds(pos - content->anchoredPosition());
    SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::UnscaledDeltaTime();
    Vector2 pos = c->anchoredPosition();
    if (!dragging_ && dt > 0) {
        Vector2 over = OutOfBounds({0, 0});
        Vector2 next = pos;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float& p = axis == 0 ? next.x : next.y;
            float o = axis == 0 ? over.x : over.y;
            if (movementType == MovementType::Elastic && o != 0) {
                // Spring back over about `elasticity` seconds.
                float k = 1 - std::exp(-dt / std::max(0.01f, elasticity) * 2.5f);
                // Exponential easing makes the pace independent of frame rate: after `elasticity`
                // seconds 1 - exp(-2.5), about 92% of the overshoot, is gone.
                p += o * k;
                v = 0;
            } else if (inertia) {
                // decelerationRate is the share of velocity left after one second, so 0.135 turns
                // 1000 units per second into 135. Below 1 the glide stops.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        // The content has not moved yet, so the pending step is passed as the delta.
        if (movementType == MovementType::Clamped) next += OutOfBounds(next - pos);
        SetContentPosition(next);
    }
    Vector2 now = c->anchoredPosition();
    if (dragging_ && inertia && dt > 0 && havePosition_) {
        Vector2 frameVelocity = (now - lastPosition_) / dt;
        // Blending smooths uneven frames, and holding the pointer still before release lets the
        // velocity fade, so no glide follows.
        velocity_ = Vector2::Lerp(velocity_, frameVelocity, std::min(1.0f, dt * 10));
    }
    // Comparing with the last frame catches moves from any source. `now` is taken before the
    // event, so a move made by a listener is reported next frame.
    if (havePosition_ && now != lastPosition_) onValueChanged.Invoke(normalizedPosition());
    lastPosition_ = now;
    havePosition_ = true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view, c;
    Bounds(view, c);
    auto axis = [](float vMin, float vSize, float cMin, float cSize) {
        if (cSize <= vSize + 0.001f) return vMin > cMin ? 1.0f : 0.0f;
        // A view at 0..100 over content 300 high starting at -50 gives 50 / 200 = 0.25.
        // Overscrolled content gives values outside 0..1.
        return (vMin - cMin) / (cSize - vSize);
    };
    return {axis(view.x, view.width, c.x, c.width), axis(view.y, view.height, c.y, c.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* cr = content.Get();
    if (!cr) return;
    Rect view, c;
    Bounds(view, c);
    Vector2 pos = cr->anchoredPosition();
    // Inverts normalizedPosition: the wanted content edge minus the current one is the distance to
    // move. An axis where the content fits is left alone.
    if (c.width > view.width) pos.x += (view.x - p.x * (c.width - view.width)) - c.x;
    if (c.height > view.height) pos.y += (view.y - p.y * (c.height - view.height)) - c.y;
    SetContentPosition(pos);
    velocity_ = {};
}

}  // namespace Host::UI
