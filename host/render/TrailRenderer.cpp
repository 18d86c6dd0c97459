/*
 * Records where the object has been and draws the path as line segments that change width and
 * colour with age. LateUpdate drops expired points and may add one at the back; Draw walks from
 * the object's current position back through the kept points. The deque stays in order of birth,
 * which both expiry and drawing depend on.
 */
#include "host/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Render {

HOST_REGISTER_COMPONENT(TrailRenderer, "TrailRenderer");

// sortingOrder is inherited, so a member pointer to it would have the base class's type; a getter
// and setter are given instead.
void TrailRenderer::Reflect(Fields<TrailRenderer>& f) {
    f.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Property<int>("sortingOrder", [](const TrailRenderer& t) { return t.sortingOrder; },
                       [](TrailRenderer& t, int v) { t.sortingOrder = v; });
}

void TrailRenderer::OnEnable() {
    points_.clear();
    Drawable::OnEnable();
}

// Stops at the first point still alive, since those behind it are newer. With time 0.25, a point
// born at 10.0 is gone at 10.3.
void TrailRenderer::Expire(double now) {
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
}

void TrailRenderer::LateUpdate() {
    double now = Time::TimeSinceStart();
    Expire(now);
    if (!emitting) return;
    Vector3 p = transform()->position();
    Vector2 here{p.x, p.y};
    // A NaN would pass the distance test below, because comparing it gives false, and would then
    // be kept as a point.
    if (!std::isfinite(here.x) || !std::isfinite(here.y)) return;
    if (!points_.empty()) {
        Vector2 last = points_.back().position;
        float dx = here.x - last.x, dy = here.y - last.y;
        if (dx * dx + dy * dy < minVertexDistance * minVertexDistance) return;
    }
    points_.push_back({here, now});
}

void TrailRenderer::Draw(Renderer& renderer) {
    if (points_.empty()) return;
    double now = Time::TimeSinceStart();
    // The head follows the object even between kept points.
    Vector3 p = transform()->position();
    Vector2 head{p.x, p.y};
    // Keeps the division in ageAt defined when time is zero.
    float life = std::max(time, 1e-6f);
    auto ageAt = [&](size_t i) { return std::clamp(static_cast<float>((now - points_[i].born) / life), 0.0f, 1.0f); };
    Vector2 prev = head;
    float prevAge = 0;
    for (size_t i = points_.size(); i-- > 0;) {
        Vector2 pt = points_[i].position;
        float age = ageAt(i);
        // The segment takes the mean age of its two ends: ages 0.2 and 0.6 give 0.4, and with the
        // default widths 0.06 + (0 - 0.06) * 0.4 = 0.036.
        float mid = (prevAge + age) * 0.5f;
        float width = startWidth + (endWidth - startWidth) * mid;
        if (width > 0 && (pt.x != prev.x || pt.y != prev.y))
            renderer.DrawLine(prev, pt, Color::Lerp(startColor, endColor, mid), width);
        prev = pt;
        prevAge = age;
    }
}

}  // namespace Host::Render
