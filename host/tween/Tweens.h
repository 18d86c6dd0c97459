#pragma once

#include <functional>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "host/core/Object.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenCore.h"

namespace Host {

/// The tween manager: makes tweens and plays them once per frame. Main thread only.
///
/// Timing: a tween made while frame N runs first moves in the Update of frame N + 1, by that
/// frame's time (scaled, or unscaled for SetUpdate(true)); it reaches its end at the first update
/// where the summed frame times reach delay + duration x loops (within a microsecond). Tweens play
/// in the order they were made; one made by a callback first moves in the next frame.
class Tweens {
public:
    /// The frame loop calls this once per frame, after the routines.
    static void Update();
    /// Drops every tween without callbacks (a new runtime); AsTask waiters are destroyed (see Task).
    /// Also sets the default time-scale choice back to scaled.
    static void Reset();
    /// Room to reserve for tweens and sequences; a hint, the manager grows as needed.
    static void SetCapacity(int tweens, int sequences);

    /// Calls `callback` after `seconds` (at the next update when 0).
    static Tween DelayedCall(float seconds, std::function<void()> callback);
    /// The same for a lambda or other callable, kept in the tween itself when it is small (a
    /// few handles and values), so a delayed call allocates nothing once the pool is warm.
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<std::decay_t<F>&> &&
                                                      !std::is_same_v<std::decay_t<F>, std::function<void()>> &&
                                                      !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
    static Tween DelayedCall(float seconds, F&& callback) {
        std::shared_ptr<Internal::DelayTweenCore> core = NewDelay(seconds);
        core->SetCall(std::forward<F>(callback));
        Add(core);
        return Tween(std::move(core));
    }
    /// Moves a value from what `getter` reads when the tween starts to `endValue` in `duration`
    /// seconds through `setter`. T is float, Vector2, Vector3 or Color (or any type with a TweenLerp).
    template <typename T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
        auto core = std::make_shared<Internal::ValueTweenCore<T>>(
            DefaultIgnoreTimeScale(), std::move(getter), std::move(setter), endValue, Seconds(duration));
        Add(core);
        return Tween(std::move(core));
    }
    /// An empty sequence to fill in this frame.
    static Host::Sequence Sequence();

    /// Kills every tween bound to `target` (also once it is gone); returns how many.
    static int Kill(Ref<Object> target, bool complete = false);

    /// Whether tweens made from now on ignore the time scale (one process-wide choice; off at start).
    static void SetDefaultIgnoreTimeScale(bool ignoreTimeScale);
    static bool DefaultIgnoreTimeScale();

private:
    static std::shared_ptr<Internal::DelayTweenCore> NewDelay(float seconds);
    static void Add(std::shared_ptr<Internal::TweenCore> core);
    static double Seconds(float seconds);
};

}  // namespace Host
