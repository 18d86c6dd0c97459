#pragma once

namespace Host {

/// Easing curves for tweens: progress in [0, 1] to eased progress. Every curve gives exactly 0 at 0
/// and exactly 1 at 1, so a tween ends exactly on its end value. Back curves overshoot.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutBounce,
    InSine,
    OutSine,
    InOutSine,
};

/// The eased value of `t` (clamped to [0, 1]).
float EvaluateEase(Ease ease, float t);

}  // namespace Host
