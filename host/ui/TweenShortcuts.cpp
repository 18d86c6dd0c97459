/*
 * Builds tweens that each animate one property of a UI or scene object. Nearly all of it is a
 * choice of getter and setter passed to Bound, which reads and writes the object through a Ref and
 * makes the object the tween's target. PathTo builds its tween by hand, because it has to measure
 * a route before it can place anything on it.
 */
#include "host/ui/TweenShortcuts.h"

#include <algorithm>
#include <memory>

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
    // The lambdas run long after this call returns, so they copy the Ref instead of keeping the
    // raw pointer.
    Ref<O> ref(object);
    auto tween = Tweens::To<T>(
        [ref, get]() -> T {
            O* o = ref.Get();
            // A getter must return something even for a dead object. The T{} goes nowhere, since
            // the setter checks the same Ref and skips the write.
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

// Drives the whole colour, alpha included, so a FadeTo running on the same graphic would write the
// same alpha.
Tween ColorTo(Graphic* g, Color c, float d) {
    return Bound<Color>(g, c, d, [](Graphic* o) { return o->color(); }, [](Graphic* o, Color v) { o->SetColor(v); });
}

Tween FillTo(Image* i, float amount, float d) {
    return Bound<float>(i, amount, d, [](Image* o) { return o->fillAmount(); }, [](Image* o, float v) { o->SetFillAmount(v); });
}

// Each axis runs from its own start to the same end: (1, 3, 1) scaled to 2 ends at (2, 2, 2).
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

Tween PathTo(Transform* t, std::vector<Vector3> points, float d) {
    // The whole path is known only when the tween starts (its first point is where the object is
    // then), so the tween moves a share of the length from 0 to 1 and the setter walks the path.
    struct Path {
        std::vector<Vector3> points;
        std::vector<float> lengths;  // running length at each point
    };
    // The getter fills the path and the setter reads it, so both lambdas share one instance
    // through the pointer.
    auto path = std::make_shared<Path>();
    Ref<Transform> ref(t);
    auto tween = Tweens::To<float>(
        [ref, path, points = std::move(points)]() {
            // The getter doubles as the start step: it rebuilds the path, then reports share 0.
            // Clearing first keeps a repeated call from appending a second route.
            path->points.clear();
            path->lengths.clear();
            if (Transform* o = ref.Get()) path->points.push_back(o->position());
            for (const Vector3& p : points) path->points.push_back(p);
            float total = 0;
            // From (0, 0, 0) through (3, 0, 0) and (3, 1, 0) the running lengths are 0, 3 and 4,
            // one for each point.
            for (size_t i = 0; i < path->points.size(); ++i) {
                if (i > 0) total += (path->points[i] - path->points[i - 1]).Magnitude();
                path->lengths.push_back(total);
            }
            return 0.0f;
        },
        [ref, path](float share) {
            Transform* o = ref.Get();
            const auto& pts = path->points;
            if (!o || pts.empty()) return;
            float total = path->lengths.back();
            // There is no distance to cover when no points were given or all of them equal the
            // start.
            if (total <= 0) {
                o->SetPosition(pts.back());
                return;
            }
            // An ease may overshoot, so the share is held to the ends of the path. Keeping it at 0
            // or above also means the search below passes entry 0, so i - 1 is a valid index.
            float at = std::clamp(share, 0.0f, 1.0f) * total;
            // Finds the first point lying beyond the distance. With lengths 0, 3 and 4, a share of
            // 0.875 gives 3.5, so i is 2, k is 0.5 and the object stands at (3, 0.5, 0).
            size_t i = std::upper_bound(path->lengths.begin(), path->lengths.end(), at) - path->lengths.begin();
            // At the full length no entry is greater, so the object lands exactly on the last
            // point.
            if (i >= pts.size()) {
                o->SetPosition(pts.back());
                return;
            }
            float segment = path->lengths[i] - path->lengths[i - 1];
            float k = segment > 0 ? (at - path->lengths[i - 1]) / segment : 1;
            o->SetPosition(Vector3::Lerp(pts[i - 1], pts[i], k));
        },
        1.0f, d);
    tween.SetTarget(Ref<Object>(t));
    return tween;
}

// Degrees are tweened as a plain number with no search for the shorter way round: from 350 to 10
// the value falls through 180.
Tween RotateTo(Transform* t, float degrees, float d) {
    return Bound<float>(t, degrees, d, [](Transform* o) { return o->localRotation(); },
                        [](Transform* o, float v) { o->SetLocalRotation(v); });
}

Tween AnchorPosTo(RectTransform* r, Vector2 p, float d) {
    return Bound<Vector2>(r, p, d, [](RectTransform* o) { return o->anchoredPosition(); },
                          [](RectTransform* o, Vector2 v) { o->SetAnchoredPosition(v); });
}

// The setter reads x afresh at each step, so x can be moved by something else while this runs.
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
