#include "host/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "host/task/TimeTolerance.h"

namespace Host::Internal {

/// Marks a tween as running callbacks; the last scope out lets go of the callbacks of a tween that
/// was stopped meanwhile (a callback may stop its own tween).
class BusyScope {
public:
    explicit BusyScope(TweenCore& core) : core_(core) { ++core_.busy_; }
    ~BusyScope() {
        if (--core_.busy_ == 0 && !core_.active) core_.ClearCallbacks();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TweenCore& core_;
};

namespace {

// A tween taken into a sequence starts over from the sequence's timeline.
void ResetForNesting(TweenCore& t) {
    t.nested = true;  // the manager lets go of it on its next update
    t.started = false;
    t.completed = false;
    t.position = 0;
    t.cycle = 0;
}

void Call(const std::function<void()>& fn) {
    if (!fn) return;
    std::function<void()> copy = fn;  // the callback may replace itself
    copy();
}

}  // namespace

double TweenCore::Span() const {
    return delay + CycleDuration() * std::max(1, loops);
}

bool TweenCore::Goto(double pos) {
    BusyScope busy(*this);
    position = pos;
    if (pos + kTimeTolerance < delay) {
        if (started) RenderStart();  // back before its start inside a sequence playing backwards
        return false;
    }
    if (!started) {
        started = true;
        Startup();
        if (!active) return false;
    }
    const double dur = CycleDuration();
    const double t = std::max(0.0, pos - delay);
    const int64_t cycles = loops < 0 && !nested ? -1 : std::max(1, loops);
    bool finished = false;
    int64_t c = 0;
    double local = dur;
    if (cycles > 0 && t + kTimeTolerance >= dur * static_cast<double>(cycles)) {
        finished = true;
        c = cycles - 1;
    } else if (dur > 0) {
        c = static_cast<int64_t>(std::floor(t / dur));
        local = std::min(dur, t - static_cast<double>(c) * dur);
    }
    if (c > cycle) {
        Render(dur, Forward(cycle));  // the cycle it was in ends first
        if (!active) return false;
        NewCycle(loopType == LoopType::Restart);
    }
    cycle = c;
    Render(local, Forward(c));
    if (!active) return false;
    Call(onUpdate);
    if (!active) return false;
    if (!finished) {
        completed = false;
        return false;
    }
    if (!completed) {
        completed = true;
        OnEnd();
        if (active) Call(onComplete);
    }
    return true;
}

void TweenCore::GotoEnd() {
    if (loops < 0 && !nested) loops = static_cast<int>(cycle + 1);
    Goto(Span());
}

void TweenCore::RewindToStart() {
    if (!started) return;
    BusyScope busy(*this);
    RenderStart();
    position = 0;
    cycle = 0;
    completed = false;
}

void TweenCore::Release() {
    if (!active) return;
    active = false;
    StopChildren(false);
    if (busy_ == 0) ClearCallbacks();
    if (done) {
        TaskCompletionSource<void> source = std::move(*done);
        done.reset();
        source.TrySetResult();  // awaiting code resumes here, inline
    }
}

void TweenCore::Drop() {
    if (!active) return;
    active = false;
    StopChildren(true);
    if (busy_ == 0) ClearCallbacks();
    done.reset();
}

void TweenCore::ClearCallbacks() {
    onComplete = nullptr;
    onUpdate = nullptr;
}

void DelayTweenCore::OnEnd() {
    // No copy: nothing replaces the call, and Goto's busy scope keeps it until it returns.
    if (call_) call_();
}

void DelayTweenCore::ClearCallbacks() {
    TweenCore::ClearCallbacks();
    call_.Reset();
}

bool SequenceCore::Contains(const TweenCore* other) const {
    if (other == this) return true;
    for (const Element& e : elements_) {
        if (e.tween && e.tween->Contains(other)) return true;
    }
    return false;
}

bool SequenceCore::CanNest(const std::shared_ptr<TweenCore>& tween) const {
    return tween && tween->active && !tween->nested && !tween->Contains(this);
}

void SequenceCore::Add(Element element) {
    if (element.tween) {
        ResetForNesting(*element.tween);
        duration_ = std::max(duration_, element.start + element.tween->Span());
    } else {
        duration_ = std::max(duration_, element.start);
    }
    lastStart_ = element.start;
    auto at = std::upper_bound(elements_.begin(), elements_.end(), element.start,
                               [](double start, const Element& e) { return start < e.start; });
    elements_.insert(at, std::move(element));
}

void SequenceCore::Insert(double time, std::shared_ptr<TweenCore> tween) {
    Add(Element{std::max(0.0, time), std::move(tween), nullptr, false});
}

void SequenceCore::Append(std::shared_ptr<TweenCore> tween) {
    Insert(duration_, std::move(tween));
}

void SequenceCore::Join(std::shared_ptr<TweenCore> tween) {
    double at = lastStart_;
    Insert(at, std::move(tween));
}

void SequenceCore::Prepend(std::shared_ptr<TweenCore> tween) {
    ResetForNesting(*tween);
    double shift = tween->Span();
    for (Element& e : elements_) e.start += shift;
    duration_ += shift;
    elements_.insert(elements_.begin(), Element{0, std::move(tween), nullptr, false});
    lastStart_ = 0;
}

void SequenceCore::AppendInterval(double seconds) {
    lastStart_ = duration_;
    duration_ += std::max(0.0, seconds);
}

void SequenceCore::AppendCallback(std::function<void()> callback) {
    Add(Element{duration_, nullptr, std::move(callback), false});
}

void SequenceCore::Visit(Element& e, double s, bool ascending) {
    if (!e.tween) {
        if (ascending && !e.fired && s + kTimeTolerance >= e.start) {
            e.fired = true;
            Call(e.callback);
        }
        return;
    }
    TweenCore& child = *e.tween;
    if (!child.active || child.TargetGone()) return;  // a child whose target died is skipped
    double local = s - e.start;
    if (local < 0) {
        // Not reached: only one that was played and is now passed backwards goes back to its start.
        if (child.started && child.position > 0) child.Goto(0);
        return;
    }
    local = std::min(local, child.Span());
    if (child.started && local == child.position) return;
    child.Goto(local);
}

void SequenceCore::Render(double local, bool forward) {
    const double s = forward ? local : duration_ - local;
    const bool ascending = s >= rendered_;
    rendered_ = s;
    // Index loops: callbacks may not change the structure (it is locked), but may stop this sequence.
    if (ascending) {
        for (size_t i = 0; i < elements_.size() && active; ++i) Visit(elements_[i], s, true);
    } else {
        for (size_t i = elements_.size(); i-- > 0 && active;) Visit(elements_[i], s, false);
    }
}

void SequenceCore::RenderStart() {
    NewCycle(true);
}

void SequenceCore::NewCycle(bool restart) {
    for (Element& e : elements_) e.fired = false;
    if (!restart) return;
    for (size_t i = elements_.size(); i-- > 0 && active;) {
        if (elements_[i].tween && !elements_[i].tween->TargetGone()) elements_[i].tween->RewindToStart();
    }
    rendered_ = 0;
}

void SequenceCore::StopChildren(bool drop) {
    for (Element& e : elements_) {
        if (!e.tween) continue;
        if (drop) {
            e.tween->Drop();
        } else {
            e.tween->Release();
        }
    }
}

void SequenceCore::ClearCallbacks() {
    TweenCore::ClearCallbacks();
    elements_.clear();
}

}  // namespace Host::Internal
