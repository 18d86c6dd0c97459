/*
 * Draws a Text component's string in the world and runs short-lived floating labels. Float builds
 * a label from a template, fills in its text and starts a tween sequence that changes the object's
 * height and the Text's alpha. Draw reads both back whenever it runs, so the motion needs no
 * update code here. When the sequence completes, Remove takes the object away.
 */
#include "engine/ui/WorldText.h"

#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/render/Renderer.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/tween/Tweens.h"
#include "host/ui/Text.h"

namespace Engine::UI {

void WorldText::Reflect(Host::Fields<WorldText>& f) {
    f.Field("size", &WorldText::size)
        .Field("outline", &WorldText::outline)
        .Property<int>(
            "sortingLayer", [](const WorldText& t) { return t.sortingLayer; },
            [](WorldText& t, int v) { t.sortingLayer = v; })
        .Property<int>(
            "sortingOrder", [](const WorldText& t) { return t.sortingOrder; },
            [](WorldText& t, int v) { t.sortingOrder = v; });
}

void WorldText::Draw(Host::Render::Renderer& renderer) {
    auto* text = GetComponent<Host::UI::Text>();
    if (!text || text->text().empty()) return;
    Host::Color c = text->color();
    if (c.a <= 0) return;
    Host::Vector3 p = transform()->position();
    Host::Vector3 scale = transform()->lossyScale();
    float height = size * std::fabs(scale.y);
    // The negated comparison also rejects a NaN height, along with text too small to draw.
    if (!(height > 0.001f) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Host::Vector2 at{p.x, p.y};
    if (outline.a > 0) {
        // The outline's alpha is multiplied by the text's so that both fade together: 0.8 with the
        // text at 0.5 gives 0.4.
        Host::Color o{outline.r, outline.g, outline.b, outline.a * c.a};
        // The outline is four copies of the string shifted sideways, up and down by 6% of the
        // height, or 0.03 for a height of 0.5. They are drawn before the coloured text so that it
        // lies on top.
        float d = height * 0.06f;
        for (Host::Vector2 shift :
             {Host::Vector2{d, 0}, Host::Vector2{-d, 0}, Host::Vector2{0, d}, Host::Vector2{0, -d}})
            renderer.DrawText(text->text(), {at.x + shift.x, at.y + shift.y}, height, o,
                              Host::Render::TextAnchor::MiddleCenter, Host::Render::FontStyle::Bold);
    }
    renderer.DrawText(text->text(), at, height, c, Host::Render::TextAnchor::MiddleCenter,
                      Host::Render::FontStyle::Bold);
}

Host::GameObject* WorldText::Float(const Host::TemplateRef& textTemplate, Host::Transform* parent,
                                   Host::Vector3 local, const std::string& value,
                                   std::optional<int> sortingOrder) {
    auto t = textTemplate.Get();
    if (!t) return nullptr;
    Host::GameObject* go = nullptr;
    try {
        // A template that throws while being built costs only this label: the error is logged and
        // the caller gets null, as it does for a template that did not load.
        go = Host::Instantiate(*t, parent);
    } catch (const std::exception& error) {
        Host::Log::Errorf("[WorldText] \"{}\" does not instantiate: {}", textTemplate.path(), error.what());
        return nullptr;
    }
    go->SetActive(true);
    Host::Transform* tr = go->transform();
    tr->SetLocalPosition(local);
    auto* label = go->GetComponent<Host::UI::Text>();
    // The Text is optional here. Without one the object still rises and is removed, while the
    // fade's getter gives 0 and its setter does nothing.
    if (label) {
        label->SetText(value);
        label->SetAlpha(1);
    }
    if (sortingOrder)
        if (auto* drawn = go->GetComponent<WorldText>()) drawn->sortingOrder = *sortingOrder;
    // The tween callbacks run after this method has returned, when the object may already be gone.
    // They therefore capture handles that can be tested for null, not raw pointers.
    Host::Ref<Host::Transform> place(tr);
    Host::Ref<Host::UI::Text> textRef(label);
    Host::Ref<Host::GameObject> self(go);
    float startY = local.y;
    auto move = Host::Tweens::To<float>([place] { return place ? place->localPosition().y : 0.0f; },
                                        [place](float y) {
                                            if (!place) return;
                                            // Position is read again on each step so that only y
                                            // is driven and changes made elsewhere to x or z
                                            // survive.
                                            Host::Vector3 p = place->localPosition();
                                            place->SetLocalPosition({p.x, y, p.z});
                                        },
                                        startY + 1, 2.0f);
    auto fade = Host::Tweens::To<float>([textRef] { return textRef ? textRef->color().a : 0.0f; },
                                        [textRef](float a) {
                                            if (auto* l = textRef.Get()) l->SetAlpha(a);
                                        },
                                        0.0f, 1.0f);
    // The fade covers 0.5 s to 1.5 s of the 2 s rise, so the text is already invisible for the
    // last half second before removal.
    Host::Tweens::Sequence()
        .Append(move)
        .Insert(0.5f, fade)
        .SetTarget(Host::Ref<Host::Object>(go))
        .OnComplete([self] { Remove(self.Get()); });
    return go;
}

void WorldText::Remove(Host::GameObject* text) {
    // The completion callback passes whatever its handle yields, which is null once the object is
    // gone.
    if (!text) return;
    text->SetActive(false);
    Host::Destroy(text);
}

HOST_REGISTER_COMPONENT(WorldText, "WorldText");

}  // namespace Engine::UI
