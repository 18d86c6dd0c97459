#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/Object.h"
#include "host/task/Task.h"
#include "host/tween/InlineCall.h"
#include "host/tween/Ease.h"
#include "host/tween/LoopType.h"
#include "host/tween/TweenValue.h"

namespace Host::Internal {

/// The state behind a Tween handle; owned by the handles, the manager's list and the sequence that
/// nests it. Times are seconds from the start of the tween, its delay included.
class TweenCore {
public:
    explicit TweenCore(bool ignoreTimeScale) : ignoreTimeScale(ignoreTimeScale) {}
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    // Settings.
    double delay = 0;
    int loops = 1;  // cycles in all; -1 without end
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool ignoreTimeScale;
    Ref<Object> target;
    bool hasTarget = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // Playing state.
    bool active = true;
    bool paused = false;
    bool nested = false;  // driven by a sequence
    bool started = false;
    bool completed = false;
    int64_t createdFrame = 0;
    double position = 0;
    int64_t cycle = 0;
    std::optional<TaskCompletionSource<void>> done;  // made on the first AsTask

    bool TargetGone() const { return hasTarget && !target; }
    virtual double CycleDuration() const = 0;
    /// Length inside a sequence: delay plus every cycle (an endless tween counts one).
    double Span() const;
    /// Whether `other` is this tween or nested in it.
    virtual bool Contains(const TweenCore* other) const { return other == this; }

    /// Moves to `pos`, renders, runs OnUpdate and, on reaching the end, OnComplete.
    /// Returns whether the tween is at its end.
    bool Goto(double pos);
    /// Jumps to the end (an endless tween ends its current cycle), running the callbacks.
    void GotoEnd();
    /// Back to the values it had before it played (a restarting sequence rewinds what it holds).
    void RewindToStart();
    /// Stops for good: ends AsTask's task and lets go of the callbacks.
    void Release();
    /// Stops without ending AsTask's task (runtime reset): its waiters are destroyed (see Task).
    void Drop();

protected:
    virtual void Startup() {}
    virtual void Render(double local, bool forward) = 0;
    virtual void RenderStart() {}
    virtual void NewCycle(bool restart) {}
    virtual void OnEnd() {}
    virtual void StopChildren(bool drop) {}
    virtual void ClearCallbacks();

private:
    friend class BusyScope;
    bool Forward(int64_t c) const { return loopType == LoopType::Restart || c % 2 == 0; }

    int busy_ = 0;  // callbacks are running: letting go of them waits until they return
};

/// Waits for its duration; the delayed call runs at the end, before OnComplete.
class DelayTweenCore : public TweenCore {
public:
    DelayTweenCore(bool ignoreTimeScale, double seconds) : TweenCore(ignoreTimeScale), seconds_(seconds) {}

    double CycleDuration() const override { return seconds_; }
    /// The call to make at the end (kept in the core: no allocation for a small callable).
    template <typename F>
    void SetCall(F&& call) {
        call_.Emplace(std::forward<F>(call));
    }

protected:
    void Render(double, bool) override {}
    void OnEnd() override;
    void ClearCallbacks() override;

private:
    double seconds_;
    InlineCall call_;
};

/// Moves a value from what the getter reads when the tween starts (after its delay) to `end`.
template <typename T>
class ValueTweenCore : public TweenCore {
public:
    ValueTweenCore(bool ignoreTimeScale, std::function<T()> getter, std::function<void(T)> setter, T end,
                   double duration)
        : TweenCore(ignoreTimeScale),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end),
          duration_(duration) {}

    double CycleDuration() const override { return duration_; }

protected:
    void Startup() override {
        if (getter_) start_ = getter_();
    }
    void Render(double local, bool forward) override {
        double p = duration_ > 0 ? local / duration_ : 1;
        if (!forward) p = 1 - p;
        float eased = EvaluateEase(ease, static_cast<float>(p));
        if (setter_) setter_(TweenLerp<T>::Lerp(start_, end_, eased));
    }
    void RenderStart() override {
        if (setter_) setter_(start_);
    }
    void ClearCallbacks() override {
        TweenCore::ClearCallbacks();
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
    double duration_;
};

/// Plays tweens, callbacks and intervals on one timeline.
class SequenceCore : public TweenCore {
public:
    using TweenCore::TweenCore;

    double CycleDuration() const override { return duration_; }
    bool Contains(const TweenCore* other) const override;
    /// Structure may change only before the sequence first plays.
    bool Locked() const { return started || position > 0; }
    /// Whether `tween` may be nested here (live, not nested elsewhere, not holding this).
    bool CanNest(const std::shared_ptr<TweenCore>& tween) const;

    void Insert(double time, std::shared_ptr<TweenCore> tween);
    void Append(std::shared_ptr<TweenCore> tween);
    void Join(std::shared_ptr<TweenCore> tween);
    void Prepend(std::shared_ptr<TweenCore> tween);
    void AppendInterval(double seconds);
    void AppendCallback(std::function<void()> callback);

protected:
    void Render(double local, bool forward) override;
    void RenderStart() override;
    void NewCycle(bool restart) override;
    void StopChildren(bool drop) override;
    void ClearCallbacks() override;

private:
    struct Element {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
        bool fired = false;
    };

    void Add(Element element);
    void Visit(Element& e, double s, bool ascending);

    std::vector<Element> elements_;  // by start time, then in the order added
    double duration_ = 0;
    double lastStart_ = 0;  // where Join puts the next tween
    double rendered_ = 0;   // sequence time last rendered
};

}  // namespace Host::Internal
