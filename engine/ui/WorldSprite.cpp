/*
 * Turns an object's transform into a rectangle and draws that as a picture or a plain colour.
 * WorldRect gives the box without rotation, and Draw uses it directly for an unturned object.
 * Otherwise Draw turns the four corners about the box's centre and sends a polygon, so both paths
 * share the same size and centre.
 */
#include "engine/ui/WorldSprite.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Transform.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::UI {

void WorldSprite::Reflect(Host::Fields<WorldSprite>& f) {
    f.Field("sprite", &WorldSprite::sprite)
        .Field("size", &WorldSprite::size)
        .Field("color", &WorldSprite::color)
        .Property<int>(
            "sortingLayer", [](const WorldSprite& s) { return s.sortingLayer; },
            [](WorldSprite& s, int v) { s.sortingLayer = v; })
        .Property<int>(
            "sortingOrder", [](const WorldSprite& s) { return s.sortingOrder; },
            [](WorldSprite& s, int v) { s.sortingOrder = v; });
}

Host::Rect WorldSprite::WorldRect() const {
    Host::Vector3 p = transform()->position();
    Host::Vector3 scale = transform()->lossyScale();
    // A negative scale would give a negative extent, which Draw skips, hence the absolute values.
    // Size 2 at scale -1.5 is 3 wide and starts 1.5 left of the position.
    float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

void WorldSprite::Draw(Host::Render::Renderer& renderer) {
    Host::Rect r = WorldRect();
    // Written as a negated test so that a NaN width or height is rejected too.
    if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
    const Host::Render::Sprite* s = sprite.Get();
    float degrees = transform()->rotation();
    // Whole turns such as 360 or -720 reduce to 0 and take the plain rectangle path.
    if (Host::Mathf::Approximately(std::fmod(degrees, 360.0f), 0)) {
        if (s)
            renderer.DrawSprite(*s, r, color);
        else
            renderer.FillRect(r, color);
        return;
    }
    // Turned (a beam, an arrow in flight): the same rectangle about its centre.
    float a = degrees * Host::Mathf::Deg2Rad, c = std::cos(a), sn = std::sin(a);
    Host::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // Turns an offset from the centre counter-clockwise with y up: at 90 degrees (1, 0) becomes
    // (0, 1).
    auto corner = [&](float x, float y) {
        return Host::Vector2{centre.x + x * c - y * sn, centre.y + x * sn + y * c};
    };
    float hw = r.width / 2, hh = r.height / 2;
    const Host::Vector2 points[] = {corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh)};
    // Paired with the points by index, so both arrays must keep the same corner order.
    const Host::Vector2 uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (s)
        renderer.DrawSpritePolygon(*s, points, uvs, color);
    else
        renderer.FillPolygon(points, color);
}

HOST_REGISTER_COMPONENT(WorldSprite, "WorldSprite");

}  // namespace Engine::UI
