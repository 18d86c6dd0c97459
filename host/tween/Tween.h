#pragma once

#include <functional>
#include <memory>

#include "host/core/Object.h"
#include "host/task/Task.h"
#include "host/tween/Ease.h"
#include "host/tween/LoopType.h"

namespace Host {

namespace Internal {
class TweenCore;
class SequenceCore;
}  // namespace Internal

/// A handle to a tween made by Tweens. Copies name the same tween; every call on a tween that has
/// ended (completed or killed) or on an empty handle does nothing. Setters chain and take effect at
/// once, so set a tween up in the frame that makes it. Main thread only.
///
/// A tween bound to a target (SetTarget) is killed silently, without OnComplete, once the target
/// reads null; until then its callbacks may reach into the target. Callbacks may kill, complete or
/// make tweens, including their own; an exception leaving a callback writes one exception entry to
/// the log and kills the tween.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<Internal::TweenCore> core) : core_(std::move(core)) {}

    /// Seconds to wait before playing (once, not per loop).
    Tween& SetDelay(float seconds);
    /// The curve of a value tween (OutQuad unless set); sequences play their timeline linearly.
    Tween& SetEase(Ease ease);
    /// Plays `loops` cycles in all (-1 without end), restarting or going back and forth.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Moves on unscaled frame times, so it also plays while the time scale is 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    /// Binds the tween to `target`: it is killed silently once the target is gone.
    Tween& SetTarget(Ref<Object> target);
    /// Runs once, after the last update, when the tween reaches its end (not when killed).
    Tween& OnComplete(std::function<void()> callback);
    /// Runs after every update in which the tween played (its delay excluded).
    Tween& OnUpdate(std::function<void()> callback);

    /// Ends the tween where it stands; with `complete` it jumps to its end first and runs
    /// OnComplete (an endless tween ends the cycle it is in). Nested tweens follow their sequence.
    void Kill(bool complete = false);
    /// Kill(true).
    void Complete();
    void Pause();
    void Play();

    /// Not yet completed or killed.
    bool IsActive() const;
    /// Active and not paused.
    bool IsPlaying() const;
    /// Ends when the tween completes or is killed (at once when it already has). A runtime reset
    /// destroys the waiters instead (see Task).
    Task<void> AsTask() const;

    bool IsValid() const { return core_ != nullptr; }
    friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }

protected:
    friend class Sequence;
    std::shared_ptr<Internal::TweenCore> core_;
};

/// Tweens, callbacks and intervals on one timeline; itself a tween (loops, delay, target, kill).
/// A tween put into a sequence is played by it from then on (its own time-scale choice and pause
/// no longer count); a tween can be in one sequence only. The structure can change only until the
/// sequence first plays, and a child's settings count as they are when it is added; later changes
/// are ignored (with a warning).
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<Internal::SequenceCore> core);

    /// Puts `tween` at the end of the timeline.
    Sequence& Append(const Tween& tween);
    /// Puts `tween` at the start time of the element added last.
    Sequence& Join(const Tween& tween);
    /// Puts `tween` at `time` seconds from the sequence's start.
    Sequence& Insert(float time, const Tween& tween);
    /// Puts `tween` at the start, moving everything else later by its length.
    Sequence& Prepend(const Tween& tween);
    /// Adds `seconds` of nothing at the end.
    Sequence& AppendInterval(float seconds);
    /// Runs `callback` when the timeline reaches the current end (playing forwards).
    Sequence& AppendCallback(std::function<void()> callback);

private:
    Internal::SequenceCore* Core(const char* operation) const;
};

}  // namespace Host
