#pragma once

#include "host/core/Math.h"
#include "host/render/DrawList.h"
#include "host/render/Sprite.h"
#include "host/scene/Fields.h"

namespace Engine::UI {

/// A sprite drawn in the world at its object's place: `size` world units (times the object's
/// scale), centred on the object, tinted by `color`. Without a sprite (none set, or a path that
/// names none) it fills the rectangle with the colour, so a missing picture still shows. Sorted as
/// every world drawable (layer, order, depth).
class WorldSprite : public Host::Render::Drawable {
public:
    static void Reflect(Host::Fields<WorldSprite>& fields);

    Host::Render::SpriteRef sprite;
    Host::Vector2 size{1, 1};
    Host::Color color = Host::Color::White();

    void SetSprite(Host::Render::SpriteRef value) { sprite = std::move(value); }
    /// The rectangle drawn, in world units.
    Host::Rect WorldRect() const;

    void Draw(Host::Render::Renderer& renderer) override;
};

}  // namespace Engine::UI
