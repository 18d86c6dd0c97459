#pragma once

#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/render/DrawList.h"
#include "host/scene/Fields.h"

namespace Ironvale::UI {

/// One shape of a painted layer, in the object's local units (y up).
struct ArtShape {
    enum class Kind { Polygon, Circle, Rect, Gradient, Line };

    static void Reflect(Host::Fields<ArtShape>& f);

    Kind kind = Kind::Polygon;
    /// Polygon corners, the line's points, or the circle's centre (first point).
    std::vector<Host::Vector2> points;
    /// The rectangle of a Rect or Gradient.
    Host::Rect rect;
    Host::Color color = Host::Color::White();
    /// The top colour of a Gradient (color is its bottom).
    Host::Color color2 = Host::Color::White();
    float radius = 0;
    /// A line's width.
    float width = 0.05f;
};

/// A layer of scenery painted from vector shapes at its object's place (scaled with it, not
/// turned), drawn in list order as one world drawable. Shapes that cannot be drawn (too few
/// points, numbers that are not finite, no size) are left out with one log line per layer; shapes
/// outside the main camera's view are skipped while drawing, and those much wider than it are
/// cut to it. A polygon that wide must be crossed by any vertical line at most twice (a range of
/// hills is).
class BackgroundArt : public Host::Render::Drawable {
public:
    static void Reflect(Host::Fields<BackgroundArt>& f);

    std::vector<ArtShape> shapes;

    /// The local box every drawable shape lies in (zero-sized when there is none).
    Host::Rect Bounds();
    /// The drawable shapes (after Awake; what was given before).
    const std::vector<ArtShape>& Shapes() const { return shapes; }

    void Draw(Host::Render::Renderer& renderer) override;

protected:
    void Awake() override;

private:
    void Prepare();

    std::vector<Host::Rect> boxes_;  // each shape's local box, in step with shapes
    std::vector<Host::Vector2> clipped_, scratch_;  // reused while cutting wide shapes
    bool prepared_ = false;
};

}  // namespace Ironvale::UI

template <>
struct Host::EnumNames<Ironvale::UI::ArtShape::Kind> {
    using K = Ironvale::UI::ArtShape::Kind;
    static constexpr std::pair<K, const char*> values[] = {
        {K::Polygon, "polygon"}, {K::Circle, "circle"}, {K::Rect, "rect"}, {K::Gradient, "gradient"}, {K::Line, "line"}};
};
