#include "host/ui/TweenShortcuts.h"

#include "host/audio/AudioSource.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {
namespace {

/// A tween whose getter and setter reach the object through a Ref, so a dead object is never touched.
template <typename T, typename O, typename Get, typename Set>
Tween Bound(O* object, T end, float duration, Get get, Set set) {
    Ref<O> ref(object);
    auto tween = Tweens::To<T>(
        [ref, get]() -> T {
            O* o = ref.Get();
            return o ? get(o) : T{};
        },
        [ref, set](T v) {
            if (O* o = ref.Get()) set(o, v);
        },
        end, duration);
    tween.SetTarget(Ref<Object>(object));
    return tween;
}

}  // namespace

Tween FadeTo(CanvasGroup* g, float alpha, float d) {
    return Bound<float>(g, alpha, d, [](CanvasGroup* o) { return o->alpha(); }, [](CanvasGroup* o, float v) { o->SetAlpha(v); });
}

Tween FadeTo(Graphic* g, float alpha, float d) {
    return Bound<float>(g, alpha, d, [](Graphic* o) { return o->color().a; }, [](Graphic* o, float v) { o->SetAlpha(v); });
}

Tween ColorTo(Graphic* g, Color c, float d) {
    return Bound<Color>(g, c, d, [](Graphic* o) { return o->color(); }, [](Graphic* o, Color v) { o->SetColor(v); });
}

Tween FillTo(Image* i, float amount, float d) {
    return Bound<float>(i, amount, d, [](Image* o) { return o->fillAmount(); }, [](Image* o, float v) { o->SetFillAmount(v); });
}

Tween ScaleTo(Transform* t, float s, float d) { return ScaleTo(t, Vector3{s, s, s}, d); }

Tween ScaleTo(Transform* t, Vector3 s, float d) {
    return Bound<Vector3>(t, s, d, [](Transform* o) { return o->localScale(); },
                          [](Transform* o, Vector3 v) { o->SetLocalScale(v); });
}

Tween MoveTo(Transform* t, Vector3 p, float d) {
    return Bound<Vector3>(t, p, d, [](Transform* o) { return o->position(); }, [](Transform* o, Vector3 v) { o->SetPosition(v); });
}

Tween LocalMoveTo(Transform* t, Vector3 p, float d) {
    return Bound<Vector3>(t, p, d, [](Transform* o) { return o->localPosition(); },
                          [](Transform* o, Vector3 v) { o->SetLocalPosition(v); });
}

Tween RotateTo(Transform* t, float degrees, float d) {
    return Bound<float>(t, degrees, d, [](Transform* o) { return o->localRotation(); },
                        [](Transform* o, float v) { o->SetLocalRotation(v); });
}

Tween AnchorPosTo(RectTransform* r, Vector2 p, float d) {
    return Bound<Vector2>(r, p, d, [](RectTransform* o) { return o->anchoredPosition(); },
                          [](RectTransform* o, Vector2 v) { o->SetAnchoredPosition(v); });
}

Tween AnchorPosYTo(RectTransform* r, float y, float d) {
    return Bound<float>(r, y, d, [](RectTransform* o) { return o->anchoredPosition().y; },
                        [](RectTransform* o, float v) { o->SetAnchoredPosition({o->anchoredPosition().x, v}); });
}

Tween SizeDeltaTo(RectTransform* r, Vector2 s, float d) {
    return Bound<Vector2>(r, s, d, [](RectTransform* o) { return o->sizeDelta(); },
                          [](RectTransform* o, Vector2 v) { o->SetSizeDelta(v); });
}

Tween VolumeTo(Audio::AudioSource* s, float volume, float d) {
    return Bound<float>(s, volume, d, [](Audio::AudioSource* o) { return o->volume(); },
                        [](Audio::AudioSource* o, float v) { o->SetVolume(v); });
}

}  // namespace Host::UI
