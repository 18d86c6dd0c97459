#pragma once

#include <optional>
#include <string>

#include "host/core/Math.h"
#include "host/render/DrawList.h"
#include "host/scene/Fields.h"

namespace Host {
class GameObject;
class Transform;
}  // namespace Host

namespace Engine::UI {

/// Draws the Text on its object in the world: the text's string, colour and alpha, `size` world
/// units high (times the object's scale), centred on the object, with a dark outline so it reads
/// over any ground. A Text outside every canvas is only data; this is what shows it over the
/// battle (damage numbers, the "+N" of gold). Nothing without a Text.
class WorldText : public Host::Render::Drawable {
public:
    static void Reflect(Host::Fields<WorldText>& fields);

    float size = 0.5f;
    Host::Color outline{0, 0, 0, 0.8f};

    void Draw(Host::Render::Renderer& renderer) override;

    /// A floating "+N": instantiates `text` (a template with a Text) under `parent` at the local
    /// position, writes `value` on it and runs its motion: up by 1 over 2 s while the text fades to 0
    /// over 1 s after 0.5 s; then the object is hidden and destroyed. With `sortingOrder` its
    /// WorldText draws in that order. Null (logged by the loader) without a usable template.
    static Host::GameObject* Float(const Host::TemplateRef& text, Host::Transform* parent,
                                   Host::Vector3 local, const std::string& value,
                                   std::optional<int> sortingOrder = std::nullopt);
    /// Hides and destroys a floating text.
    static void Remove(Host::GameObject* text);
};

}  // namespace Engine::UI
