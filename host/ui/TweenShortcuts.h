#pragma once

#include <vector>

#include "host/core/Math.h"
#include "host/tween/Tweens.h"

namespace Host {
class Transform;
namespace Audio {
class AudioSource;
}
}  // namespace Host

namespace Host::UI {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Value tweens on UI and scene objects, bound to the object (killed silently when it is gone),
// starting from the value the object has when the tween starts. Ease, delay, loops and time
// scale are set on the returned tween as usual.

/// Alpha of a canvas group.
Tween FadeTo(CanvasGroup* group, float alpha, float duration);
/// Alpha of an image's or text's colour.
Tween FadeTo(Graphic* graphic, float alpha, float duration);
Tween ColorTo(Graphic* graphic, Color color, float duration);
Tween FillTo(Image* image, float fillAmount, float duration);
/// Local scale (uniform or per axis).
Tween ScaleTo(Transform* transform, float scale, float duration);
Tween ScaleTo(Transform* transform, Vector3 scale, float duration);
/// World and local position.
Tween MoveTo(Transform* transform, Vector3 position, float duration);
Tween LocalMoveTo(Transform* transform, Vector3 position, float duration);
/// World position along `points` in straight segments, from where the object is when the tween
/// starts through each point in turn. The time is shared by length, so the speed along the path
/// is even; the ease maps time to the share of the length.
Tween PathTo(Transform* transform, std::vector<Vector3> points, float duration);
/// Local rotation about z, in degrees.
Tween RotateTo(Transform* transform, float degrees, float duration);
/// Anchored position of a UI object, both axes or one.
Tween AnchorPosTo(RectTransform* rect, Vector2 position, float duration);
Tween AnchorPosYTo(RectTransform* rect, float y, float duration);
Tween SizeDeltaTo(RectTransform* rect, Vector2 size, float duration);
/// Volume of an audio source.
Tween VolumeTo(Audio::AudioSource* source, float volume, float duration);

}  // namespace Host::UI
