#include "engine/ui/WorldSprite.h"

#include <cmath>

#include "host/core/GameObject.h"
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
    float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

void WorldSprite::Draw(Host::Render::Renderer& renderer) {
    Host::Rect r = WorldRect();
    if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
    if (const Host::Render::Sprite* s = sprite.Get())
        renderer.DrawSprite(*s, r, color);
    else
        renderer.FillRect(r, color);
}

HOST_REGISTER_COMPONENT(WorldSprite, "WorldSprite");

}  // namespace Engine::UI
