/*
 * Gives UI graphics their shared behaviour: finding the canvas, hit testing against the rectangle,
 * and drawing with shadows. Render works out the final colour and calls the subclass's DrawGraphic
 * once for each shadow copy and once for the graphic itself.
 */
#include "host/ui/Graphic.h"

#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {

HOST_REGISTER_COMPONENT(Shadow, "Shadow");
HOST_REGISTER_COMPONENT(Outline, "Outline");

void Shadow::Reflect(Fields<Shadow>& f) {
    f.Field("effectColor", &Shadow::effectColor).Field("effectDistance", &Shadow::effectDistance);
}

void Outline::Reflect(Fields<Outline>& f) {
    // The inherited members have type pointer to member of Shadow; the casts make them members of
    // Outline, to match Fields<Outline>.
    f.Field("effectColor", static_cast<Color Outline::*>(&Shadow::effectColor))
        .Field("effectDistance", static_cast<Vector2 Outline::*>(&Shadow::effectDistance));
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    Canvas* c = GetComponentInParent<Canvas>();
    return c ? c->rootCanvas() : nullptr;
}

bool Graphic::HitTest(Vector2 local) const {
    auto* rt = rectTransform();
    if (!rt) return false;
    Rect r = rt->rect();
    return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

Vector2 Graphic::PreferredSize() const {
    auto* rt = rectTransform();
    return rt ? rt->size() : Vector2{};
}

void Graphic::Render(Render::Renderer& r) {
    auto* rt = rectTransform();
    if (!rt) return;
    Rect rect = rt->rect();
    Color c{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
    // An invisible graphic returns before its shadows are drawn as well.
    if (c.a <= 0) return;
    for (Shadow* s : gameObject()->GetComponents<Shadow>()) {
        if (!s->enabled()) continue;
        Color sc = s->effectColor;
        // Shadows fade with the graphic: effect alpha 0.5 on a graphic at 0.5 gives 0.25.
        sc.a *= c.a;
        Vector2 d = s->effectDistance;
        // The plain distance comes first because a drop shadow uses only that entry. For (2, -2)
        // an outline also draws at (-2, -2), (2, 2) and (-2, 2).
        Vector2 offsets[4] = {d, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
        int n = s->IsOutline() ? 4 : 1;
        for (int i = 0; i < n; ++i) {
            r.PushTransform(Render::Affine2::Translate(offsets[i].x, offsets[i].y));
            DrawGraphic(r, rect, sc);
            r.PopTransform();
        }
    }
    // Drawn last so that it covers its shadows.
    DrawGraphic(r, rect, c);
}

}  // namespace Host::UI
