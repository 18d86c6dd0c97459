#pragma once

#include <deque>

#include "host/core/Math.h"
#include "host/render/DrawList.h"
#include "host/scene/Fields.h"

namespace Host::Render {

/// A fading ribbon behind a moving object (arrows in flight). While enabled it keeps the world
/// positions the object passed, each for `time` scaled seconds, and draws them as a strip that
/// narrows from `startWidth` at the object to `endWidth` at the oldest point, its colour going from
/// `startColor` to `endColor`. Enabling starts a new trail, so a pooled object never draws a line from
/// where it was last used.
class TrailRenderer : public Drawable {
public:
    static void Reflect(Fields<TrailRenderer>& fields);

    float time = 0.25f;
    float startWidth = 0.06f;
    float endWidth = 0;
    Color startColor{1, 1, 1, 0.8f};
    Color endColor{1, 1, 1, 0};
    /// A new point is kept once the object has moved this far from the last one.
    float minVertexDistance = 0.05f;
    /// Off: no new points; the kept ones still fade.
    bool emitting = true;

    /// Forgets every point.
    void Clear() { points_.clear(); }
    size_t positionCount() const { return points_.size(); }
    Vector2 GetPosition(size_t index) const { return points_[index].position; }

    void Draw(Renderer& renderer) override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Point {
        Vector2 position;
        double born;
    };
    void Expire(double now);

    std::deque<Point> points_;  // oldest first
};

}  // namespace Host::Render
